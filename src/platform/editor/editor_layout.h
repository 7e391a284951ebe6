#pragma once
// Where the editor's text stands on the screen: each document line measured in its styles'
// fonts and, with wrapping on, broken into display lines that fit the text area; the first
// display line shown and the horizontal offset; the width of the longest line; positions to
// points and back.

#include <algorithm>
#include <vector>

#include "platform/editor/editor_look.h"
#include "platform/editor/text_document.h"
#include "platform/geometry.h"

namespace platform::editor {

// One document line measured: x[i] is the distance of byte i from the line's left (a byte inside
// a character has the x of its character), and each display line of it starts at a sublines entry.
struct LineLayout {
  Position line = -1;
  Position start = 0;   // document position of the line
  Position length = 0;  // without the line end
  std::vector<int> x;
  std::vector<Position> sublines;  // starts relative to `start`; the first is 0

  Position sublineEnd(std::size_t k) const { return k + 1 < sublines.size() ? sublines[k + 1] : length; }
  // The byte offset in the line of a document position of the line. A position among the line
  // end characters (between a CR and its LF) shows at the line's end, where x ends.
  Position offsetOf(Position position) const { return std::clamp<Position>(position - start, 0, length); }
  // The display line of the line that shows a byte offset (a wrap point shows on the next one).
  std::size_t sublineOf(Position offset) const;
};

class EditorLayout {
 public:
  void setWrapMode(int mode);
  int wrapMode() const { return m_wrapMode; }
  void setClientSize(int width, int height);
  int clientWidth() const { return m_width; }
  int clientHeight() const { return m_height; }
  bool endAtLastLine() const { return m_endAtLastLine; }
  void setEndAtLastLine(bool on) { m_endAtLastLine = on; }

  // Measurements become stale: all of them, or those of lines a change touched.
  void invalidate();
  void linesChanged(const LineChange& change);
  void invalidateLines(Position first, Position last);

  // The measured line (the last one asked for is kept).
  const LineLayout& layout(TextDocument& document, EditorLook& look, Position line);

  Position displayLineCount(TextDocument& document, EditorLook& look);
  Position firstDisplayLineOf(TextDocument& document, EditorLook& look, Position line);
  Position displayLineOfPosition(TextDocument& document, EditorLook& look, Position position);
  // The document line shown on a display line, and which of its display lines it is.
  Position lineOfDisplayLine(TextDocument& document, EditorLook& look, Position display, Position& subline);

  int linesOnScreen(EditorLook& look) const;
  int textWidth(const EditorLook& look) const;
  // Pixels of the widest document line (without wrapping), measuring the lines not measured yet.
  int longestLineWidth(TextDocument& document, EditorLook& look);
  Position topLine() const { return m_topLine; }
  int xOffset() const { return m_xOffset; }
  // Clamped to the lines there are (with or without room past the last line).
  void scrollTo(TextDocument& document, EditorLook& look, Position topLine);
  void scrollHorizontally(int xOffset);
  // Scrolls as little as needed to show the position.
  void ensureVisible(TextDocument& document, EditorLook& look, Position position);

  // Client coordinates of the caret at a position (top of its line).
  POINT pointOf(TextDocument& document, EditorLook& look, Position position);
  Position positionFromPoint(TextDocument& document, EditorLook& look, POINT point);
  // Over the text area, the position nearest to x on a display line.
  Position positionOnDisplayLine(TextDocument& document, EditorLook& look, Position display, int x);

 private:
  // What is kept of a measured line; 0 display lines: not measured (since it last changed).
  struct LineSize {
    int displayLines = 0;
    int width = 0;
  };

  void measure(TextDocument& document, EditorLook& look, Position line, LineLayout& out) const;
  const LineSize& lineSize(TextDocument& document, EditorLook& look, Position line);
  int wrapCount(TextDocument& document, EditorLook& look, Position line);

  int m_wrapMode = 0;
  int m_width = 0;
  int m_height = 0;
  bool m_endAtLastLine = true;
  Position m_topLine = 0;
  int m_xOffset = 0;
  std::vector<LineSize> m_lineSizes;  // per document line
  LineLayout m_cached;
};

}  // namespace platform::editor
