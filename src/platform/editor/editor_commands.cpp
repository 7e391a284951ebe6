// Keyboard commands (caret movement, deletion, line commands) and the positions they move to.
#include <algorithm>
#include <cctype>
#include <string>

#include "platform/editor/editor.h"

namespace platform::editor {

namespace {

// Classes for word movement, which runs over neighbouring bytes of one class. Line ends have a
// class apart from blanks, so skipping blanks stops at the end of a line instead of running on
// into the next one.
enum class CharClass { Space, LineEnd, Word, Punctuation };

// Works on single bytes. Bytes from 0x80 up count as Word, so the bytes of a multi-byte UTF-8
// character stay in one run. The cast comes first because std::isalnum is undefined for a negative
// char.
CharClass classOf(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (c == ' ' || c == '\t') return CharClass::Space;
  if (c == '\r' || c == '\n') return CharClass::LineEnd;
  if (u >= 0x80 || std::isalnum(u) != 0 || c == '_') return CharClass::Word;
  return CharClass::Punctuation;
}

// Changes one byte into one byte and leaves everything outside the ASCII letters alone, so
// converted text keeps its length; changeCase depends on that.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

}  // namespace

Position Editor::nextPosition(Position position) const {
  if (position >= m_document.length()) return m_document.length();
  // A CR LF pair is one step, so the caret does not stop inside it: in "a\r\nb", position 1 leads
  // to 3.
  if (m_document.charAt(position) == '\r' && m_document.charAt(position + 1) == '\n') return position + 2;
  return m_document.nextCharacter(position);
}

Position Editor::previousPosition(Position position) const {
  if (position <= 0) return 0;
  // The mirror of nextPosition: 3 in "a\r\nb" leads back to 1. The test for at least 2 keeps
  // position - 2 inside the text.
  if (position >= 2 && m_document.charAt(position - 2) == '\r' && m_document.charAt(position - 1) == '\n') {
    return position - 2;
  }
  return m_document.previousCharacter(position);
}

// Back over blanks, then over the run of one class of characters.
Position Editor::wordStartBefore(Position position) const {
  while (position > 0 && classOf(m_document.charAt(position - 1)) == CharClass::Space) --position;
  if (position > 0) {
    // The byte before the caret picks the class, and that may be LineEnd: from the start of a line
    // the move goes back over the line ends before it, not into the word above.
    const CharClass start = classOf(m_document.charAt(position - 1));
    while (position > 0 && classOf(m_document.charAt(position - 1)) == start) --position;
  }
  return validPosition(position);
}

// Over the run of one class of characters, then over blanks.
Position Editor::wordEndAfter(Position position) const {
  const Position length = m_document.length();
  // From 0 in "foo  bar" the first loop reaches 3 and the second 5. Starting on blanks, the first
  // loop takes them and the second finds none left. At the end of the text neither loop runs.
  const CharClass start = classOf(m_document.charAt(position));
  while (position < length && classOf(m_document.charAt(position)) == start) ++position;
  while (position < length && classOf(m_document.charAt(position)) == CharClass::Space) ++position;
  return validPosition(position);
}

// The first non-blank character of the line; from there, the line's start.
Position Editor::homePosition(Position position) const {
  const Position line = m_document.lineFromPosition(position);
  const Position start = m_document.lineStart(line);
  const Position end = m_document.lineEnd(line);
  Position text = start;
  while (text < end && classOf(m_document.charAt(text)) == CharClass::Space) ++text;
  // Repeating the command toggles: in "  ab" position 4 goes to 2, 2 to 0, and 0 to 2 again. On a
  // line of blanks alone the scan stops at the line's end.
  return position == text ? start : text;
}

// The caret's x on a display line `lines` away; before the first line the text's start, after
// the last its end.
Position Editor::verticalTarget(Position lines) {
  // Counts display lines from the caret, so a wrapped line is crossed one row at a time.
  const Position display = m_layout.displayLineOfPosition(m_document, m_look, m_caret) + lines;
  if (display < 0) return 0;
  if (display >= m_layout.displayLineCount(m_document, m_look)) return m_document.length();
  // m_lastX does not depend on horizontal scrolling; taking off the current offset gives the x in
  // the view as it is now scrolled.
  return m_layout.positionOnDisplayLine(m_document, m_look, display, m_lastX - m_layout.xOffset());
}

// Editing commands are tried only when moveCommand did not know the message. True means the
// command is known, not that something changed.
bool Editor::commandMessage(UINT message) { return moveCommand(message) || editCommand(message); }

bool Editor::moveCommand(UINT message) {
  const Position page = linesPerPage();
  const Position line = m_document.lineFromPosition(m_caret);
  switch (message) {
    case SCI_CHARLEFT:
      // With a selection, the plain left and right commands only collapse it to its near edge,
      // without a further step.
      moveCaret(selectionEmpty() ? previousPosition(m_caret) : selectionStart(), false);
      return true;
    case SCI_CHARLEFTEXTEND: moveCaret(previousPosition(m_caret), true); return true;
    case SCI_CHARRIGHT:
      moveCaret(selectionEmpty() ? nextPosition(m_caret) : selectionEnd(), false);
      return true;
    case SCI_CHARRIGHTEXTEND: moveCaret(nextPosition(m_caret), true); return true;
    case SCI_WORDLEFT:
    case SCI_WORDLEFTEXTEND: moveCaret(wordStartBefore(m_caret), message == SCI_WORDLEFTEXTEND); return true;
    case SCI_WORDRIGHT:
    case SCI_WORDRIGHTEXTEND: moveCaret(wordEndAfter(m_caret), message == SCI_WORDRIGHTEXTEND); return true;
    case SCI_LINEUP:
    // Vertical moves pass false for rememberX, so passing through a short line does not lose the
    // column the caret started from.
    case SCI_LINEUPEXTEND: moveCaret(verticalTarget(-1), message == SCI_LINEUPEXTEND, false); return true;
    case SCI_LINEDOWN:
    case SCI_LINEDOWNEXTEND: moveCaret(verticalTarget(1), message == SCI_LINEDOWNEXTEND, false); return true;
    case SCI_PAGEUP:
    case SCI_PAGEUPEXTEND: {
      const Position target = verticalTarget(-page);
      scrollLines(-page);
      moveCaret(target, message == SCI_PAGEUPEXTEND, false);
      return true;
    }
    case SCI_PAGEDOWN:
    case SCI_PAGEDOWNEXTEND: {
      const Position target = verticalTarget(page);
      scrollLines(page);
      moveCaret(target, message == SCI_PAGEDOWNEXTEND, false);
      return true;
    }
    case SCI_HOME:
    case SCI_HOMEEXTEND: moveCaret(m_document.lineStart(line), message == SCI_HOMEEXTEND); return true;
    case SCI_VCHOME:
    case SCI_VCHOMEEXTEND: moveCaret(homePosition(m_caret), message == SCI_VCHOMEEXTEND); return true;
    case SCI_LINEEND:
    case SCI_LINEENDEXTEND: moveCaret(m_document.lineEnd(line), message == SCI_LINEENDEXTEND); return true;
    case SCI_DOCUMENTSTART:
    case SCI_DOCUMENTSTARTEXTEND: moveCaret(0, message == SCI_DOCUMENTSTARTEXTEND); return true;
    case SCI_DOCUMENTEND:
    case SCI_DOCUMENTENDEXTEND: moveCaret(m_document.length(), message == SCI_DOCUMENTENDEXTEND); return true;
    case SCI_LINESCROLLDOWN: scrollLines(1); return true;
    case SCI_LINESCROLLUP: scrollLines(-1); return true;
    case SCI_CANCEL: return true;
    default: return false;
  }
}

bool Editor::editCommand(UINT message) {
  // These positions describe the text before the command; a case that changes the text must not
  // rely on them afterwards.
  const Position line = m_document.lineFromPosition(m_caret);
  const Position lineStart = m_document.lineStart(line);
  const Position lineEnd = m_document.lineEnd(line);
  // The whole lines that the selection touches, line ends included.
  const Position firstLine = m_document.lineFromPosition(selectionStart());
  const Position linesFrom = m_document.lineStart(firstLine);
  const Position linesTo = m_document.lineStart(m_document.lineFromPosition(selectionEnd()) + 1);
  switch (message) {
    case SCI_DELETEBACK: deleteBack(); return true;
    case SCI_DELETEBACKNOTLINE:
      // At the start of a line with nothing selected the command does nothing, so it cannot join
      // the line to the one before.
      if (!selectionEmpty() || m_caret != lineStart) deleteBack();
      return true;
    case SCI_TAB: tab(); return true;
    case SCI_NEWLINE: typeText("\n", U'\n', true); return true;
    case SCI_DELWORDLEFT:
      setSelection(wordStartBefore(m_caret), m_caret);
      deleteForward();
      return true;
    case SCI_DELWORDRIGHT:
      setSelection(m_caret, wordEndAfter(m_caret));
      deleteForward();
      return true;
    case SCI_DELLINELEFT:
      if (m_caret > lineStart) deleteBytes(lineStart, m_caret - lineStart);
      ensureCaretVisible();
      return true;
    case SCI_DELLINERIGHT:
      if (lineEnd > m_caret) deleteBytes(m_caret, lineEnd - m_caret);
      return true;
    case SCI_LINECUT:
      setSelection(linesFrom, linesTo);
      cut();
      return true;
    // copy() works on the selection, so the whole lines are selected for the moment and the user's
    // anchor and caret are put back, direction included.
    case SCI_LINECOPY: {
      const Position anchor = m_anchor;
      const Position caret = m_caret;
      setSelection(linesFrom, linesTo);
      copy();
      setSelection(anchor, caret);
      return true;
    }
    case SCI_LINEDELETE:
      // Takes the caret's line only, unlike SCI_LINECUT, which covers the lines of the selection.
      deleteBytes(lineStart, m_document.lineStart(line + 1) - lineStart);
      ensureCaretVisible();
      return true;
    case SCI_LINETRANSPOSE: transposeLines(); return true;
    case SCI_SELECTIONDUPLICATE: duplicate(); return true;
    case SCI_LOWERCASE:
    case SCI_UPPERCASE: changeCase(message == SCI_UPPERCASE); return true;
    default: return false;
  }
}

// A tab at the caret over the selection; a selection over several lines is indented instead.
// Either is one step of the history of its own.
void Editor::tab() {
  UndoHistory::Group group(m_undo);
  const Position first = m_document.lineFromPosition(selectionStart());
  Position last = m_document.lineFromPosition(selectionEnd());
  if (first == last) {
    typeText("\t", U'\t', false);
    return;
  }
  if (selectionEnd() == m_document.lineStart(last)) --last;
  // A tab adds no line, so the line numbers stay valid while the loop inserts. Position is signed,
  // which lets the loop end when first is 0.
  for (Position l = last; l >= first; --l) insertBytes(m_document.lineStart(l), "\t");
  setSelection(m_document.lineStart(first), m_document.lineStart(last + 1));
}

// The caret's line and the line before it change places (their line ends stay); the caret goes
// to the start of its line, now the lower of the two.
void Editor::transposeLines() {
  const Position line = m_document.lineFromPosition(m_caret);
  if (line == 0) return;
  const Position previousStart = m_document.lineStart(line - 1);
  const std::string previous = m_document.text(previousStart, m_document.lineEnd(line - 1) - previousStart);
  Position currentStart = m_document.lineStart(line);
  const std::string current = m_document.text(currentStart, m_document.lineEnd(line) - currentStart);
  {
    UndoHistory::Group group(m_undo);
    // The lower line goes first, so previousStart still holds for the second deletion.
    deleteBytes(currentStart, static_cast<Position>(current.size()));
    deleteBytes(previousStart, static_cast<Position>(previous.size()));
    // With "ab\ncde", currentStart is 3. Once both texts are gone only "\n" is left and it becomes
    // 1; inserting "cde" at 0 moves it to 4, where "ab" goes in, giving "cde\nab".
    currentStart -= static_cast<Position>(previous.size());
    currentStart += insertBytes(previousStart, current);
    insertBytes(currentStart, previous);
  }
  moveCaret(currentStart, false);
}

// The selection, or without one the caret's line, once more after itself.
void Editor::duplicate() {
  if (selectionEmpty()) {
    const Position line = m_document.lineFromPosition(m_caret);
    const Position start = m_document.lineStart(line);
    const Position end = m_document.lineEnd(line);
    UndoHistory::Group group(m_undo);
    const Position eol = insertBytes(end, "\n");
    // The line's own text lies before the insertion, so start and end still fit. For "ab" at 0,
    // end is 2 and eol 1, and the copy goes in at 3.
    insertBytes(end + eol, m_document.text(start, end - start));
    return;
  }
  const Position anchor = m_anchor;
  const Position caret = m_caret;
  insertBytes(selectionEnd(), m_document.text(selectionStart(), selectionEnd() - selectionStart()));
  // The insertion was at the selection's end, so the old anchor and caret are still right, and the
  // original stays selected, not the copy.
  setSelection(anchor, caret);
}

// Letters of the selection in lower or upper case (ASCII letters; other characters stay). Only
// the span from the first to the last letter that changes is replaced.
void Editor::changeCase(bool upper) {
  if (selectionEmpty()) return;
  const Position start = selectionStart();
  const std::string before = m_document.text(start, selectionEnd() - start);
  std::string after = before;
  std::transform(after.begin(), after.end(), after.begin(), upper ? upperAscii : lowerAscii);
  // Without a letter to change, the text is not touched, so there is no undo step and no
  // notification.
  if (after == before) return;
  // Neither scan needs a bounds check, because the strings have equal length and differ somewhere.
  // For "AbcD" to upper case, first is 1 and end 3, so only "bc" is replaced by "BC".
  std::size_t first = 0;
  while (after[first] == before[first]) ++first;
  std::size_t end = after.size();
  while (after[end - 1] == before[end - 1]) --end;
  const Position anchor = m_anchor;
  const Position caret = m_caret;
  {
    UndoHistory::Group group(m_undo);
    const Position at = start + static_cast<Position>(first);
    deleteBytes(at, static_cast<Position>(end - first));
    insertBytes(at, std::string_view(after).substr(first, end - first));
  }
  // The deletion and insertion may have moved the selection; as the length is unchanged, the saved
  // positions cover the same characters again.
  setSelection(anchor, caret);
}

}  // namespace platform::editor
