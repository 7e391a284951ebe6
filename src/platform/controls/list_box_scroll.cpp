// The list box's vertical scroll bar: its range, page and position follow the items and the top
// index, shown only while the items overflow (disabled instead with LBS_DISABLENOSCROLL); and
// the list's own answer to WM_VSCROLL.
#include <algorithm>

#include "platform/controls/list_box_internal.h"

namespace platform::controls {

namespace {

bool scrollsVertically(HWND window, const ListBoxState& s) {
  return s.verticalBar && !(styleOf(window) & LBS_MULTICOLUMN);
}

}  // namespace

int lastTop(HWND window, ListBoxState& s) {
  const int count = itemCount(s);
  if (count == 0 || (styleOf(window) & LBS_MULTICOLUMN)) return std::max(0, count - 1);
  if (!(styleOf(window) & LBS_OWNERDRAWVARIABLE)) return std::max(0, count - visibleRows(window, s));
  // Variable heights: the first item from which the rest fits.
  const LONG room = clientRect(window).bottom;
  LONG used = 0;
  int top = count;
  while (top > 0 && used + heightOf(window, s, top - 1) <= room) used += heightOf(window, s, --top);
  return std::min(top, count - 1);
}

void updateScrollBar(HWND window, ListBoxState& s) {
  if (!scrollsVertically(window, s)) return;
  SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
  if ((styleOf(window) & LBS_DISABLENOSCROLL) != 0) info.fMask |= SIF_DISABLENOSCROLL;
  // An empty list measures nothing (an owner-drawn list asks for its item height only later).
  if (!s.items.empty()) {
    const int rows = (styleOf(window) & LBS_OWNERDRAWVARIABLE) ? itemCount(s) - lastTop(window, s) : visibleRows(window, s);
    info.nMax = itemCount(s) - 1;
    info.nPage = static_cast<UINT>(std::max(1, rows));
    info.nPos = s.top;
  }
  SetScrollInfo(window, SB_VERT, &info, TRUE);
}

void scrollTo(HWND window, ListBoxState& s, int top) {
  const int clamped = std::clamp(top, 0, lastTop(window, s));
  if (clamped != s.top) {
    s.top = clamped;
    InvalidateRect(window, nullptr, TRUE);
  }
  updateScrollBar(window, s);
}

void listVerticalScroll(HWND window, ListBoxState& s, WPARAM wParam) {
  const int page = std::max(1, visibleRows(window, s));
  switch (LOWORD(static_cast<DWORD_PTR>(wParam))) {
    case SB_LINEUP: scrollTo(window, s, s.top - 1); break;
    case SB_LINEDOWN: scrollTo(window, s, s.top + 1); break;
    case SB_PAGEUP: scrollTo(window, s, s.top - page); break;
    case SB_PAGEDOWN: scrollTo(window, s, s.top + page); break;
    case SB_TOP: scrollTo(window, s, 0); break;
    case SB_BOTTOM: scrollTo(window, s, itemCount(s)); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: scrollTo(window, s, HIWORD(static_cast<DWORD_PTR>(wParam))); break;
    default: break;
  }
}

}  // namespace platform::controls
