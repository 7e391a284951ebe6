/*
 * Computes where the tabs of a tab control lie, from widths and sizes alone, without touching a
 * window. `layoutTabs` places them in one row that may scroll, or breaks them into rows that are
 * stretched and rotated so that the selected one touches the pane. Rectangles come out in tab
 * order, including those scrolled out of sight. `firstVisibleShowing` builds on the same layout to
 * find the scroll position that brings a tab into view.
 */
#include "platform/comctl/tab_layout.h"

#include <algorithm>
#include <numeric>

namespace platform::comctl {

namespace {

int count(const TabLayoutInput& in) { return static_cast<int>(in.widths.size()); }

int sumOf(const TabLayoutInput& in, int from, int to) {
  return std::accumulate(in.widths.begin() + from, in.widths.begin() + to, 0);
}

// The top of a row `place` rows away from the pane.
LONG rowTop(const TabLayoutInput& in, int rows, int place) {
  // Place 0 touches the pane. With tabs 20 high, an offset of 2 and two rows above the pane, place
  // 0 starts at 22 and place 1 at 2.
  if (in.bottom) return in.clientHeight - in.stripOffset - (place + 1) * in.tabHeight;
  return in.stripOffset + (rows - 1 - place) * in.tabHeight;
}

void layoutOneRow(const TabLayoutInput& in, TabLayout& out) {
  const int n = count(in);
  out.overflow = n > 1 && in.stripOffset + sumOf(in, 0, n) > in.clientWidth;
  out.visibleRight = out.overflow ? in.clientWidth - in.scrollerWidth : in.clientWidth;
  if (out.overflow) {
    // The furthest scroll puts the last tab at the scroller's left edge (or, when even the last
    // tab alone is wider than the room, at the left).
    out.lastFirst = n - 1;
    while (out.lastFirst > 0 && in.stripOffset + sumOf(in, out.lastFirst - 1, n) <= out.visibleRight) --out.lastFirst;
  }
  out.firstVisible = out.overflow ? std::clamp(in.firstVisible, 0, out.lastFirst) : 0;
  const LONG top = rowTop(in, 1, 0);
  // Scrolled-out tabs get positions left of the start: with widths 50 and 60 and first tab 1, tab
  // 0 runs from -48 to 2 and tab 1 starts at 2.
  LONG x = in.stripOffset - sumOf(in, 0, out.firstVisible);
  for (int i = 0; i < n; ++i) {
    const int w = in.widths[static_cast<std::size_t>(i)];
    out.rects.push_back(RECT{x, top, x + w, top + in.tabHeight});
    x += w;
  }
}

void layoutRows(const TabLayoutInput& in, TabLayout& out) {
  const int n = count(in);
  const int room = std::max(in.clientWidth - 2 * in.stripOffset, 1);
  std::vector<int> rowOf(static_cast<std::size_t>(n), 0);
  std::vector<int> rowStart{0};
  int used = 0;
  for (int i = 0; i < n; ++i) {
    const int w = in.widths[static_cast<std::size_t>(i)];
    // Testing `used` gives a tab wider than the room a row of its own and keeps every row
    // non-empty, which the division by `tabs` below relies on.
    if (used > 0 && used + w > room) {
      rowStart.push_back(i);
      used = 0;
    }
    rowOf[static_cast<std::size_t>(i)] = static_cast<int>(rowStart.size()) - 1;
    used += w;
  }
  out.rows = static_cast<int>(rowStart.size());
  rowStart.push_back(n);
  const int selectedRow = in.selection >= 0 && in.selection < n ? rowOf[static_cast<std::size_t>(in.selection)] : 0;
  out.rects.resize(static_cast<std::size_t>(n));
  for (int r = 0; r < out.rows; ++r) {
    const int from = rowStart[static_cast<std::size_t>(r)];
    const int to = rowStart[static_cast<std::size_t>(r) + 1];
    const int tabs = to - from;
    const int spare = out.rows > 1 && !in.raggedRight ? std::max(room - sumOf(in, from, to), 0) : 0;
    // Rows rotate in order: of three rows with row 1 selected, row 1 gets place 0, row 2 place 1
    // and row 0 place 2.
    const LONG top = rowTop(in, out.rows, (r - selectedRow + out.rows) % out.rows);
    LONG x = in.stripOffset;
    for (int i = from; i < to; ++i) {
      // The spare room goes to the row's tabs in equal shares, the remainder one pixel each
      // to the first ones.
      const int k = i - from;
      const int w = in.widths[static_cast<std::size_t>(i)] + spare / tabs + (k < spare % tabs ? 1 : 0);
      out.rects[static_cast<std::size_t>(i)] = RECT{x, top, x + w, top + in.tabHeight};
      x += w;
    }
  }
  out.visibleRight = in.clientWidth;
}

}  // namespace

TabLayout layoutTabs(const TabLayoutInput& in) {
  TabLayout out;
  if (in.widths.empty()) return out;
  if (in.multiline) layoutRows(in, out);
  else layoutOneRow(in, out);
  out.stripHeight = out.rows * in.tabHeight + in.stripOffset;
  return out;
}

int firstVisibleShowing(const TabLayoutInput& in, int first, int index) {
  const TabLayout layout = layoutTabs(in);
  if (!layout.overflow || index < 0 || index >= count(in)) return layout.firstVisible;
  first = std::clamp(first, 0, layout.lastFirst);
  if (index < first) return index;
  // Stopping at `index` leaves a tab wider than the room with its left side showing.
  while (first < index && first < layout.lastFirst && in.stripOffset + sumOf(in, first, index + 1) > layout.visibleRight) {
    ++first;
  }
  return first;
}

}  // namespace platform::comctl
