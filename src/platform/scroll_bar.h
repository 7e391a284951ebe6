#pragma once
// The scroll bars of windows with WS_VSCROLL or WS_HSCROLL: their range, page and position,
// shown or hidden as the range asks, drawn in the classic look in the window's frame (between
// its border and its client area) and worked by the mouse. A press on an arrow or beside the
// thumb sends WM_VSCROLL / WM_HSCROLL with SB_LINE* or SB_PAGE* to the window; dragging the
// thumb sends SB_THUMBTRACK while it moves and SB_THUMBPOSITION where it is let go; every press
// ends with SB_ENDSCROLL. The bar never moves its position itself: the window's handler calls
// SetScrollPos or SetScrollInfo. Held buttons do not repeat. Scroll-bar controls (SB_CTL) are
// not provided.

#include "platform/geometry.h"
#include "platform/handles.h"

// ---- Scroll codes (WM_HSCROLL, WM_VSCROLL) ----
constexpr UINT SB_LINEUP = 0;
constexpr UINT SB_LINELEFT = 0;
constexpr UINT SB_LINEDOWN = 1;
constexpr UINT SB_LINERIGHT = 1;
constexpr UINT SB_PAGEUP = 2;
constexpr UINT SB_PAGELEFT = 2;
constexpr UINT SB_PAGEDOWN = 3;
constexpr UINT SB_PAGERIGHT = 3;
constexpr UINT SB_THUMBPOSITION = 4;
constexpr UINT SB_THUMBTRACK = 5;
constexpr UINT SB_TOP = 6;
constexpr UINT SB_LEFT = 6;
constexpr UINT SB_BOTTOM = 7;
constexpr UINT SB_RIGHT = 7;
constexpr UINT SB_ENDSCROLL = 8;

// ---- Bars ----
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;
constexpr int SB_BOTH = 3;

constexpr UINT SIF_RANGE = 0x0001;
constexpr UINT SIF_PAGE = 0x0002;
constexpr UINT SIF_POS = 0x0004;
constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
constexpr UINT SIF_TRACKPOS = 0x0010;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

constexpr UINT ESB_ENABLE_BOTH = 0x0000;
constexpr UINT ESB_DISABLE_LTUP = 0x0001;
constexpr UINT ESB_DISABLE_RTDN = 0x0002;
constexpr UINT ESB_DISABLE_BOTH = 0x0003;

struct SCROLLINFO {
  UINT cbSize;
  UINT fMask;
  int nMin;
  int nMax;
  UINT nPage;
  int nPos;
  int nTrackPos;  // while the thumb is dragged: where it is
};
using LPSCROLLINFO = SCROLLINFO*;
using LPCSCROLLINFO = const SCROLLINFO*;

// Sets what the mask names and returns the position. A range with nMax below nMin becomes 0..0;
// the page is at most the range; the position stays within nMin .. nMax - (nPage - 1). With
// SIF_RANGE, SIF_PAGE or SIF_DISABLENOSCROLL in the mask, a bar that has nothing to scroll is
// hidden (disabled instead with SIF_DISABLENOSCROLL), one that has is shown and enabled. 0 for
// a bad window, bar or record.
int SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw);
// FALSE for a bad window or bar, or a bar the window never had.
BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO info);
// Returns the previous position (0 on failure).
int SetScrollPos(HWND window, int bar, int position, BOOL redraw);
int GetScrollPos(HWND window, int bar);
BOOL SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw);
BOOL GetScrollRange(HWND window, int bar, int* minimum, int* maximum);
// Shows or hides SB_HORZ, SB_VERT or SB_BOTH (the WS_HSCROLL / WS_VSCROLL styles); the client
// area changes with them (WM_SIZE).
BOOL ShowScrollBar(HWND window, int bar, BOOL show);
// ESB_*: which arrows are disabled. FALSE when nothing changed.
BOOL EnableScrollBar(HWND window, UINT bar, UINT arrows);

namespace platform {

// The parts of a scroll bar, from its first arrow to its last.
enum class ScrollPart { None, FirstArrow, PageBefore, Thumb, PageAfter, LastArrow };

// What a shown scroll bar looks like, for painting it; rectangles in window coordinates.
struct ScrollBarLook {
  bool vertical = true;
  RECT bar{};
  RECT firstArrow{};
  RECT lastArrow{};
  RECT thumb{};  // empty: no thumb (nothing to scroll, disabled, or no room)
  bool firstDisabled = false;
  bool lastDisabled = false;
  ScrollPart pressed = ScrollPart::None;  // the part held down by the mouse
};

// False when the window does not show the bar.
bool scrollBarLook(HWND window, int bar, ScrollBarLook& look);

}  // namespace platform
