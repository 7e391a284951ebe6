#pragma once
// The editor's text: UTF-8 bytes with one style byte each, and the index of its lines. Lines end
// at a line feed, a carriage return, or the two together; a line's start is the position after
// its predecessor's line end. Positions are byte offsets. Text that is not valid UTF-8 is kept
// byte for byte: each byte of an invalid sequence counts as one character of its own.
//
// The document checks nothing about who may change it (the editor does: undo, notifications);
// its operations take positions that the editor has already clamped.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/editor/gap_buffer.h"

namespace platform::editor {

using Position = std::ptrdiff_t;

// Which entries of the line index an edit replaced: `removed` lines from `first` on gave way
// to `added` lines (the line starts after the edit moved along with it).
struct LineChange {
  Position first = 0;
  Position removed = 0;
  Position added = 0;
};

class TextDocument {
 public:
  TextDocument();

  // UTF-8 (code page 65001): characters are UTF-8 sequences; otherwise every byte is one.
  void setUtf8(bool utf8) { m_utf8 = utf8; }
  bool utf8() const { return m_utf8; }

  Position length() const { return static_cast<Position>(m_text.size()); }
  // The byte at `position`; 0 outside the text.
  char charAt(Position position) const;
  // The style byte at `position`; 0 outside the text.
  unsigned char styleAt(Position position) const;
  void copyText(Position position, Position count, char* out) const;
  std::string text(Position position, Position count) const;
  // The bytes [position, position + count) as one run (valid until the next change).
  const char* textRange(Position position, Position count) const;

  // Inserts bytes (with style 0) and deletes bytes; the caller keeps positions inside the text.
  LineChange insert(Position position, std::string_view bytes);
  LineChange erase(Position position, Position count);

  // Style bytes: each byte of the range takes (style & mask) in the bits of the mask.
  void setStyles(Position position, Position count, unsigned char style, unsigned char mask);
  unsigned char* styleRange(Position position, Position count);

  // ---- Lines ----
  Position lineCount() const { return static_cast<Position>(m_lineStarts.size()); }
  // The line holding the position (the last line for positions at or past the end).
  Position lineFromPosition(Position position) const;
  // Start of a line; the text length for lines past the last.
  Position lineStart(Position line) const;
  // Position of the line end characters of a line (the text length for the last line).
  Position lineEnd(Position line) const;

  // ---- Characters ----
  // The start of the character that holds `position` (clamped into the text first).
  Position characterStart(Position position) const;
  Position nextCharacter(Position position) const;
  Position previousCharacter(Position position) const;
  // The code point at a character start (a byte of its own outside UTF-8); U+FFFD for a byte
  // that starts no valid sequence.
  char32_t codePointAt(Position position, int& length) const;
  Position clamp(Position position) const;

 private:
  // A position right after a line end (not inside a CR LF pair).
  bool startsLine(Position position) const;
  LineChange reindexLines(Position firstAffected, Position oldEnd, Position delta);

  bool m_utf8 = false;
  GapBuffer<char> m_text;
  GapBuffer<unsigned char> m_styles;
  std::vector<Position> m_lineStarts;
  std::vector<Position> m_foundStarts;  // scratch of reindexLines
};

}  // namespace platform::editor
