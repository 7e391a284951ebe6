/*
 * Turns document lines into screen geometry and back: each line is measured into the x of every
 * byte and the offsets where its display rows start, and positions, rows and points are converted
 * through those. Two caches hold the results: the full layout of one line, and a width and row
 * count per line that are filled when first asked for. Neither notices changes by itself, so
 * edits, restyling and new wrapping must be reported before the next query. The scroll position is
 * kept here too, counted in display rows, not document lines.
 */
#include "platform/editor/editor_layout.h"

#include <algorithm>

#include "platform/codepage.h"

namespace platform::editor {

namespace {

// How far from the edge of the text area the caret is kept when the view scrolls sideways.
constexpr int kCaretSlop = 50;
constexpr char32_t kReplacementCharacter = 0xFFFD;

bool isBlankByte(char c) { return c == ' ' || c == '\t'; }

// The character at text[i] and its byte length; control characters and bytes of invalid UTF-8
// show as the replacement character.
char32_t displayedCharacter(const char* text, Position length, Position i, bool utf8, int& bytes) {
  const auto lead = static_cast<unsigned char>(text[i]);
  bytes = 1;
  if (lead < 0x80) return lead < 0x20 || lead == 0x7F ? kReplacementCharacter : lead;
  if (!utf8) return lead;
  const auto* p = reinterpret_cast<const unsigned char*>(text + i);
  // At most four bytes are offered and none past the end of the line. An invalid sequence leaves
  // `bytes` at 1, so measuring resumes at the very next byte.
  const Utf8Sequence s = decodeUtf8Sequence(p, p + std::min<Position>(4, length - i));
  if (!s.valid) return kReplacementCharacter;
  bytes = s.length;
  return s.codePoint;
}

}  // namespace

// An offset on a wrap point belongs to the row it starts: with rows at 0, 10 and 20, offset 9 is
// in row 0 and offset 10 in row 1.
std::size_t LineLayout::sublineOf(Position offset) const {
  const auto it = std::upper_bound(sublines.begin(), sublines.end(), offset);
  return static_cast<std::size_t>(std::max<std::ptrdiff_t>(it - sublines.begin() - 1, 0));
}

void EditorLayout::setWrapMode(int mode) {
  m_wrapMode = std::clamp(mode, 0, 2);
  // Wrapped text does not scroll sideways, so an offset left from before would hide its left edge.
  if (m_wrapMode != 0) m_xOffset = 0;
  invalidate();
}

void EditorLayout::setClientSize(int width, int height) {
  if (width == m_width && height == m_height) return;
  const bool widthChanged = width != m_width;
  m_width = width;
  m_height = height;
  // Wrap points depend on the width alone; the height only decides how many rows fit.
  if (widthChanged && m_wrapMode != 0) invalidate();
}

void EditorLayout::invalidate() {
  m_lineSizes.clear();
  m_cached.line = -1;
}

void EditorLayout::linesChanged(const LineChange& change) {
  m_cached.line = -1;
  if (m_lineSizes.empty()) return;
  const auto first = static_cast<std::size_t>(std::min<Position>(change.first, static_cast<Position>(m_lineSizes.size())));
  const auto removed = std::min(static_cast<std::size_t>(change.removed), m_lineSizes.size() - first);
  m_lineSizes.erase(m_lineSizes.begin() + static_cast<std::ptrdiff_t>(first),
                    m_lineSizes.begin() + static_cast<std::ptrdiff_t>(first + removed));
  m_lineSizes.insert(m_lineSizes.begin() + static_cast<std::ptrdiff_t>(first), static_cast<std::size_t>(change.added), LineSize{});
  if (first > 0) m_lineSizes[first - 1] = LineSize{};
}

// Restyling comes through here because character widths depend on the style. `last` is included in
// the range.
void EditorLayout::invalidateLines(Position first, Position last) {
  m_cached.line = -1;
  const auto size = static_cast<Position>(m_lineSizes.size());
  for (Position line = std::max<Position>(first, 0); line <= last && line < size; ++line) {
    m_lineSizes[static_cast<std::size_t>(line)] = LineSize{};
  }
}

int EditorLayout::textWidth(const EditorLook& look) const { return m_width - look.textLeft() - 1; }

// x gets one entry more than the line has bytes, the last being the full width. It runs on across
// wrap points, so the place within a row is x minus the x of the row's first byte.
void EditorLayout::measure(TextDocument& document, EditorLook& look, Position line, LineLayout& out) const {
  out.line = line;
  out.start = document.lineStart(line);
  out.length = document.lineEnd(line) - out.start;
  const Position length = out.length;
  out.x.assign(static_cast<std::size_t>(length) + 1, 0);
  out.sublines.assign(1, 0);
  if (length == 0) return;
  const char* text = document.textRange(out.start, length);
  const unsigned char* styles = document.styleRange(out.start, length);
  const unsigned char mask = look.styleMask();
  const int tab = look.spaceWidth() * kTabWidthInSpaces;
  const int limit = textWidth(look);
  const bool wrap = m_wrapMode != 0 && limit > 0;
  const bool utf8 = document.utf8();
  int x = 0;
  Position sublineStart = 0;
  Position lastBreak = 0;
  for (Position i = 0; i < length;) {
    int bytes = 1;
    const char32_t c = displayedCharacter(text, length, i, utf8, bytes);
    // Tab stops count from the start of the line: with stops every 40 pixels, a tab at x = 50
    // advances 30, to 80.
    const int advance = text[i] == '\t' ? (x / tab + 1) * tab - x : look.advance(styles[i] & mask, c);
    // A row keeps at least its first character, so one wider than the limit makes no empty rows.
    if (wrap && i > sublineStart) {
      const bool afterBlank = isBlankByte(text[i - 1]) && !isBlankByte(text[i]);
      const bool styleChange = (styles[i] & mask) != (styles[i - 1] & mask);
      // Rows may break at the start of a word after blanks or where the style changes; mode 2
      // allows it before any character.
      if (m_wrapMode == 2 || afterBlank || styleChange) lastBreak = i;
      const int sublineX = out.x[static_cast<std::size_t>(sublineStart)];
      // Blanks that pass the limit stay at the end of their row; only a visible character forces a
      // break.
      if (x + advance - sublineX > limit && !isBlankByte(text[i])) {
        Position at = lastBreak > sublineStart ? lastBreak : i;
        out.sublines.push_back(at);
        // The text moved down may still not fit together with this character. With limit 100, a
        // break at x = 60 and a character 110 wide at x = 95, 205 - 60 is over 100, so the
        // character gets a row of its own.
        if (at < i && x + advance - out.x[static_cast<std::size_t>(at)] > limit) {
          at = i;
          out.sublines.push_back(at);
        }
        sublineStart = at;
        lastBreak = at;
      }
    }
    // All bytes of a character share its x; positionOnDisplayLine relies on this to step over
    // whole characters.
    for (int k = 0; k < bytes; ++k) out.x[static_cast<std::size_t>(i + k)] = x;
    x += advance;
    i += bytes;
  }
  out.x[static_cast<std::size_t>(length)] = x;
}

// The reference points into the single cached layout, so laying out another line overwrites what
// it shows.
const LineLayout& EditorLayout::layout(TextDocument& document, EditorLook& look, Position line) {
  line = std::clamp<Position>(line, 0, document.lineCount() - 1);
  if (m_cached.line != line) measure(document, look, line, m_cached);
  return m_cached;
}

const EditorLayout::LineSize& EditorLayout::lineSize(TextDocument& document, EditorLook& look, Position line) {
  if (static_cast<Position>(m_lineSizes.size()) != document.lineCount()) {
    m_lineSizes.assign(static_cast<std::size_t>(document.lineCount()), LineSize{});
  }
  LineSize& size = m_lineSizes[static_cast<std::size_t>(line)];
  // Zero marks an entry not yet measured; a measured line has at least one row, even when empty.
  if (size.displayLines == 0) {
    const LineLayout& l = layout(document, look, line);
    size.displayLines = static_cast<int>(l.sublines.size());
    size.width = l.x[static_cast<std::size_t>(l.length)];
  }
  return size;
}

int EditorLayout::wrapCount(TextDocument& document, EditorLook& look, Position line) {
  return m_wrapMode == 0 ? 1 : lineSize(document, look, line).displayLines;
}

int EditorLayout::longestLineWidth(TextDocument& document, EditorLook& look) {
  int longest = 0;
  for (Position line = 0; line < document.lineCount(); ++line) longest = std::max(longest, lineSize(document, look, line).width);
  return longest;
}

Position EditorLayout::displayLineCount(TextDocument& document, EditorLook& look) {
  return firstDisplayLineOf(document, look, document.lineCount());
}

Position EditorLayout::firstDisplayLineOf(TextDocument& document, EditorLook& look, Position line) {
  line = std::clamp<Position>(line, 0, document.lineCount());
  if (m_wrapMode == 0) return line;
  Position display = 0;
  for (Position l = 0; l < line; ++l) display += wrapCount(document, look, l);
  return display;
}

Position EditorLayout::displayLineOfPosition(TextDocument& document, EditorLook& look, Position position) {
  const Position line = document.lineFromPosition(position);
  const Position first = firstDisplayLineOf(document, look, line);
  if (m_wrapMode == 0) return first;
  const LineLayout& l = layout(document, look, line);
  return first + static_cast<Position>(l.sublineOf(l.offsetOf(position)));
}

Position EditorLayout::lineOfDisplayLine(TextDocument& document, EditorLook& look, Position display, Position& subline) {
  subline = 0;
  if (m_wrapMode == 0) return std::clamp<Position>(display, 0, document.lineCount() - 1);
  const Position lines = document.lineCount();
  Position first = 0;
  for (Position line = 0; line < lines; ++line) {
    const int count = wrapCount(document, look, line);
    if (display < first + count || line + 1 == lines) {
      subline = std::clamp<Position>(display - first, 0, count - 1);
      return line;
    }
    first += count;
  }
  return 0;
}

int EditorLayout::linesOnScreen(EditorLook& look) const { return std::max(1, m_height / look.lineHeight()); }

void EditorLayout::scrollTo(TextDocument& document, EditorLook& look, Position topLine) {
  const Position count = displayLineCount(document, look);
  // With 100 rows and 30 on screen, the top row can reach 70 when the view ends at the last line,
  // otherwise 99.
  const Position last = m_endAtLastLine ? count - linesOnScreen(look) : count - 1;
  m_topLine = std::clamp<Position>(topLine, 0, std::max<Position>(last, 0));
}

void EditorLayout::scrollHorizontally(int xOffset) { m_xOffset = m_wrapMode != 0 ? 0 : std::max(xOffset, 0); }

void EditorLayout::ensureVisible(TextDocument& document, EditorLook& look, Position position) {
  const Position display = displayLineOfPosition(document, look, position);
  const int onScreen = linesOnScreen(look);
  if (display < m_topLine) {
    scrollTo(document, look, display);
  } else if (display >= m_topLine + onScreen) {
    // Scrolls just far enough to make the row the bottom one: row 35 with 20 on screen puts the
    // top at 16.
    scrollTo(document, look, display - onScreen + 1);
  }
  if (m_wrapMode != 0) return;
  const LineLayout& l = layout(document, look, document.lineFromPosition(position));
  const int x = l.x[static_cast<std::size_t>(l.offsetOf(position))];
  const int width = std::max(textWidth(look), 1);
  if (x < m_xOffset) {
    scrollHorizontally(x - std::min(kCaretSlop, width / 2));
  } else if (x >= m_xOffset + width) {
    // With a width of 400 and x = 500 the offset becomes 150, which leaves the caret 50 pixels
    // from the edge. Half the width caps that margin in a narrow window.
    scrollHorizontally(x - width + std::min(kCaretSlop, width / 2));
  }
}

POINT EditorLayout::pointOf(TextDocument& document, EditorLook& look, Position position) {
  position = document.clamp(position);
  const Position line = document.lineFromPosition(position);
  // Must come before layout(): counting the rows above may lay out other lines and replace the
  // cached one.
  const Position first = firstDisplayLineOf(document, look, line);
  const LineLayout& l = layout(document, look, line);
  const Position offset = l.offsetOf(position);
  const std::size_t k = m_wrapMode != 0 ? l.sublineOf(offset) : 0;
  const int x = l.x[static_cast<std::size_t>(offset)] - l.x[static_cast<std::size_t>(l.sublines[k])];
  const auto y = (first + static_cast<Position>(k) - m_topLine) * look.lineHeight();
  return POINT{look.textLeft() + x - m_xOffset, static_cast<LONG>(y)};
}

Position EditorLayout::positionOnDisplayLine(TextDocument& document, EditorLook& look, Position display, int x) {
  Position subline = 0;
  const Position line = lineOfDisplayLine(document, look, display, subline);
  const LineLayout& l = layout(document, look, line);
  const auto k = static_cast<std::size_t>(subline);
  const Position from = l.sublines[k];
  const Position to = l.sublineEnd(k);
  const int target = x - look.textLeft() + m_xOffset + l.x[static_cast<std::size_t>(from)];
  // The character boundary nearest to x: a click past the middle of a character goes after it.
  Position p = from;
  while (p < to) {
    Position next = p + 1;
    while (next < to && l.x[static_cast<std::size_t>(next)] == l.x[static_cast<std::size_t>(p)]) ++next;
    const int left = l.x[static_cast<std::size_t>(p)];
    const int right = next < l.length ? l.x[static_cast<std::size_t>(next)] : l.x[static_cast<std::size_t>(l.length)];
    // Between left 10 and right 20 the middle rounds to 15: a target of 14 stays before the
    // character, 15 goes after it.
    if (target < (left + right + 1) / 2) break;
    if (next == to && k + 1 < l.sublines.size()) break;  // the wrap point belongs to the next line
    p = next;
  }
  return l.start + p;
}

Position EditorLayout::positionFromPoint(TextDocument& document, EditorLook& look, POINT point) {
  const Position count = displayLineCount(document, look);
  const int height = look.lineHeight();
  // Plain division would round negative y towards zero and put the rows just above the view on row
  // 0. With height 16, y = -1 and -16 give row -1, and -17 gives -2.
  const Position row = point.y >= 0 ? point.y / height : -1 - (-point.y - 1) / height;
  const Position display = std::clamp<Position>(m_topLine + row, 0, std::max<Position>(count - 1, 0));
  return positionOnDisplayLine(document, look, display, point.x);
}

}  // namespace platform::editor
