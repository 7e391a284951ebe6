/*
 * Keeps text bytes and style bytes in two gap buffers of equal length, with a sorted vector of
 * line starts beside them. An edit changes both buffers first and then calls reindexLines, which
 * scans only the bytes around the edit and reports the index entries it replaced. Line queries
 * read that index, while character queries decode the bytes around a position, or treat each byte
 * as a character when UTF-8 is off.
 */
#include "platform/editor/text_document.h"

#include <algorithm>

#include "platform/codepage.h"

namespace platform::editor {

namespace {

bool isContinuation(unsigned char c) { return c >= 0x80 && c < 0xC0; }

}  // namespace

// The index always holds the start 0, so even an empty text has one line. reindexLines keeps that
// entry because it replaces only starts greater than firstAffected, which is at least 0.
TextDocument::TextDocument() : m_lineStarts{0} {}

char TextDocument::charAt(Position position) const {
  // Callers look at neighbouring bytes without checking bounds and rely on the 0 given outside the
  // text.
  if (position < 0 || position >= length()) return 0;
  return m_text.at(static_cast<std::size_t>(position));
}

unsigned char TextDocument::styleAt(Position position) const {
  if (position < 0 || position >= length()) return 0;
  return m_styles.at(static_cast<std::size_t>(position));
}

void TextDocument::copyText(Position position, Position count, char* out) const {
  if (count > 0) m_text.copy(static_cast<std::size_t>(position), static_cast<std::size_t>(count), out);
}

std::string TextDocument::text(Position position, Position count) const {
  std::string out(static_cast<std::size_t>(std::max<Position>(count, 0)), '\0');
  copyText(position, count, out.data());
  return out;
}

const char* TextDocument::textRange(Position position, Position count) const {
  // This may move the gap although the method is const, so a pointer from an earlier call can go
  // stale here too.
  return m_text.range(static_cast<std::size_t>(position), static_cast<std::size_t>(count));
}

LineChange TextDocument::insert(Position position, std::string_view bytes) {
  const auto at = static_cast<std::size_t>(position);
  // The line ends around the edit are scanned again: a carriage return before it or a line
  // feed after it may pair with the new text.
  const Position firstAffected = std::max<Position>(position - 1, 0);
  // Taken before the buffers change, because reindexLines expects the end in old positions.
  const Position oldEnd = std::min(position + 1, length());
  m_text.insert(at, bytes.data(), bytes.size());
  m_styles.insertFill(at, 0, bytes.size());
  return reindexLines(firstAffected, oldEnd, static_cast<Position>(bytes.size()));
}

LineChange TextDocument::erase(Position position, Position count) {
  const Position firstAffected = std::max<Position>(position - 1, 0);
  const Position oldEnd = std::min(position + count + 1, length());
  m_text.erase(static_cast<std::size_t>(position), static_cast<std::size_t>(count));
  m_styles.erase(static_cast<std::size_t>(position), static_cast<std::size_t>(count));
  return reindexLines(firstAffected, oldEnd, -count);
}

// Line starts in (firstAffected, oldEnd] may have changed; those after oldEnd moved by delta.
LineChange TextDocument::reindexLines(Position firstAffected, Position oldEnd, Position delta) {
  // Example: "a\rb" has the starts {0, 2}. Inserting "\n" at 2 gives firstAffected 1, oldEnd 3 and
  // delta 1, so the start 2 is removed. The scan of the new text "a\r\nb" finds the start 3, which
  // leaves {0, 3} with one line removed and one added.
  auto first = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), firstAffected);
  auto last = std::upper_bound(first, m_lineStarts.end(), oldEnd);
  LineChange change;
  change.first = first - m_lineStarts.begin();
  change.removed = last - first;
  // Must come before the erase below, which invalidates these iterators.
  for (auto it = last; it != m_lineStarts.end(); ++it) *it += delta;
  const auto at = m_lineStarts.erase(first, last);
  const Position newEnd = oldEnd + delta;
  // A run over the changed text; a line start is a position right after a line end.
  std::vector<Position>& found = m_foundStarts;
  found.clear();
  // False when nothing is left to scan, as after deleting the whole text, where both are 0.
  if (newEnd > firstAffected) {
    const char* p = textRange(firstAffected, newEnd - firstAffected);
    for (Position i = firstAffected + 1; i <= newEnd; ++i) {
      const char c = p[i - 1 - firstAffected];
      // A carriage return before a line feed starts no line; the line feed does, one step later.
      // The byte at i can lie past the run, hence charAt.
      if (c == '\n' || (c == '\r' && charAt(i) != '\n')) found.push_back(i);
    }
  }
  m_lineStarts.insert(at, found.begin(), found.end());
  change.added = static_cast<Position>(found.size());
  return change;
}

void TextDocument::setStyles(Position position, Position count, unsigned char style, unsigned char mask) {
  if (count <= 0) return;
  unsigned char* p = styleRange(position, count);
  // Example: a byte 0x23 with style 0x40 and mask 0xE0 keeps 0x03 and becomes 0x43.
  const auto keep = static_cast<unsigned char>(~mask);
  const auto put = static_cast<unsigned char>(style & mask);
  for (Position i = 0; i < count; ++i) p[i] = static_cast<unsigned char>((p[i] & keep) | put);
}

unsigned char* TextDocument::styleRange(Position position, Position count) {
  return m_styles.range(static_cast<std::size_t>(position), static_cast<std::size_t>(count));
}

Position TextDocument::lineFromPosition(Position position) const {
  const auto it = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), position);
  return std::max<Position>(it - m_lineStarts.begin() - 1, 0);
}

Position TextDocument::lineStart(Position line) const {
  if (line <= 0) return 0;
  if (line >= lineCount()) return length();
  return m_lineStarts[static_cast<std::size_t>(line)];
}

Position TextDocument::lineEnd(Position line) const {
  if (line < 0) line = 0;
  if (line >= lineCount() - 1) return length();
  Position end = lineStart(line + 1);
  if (end > 0 && charAt(end - 1) == '\n') --end;
  if (end > 0 && charAt(end - 1) == '\r') --end;
  return std::max(end, lineStart(line));
}

bool TextDocument::startsLine(Position position) const {
  const char before = charAt(position - 1);
  return before == '\n' || (before == '\r' && charAt(position) != '\n');
}

Position TextDocument::clamp(Position position) const { return std::clamp<Position>(position, 0, length()); }

Position TextDocument::characterStart(Position position) const {
  position = clamp(position);
  if (!m_utf8) return position;
  // Back over at most three continuation bytes to a lead byte whose valid sequence covers the
  // position.
  for (Position back = 1; back <= 3 && position - back >= 0; ++back) {
    const auto c = static_cast<unsigned char>(charAt(position - back));
    if (isContinuation(c)) continue;
    // Smaller bytes never lead a valid sequence of several bytes.
    if (c >= 0xC2) {
      int length = 0;
      codePointAt(position - back, length);
      // For the bytes C3 A9, position 1 gives 0 because 0 + 2 > 1, while position 2 is already a
      // boundary and stays.
      if (position - back + length > position) return position - back;
    }
    break;
  }
  return position;
}

Position TextDocument::nextCharacter(Position position) const {
  position = characterStart(position);
  if (position >= length()) return length();
  int length = 0;
  codePointAt(position, length);
  return position + length;
}

Position TextDocument::previousCharacter(Position position) const {
  position = characterStart(position);
  if (position <= 0) return 0;
  // One byte back lies inside the previous character, whose start is then looked up.
  return characterStart(position - 1);
}

char32_t TextDocument::codePointAt(Position position, int& length) const {
  unsigned char bytes[4] = {};
  const Position count = std::min<Position>(4, this->length() - position);
  if (count <= 0) {
    length = 0;
    return 0;
  }
  if (!m_utf8) {
    length = 1;
    return static_cast<unsigned char>(charAt(position));
  }
  for (Position i = 0; i < count; ++i) bytes[i] = static_cast<unsigned char>(charAt(position + i));
  const Utf8Sequence sequence = decodeUtf8Sequence(bytes, bytes + count);
  // An invalid byte has length 1, so nextCharacter still moves past it.
  length = sequence.valid ? sequence.length : 1;
  return sequence.codePoint;
}

}  // namespace platform::editor
