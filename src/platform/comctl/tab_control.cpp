// The tab control: tabs above (or, with TCS_BOTTOM, below) a raised pane, in one row or, with
// TCS_MULTILINE, in rows; texts, images of an image list, item data; TCN_SELCHANGING (a TRUE
// answer keeps the old tab) and TCN_SELCHANGE for clicks and arrow keys; owner drawing of the
// tabs (ODT_TAB). A row wider than the control scrolls: an up-down control at its right end
// steps through the tabs, and a tab selected by a key or a program scrolls into view.
#include <algorithm>
#include <vector>

#include "platform/comctl/comctl_internal.h"
#include "platform/comctl/tab_layout.h"
#include "platform/controls/control_support.h"
#include "platform/system_params.h"

namespace platform::comctl {

namespace {

using controls::ControlRecords;
using controls::styleOf;

// The layout gets the same value as `stripOffset`, which leaves room for this growth: a first tab
// placed at 2, 2 grows to 0, 0 and still lies inside the client area.
constexpr int kStripOffset = 2;    // the selected tab grows by this much on each side
constexpr int kDisplayInset = 4;   // the display area inside the pane
constexpr int kImageGap = 3;
constexpr int kEdge = 2;          // the raised edge of a tab
constexpr int kScrollerId = 1;

// An `image` below 0 means the tab has none, so neither its width nor its drawing counts one.
// `param` goes back to the parent as item data when the tabs are owner drawn.
struct TabItem {
  std::u16string text;
  int image = -1;
  LPARAM param = 0;
  DWORD state = 0;
};

// `selection` and `focusItem` are indices into `items`, or -1 for none, so whatever inserts or
// removes a tab must shift both. The font and the image list are handles set by messages; nothing
// here deletes them.
struct TabState {
  HFONT font = nullptr;
  std::vector<TabItem> items;
  int selection = -1;
  int focusItem = -1;
  HIMAGELIST images = nullptr;
  // A zero means "measure the content". A height above 0 applies under every style, but a width
  // counts only with TCS_FIXEDWIDTH or TCS_OWNERDRAWFIXED.
  SIZE fixed{0, 0};
  SIZE padding{6, 3};
  int firstVisible = 0;     // the tab at the left of a scrolled row
  HWND scroller = nullptr;  // the up-down control, made when the row first overflows
};

using Records = ControlRecords<TabState>;

bool atBottom(HWND window) { return (styleOf(window) & TCS_BOTTOM) != 0; }

// Without an image list the size stays 0 by 0, so `tabHeight` can take the maximum without asking
// whether there is one.
SIZE imageSize(const TabState& s) {
  int cx = 0;
  int cy = 0;
  if (s.images != nullptr) ImageList_GetIconSize(s.images, &cx, &cy);
  return SIZE{cx, cy};
}

// A fixed height wins. Otherwise the taller of font and image sets it: a font 13 high with no
// images and a vertical padding of 3 gives 13 + 6 + 1 = 20.
int tabHeight(const TabState& s) {
  if (s.fixed.cy > 0) return s.fixed.cy;
  return std::max<int>(controls::fontHeightOf(s.font), imageSize(s).cy) + 2 * s.padding.cy + 1;
}

// Measuring needs a device context with the control's font in it, so a memory one is made for each
// call. The old font goes back in before DeleteDC, because the control's font must not stay
// selected in a context that is being deleted. If no context can be had, the width is 0 and the
// tab shrinks to its padding and image.
int textWidth(const TabState& s, const std::u16string& text) {
  const HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return 0;
  const HGDIOBJ old = s.font != nullptr ? SelectObject(dc, s.font) : nullptr;
  const SIZE size = controls::textSize(dc, text);
  if (old != nullptr) SelectObject(dc, old);
  DeleteDC(dc);
  return size.cx;
}

SIZE scrollerSize() { return SIZE{2 * GetSystemMetrics(SM_CXHSCROLL), GetSystemMetrics(SM_CYHSCROLL)}; }

// Gathers what the layout needs from the window's styles, its client area and the state. With a
// padding of 6, a text 40 wide gives a tab of 52; an image 16 wide makes it 52 + 16 + 3 = 71. A
// fixed width replaces the sum for all tabs alike.
TabLayoutInput layoutInput(HWND window, const TabState& s) {
  TabLayoutInput in;
  const RECT client = controls::clientRect(window);
  const DWORD style = styleOf(window);
  const bool fixedWidth = (style & (TCS_FIXEDWIDTH | TCS_OWNERDRAWFIXED)) && s.fixed.cx > 0;
  for (const TabItem& item : s.items) {
    int width = 2 * static_cast<int>(s.padding.cx) + textWidth(s, item.text);
    if (item.image >= 0 && s.images != nullptr) width += static_cast<int>(imageSize(s).cx) + kImageGap;
    in.widths.push_back(fixedWidth ? static_cast<int>(s.fixed.cx) : width);
  }
  in.clientWidth = static_cast<int>(client.right - client.left);
  in.clientHeight = static_cast<int>(client.bottom - client.top);
  in.tabHeight = tabHeight(s);
  in.stripOffset = kStripOffset;
  in.bottom = atBottom(window);
  in.multiline = (style & TCS_MULTILINE) != 0;
  in.raggedRight = (style & TCS_RAGGEDRIGHT) != 0;
  in.scrollerWidth = static_cast<int>(scrollerSize().cx);
  in.firstVisible = s.firstVisible;
  in.selection = s.selection;
  return in;
}

// Nothing is cached: each call measures all the texts again. A change of font, padding or items
// therefore cannot leave a stale layout behind, but a function that needs several values should
// keep one result.
TabLayout layoutOf(HWND window, const TabState& s) { return layoutTabs(layoutInput(window, s)); }

std::vector<RECT> tabRects(HWND window, const TabState& s) { return layoutOf(window, s).rects; }

// The up-down control follows the row: shown at the right end of the row while it overflows,
// with the range of first tabs the row can scroll to; hidden otherwise.
void updateScroller(HWND window, TabState& s) {
  const TabLayout layout = layoutOf(window, s);
  // The layout has clamped the first tab to what the row can now scroll to. Storing it back
  // corrects an old value after tabs were deleted or the control grew; without overflow it becomes
  // 0.
  s.firstVisible = layout.firstVisible;
  if (!layout.overflow) {
    if (s.scroller != nullptr && IsWindow(s.scroller)) ShowWindow(s.scroller, SW_HIDE);
    return;
  }
  // The handle is tested with IsWindow too, since the child may have been destroyed on its own; it
  // is then made again. It starts hidden and without size, and is placed and given its range
  // before it is shown.
  if (s.scroller == nullptr || !IsWindow(s.scroller)) {
    s.scroller = CreateWindowExW(0, UPDOWN_CLASSW, nullptr, WS_CHILD | UDS_HORZ, 0, 0, 0, 0, window,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kScrollerId)), nullptr, nullptr);
    if (s.scroller == nullptr) return;
  }
  const SIZE size = scrollerSize();
  // Overflow needs at least two tabs, so there is a front rectangle, and its top and bottom hold
  // for the whole row. The scroller is aligned to the edge of the row that touches the pane.
  const RECT row = layout.rects.front();
  const LONG top = atBottom(window) ? row.top : row.bottom - size.cy;
  SetWindowPos(s.scroller, nullptr, layout.visibleRight, top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  // The range goes first: an up-down control limits a new position to its current range, so a
  // position beyond the old range would be cut short.
  SendMessageW(s.scroller, UDM_SETRANGE32, 0, layout.lastFirst);
  SendMessageW(s.scroller, UDM_SETPOS32, 0, s.firstVisible);
  ShowWindow(s.scroller, SW_SHOWNA);
}

// The row scrolls as little as needed to show a tab whole.
void scrollIntoView(HWND window, TabState& s, int index) {
  // The new first tab must be stored before `updateScroller` runs, because that reads it from the
  // state for the layout and for the scroller's position. The window is redrawn only if the row
  // really moves.
  const int first = firstVisibleShowing(layoutInput(window, s), s.firstVisible, index);
  if (first != s.firstVisible) InvalidateRect(window, nullptr, TRUE);
  s.firstVisible = first;
  updateScroller(window, s);
}

// The tabs changed in number, size or place: the layout and the scroller follow.
void relayout(HWND window, TabState& s) {
  updateScroller(window, s);
  InvalidateRect(window, nullptr, TRUE);
}

// The pane is what the strip leaves of the client area. Without tabs there is no strip, and the
// pane fills it all.
RECT paneRect(HWND window, const TabState& s) {
  RECT pane = controls::clientRect(window);
  if (s.items.empty()) return pane;
  const int strip = layoutOf(window, s).stripHeight;
  if (atBottom(window)) pane.bottom -= strip;
  else pane.top += strip;
  return pane;
}

// Grows the tab by 2 on the outer sides but by only 1 towards the pane: above the pane, {2, 2, 52,
// 22} becomes {0, 0, 54, 23}. That one pixel covers the pane's outer line at y = 22.
RECT selectedRect(HWND window, const RECT& r) {
  RECT grown{r.left - kStripOffset, r.top - kStripOffset, r.right + kStripOffset, r.bottom + kStripOffset};
  if (atBottom(window)) grown.top = r.top - 1;
  else grown.bottom = r.bottom + 1;
  return grown;
}

// Whether any of a tab is drawn: tabs scrolled out to the left end before the row's start.
bool tabShown(const RECT& r) { return r.right > kStripOffset; }

// The tab under a point; a tab's part under the scroller, or one scrolled out, is not hit.
int hitTest(HWND window, const TabState& s, POINT p, UINT* flags) {
  // The test uses the plain rectangles, not the grown one of the selected tab, so the extra pixels
  // around that tab belong to its neighbours or to nothing.
  const TabLayout layout = layoutOf(window, s);
  const std::vector<RECT>& rects = layout.rects;
  for (std::size_t i = 0; i < rects.size() && p.x < layout.visibleRight; ++i) {
    if (!tabShown(rects[i]) || !PtInRect(&rects[i], p)) continue;
    if (flags != nullptr) {
      // The image's zone starts at the tab's left side and includes the padding: for a tab at 50
      // with a padding of 6 and an image 16 wide, each x below 72 counts as the icon.
      const bool onImage = s.items[i].image >= 0 && s.images != nullptr &&
                           p.x < rects[i].left + s.padding.cx + imageSize(s).cx;
      *flags = onImage ? TCHT_ONITEMICON : TCHT_ONITEMLABEL;
    }
    return static_cast<int>(i);
  }
  if (flags != nullptr) *flags = TCHT_NOWHERE;
  return -1;
}

// The user picks a tab: TCN_SELCHANGING may refuse, TCN_SELCHANGE follows the change. The
// new tab scrolls into view.
void userSelect(HWND window, TabState& s, int index) {
  // Picking the selected tab again sends no notification, and neither does an index out of range.
  if (index < 0 || index >= static_cast<int>(s.items.size()) || index == s.selection) return;
  NMHDR header{};
  const LRESULT refused = controls::notifyParentNm(window, header, TCN_SELCHANGING);
  // The parent's handler may have destroyed the control, so this is checked before the state is
  // changed.
  if (!IsWindow(window) || refused != 0) return;
  // The selection changes between the two notifications: a parent that asks for TCM_GETCURSEL gets
  // the old tab during TCN_SELCHANGING and the new one during TCN_SELCHANGE.
  s.selection = index;
  s.focusItem = index;
  scrollIntoView(window, s, index);
  InvalidateRect(window, nullptr, TRUE);
  NMHDR changed{};
  controls::notifyParentNm(window, changed, TCN_SELCHANGE);
}

void drawContent(HWND window, const TabState& s, HDC dc, std::size_t index, RECT r, bool selected) {
  const TabItem& item = s.items[index];
  // The parent draws only the inside: face and edges are already there, and `r` excludes the
  // edges. The normal text and image are skipped altogether.
  if (styleOf(window) & TCS_OWNERDRAWFIXED) {
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_TAB;
    draw.CtlID = static_cast<UINT>(GetDlgCtrlID(window));
    draw.itemID = static_cast<UINT>(index);
    draw.itemAction = ODA_DRAWENTIRE;
    draw.itemState = selected ? ODS_SELECTED : 0u;
    draw.hwndItem = window;
    draw.hDC = dc;
    draw.rcItem = r;
    draw.itemData = static_cast<ULONG_PTR>(item.param);
    if (const HWND parent = controls::notifyTarget(window)) SendMessageW(parent, WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
    return;
  }
  // The padding is measured from the tab's sides (`r` lies inside the edges).
  RECT text{r.left - kEdge + s.padding.cx, r.top, r.right + kEdge - s.padding.cx, r.bottom};
  if (item.image >= 0 && s.images != nullptr) {
    const SIZE image = imageSize(s);
    // The image is centred in height: in a tab 20 high the inside is 18, so an image of 16 starts
    // 1 pixel down. The text is then centred in the width that remains.
    ImageList_Draw(s.images, item.image, dc, text.left, r.top + (r.bottom - r.top - image.cy) / 2, ILD_TRANSPARENT);
    text.left += image.cx + kImageGap;
  }
  controls::drawControlText(dc, item.text, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, IsWindowEnabled(window) != FALSE);
}

void drawTab(HWND window, const TabState& s, HDC dc, std::size_t index, RECT r, bool selected) {
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  RECT edge = r;
  // The side towards the pane gets no edge, so the tab seems to stand on the pane; `inner` below
  // likewise keeps no margin there.
  DrawEdge(dc, &edge, EDGE_RAISED, BF_SOFT | BF_LEFT | BF_RIGHT | (atBottom(window) ? BF_BOTTOM : BF_TOP));
  RECT inner{r.left + kEdge, r.top + (atBottom(window) ? 0 : kEdge), r.right - kEdge, r.bottom - (atBottom(window) ? kEdge : 0)};
  drawContent(window, s, dc, index, inner, selected);
  // The focus rectangle follows the selection, not `focusItem`, and owner-drawn tabs leave it to
  // the parent.
  if (selected && GetFocus() == window && !(styleOf(window) & TCS_OWNERDRAWFIXED)) {
    RECT focus = inner;
    InflateRect(&focus, -1, -1);
    DrawFocusRect(dc, &focus);
  }
}

void paintTabs(HWND window, TabState& s, HDC dc, const RECT& client) {
  // The whole client area has to be filled here, because WM_ERASEBKGND erases nothing.
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  // The pane's outer line is the light one: the selected tab, drawn last one pixel into the
  // pane, covers it and so opens into the pane.
  RECT pane = paneRect(window, s);
  DrawEdge(dc, &pane, EDGE_RAISED, BF_RECT | BF_SOFT);
  const TabLayout layout = layoutOf(window, s);
  const std::vector<RECT>& rects = layout.rects;
  // Tabs scrolled out to the left are not drawn, not even their edges.
  auto shown = [&](std::size_t i) { return tabShown(rects[i]); };
  for (std::size_t i = 0; i < rects.size(); ++i) {
    if (static_cast<int>(i) != s.selection && shown(i)) drawTab(window, s, dc, i, rects[i], false);
  }
  if (s.selection >= 0 && s.selection < static_cast<int>(rects.size()) && shown(static_cast<std::size_t>(s.selection))) {
    drawTab(window, s, dc, static_cast<std::size_t>(s.selection), selectedRect(window, rects[static_cast<std::size_t>(s.selection)]), true);
  }
  // A scrolled row ends at the scroller: what lies beyond it is the strip's face.
  if (layout.overflow) {
    // Tabs are drawn at full width without clipping, so this fill must come after them to cut off
    // one that reaches past `visibleRight`.
    RECT beyond{layout.visibleRight, 0, client.right, layout.stripHeight};
    if (atBottom(window)) beyond = RECT{layout.visibleRight, client.bottom - layout.stripHeight, client.right, client.bottom};
    FillRect(dc, &beyond, GetSysColorBrush(COLOR_BTNFACE));
  }
}

// With `larger` zero a window rectangle shrinks to the display area, otherwise the reverse. With a
// strip of 22 on top, {0, 0, 200, 100} becomes {4, 26, 196, 96}, and the other direction restores
// it.
void adjustRect(HWND window, const TabState& s, WPARAM larger, RECT* r) {
  if (r == nullptr) return;
  const int strip = s.items.empty() ? 0 : layoutOf(window, s).stripHeight;
  const int sign = larger != 0 ? -1 : 1;
  r->left += sign * kDisplayInset;
  r->right -= sign * kDisplayInset;
  if (atBottom(window)) {
    r->top += sign * kDisplayInset;
    r->bottom -= sign * (kDisplayInset + strip);
  } else {
    r->top += sign * (kDisplayInset + strip);
    r->bottom -= sign * kDisplayInset;
  }
}

// A null pointer and the callback marker both give an empty text. Anything else is copied up to
// its terminator, so the caller's buffer need not outlive the message.
std::u16string textOf(LPCWSTR p) {
  std::u16string text;
  if (p != nullptr && p != LPSTR_TEXTCALLBACKW) {
    for (; *p != 0; ++p) text.push_back(*p);
  }
  return text;
}

void applyItem(TabItem& item, const TCITEMW& source) {
  if (source.mask & TCIF_TEXT) item.text = textOf(source.pszText);
  if (source.mask & TCIF_IMAGE) item.image = source.iImage;
  if (source.mask & TCIF_PARAM) item.param = source.lParam;
  // Only the bits in the mask change: state 0101 with mask 0011 and new bits 0010 becomes 0110.
  if (source.mask & TCIF_STATE) item.state = (item.state & ~source.dwStateMask) | (source.dwState & source.dwStateMask);
}

LRESULT getItem(const TabState& s, WPARAM index, TCITEMW* out) {
  if (out == nullptr || index >= s.items.size()) return FALSE;
  const TabItem& item = s.items[index];
  if ((out->mask & TCIF_TEXT) && out->pszText != nullptr && out->cchTextMax > 0) {
    // `cchTextMax` counts the terminator: a text of 5 characters in a buffer of 4 comes back as
    // its first 3 and a zero, and the call still answers TRUE.
    const std::size_t n = std::min(item.text.size(), static_cast<std::size_t>(out->cchTextMax - 1));
    std::copy_n(item.text.begin(), n, out->pszText);
    out->pszText[n] = 0;
  }
  if (out->mask & TCIF_IMAGE) out->iImage = item.image;
  if (out->mask & TCIF_PARAM) out->lParam = item.param;
  if (out->mask & TCIF_STATE) out->dwState = item.state & out->dwStateMask;
  return TRUE;
}

LRESULT insertItem(HWND window, TabState& s, WPARAM where, const TCITEMW* source) {
  if (source == nullptr || s.items.size() >= 0xFFFF) return -1;
  // A position beyond the end appends.
  const auto index = static_cast<int>(std::min<std::size_t>(where, s.items.size()));
  TabItem item;
  applyItem(item, *source);
  s.items.insert(s.items.begin() + index, std::move(item));
  // The first tab becomes the selection without a notification. Later insertions keep the same tab
  // selected: with selection 2, a tab put in at 1 or at 2 moves it to 3.
  if (s.items.size() == 1) s.selection = 0;
  else if (index <= s.selection) ++s.selection;
  if (s.focusItem >= index) ++s.focusItem;
  relayout(window, s);
  return index;
}

LRESULT deleteItem(HWND window, TabState& s, WPARAM index) {
  if (index >= s.items.size()) return FALSE;
  const auto i = static_cast<int>(index);
  s.items.erase(s.items.begin() + i);
  // Deleting the selected tab leaves none selected rather than choosing a neighbour, and the
  // parent is not notified. Indices behind the deleted tab move down by one.
  if (s.selection == i) s.selection = -1;
  else if (s.selection > i) --s.selection;
  if (s.focusItem == i) s.focusItem = -1;
  else if (s.focusItem > i) --s.focusItem;
  relayout(window, s);
  return TRUE;
}

bool tabMessage(HWND window, TabState& s, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // The return value says whether the message was handled, `result` holds the answer. Starting
  // from 0 lets a refused TCM_SETITEMW return early and answer FALSE.
  result = 0;
  switch (message) {
    case TCM_INSERTITEMW: result = insertItem(window, s, wParam, reinterpret_cast<const TCITEMW*>(lParam)); return true;
    case TCM_DELETEITEM: result = deleteItem(window, s, wParam); return true;
    case TCM_DELETEALLITEMS:
      s.items.clear();
      s.selection = s.focusItem = -1;
      relayout(window, s);
      result = TRUE;
      return true;
    case TCM_GETITEMW: result = getItem(s, wParam, reinterpret_cast<TCITEMW*>(lParam)); return true;
    case TCM_SETITEMW:
      if (wParam >= s.items.size() || lParam == 0) return true;
      applyItem(s.items[wParam], *reinterpret_cast<const TCITEMW*>(lParam));
      relayout(window, s);
      result = TRUE;
      return true;
    case TCM_GETITEMCOUNT: result = static_cast<LRESULT>(s.items.size()); return true;
    case TCM_GETCURSEL: result = s.selection; return true;
    case TCM_SETCURSEL:
      if (wParam >= s.items.size()) {
        result = -1;
        return true;
      }
      // The answer is the previous selection, so it is read before the change. Unlike
      // `userSelect`, this path sends no notifications.
      result = s.selection;
      s.selection = static_cast<int>(wParam);
      s.focusItem = s.selection;
      scrollIntoView(window, s, s.selection);
      InvalidateRect(window, nullptr, TRUE);
      return true;
    case TCM_GETCURFOCUS: result = s.focusItem >= 0 ? s.focusItem : s.selection; return true;
    case TCM_SETCURFOCUS:
      if (wParam < s.items.size()) {
        s.focusItem = static_cast<int>(wParam);
        InvalidateRect(window, nullptr, TRUE);
      }
      return true;
    case TCM_GETITEMRECT: {
      const std::vector<RECT> rects = tabRects(window, s);
      if (wParam >= rects.size() || lParam == 0) {
        result = FALSE;
        return true;
      }
      *reinterpret_cast<RECT*>(lParam) = rects[wParam];
      result = TRUE;
      return true;
    }
    case TCM_HITTEST: {
      auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
      result = info != nullptr ? hitTest(window, s, info->pt, &info->flags) : -1;
      return true;
    }
    case TCM_ADJUSTRECT: adjustRect(window, s, wParam, reinterpret_cast<RECT*>(lParam)); return true;
    case TCM_SETIMAGELIST:
      result = reinterpret_cast<LRESULT>(s.images);
      s.images = reinterpret_cast<HIMAGELIST>(lParam);
      relayout(window, s);
      return true;
    case TCM_GETIMAGELIST: result = reinterpret_cast<LRESULT>(s.images); return true;
    case TCM_SETITEMSIZE: {
      // The answer is the old size, so it must be measured before `fixed` is replaced.
      const std::vector<RECT> rects = tabRects(window, s);
      const LONG oldWidth = rects.empty() ? s.fixed.cx : rects[0].right - rects[0].left;
      result = MAKELRESULT(static_cast<DWORD_PTR>(oldWidth), static_cast<DWORD_PTR>(tabHeight(s)));
      s.fixed = SIZE{LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam))};
      relayout(window, s);
      return true;
    }
    case TCM_SETPADDING:
      s.padding = SIZE{LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam))};
      relayout(window, s);
      return true;
    case TCM_GETROWCOUNT: result = s.items.empty() ? 0 : layoutOf(window, s).rows; return true;
    default: return false;
  }
}

LRESULT windowMessage(HWND window, TabState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // In a dialog the arrow keys would otherwise move the focus to another control instead of
    // reaching WM_KEYDOWN.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN: {
      const int index = hitTest(window, s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, nullptr);
      if (index < 0) return 0;
      // SetFocus sends messages whose handlers may destroy the control, hence the check before the
      // tab is selected.
      if (!(styleOf(window) & TCS_FOCUSNEVER) && GetFocus() != window) SetFocus(window);
      if (IsWindow(window)) userSelect(window, s, index);
      return 0;
    }
    case WM_KEYDOWN: {
      const int count = static_cast<int>(s.items.size());
      // With nothing selected this is -1: the right arrow then picks tab 0, and the left arrow
      // does nothing.
      const int from = s.selection;
      if (wParam == VK_LEFT && from > 0) userSelect(window, s, from - 1);
      else if (wParam == VK_RIGHT && from + 1 < count) userSelect(window, s, from + 1);
      else if (wParam == VK_HOME && count > 0) userSelect(window, s, 0);
      else if (wParam == VK_END && count > 0) userSelect(window, s, count - 1);
      return 0;
    }
    case WM_SETFONT:
      s.font = reinterpret_cast<HFONT>(wParam);
      // A new font changes the tab widths, so the overflow is worked out again even if the caller
      // asks for no redraw.
      updateScroller(window, s);
      if (LOWORD(static_cast<DWORD_PTR>(lParam)) != 0) InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s.font);
    case WM_HSCROLL:
      // The scroller stepped: its position is the tab at the left.
      if (LOWORD(static_cast<DWORD_PTR>(wParam)) == SB_THUMBPOSITION && reinterpret_cast<HWND>(lParam) == s.scroller) {
        s.firstVisible = HIWORD(static_cast<DWORD_PTR>(wParam));
        relayout(window, s);
      }
      return 0;
    case WM_SIZE:
    case WM_STYLECHANGED: relayout(window, s); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE: InvalidateRect(window, nullptr, TRUE); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      controls::PaintScope paint(window, wParam, s.font);
      if (paint.dc() != nullptr) paintTabs(window, s, paint.dc(), paint.client());
      return 0;
    }
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

LRESULT CALLBACK tabProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Records::dispatch(window, message, wParam, lParam, tabMessage, windowMessage);
}

}  // namespace platform::comctl
