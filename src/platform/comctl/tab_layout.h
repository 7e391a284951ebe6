#pragma once
// Where the tabs of a tab control stand, from their widths and the control's size.
//
// One row: the tabs side by side from the left. When they are wider than the control, the row
// scrolls: the tab `firstVisible` stands at the left, those before it lie left of the control,
// and the scroller (the up-down control) covers the right end, so tabs reach only up to
// `visibleRight`. Several rows (TCS_MULTILINE): a tab that does not fit in what is left of its
// row starts the next one; with more than one row, each row's tabs widen to fill it (unless the
// rows are ragged); the row that holds the selected tab stands next to the pane.

#include <vector>

#include "platform/geometry.h"

namespace platform::comctl {

struct TabLayoutInput {
  std::vector<int> widths;  // each tab's own width
  int clientWidth = 0;
  int clientHeight = 0;
  int tabHeight = 0;
  int stripOffset = 0;  // the row's distance from the control's edge; the selected tab grows by it
  bool bottom = false;  // tabs below the pane
  bool multiline = false;
  bool raggedRight = false;
  int scrollerWidth = 0;  // width the scroller covers when one row overflows
  int firstVisible = 0;   // one row: the tab at the left once scrolled
  int selection = -1;
};

struct TabLayout {
  std::vector<RECT> rects;  // in client coordinates, in tab order
  int rows = 1;
  bool overflow = false;  // one row wider than the control: the scroller is shown
  int firstVisible = 0;   // clamped to [0, lastFirst]
  int lastFirst = 0;      // the furthest the row scrolls: the last tab then ends left of the scroller
  int visibleRight = 0;   // tabs are seen left of this x
  int stripHeight = 0;    // height of the rows with the strip offset (0 without tabs)
};

TabLayout layoutTabs(const TabLayoutInput& in);

// The first visible tab that shows `index` whole, moving as little as needed from `first` (one
// row; without overflow 0).
int firstVisibleShowing(const TabLayoutInput& in, int first, int index);

}  // namespace platform::comctl
