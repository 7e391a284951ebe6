#pragma once
// The rule-script editor window as the graphic editor of the task geometry drives it
// (RuleEditorIfc), what the window asks of the editor that opened it (RuleEditorOwner), and what
// it uses of the plug-in UI (RuleEditorUi, which Ryl::PluginUi implements beside
// EditorOwnerIfc). The graphic editor keeps at most one window open: it makes it with a
// RuleEditorFactory, feeds it the script and the geometry edits made over the video, and deletes
// it when the window closes (deleteRuleEditor) or when the graphic editor itself goes. The
// window hands each script that passes its check back through applyGeometryChanges.

#include <cstdint>
#include <memory>
#include <string>

#include "common/wizard/task_model/GeometryRecord.h"
#include "platform/handles.h"

class CFont;
class CanvasLock;
class RuleScriptDocument;

class RuleEditorUi {
 public:
  // The lock inside which the window handles its messages (the plug-in object's main lock,
  // which every host entry takes); null: none.
  virtual CanvasLock* windowLock() const { return nullptr; }
  // The normal interface font, which every control of the window gets.
  virtual CFont* getNormalFont() const = 0;
  // The plug-in's rule-script document: it takes each script that passes the window's check.
  virtual RuleScriptDocument& ruleScriptDocument() = 0;
  // The largest stored, possibly compressed, rule script in bytes.
  virtual std::uint32_t storedScriptLimit() const = 0;
  // Tells the plug-in object and the host that the configuration changed.
  virtual void notifyConfigChanged() = 0;
  // Opens the help page of the current help context; false when it cannot.
  virtual bool showHelp() = 0;
  // The plug-in's installation folder, which holds the editor library "SciLexer.dll".
  virtual std::string installationFolder() const = 0;

 protected:
  ~RuleEditorUi() = default;
};

class RuleEditorOwner {
 public:
  // Takes the geometry of a script that passed the window's check; `fromRuleEditor` is true
  // when the window sends it, so that the change is not handed back to the window.
  virtual void applyGeometryChanges(const RuleScriptDocument& document, bool fromRuleEditor) = 0;
  // The answer of the plug-in object's configuration callback to the changed configuration;
  // false when it refuses it or when there is no callback.
  virtual bool notifyConfigurationChanged() = 0;
  // The window has closed: deletes the window object and forgets it. The window calls it from
  // its last message and touches nothing of itself afterwards.
  virtual void deleteRuleEditor() = 0;
  // The plug-in UI whose rule-script document the window updates; null for none.
  virtual RuleEditorUi* ui() const = 0;

 protected:
  ~RuleEditorOwner() = default;
};

class RuleEditorIfc {
 public:
  // Deleting the window object destroys its window (without calling deleteRuleEditor).
  virtual ~RuleEditorIfc() = default;
  // False when the window could not be set up (the editor library is missing): the caller
  // deletes it at once.
  virtual bool isInitialised() const = 0;
  // The video resolution in pixels, to which the geometry of the window's script is mapped.
  virtual void setResolution(int width, int height) = 0;
  // Shows the text and makes it the text that Cancel returns to. With `checkOnChange` the text
  // is checked at once; without, it stays unchecked until the next edit.
  virtual void setScriptText(const char* text, bool checkOnChange) = 0;
  // Scrolls the text by that many lines (the first line of a task, less one, to the top).
  virtual void scrollLines(int lines) = 0;
  // Deletes the statement of the geometry item (its kind and id) from the window's text, with
  // the blanks around it.
  virtual void removeStatement(const GeometryRecord& geometry) = 0;
  // The editor that opened the window (null: none).
  virtual void setOwner(RuleEditorOwner* owner) = 0;
  // Shows the window.
  virtual void show() = 0;
};

// Makes a rule-script editor window for the plug-in UI, owned by the parent window. The caller
// tests isInitialised and deletes a window that is not.
using RuleEditorFactory = std::unique_ptr<RuleEditorIfc> (*)(RuleEditorUi* ui, HWND parent);
