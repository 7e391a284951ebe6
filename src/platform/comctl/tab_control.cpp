// The tab control: one row of tabs above (or, with TCS_BOTTOM, below) a raised pane; texts,
// images of an image list, item data; TCN_SELCHANGING (a TRUE answer keeps the old tab) and
// TCN_SELCHANGE for clicks and arrow keys; owner drawing of the tabs (ODT_TAB).
#include <algorithm>
#include <vector>

#include "platform/comctl/comctl_internal.h"
#include "platform/controls/control_support.h"
#include "platform/system_params.h"

namespace platform::comctl {

namespace {

using controls::ControlRecords;
using controls::styleOf;

constexpr int kStripOffset = 2;    // the selected tab grows by this much on each side
constexpr int kDisplayInset = 4;   // the display area inside the pane
constexpr int kImageGap = 3;
constexpr int kEdge = 2;          // the raised edge of a tab

struct TabItem {
  std::u16string text;
  int image = -1;
  LPARAM param = 0;
  DWORD state = 0;
};

struct TabState {
  HFONT font = nullptr;
  std::vector<TabItem> items;
  int selection = -1;
  int focusItem = -1;
  HIMAGELIST images = nullptr;
  SIZE fixed{0, 0};
  SIZE padding{6, 3};
};

using Records = ControlRecords<TabState>;

bool atBottom(HWND window) { return (styleOf(window) & TCS_BOTTOM) != 0; }

SIZE imageSize(const TabState& s) {
  int cx = 0;
  int cy = 0;
  if (s.images != nullptr) ImageList_GetIconSize(s.images, &cx, &cy);
  return SIZE{cx, cy};
}

int tabHeight(const TabState& s) {
  if (s.fixed.cy > 0) return s.fixed.cy;
  return std::max<int>(controls::fontHeightOf(s.font), imageSize(s).cy) + 2 * s.padding.cy + 1;
}

int stripHeight(const TabState& s) { return tabHeight(s) + kStripOffset; }

int textWidth(const TabState& s, const std::u16string& text) {
  const HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return 0;
  const HGDIOBJ old = s.font != nullptr ? SelectObject(dc, s.font) : nullptr;
  const SIZE size = controls::textSize(dc, text);
  if (old != nullptr) SelectObject(dc, old);
  DeleteDC(dc);
  return size.cx;
}

std::vector<RECT> tabRects(HWND window, const TabState& s) {
  std::vector<RECT> rects;
  const RECT client = controls::clientRect(window);
  const int height = tabHeight(s);
  const LONG top = atBottom(window) ? client.bottom - stripHeight(s) : kStripOffset;
  LONG x = kStripOffset;
  const bool fixedWidth = (styleOf(window) & (TCS_FIXEDWIDTH | TCS_OWNERDRAWFIXED)) && s.fixed.cx > 0;
  for (const TabItem& item : s.items) {
    int width = 2 * static_cast<int>(s.padding.cx) + textWidth(s, item.text);
    if (item.image >= 0 && s.images != nullptr) width += static_cast<int>(imageSize(s).cx) + kImageGap;
    if (fixedWidth) width = static_cast<int>(s.fixed.cx);
    rects.push_back(RECT{x, top, x + width, top + height});
    x += width;
  }
  return rects;
}

RECT paneRect(HWND window, const TabState& s) {
  RECT pane = controls::clientRect(window);
  if (s.items.empty()) return pane;
  if (atBottom(window)) pane.bottom -= stripHeight(s);
  else pane.top += stripHeight(s);
  return pane;
}

RECT selectedRect(HWND window, const RECT& r) {
  RECT grown{r.left - kStripOffset, r.top - kStripOffset, r.right + kStripOffset, r.bottom + kStripOffset};
  if (atBottom(window)) grown.top = r.top - 1;
  else grown.bottom = r.bottom + 1;
  return grown;
}

int hitTest(HWND window, const TabState& s, POINT p, UINT* flags) {
  const std::vector<RECT> rects = tabRects(window, s);
  for (std::size_t i = 0; i < rects.size(); ++i) {
    if (!PtInRect(&rects[i], p)) continue;
    if (flags != nullptr) {
      const bool onImage = s.items[i].image >= 0 && s.images != nullptr &&
                           p.x < rects[i].left + s.padding.cx + imageSize(s).cx;
      *flags = onImage ? TCHT_ONITEMICON : TCHT_ONITEMLABEL;
    }
    return static_cast<int>(i);
  }
  if (flags != nullptr) *flags = TCHT_NOWHERE;
  return -1;
}

// The user picks a tab: TCN_SELCHANGING may refuse, TCN_SELCHANGE follows the change.
void userSelect(HWND window, TabState& s, int index) {
  if (index < 0 || index >= static_cast<int>(s.items.size()) || index == s.selection) return;
  NMHDR header{};
  const LRESULT refused = controls::notifyParentNm(window, header, TCN_SELCHANGING);
  if (!IsWindow(window) || refused != 0) return;
  s.selection = index;
  s.focusItem = index;
  InvalidateRect(window, nullptr, TRUE);
  NMHDR changed{};
  controls::notifyParentNm(window, changed, TCN_SELCHANGE);
}

void drawContent(HWND window, const TabState& s, HDC dc, std::size_t index, RECT r, bool selected) {
  const TabItem& item = s.items[index];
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
    ImageList_Draw(s.images, item.image, dc, text.left, r.top + (r.bottom - r.top - image.cy) / 2, ILD_TRANSPARENT);
    text.left += image.cx + kImageGap;
  }
  controls::drawControlText(dc, item.text, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, IsWindowEnabled(window) != FALSE);
}

void drawTab(HWND window, const TabState& s, HDC dc, std::size_t index, RECT r, bool selected) {
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  RECT edge = r;
  DrawEdge(dc, &edge, EDGE_RAISED, BF_SOFT | BF_LEFT | BF_RIGHT | (atBottom(window) ? BF_BOTTOM : BF_TOP));
  RECT inner{r.left + kEdge, r.top + (atBottom(window) ? 0 : kEdge), r.right - kEdge, r.bottom - (atBottom(window) ? kEdge : 0)};
  drawContent(window, s, dc, index, inner, selected);
  if (selected && GetFocus() == window && !(styleOf(window) & TCS_OWNERDRAWFIXED)) {
    RECT focus = inner;
    InflateRect(&focus, -1, -1);
    DrawFocusRect(dc, &focus);
  }
}

void paintTabs(HWND window, TabState& s, HDC dc, const RECT& client) {
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  // The pane's outer line is the light one: the selected tab, drawn last one pixel into the
  // pane, covers it and so opens into the pane.
  RECT pane = paneRect(window, s);
  DrawEdge(dc, &pane, EDGE_RAISED, BF_RECT | BF_SOFT);
  const std::vector<RECT> rects = tabRects(window, s);
  for (std::size_t i = 0; i < rects.size(); ++i) {
    if (static_cast<int>(i) != s.selection) drawTab(window, s, dc, i, rects[i], false);
  }
  if (s.selection >= 0 && s.selection < static_cast<int>(rects.size())) {
    drawTab(window, s, dc, static_cast<std::size_t>(s.selection), selectedRect(window, rects[static_cast<std::size_t>(s.selection)]), true);
  }
}

void adjustRect(HWND window, const TabState& s, WPARAM larger, RECT* r) {
  if (r == nullptr) return;
  const int strip = s.items.empty() ? 0 : stripHeight(s);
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
  if (source.mask & TCIF_STATE) item.state = (item.state & ~source.dwStateMask) | (source.dwState & source.dwStateMask);
}

LRESULT getItem(const TabState& s, WPARAM index, TCITEMW* out) {
  if (out == nullptr || index >= s.items.size()) return FALSE;
  const TabItem& item = s.items[index];
  if ((out->mask & TCIF_TEXT) && out->pszText != nullptr && out->cchTextMax > 0) {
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
  const auto index = static_cast<int>(std::min<std::size_t>(where, s.items.size()));
  TabItem item;
  applyItem(item, *source);
  s.items.insert(s.items.begin() + index, std::move(item));
  if (s.items.size() == 1) s.selection = 0;
  else if (index <= s.selection) ++s.selection;
  if (s.focusItem >= index) ++s.focusItem;
  InvalidateRect(window, nullptr, TRUE);
  return index;
}

LRESULT deleteItem(HWND window, TabState& s, WPARAM index) {
  if (index >= s.items.size()) return FALSE;
  const auto i = static_cast<int>(index);
  s.items.erase(s.items.begin() + i);
  if (s.selection == i) s.selection = -1;
  else if (s.selection > i) --s.selection;
  if (s.focusItem == i) s.focusItem = -1;
  else if (s.focusItem > i) --s.focusItem;
  InvalidateRect(window, nullptr, TRUE);
  return TRUE;
}

bool tabMessage(HWND window, TabState& s, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  result = 0;
  switch (message) {
    case TCM_INSERTITEMW: result = insertItem(window, s, wParam, reinterpret_cast<const TCITEMW*>(lParam)); return true;
    case TCM_DELETEITEM: result = deleteItem(window, s, wParam); return true;
    case TCM_DELETEALLITEMS:
      s.items.clear();
      s.selection = s.focusItem = -1;
      InvalidateRect(window, nullptr, TRUE);
      result = TRUE;
      return true;
    case TCM_GETITEMW: result = getItem(s, wParam, reinterpret_cast<TCITEMW*>(lParam)); return true;
    case TCM_SETITEMW:
      if (wParam >= s.items.size() || lParam == 0) return true;
      applyItem(s.items[wParam], *reinterpret_cast<const TCITEMW*>(lParam));
      InvalidateRect(window, nullptr, TRUE);
      result = TRUE;
      return true;
    case TCM_GETITEMCOUNT: result = static_cast<LRESULT>(s.items.size()); return true;
    case TCM_GETCURSEL: result = s.selection; return true;
    case TCM_SETCURSEL:
      if (wParam >= s.items.size()) {
        result = -1;
        return true;
      }
      result = s.selection;
      s.selection = static_cast<int>(wParam);
      s.focusItem = s.selection;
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
      InvalidateRect(window, nullptr, TRUE);
      return true;
    case TCM_GETIMAGELIST: result = reinterpret_cast<LRESULT>(s.images); return true;
    case TCM_SETITEMSIZE: {
      const std::vector<RECT> rects = tabRects(window, s);
      const LONG oldWidth = rects.empty() ? s.fixed.cx : rects[0].right - rects[0].left;
      result = MAKELRESULT(static_cast<DWORD_PTR>(oldWidth), static_cast<DWORD_PTR>(tabHeight(s)));
      s.fixed = SIZE{LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam))};
      InvalidateRect(window, nullptr, TRUE);
      return true;
    }
    case TCM_SETPADDING:
      s.padding = SIZE{LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam))};
      InvalidateRect(window, nullptr, TRUE);
      return true;
    case TCM_GETROWCOUNT: result = 1; return true;
    default: return false;
  }
}

LRESULT windowMessage(HWND window, TabState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN: {
      const int index = hitTest(window, s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, nullptr);
      if (index < 0) return 0;
      if (!(styleOf(window) & TCS_FOCUSNEVER) && GetFocus() != window) SetFocus(window);
      if (IsWindow(window)) userSelect(window, s, index);
      return 0;
    }
    case WM_KEYDOWN: {
      const int count = static_cast<int>(s.items.size());
      const int from = s.selection;
      if (wParam == VK_LEFT && from > 0) userSelect(window, s, from - 1);
      else if (wParam == VK_RIGHT && from + 1 < count) userSelect(window, s, from + 1);
      else if (wParam == VK_HOME && count > 0) userSelect(window, s, 0);
      else if (wParam == VK_END && count > 0) userSelect(window, s, count - 1);
      return 0;
    }
    case WM_SETFONT:
      s.font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(static_cast<DWORD_PTR>(lParam)) != 0) InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s.font);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case WM_SIZE: InvalidateRect(window, nullptr, TRUE); return 0;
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
