// Changing the text: insertions and deletions with their notifications and undo records, undo
// and redo, the whole text, typing, the clipboard and the target; the selection and the view
// following the text.
#include <algorithm>

#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/controls/control_support.h"
#include "platform/editor/editor.h"

namespace platform::editor {

namespace {

using UndoGroup = UndoHistory::Group;

// Pasted text takes the document's line ends: every CR LF and lone CR becomes a line feed.
std::string withLineFeeds(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out.push_back('\n');
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace

Editor::Editor(HWND window) : m_window(window) {
  m_document.setUtf8(false);
  m_lexer.reset(m_document.lineCount());
}

void Editor::notifyModified(int type, Position position, Position length, Position linesAdded, const char* text) {
  if ((type & m_modEventMask) == 0) return;
  SCNotification scn{};
  scn.position = position;
  scn.modificationType = type;
  scn.text = text;
  scn.length = length;
  scn.linesAdded = linesAdded;
  controls::notifyParentNm(m_window, scn.nmhdr, SCN_MODIFIED);
}

void Editor::notifyCharAdded(char32_t character) {
  SCNotification scn{};
  scn.ch = static_cast<int>(character);
  controls::notifyParentNm(m_window, scn.nmhdr, SCN_CHARADDED);
}

// Where the view's top line started in the text before a change.
Position Editor::topLineStart() {
  Position subline = 0;
  return m_document.lineStart(m_layout.lineOfDisplayLine(m_document, m_look, m_layout.topLine(), subline));
}

// The text between two notifications changed: line states, measurements, styling and the view
// follow. `end` is the end of the new text; `before` tells whether all text was styled and where
// the top line started before the change.
void Editor::textChanged(const LineChange& change, Position position, Position end, const ChangeStart& before) {
  if (m_lexerOn) m_lexer.linesChanged(change);
  m_layout.linesChanged(change);
  m_scrollBarsStale = true;
  m_endStyled = std::min(m_endStyled, position);
  if (m_lexerOn) restyle(m_document.lineFromPosition(m_endStyled), end, before.styled);
  // Lines added or removed above the view keep the text in view where it was; lines removed
  // below may leave the view past the end of the text, which then comes back to it.
  const Position linesAdded = change.added - change.removed;
  if (linesAdded != 0 && position < before.topLineStart) {
    m_layout.scrollTo(m_document, m_look, m_layout.topLine() + linesAdded);
  } else if (linesAdded < 0) {
    m_layout.scrollTo(m_document, m_look, m_layout.topLine());
  }
  redraw();
}

Position Editor::insertBytes(Position position, std::string_view bytes) {
  if (bytes.empty() || m_enteredModification != 0) return 0;
  position = m_document.clamp(position);
  const auto length = static_cast<Position>(bytes.size());
  ChangeStart before{m_endStyled >= m_document.length(), 0};
  ++m_enteredModification;
  notifyModified(SC_MOD_BEFOREINSERT | SC_PERFORMED_USER, position, length, 0, nullptr);
  const bool startsStep = m_undo.record(UndoAction::Kind::Insert, position, bytes);
  const Position linesBefore = m_document.lineCount();
  before.topLineStart = topLineStart();
  const LineChange change = m_document.insert(position, bytes);
  followInsertion(position, length);
  textChanged(change, position, position + length, before);
  notifyModified(SC_MOD_INSERTTEXT | SC_PERFORMED_USER | (startsStep ? SC_STARTACTION : 0), position, length,
                 m_document.lineCount() - linesBefore, bytes.data());
  --m_enteredModification;
  return length;
}

bool Editor::deleteBytes(Position position, Position length) {
  if (m_enteredModification != 0 || length <= 0 || position < 0 || position + length > m_document.length()) {
    return false;
  }
  ChangeStart before{m_endStyled >= m_document.length(), 0};
  ++m_enteredModification;
  notifyModified(SC_MOD_BEFOREDELETE | SC_PERFORMED_USER, position, length, 0, nullptr);
  const bool startsStep = m_undo.record(UndoAction::Kind::Remove, position,
                                        std::string_view(m_document.textRange(position, length),
                                                         static_cast<std::size_t>(length)));
  // The notification shows the deleted bytes as the history keeps them (the history cannot change
  // while notifications run).
  const char* deleted = m_undo.stepToUndo().back().text.data();
  const Position linesBefore = m_document.lineCount();
  before.topLineStart = topLineStart();
  const LineChange change = m_document.erase(position, length);
  followDeletion(position, length);
  textChanged(change, position, position, before);
  notifyModified(SC_MOD_DELETETEXT | SC_PERFORMED_USER | (startsStep ? SC_STARTACTION : 0), position, length,
                 m_document.lineCount() - linesBefore, deleted);
  --m_enteredModification;
  return true;
}

// Carries out the actions of one history step again (redo) or backwards (undo); returns where
// the caret goes: after the text put back, or where text was taken away.
Position Editor::replay(std::span<const UndoAction> step, bool undoing) {
  const int performed = undoing ? SC_PERFORMED_UNDO : SC_PERFORMED_REDO;
  const int multiStep = step.size() > 1 ? SC_MULTISTEPUNDOREDO : 0;
  bool multiLine = false;
  Position caret = m_caret;
  // Text put back by undoing deletions at one place (Delete pressed again and again) leaves the
  // caret after all of it.
  Position putBackStart = -1;
  Position putBackLength = 0;
  Position previousPosition = -1;
  Position previousLength = 0;
  for (std::size_t n = 0; n < step.size(); ++n) {
    const UndoAction& action = undoing ? step[step.size() - 1 - n] : step[n];
    const auto length = static_cast<Position>(action.text.size());
    const bool insert = (action.kind == UndoAction::Kind::Insert) != undoing;
    ChangeStart before{m_endStyled >= m_document.length(), 0};
    notifyModified((insert ? SC_MOD_BEFOREINSERT : SC_MOD_BEFOREDELETE) | performed, action.position, length, 0,
                   nullptr);
    const Position linesBefore = m_document.lineCount();
    before.topLineStart = topLineStart();
    const LineChange change =
        insert ? m_document.insert(action.position, action.text) : m_document.erase(action.position, length);
    insert ? followInsertion(action.position, length) : followDeletion(action.position, length);
    textChanged(change, action.position, insert ? action.position + length : action.position, before);
    const Position linesAdded = m_document.lineCount() - linesBefore;
    multiLine = multiLine || linesAdded != 0;
    int type = (insert ? SC_MOD_INSERTTEXT : SC_MOD_DELETETEXT) | performed | multiStep;
    if (n + 1 == step.size()) type |= SC_LASTSTEPINUNDOREDO | (multiLine ? SC_MULTILINEUNDOREDO : 0);
    notifyModified(type, action.position, length, linesAdded, action.text.data());
    caret = insert ? action.position + length : action.position;
    if (undoing && insert) {
      if (putBackLength > 0 &&
          (action.position == previousPosition || action.position == previousPosition + previousLength)) {
        putBackLength += length;
        caret = putBackStart + putBackLength;
      } else {
        putBackStart = action.position;
        putBackLength = length;
      }
      previousPosition = action.position;
      previousLength = length;
    } else if (undoing) {
      putBackStart = previousPosition = -1;
      putBackLength = previousLength = 0;
    }
  }
  return caret;
}

// Undo or redo one step (refused while a change is being reported).
void Editor::stepHistory(bool undoing) {
  if (m_enteredModification != 0 || !(undoing ? m_undo.canUndo() : m_undo.canRedo())) return;
  ++m_enteredModification;
  const Position caret = replay(undoing ? m_undo.stepToUndo() : m_undo.stepToRedo(), undoing);
  undoing ? m_undo.undone() : m_undo.redone();
  --m_enteredModification;
  setEmptySelection(caret);
  ensureCaretVisible();
}

void Editor::followInsertion(Position position, Position length) {
  if (m_anchor > position) m_anchor += length;
  if (m_caret > position) m_caret += length;
  keepSelectionOnCharacters();
}

void Editor::followDeletion(Position position, Position length) {
  for (Position* p : {&m_anchor, &m_caret}) {
    if (*p > position) *p = *p > position + length ? *p - length : position;
  }
  keepSelectionOnCharacters();
}

// The bytes either side of an edit may join into one character: a lead byte that was a character
// of its own (no valid sequence followed it) takes the continuation bytes that now follow it. A
// caret or anchor between them goes back to the start of that character.
void Editor::keepSelectionOnCharacters() {
  m_anchor = validPosition(m_anchor);
  m_caret = validPosition(m_caret);
}

// The whole text is replaced as one step of the history: undo brings the previous text back.
void Editor::setText(std::string_view text) {
  UndoGroup group(m_undo);
  deleteBytes(0, m_document.length());
  setEmptySelection(0);
  insertBytes(0, text);
}

void Editor::clearAll() {
  {
    UndoGroup group(m_undo);
    deleteBytes(0, m_document.length());
  }
  setEmptySelection(0);
  scrollLines(-m_layout.topLine());
}

bool Editor::clearSelection() {
  if (selectionEmpty()) return false;
  UndoGroup group(m_undo);
  const Position start = selectionStart();
  deleteBytes(start, selectionEnd() - start);
  setEmptySelection(start);
  return true;
}

void Editor::typeText(std::string_view bytes, char32_t character, bool notifyChar) {
  {
    UndoGroup group(m_undo, !selectionEmpty());
    const Position at = selectionStart();
    clearSelection();
    const Position inserted = insertBytes(at, bytes);
    if (inserted > 0) setEmptySelection(at + inserted);
  }
  rememberCaretX();
  ensureCaretVisible();
  // The character is reported once its insertion is complete: the listener may edit again.
  if (notifyChar && !bytes.empty()) notifyCharAdded(character);
}

void Editor::deleteBack() {
  if (!selectionEmpty()) {
    UndoGroup group(m_undo);
    clearSelection();
  } else if (m_caret > 0) {
    const Position start = previousPosition(m_caret);
    deleteBytes(start, m_caret - start);
  }
  rememberCaretX();
  ensureCaretVisible();
}

void Editor::deleteForward() {
  if (!clearSelection()) {
    const Position end = nextPosition(m_caret);
    deleteBytes(m_caret, end - m_caret);
  }
  rememberCaretX();
  ensureCaretVisible();
}

void Editor::copy() {
  if (selectionEmpty()) return;
  setClipboardText(utf8ToUtf16(m_document.text(selectionStart(), selectionEnd() - selectionStart())));
}

void Editor::cut() {
  if (selectionEmpty()) return;
  copy();
  clearSelection();
  ensureCaretVisible();
}

void Editor::paste() {
  {
    UndoGroup group(m_undo);
    const Position at = selectionStart();
    clearSelection();
    if (const auto text = clipboardText()) {
      const std::string bytes = withLineFeeds(utf16ToUtf8(*text));
      const Position inserted = insertBytes(at, bytes);
      if (inserted > 0) setEmptySelection(at + inserted);
    }
  }
  rememberCaretX();
  ensureCaretVisible();
}

// The target's text gives way to `text` as one step; the target then covers the new text.
void Editor::replaceTarget(std::string_view text, sptr_t& inserted) {
  UndoGroup group(m_undo);
  const Position start = validPosition(m_targetStart);
  const Position end = validPosition(m_targetEnd);
  if (start < end) deleteBytes(start, end - start);
  m_targetStart = start;
  m_targetEnd = start + insertBytes(start, text);
  inserted = m_targetEnd - start;
}

void Editor::setSelection(Position anchor, Position caret) {
  anchor = validPosition(anchor);
  caret = validPosition(caret);
  if (anchor == m_anchor && caret == m_caret) return;
  m_anchor = anchor;
  m_caret = caret;
  redraw();
}

void Editor::moveCaret(Position position, bool extend, bool rememberX) {
  setSelection(extend ? m_anchor : position, position);
  if (rememberX) rememberCaretX();
  ensureCaretVisible();
}

void Editor::ensureCaretVisible() {
  const Position top = m_layout.topLine();
  const int x = m_layout.xOffset();
  m_layout.ensureVisible(m_document, m_look, m_caret);
  if (top != m_layout.topLine() || x != m_layout.xOffset()) {
    updateScrollBars();
    redraw();
  }
}

void Editor::rememberCaretX() { m_lastX = m_layout.pointOf(m_document, m_look, m_caret).x + m_layout.xOffset(); }

// One invalidation until the next painting, however many changes come before it.
void Editor::redraw() {
  if (m_redrawPending) return;
  m_redrawPending = true;
  InvalidateRect(m_window, nullptr, FALSE);
}

void Editor::restyle(Position fromLine, Position to, bool quiet) {
  const Position styled = m_lexer.colourise(m_document, m_look.styleMask(), fromLine, to, quiet ? 0 : -1);
  m_layout.invalidateLines(fromLine, m_document.lineFromPosition(styled));
  m_endStyled = m_document.length();
}

void Editor::restyleAll() {
  if (!m_lexerOn) return;
  m_lexer.reset(m_document.lineCount());
  restyle(0, m_document.length(), false);
  redraw();
}

}  // namespace platform::editor
