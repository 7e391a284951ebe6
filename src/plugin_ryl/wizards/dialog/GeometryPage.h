#pragma once
// CGeometryPage: what the pages that choose geometry for a task share (lines, fields, routes and
// crowd fields). Such a page lists the items of one kind that the graphic editor shows, with
// fixed entries after them, keeps the list and the editor's selection in step in both
// directions while it is registered as the editor's callback, writes the chosen item's
// properties into its geometry record through the editor, and has the session rebuild the task
// after every change of a chosen item. Every operation does nothing without a session, a
// plug-in UI or a graphic editor; Enter and Escape go to the session.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "common/graphics/GraphicEditorCallback.h"
#include "common/util/cstring.h"
#include "common/wizard/task_model/GeometryRecord.h"
#include "plugin_ryl/wizards/dialog/WizardDialog.h"

class CComboBox;
class CEditIP;
class GraphicEditorBase;
class RuleScriptDocument;

class CGeometryPage : public CWizardDialog, public GraphicEditorCallback {
 public:
  // The most items of a kind a list takes.
  static constexpr int kMaxListed = 32;
  // The largest debounce time when the element names none, seconds.
  static constexpr float kDefaultMaxDebounce = 120.0f;

  CGeometryPage(UINT templateId, CWnd* parent) : CWizardDialog(templateId, parent) {}
  ~CGeometryPage() override;

  // A debounce time typed in seconds as the milliseconds stored: rounded, and held within 0 and
  // `maximum` seconds (a negative or an overflowing number never wraps); false for a text that
  // is no number.
  static bool debounceMilliseconds(std::u16string_view text, float maximum, std::uint32_t& out);
  // trunc(seconds x 1000 + 0.5) for a maximum within range.
  static std::uint32_t maximumMilliseconds(float maximum);
  // The element's `maxDebounceTime` (seconds), else 120; a text that is no positive number
  // counts as 0.
  static float maxDebounceOf(WizardElement* element);

 protected:
  GraphicEditorBase* editor() const;
  RuleScriptDocument* document() const;
  // The stored record of the item; false when the document holds none.
  bool readRecord(int id, std::uint16_t kind, GeometryRecord& out) const;
  // Shows the changed record on its overlay and writes it back; false when the editor refuses
  // it (the script would no longer fit), when the page shows the stored value again.
  bool writeRecord(const GeometryRecord& record);
  // The properties of the chosen item shown again from the document (after a refused write).
  virtual void showStoredProperties() {}
  // The geometry kind the page chooses.
  virtual std::uint16_t geometryKind() const = 0;
  // The id of the item of the page's kind that the editor has selected, 0 for none.
  int selectedId() const;

  // The debounce time of the editor's selected item (lines and fields): the milliseconds
  // stored; the typed seconds applied, held within 0 and the maximum (Enter, each keystroke);
  // and the check when the field is left (a value above the maximum is reported and replaced
  // by the maximum, a text that is no number shows the stored time again).
  void storeDebounce(std::uint32_t milliseconds);
  void applyDebounce(CEditIP& field, float maximum);
  void checkDebounce(CEditIP& field, float maximum);

  // Clears the list and lists the editor's items of the kind as the translated `label` with
  // the id ("Line %d"), then the `extra` entries; the ids go to `ids`, their number is returned.
  int fillList(CComboBox& list, std::uint16_t kind, const char16_t* label, int* ids, int capacity,
               std::initializer_list<std::u16string_view> extra);
  // The entry of the id among the first `count` of `ids`, or -1.
  static int entryOf(const int* ids, int count, int id);
  // The list's current entry, -1 when it has none (CB_ERR is no choice).
  static int currentEntry(const CComboBox& list);

  // The element's parameter as an id (0 when empty or no id), and setting it (0 empties it).
  int idParameter(const char* key) const;
  void setIdParameter(const char* key, int id);

  // A stored id that names no item of the page's kind in the editor (geometry that is gone, a
  // hand-edited annotation) is emptied, so that the task never names a missing item; true when
  // it was.
  bool dropGoneId(const char* key);

  // The session's steps (nothing once the page has no session).
  void commitTask();
  void updateButtons();
  // "The maximum number for these items is already reached." titled "Note".
  void reportNoRoom() const;
  // The debounce message with the whole seconds of the maximum, titled "Error".
  void reportDebounceAboveMaximum(float maximum) const;
  // "<text>" translated inside angle brackets.
  static std::u16string bracketed(const char16_t* english);
  // The seconds of a record in a field ("%.2f"), written by the page itself.
  void showSeconds(CEditIP& field, double seconds);
  void showText(CEditIP& field, std::u16string_view text);
  // The whole seconds of the maximum ("%d").
  static std::u16string wholeSecondsText(float maximum);

  // Registers with the editor, or lets go of it.
  void attachEditor();
  void detachEditor();
  // Shown: the editor on the canvas, restricted to `kinds`, with the page registered; hidden:
  // the editor's normal kinds back and the page let go. False without an editor.
  bool showWithEditor(bool shown, std::uint32_t kinds);
  // The direction entry chosen in `list` goes into the selected line's or route's record.
  void storeDirection(const CComboBox& list);

  void OnOK() override;
  void OnCancel() override;

  // True while the page writes a field itself: its change notice applies nothing.
  bool m_writingField = false;
};
