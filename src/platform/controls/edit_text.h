#pragma once
// The text of a single-line edit control: UTF-16 units, a selection between an anchor and the
// caret, replacement of the selection within a length limit, deletion by characters (a
// surrogate pair counts as one), words, and one level of undo (undoing twice redoes).

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::controls {

class EditText {
 public:
  const std::u16string& text() const { return m_text; }
  std::size_t size() const { return m_text.size(); }
  std::size_t caret() const { return m_caret; }
  std::size_t anchor() const { return m_anchor; }
  std::size_t selectionStart() const { return m_anchor < m_caret ? m_anchor : m_caret; }
  std::size_t selectionEnd() const { return m_anchor < m_caret ? m_caret : m_anchor; }
  bool hasSelection() const { return m_anchor != m_caret; }
  std::u16string selectedText() const;

  // The whole text replaced; caret at the start, no selection, undo forgotten.
  void setText(std::u16string text);
  // EM_SETSEL: start -1 removes the selection (the caret stays); otherwise both ends are clamped
  // to the text (end -1 means its end), the anchor at `start` and the caret at `end`.
  void select(long long start, long long end);
  void selectAll();
  // Moves the caret (a surrogate pair is never split); with `extend` the anchor stays.
  void moveCaret(std::size_t position, bool extend);
  std::size_t previousCharacter(std::size_t position) const;
  std::size_t nextCharacter(std::size_t position) const;
  std::size_t previousWord(std::size_t position) const;
  std::size_t nextWord(std::size_t position) const;
  // The word around the position (a run of non-blanks, or of blanks).
  void selectWordAt(std::size_t position);

  struct Change {
    bool changed = false;    // the text is different now
    bool truncated = false;  // the limit left out part of (or all of) the insertion
  };
  // Replaces the selection by as much of `insert` as the limit allows (the limit counts the
  // whole text); the caret ends after the inserted part. `canUndo` keeps the old state for undo.
  Change replaceSelection(std::u16string_view insert, std::size_t limit, bool canUndo = true);
  // Backspace and Delete: the selection, else the character before / after the caret.
  bool deleteBackward();
  bool deleteForward();

  bool canUndo() const { return m_undoValid; }
  bool undo();
  void forgetUndo() { m_undoValid = false; }

 private:
  void remember();

  std::u16string m_text;
  std::size_t m_anchor = 0;
  std::size_t m_caret = 0;
  bool m_undoValid = false;
  std::u16string m_undoText;
  std::size_t m_undoAnchor = 0;
  std::size_t m_undoCaret = 0;
};

}  // namespace platform::controls
