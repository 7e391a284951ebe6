// Scrolling the view and the window's scroll bars: the vertical bar counts display lines, the
// horizontal one pixels of the longest line (shown only without wrapping, and only when the
// application leaves it on). The bars take their ranges at the next painting; WM_VSCROLL and
// WM_HSCROLL scroll the view and leave the caret where it is.
#include <algorithm>
#include <limits>

#include "platform/editor/editor.h"
#include "platform/window.h"

namespace platform::editor {

namespace {

// Pixels an arrow of the horizontal bar scrolls.
constexpr int kHorizontalLineStep = 20;
// Showing or hiding a bar changes the text area, which can change what the other bar shows.
constexpr int kScrollBarRounds = 3;

int barValue(Position value) {
  return static_cast<int>(std::clamp<Position>(value, 0, std::numeric_limits<int>::max()));
}

// Where the thumb is: the bar's own track position, which holds the whole range, when its low
// 16 bits agree with what the message carries; the message's bits otherwise.
int thumbPosition(HWND window, int bar, UINT reported) {
  SCROLLINFO info{sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
  if (GetScrollInfo(window, bar, &info) && static_cast<UINT>(info.nTrackPos & 0xFFFF) == reported) return info.nTrackPos;
  return static_cast<int>(reported);
}

}  // namespace

Position Editor::linesPerPage() { return std::max<Position>(m_layout.linesOnScreen(m_look) - 1, 1); }

void Editor::scrollLines(Position lines) {
  m_layout.scrollTo(m_document, m_look, m_layout.topLine() + lines);
  updateScrollBars();
}

void Editor::scrollHorizontallyTo(int x) {
  const int before = m_layout.xOffset();
  m_layout.scrollHorizontally(x);
  if (m_layout.xOffset() != before) updateScrollBars();
}

// The furthest right the bar's arrows and pages go: the end of the longest line in view.
int Editor::lastXOffset() {
  return std::max(m_layout.longestLineWidth(m_document, m_look) + 1 - m_layout.textWidth(m_look), 0);
}

void Editor::scrollMessage(int bar, UINT code, UINT reported) {
  if (bar == SB_VERT) {
    verticalScroll(code, reported);
    SetScrollPos(m_window, SB_VERT, barValue(m_layout.topLine()), TRUE);
  } else {
    horizontalScroll(code, reported);
    SetScrollPos(m_window, SB_HORZ, m_layout.xOffset(), TRUE);
  }
}

void Editor::verticalScroll(UINT code, UINT reported) {
  const Position top = m_layout.topLine();
  switch (code) {
    case SB_LINEUP: scrollLines(-1); break;
    case SB_LINEDOWN: scrollLines(1); break;
    case SB_PAGEUP: scrollLines(-linesPerPage()); break;
    case SB_PAGEDOWN: scrollLines(linesPerPage()); break;
    case SB_TOP: scrollLines(-top); break;
    case SB_BOTTOM: scrollLines(m_layout.displayLineCount(m_document, m_look)); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: scrollLines(thumbPosition(m_window, SB_VERT, reported) - top); break;
    default: break;
  }
}

void Editor::horizontalScroll(UINT code, UINT reported) {
  const int x = m_layout.xOffset();
  const int page = std::max(m_layout.textWidth(m_look), 1);
  // To the right no further than the longest line's end, nor back left from a view the caret
  // took further.
  auto right = [&](int step) { scrollHorizontallyTo(std::min(x + step, std::max(lastXOffset(), x))); };
  switch (code) {
    case SB_LINELEFT: scrollHorizontallyTo(x - kHorizontalLineStep); break;
    case SB_LINERIGHT: right(kHorizontalLineStep); break;
    case SB_PAGELEFT: scrollHorizontallyTo(x - page); break;
    case SB_PAGERIGHT: right(page); break;
    case SB_LEFT: scrollHorizontallyTo(0); break;
    case SB_RIGHT: scrollHorizontallyTo(lastXOffset()); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: scrollHorizontallyTo(thumbPosition(m_window, SB_HORZ, reported)); break;
    default: break;
  }
}

// The scroll bars follow at the next painting: measuring every line of a long wrapped text for
// them must not slow each change down.
void Editor::updateScrollBars() {
  m_scrollBarsStale = true;
  redraw();
}

void Editor::presentScrollBars() {
  for (int round = 0; round < kScrollBarRounds && m_scrollBarsStale; ++round) {
    m_scrollBarsStale = false;
    presentVerticalBar();
    presentHorizontalBar();
  }
}

void Editor::presentVerticalBar() {
  const Position lines = m_layout.displayLineCount(m_document, m_look);
  const int page = m_layout.linesOnScreen(m_look);
  // Without the end at the last line, the view can scroll until the last line is at the top.
  const Position last = m_layout.endAtLastLine() ? lines - 1 : lines + page - 2;
  SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, barValue(last), static_cast<UINT>(page),
                  barValue(m_layout.topLine()), 0};
  SetScrollInfo(m_window, SB_VERT, &info, TRUE);
}

void Editor::presentHorizontalBar() {
  if (!m_horizontalScrollBar || m_layout.wrapMode() != SC_WRAP_NONE) {
    ShowScrollBar(m_window, SB_HORZ, FALSE);
    return;
  }
  const int page = std::max(m_layout.textWidth(m_look), 0);
  // The caret after the longest line's end belongs to it; a view the caret took further right
  // keeps its room while it stays there.
  const int extent = std::max(m_layout.longestLineWidth(m_document, m_look) + 1, m_layout.xOffset() + page);
  SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, extent - 1, static_cast<UINT>(page), m_layout.xOffset(), 0};
  SetScrollInfo(m_window, SB_HORZ, &info, TRUE);
}

}  // namespace platform::editor
