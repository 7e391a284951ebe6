#pragma once
// One editor component: its document, selection and target, undo history, styling and lexer,
// look and layout, key bindings, and the notifications it sends to its parent window. The window
// procedure and the direct function hand it the component's messages; the window's own events
// (painting, keys, mouse, focus) come through the event operations.
//
// Modifications notify the parent synchronously: SCN_MODIFIED before (SC_MOD_BEFOREINSERT,
// SC_MOD_BEFOREDELETE) and after (SC_MOD_INSERTTEXT, SC_MOD_DELETETEXT) each insertion and
// deletion, filtered by the event mask. While those notifications run, the text cannot be
// changed: an insertion, deletion, undo or redo asked for by a listener is refused (it changes
// nothing and reports so), while styling stays allowed. SCN_CHARADDED follows a typed character
// once its insertion is complete; its listener may change the text.

#include <span>
#include <string>
#include <string_view>

#include "platform/editor/editor_layout.h"
#include "platform/editor/editor_look.h"
#include "platform/editor/evl_lexer.h"
#include "platform/editor/key_map.h"
#include "platform/editor/scintilla.h"
#include "platform/editor/text_document.h"
#include "platform/editor/undo_history.h"

namespace platform::editor {

class Editor {
 public:
  explicit Editor(HWND window);

  // Answers a message of the component; `known` is false for a message it has no answer for.
  sptr_t message(UINT message, uptr_t wParam, sptr_t lParam, bool& known);

  // ---- Window events ----
  void paint(HDC dc, const RECT& client);
  void resized(int width, int height);
  // True when a key binding took the key.
  bool keyDown(UINT virtualKey);
  void character(char16_t unit);
  void mouseDown(POINT client, bool extend, bool doubleClick);
  void mouseMove(POINT client);
  void mouseUp();
  void rightClick(POINT client);
  bool selectingWithMouse() const { return m_mouseSelecting; }
  void focusChanged();
  // With the component's own popup menu on: shows it and carries out the choice (true).
  bool contextMenu(POINT screen);
  void scrollLines(Position lines);
  // WM_VSCROLL (SB_VERT) or WM_HSCROLL (SB_HORZ): a scroll code and the thumb's 16-bit position.
  void scrollMessage(int bar, UINT code, UINT reported);
  // The window's scroll bars take what changed since they were last set (before painting).
  void presentScrollBars();

 private:
  // ---- Messages by area (editor_messages.cpp) ----
  bool textMessage(UINT message, uptr_t wParam, sptr_t lParam, sptr_t& result);
  bool editingMessage(UINT message, uptr_t wParam, sptr_t lParam, sptr_t& result);
  bool selectionMessage(UINT message, uptr_t wParam, sptr_t lParam, sptr_t& result);
  bool lineMessage(UINT message, uptr_t wParam, sptr_t lParam, sptr_t& result);
  bool styleMessage(UINT message, uptr_t wParam, sptr_t lParam, sptr_t& result);
  bool lookMessage(UINT message, uptr_t wParam, sptr_t lParam, sptr_t& result);
  bool viewMessage(UINT message, uptr_t wParam, sptr_t lParam, sptr_t& result);
  bool lexerMessage(UINT message, uptr_t wParam, sptr_t lParam, sptr_t& result);
  // Keyboard commands (editor_commands.cpp).
  bool commandMessage(UINT message);
  bool moveCommand(UINT message);
  bool editCommand(UINT message);

  // ---- Changing the text (editor_edit.cpp) ----
  // Inserts bytes at a position; the number inserted, 0 when refused (during a notification).
  // The position is clamped into the text but not moved back: callers give a character start of
  // the text as their operation found it. (A replacement's deletion may have joined the bytes
  // around its position into one character; the new text still goes between them.)
  Position insertBytes(Position position, std::string_view bytes);
  // Deletes bytes; false when refused or out of the text.
  bool deleteBytes(Position position, Position length);
  // What a change needs to know of the text as it was before it.
  struct ChangeStart {
    bool styled;  // all text was styled
    Position topLineStart;
  };
  Position topLineStart();
  void textChanged(const LineChange& change, Position position, Position end, const ChangeStart& before);
  void notifyModified(int type, Position position, Position length, Position linesAdded, const char* text);
  void notifyCharAdded(char32_t character);
  Position replay(std::span<const UndoAction> step, bool undoing);
  void stepHistory(bool undoing);
  void undo() { stepHistory(true); }
  void redo() { stepHistory(false); }
  // The selection follows an insertion or deletion of `length` bytes at `position`.
  void followInsertion(Position position, Position length);
  void followDeletion(Position position, Position length);
  void keepSelectionOnCharacters();
  void setText(std::string_view text);
  void clearAll();
  // Deletes the selection as one step; false when it was empty.
  bool clearSelection();
  // Types text at the caret over the selection (one step with the selection's deletion).
  void typeText(std::string_view bytes, char32_t character, bool notifyChar);
  void tab();
  void transposeLines();
  void duplicate();
  void changeCase(bool upper);
  void deleteBack();
  void deleteForward();
  void copy();
  void cut();
  void paste();
  void replaceTarget(std::string_view text, sptr_t& inserted);

  // ---- Selection and view (editor_edit.cpp) ----
  Position selectionStart() const { return std::min(m_anchor, m_caret); }
  Position selectionEnd() const { return std::max(m_anchor, m_caret); }
  bool selectionEmpty() const { return m_anchor == m_caret; }
  Position validPosition(Position position) const { return m_document.characterStart(position); }
  void setSelection(Position anchor, Position caret);
  void setEmptySelection(Position position) { setSelection(position, position); }
  // The caret moves (`extend`: the anchor stays); the view follows it.
  void moveCaret(Position position, bool extend, bool rememberX = true);
  void ensureCaretVisible();
  void rememberCaretX();
  void redraw();
  void restyle(Position fromLine, Position to, bool quiet);
  void restyleAll();

  // ---- Scrolling and the scroll bars (editor_scroll.cpp) ----
  Position linesPerPage();
  void scrollHorizontallyTo(int x);
  int lastXOffset();
  void verticalScroll(UINT code, UINT reported);
  void horizontalScroll(UINT code, UINT reported);
  void updateScrollBars();
  void presentVerticalBar();
  void presentHorizontalBar();

  // ---- Positions of keyboard movement (editor_commands.cpp) ----
  Position nextPosition(Position position) const;
  Position previousPosition(Position position) const;
  Position wordStartBefore(Position position) const;
  Position wordEndAfter(Position position) const;
  Position homePosition(Position position) const;
  Position verticalTarget(Position displayLines);

  HWND m_window;
  TextDocument m_document;
  UndoHistory m_undo;
  EvlLexer m_lexer;
  bool m_lexerOn = false;
  KeyMap m_keys;
  EditorLook m_look;
  EditorLayout m_layout;

  Position m_anchor = 0;
  Position m_caret = 0;
  int m_lastX = 0;  // x the caret keeps over lines of other lengths
  Position m_targetStart = 0;
  Position m_targetEnd = 0;
  Position m_endStyled = 0;
  unsigned char m_stylingMask = 0;
  int m_modEventMask = SC_MODEVENTMASKALL;
  int m_codePage = 0;
  int m_enteredModification = 0;
  bool m_horizontalScrollBar = true;
  bool m_usePopup = true;
  bool m_scrollBarsStale = true;
  bool m_redrawPending = false;
  bool m_mouseSelecting = false;
  bool m_mouseSelectsLines = false;
  Position m_mouseLineAnchor = 0;
  char16_t m_highSurrogate = 0;
};

}  // namespace platform::editor
