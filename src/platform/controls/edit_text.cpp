/*
 * Keeps an edit control's UTF-16 text with an anchor, a caret and one saved earlier state.
 * Movement and selection methods only place the anchor and caret; insertions and both deletions
 * meet in replaceSelection, which applies the length limit, saves the undo state and leaves the
 * selection collapsed. Deleting with no selection first stretches the selection over the
 * neighbouring character and then removes it the same way. Both ends must stay between 0 and the
 * text's size, because they index the string directly.
 */
#include "platform/controls/edit_text.h"

#include <algorithm>
#include <utility>

namespace platform::controls {

namespace {

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

}  // namespace

std::u16string EditText::selectedText() const {
  return m_text.substr(selectionStart(), selectionEnd() - selectionStart());
}

void EditText::setText(std::u16string text) {
  m_text = std::move(text);
  m_anchor = m_caret = 0;
  m_undoValid = false;
}

void EditText::select(long long start, long long end) {
  if (start < 0) {
    m_anchor = m_caret;
    return;
  }
  const auto length = static_cast<long long>(m_text.size());
  // With a text of 5 units, select(2, -1) puts the anchor at 2 and the caret at 5, while select(9,
  // 3) gives anchor 5 and caret 3, so the caret may lie before the anchor.
  if (end < 0 || end > length) end = length;
  if (start > length) start = length;
  m_anchor = static_cast<std::size_t>(start);
  m_caret = static_cast<std::size_t>(end);
}

void EditText::selectAll() {
  m_anchor = 0;
  m_caret = m_text.size();
}

void EditText::moveCaret(std::size_t position, bool extend) {
  position = std::min(position, m_text.size());
  if (position > 0 && position < m_text.size() && isLowSurrogate(m_text[position]) && isHighSurrogate(m_text[position - 1])) {
    --position;
  }
  m_caret = position;
  if (!extend) m_anchor = position;
}

std::size_t EditText::previousCharacter(std::size_t position) const {
  if (position == 0) return 0;
  --position;
  if (position > 0 && isLowSurrogate(m_text[position]) && isHighSurrogate(m_text[position - 1])) --position;
  return position;
}

std::size_t EditText::nextCharacter(std::size_t position) const {
  if (position >= m_text.size()) return m_text.size();
  ++position;
  if (position < m_text.size() && isLowSurrogate(m_text[position]) && isHighSurrogate(m_text[position - 1])) ++position;
  return position;
}

std::size_t EditText::previousWord(std::size_t position) const {
  // Blanks before the position are skipped first, then the word itself: from 6 in "ab cd " it
  // stops at 3.
  position = std::min(position, m_text.size());
  while (position > 0 && isBlank(m_text[position - 1])) --position;
  while (position > 0 && !isBlank(m_text[position - 1])) --position;
  return position;
}

std::size_t EditText::nextWord(std::size_t position) const {
  position = std::min(position, m_text.size());
  while (position < m_text.size() && !isBlank(m_text[position])) ++position;
  while (position < m_text.size() && isBlank(m_text[position])) ++position;
  return position;
}

void EditText::selectWordAt(std::size_t position) {
  position = std::min(position, m_text.size());
  if (m_text.empty()) return;
  // Past the last unit there is nothing to classify, so the last unit decides which run is
  // selected.
  if (position == m_text.size()) --position;
  const bool blank = isBlank(m_text[position]);
  std::size_t start = position;
  std::size_t end = position;
  while (start > 0 && isBlank(m_text[start - 1]) == blank) --start;
  while (end < m_text.size() && isBlank(m_text[end]) == blank) ++end;
  m_anchor = start;
  m_caret = end;
}

void EditText::remember() {
  m_undoText = m_text;
  m_undoAnchor = m_anchor;
  m_undoCaret = m_caret;
  m_undoValid = true;
}

EditText::Change EditText::replaceSelection(std::u16string_view insert, std::size_t limit, bool canUndo) {
  Change change;
  const std::size_t start = selectionStart();
  const std::size_t removed = selectionEnd() - start;
  const std::size_t kept = m_text.size() - removed;
  // The selected part gives its room back: with limit 10, 8 units and 3 of them selected, 5 are
  // kept and 5 may be inserted. When the kept text alone exceeds the limit the room is 0, since
  // the unsigned subtraction would wrap.
  std::size_t room = limit > kept ? limit - kept : 0;
  if (insert.size() > room) {
    change.truncated = true;
    // Never keep half of a surrogate pair.
    if (room > 0 && isHighSurrogate(insert[room - 1])) --room;
    insert = insert.substr(0, room);
  }
  if (removed == 0 && insert.empty()) return change;
  // Saved only once a change is certain, so a call that does nothing keeps the earlier undo state.
  if (canUndo) remember();
  m_text.replace(start, removed, insert);
  m_anchor = m_caret = start + insert.size();
  change.changed = true;
  return change;
}

bool EditText::deleteBackward() {
  if (!hasSelection()) {
    if (m_caret == 0) return false;
    // The undo state saved by replaceSelection includes this stretched anchor, so undoing brings
    // the character back selected.
    m_anchor = previousCharacter(m_caret);
  }
  return replaceSelection({}, m_text.size()).changed;
}

bool EditText::deleteForward() {
  if (!hasSelection()) {
    if (m_caret >= m_text.size()) return false;
    m_anchor = nextCharacter(m_caret);
  }
  return replaceSelection({}, m_text.size()).changed;
}

bool EditText::undo() {
  if (!m_undoValid) return false;
  std::swap(m_text, m_undoText);
  std::swap(m_anchor, m_undoAnchor);
  std::swap(m_caret, m_undoCaret);
  return true;
}

}  // namespace platform::controls
