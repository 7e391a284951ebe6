/*
 * Paints a tab control with visual styles, or leaves it to the standard drawing when these are
 * off. OnPaint asks IsThemed each time, then paintThemed lays down the pane, the unselected tabs,
 * the selected tab and last the strip around them. Each part passes through drawPart, which
 * composes background and content in a memory bitmap before copying it to the window. The two
 * selection handlers remember the tab being left, so that the parent can repaint the area its
 * enlarged shape covered.
 */
#include "common/controls/XPTabCtrl.h"

#include <climits>
#include <vector>

#include "common/controls/BitmapHelpers.h"
#include "common/controls/ColorScheme.h"
#include "common/controls/PixelTints.h"
#include "common/controls/XPTheme.h"
#include "platform/modules.h"

BEGIN_MESSAGE_MAP(CXPTabCtrl, CTabCtrl)
  ON_WM_PAINT()
  ON_NOTIFY_REFLECT_EX(TCN_SELCHANGING, &CXPTabCtrl::OnSelChanging)
  ON_NOTIFY_REFLECT_EX(TCN_SELCHANGE, &CXPTabCtrl::OnSelChange)
END_MESSAGE_MAP()

namespace {

constexpr int kTintSum = 600;
constexpr int kFirstTextBuffer = 128;
constexpr int kEllipsisRoom = 3;  // fitting may write "..." after the text
constexpr COLORREF kMagenta = 0xFF00FF;

}  // namespace

// The brush keeps the body colour found at construction, whereas text and header colours are read
// from the scheme at each paint.
CXPTabCtrl::CXPTabCtrl() { m_backgroundBrush.CreateSolidBrush(ColorScheme::instance(-1)->getColor(kBackBody)); }

CXPTabCtrl::~CXPTabCtrl() {
  m_imageList.DeleteImageList();
  m_backgroundBrush.DeleteObject();
}

BOOL CXPTabCtrl::IsThemed() {
  if (!m_themedAllowed || m_hWnd == nullptr) return FALSE;
  const DWORD style = GetStyle();
  // TCS_BOTTOM and TCS_RIGHT share one bit, so on a vertical control the same flag means the right
  // side.
  const bool bottom = (style & TCS_BOTTOM) != 0;
  if ((style & TCS_VERTICAL) != 0) {
    m_orientation = bottom ? kRight : kLeft;
  } else {
    m_orientation = bottom ? kBottom : kTop;
  }
  return IsThemingActive() ? TRUE : FALSE;
}

void CXPTabCtrl::SetImageListFromBitmap(UINT bitmapId) {
  // Needs an existing window, and a second call is ignored even with another bitmap. The tab
  // control does not take ownership of the list, so the destructor deletes it.
  if (m_hWnd == nullptr || m_imageList.m_hImageList != nullptr) return;
  if (m_imageList.Create(bitmapId, 16, 1, kMagenta)) SendMessage(TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_imageList.m_hImageList));
}

HRESULT CXPTabCtrl::DrawThemedBackground(HDC dc, LPCWSTR className, int part, int state, const RECT& rect) {
  if (!IsThemingSupported()) return E_FAIL;
  const HMODULE library = LoadLibraryA("uxtheme.dll");
  if (library == nullptr) return E_FAIL;
  using IsThemeActiveFn = BOOL (*)();
  using OpenFn = HTHEME (*)(HWND, LPCWSTR);
  using DrawFn = HRESULT (*)(HTHEME, HDC, int, int, const RECT*, const RECT*);
  using CloseFn = HRESULT (*)(HTHEME);
  const auto isThemeActive = reinterpret_cast<IsThemeActiveFn>(GetProcAddress(library, "IsThemeActive"));
  const auto open = reinterpret_cast<OpenFn>(GetProcAddress(library, "OpenThemeData"));
  const auto draw = reinterpret_cast<DrawFn>(GetProcAddress(library, "DrawThemeBackground"));
  const auto close = reinterpret_cast<CloseFn>(GetProcAddress(library, "CloseThemeData"));
  HRESULT result = E_FAIL;
  // The theme functions are looked up at run time, and a missing one leaves the result at E_FAIL.
  if (isThemeActive != nullptr && isThemeActive() != 0 && open != nullptr && draw != nullptr && close != nullptr) {
    const HTHEME theme = open(nullptr, className);
    result = draw(theme, dc, part, state, &rect, nullptr);
    close(theme);
    const COLORREF header = ColorScheme::instance(-1)->getColor(kBackHeader);
    if (header != 0xFFFFFF) {
      // The tinted area starts at (0, 0) whatever the origin of rect, so callers pass a rectangle
      // based at zero on a context of their own, as drawPart does. A pixel of (200, 200, 200) sums
      // to 600 and stays; (201, 200, 200) is tinted.
      ContextPixels pixels(dc, RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top});
      for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
          std::uint32_t& p = pixels.at(x, y);
          if (pixeltint::red(p) + pixeltint::green(p) + pixeltint::blue(p) > kTintSum) p = pixeltint::multiply(p, header);
        }
      }
    }
  }
  FreeLibrary(library);
  return result;
}

void CXPTabCtrl::OnPaint() {
  if (!IsThemed()) {
    // The standard procedure opens its own paint cycle, so no CPaintDC may be created before this
    // call: it would validate the area and leave nothing to draw.
    Default();
    return;
  }
  CPaintDC dc(this);
  paintThemed(dc);
}

void CXPTabCtrl::paintThemed(CDC& dc) {
  CRect client;
  GetClientRect(&client);
  CRect display = client;
  AdjustRect(FALSE, &display);
  drawPart(dc, CRect(client.left, display.top - 2, client.right, client.bottom), -1, true, false, false);
  const int count = GetItemCount();
  if (count <= 0) return;
  CRect first;
  GetItemRect(0, &first);
  CRgn strip;
  // The region starts as the whole tab row and loses each tab drawn; what remains is filled at the
  // end, so tabs are not painted over by the background.
  strip.CreateRectRgn(client.left, first.top - 2, client.right, first.bottom);
  auto removeFromStrip = [&](const CRect& r) {
    CRgn part;
    part.CreateRectRgnIndirect(&r);
    strip.CombineRgn(&strip, &part, RGN_DIFF);
  };
  TCHITTESTINFO hit{};
  GetCursorPos(&hit.pt);
  ScreenToClient(&hit.pt);
  const int hot = HitTest(&hit);
  const int selected = GetCurSel();
  for (int i = 0; i < count; ++i) {
    if (i == selected) continue;
    CRect tab;
    GetItemRect(i, &tab);
    drawPart(dc, tab, i, false, false, i == hot);
    removeFromStrip(tab);
  }
  if (selected >= 0 && selected < count) {
    CRect tab;
    GetItemRect(selected, &tab);
    // The selected tab comes last because it grows over its neighbours and the pane's top edge:
    // (2, 2, 60, 20) becomes (0, 0, 62, 21).
    tab.InflateRect(2, 2);
    tab.bottom -= 1;
    drawPart(dc, tab, selected, false, true, false);
    removeFromStrip(tab);
  }
  dc.FillRgn(&strip, &m_backgroundBrush);
  // A row that scrolls ends at its arrows: the strip beyond their left edge is the body colour.
  const int arrows = scrollerLeft();
  if (arrows < client.right) {
    CRect beyond(arrows, first.top - 2, client.right, first.bottom);
    dc.FillRect(&beyond, &m_backgroundBrush);
  }
}

int CXPTabCtrl::scrollerLeft() const {
  CRect client;
  GetClientRect(&client);
  for (CWnd* child = GetWindow(GW_CHILD); child != nullptr; child = child->GetWindow(GW_HWNDNEXT)) {
    WCHAR name[32] = {};
    ::GetClassNameW(child->m_hWnd, name, 32);
    // Other children and a hidden up-down control are passed over; with none visible the result is
    // the client's right edge, and paintThemed fills nothing extra.
    if (std::u16string_view(name) != UPDOWN_CLASSW || !child->IsWindowVisible()) continue;
    CRect r;
    child->GetWindowRect(&r);
    ScreenToClient(&r);
    return r.left;
  }
  return client.right;
}

// The whole caption: the tab is as wide as all of it, so all of it is drawn (and cut to the
// tab's width). The buffer keeps room for the ellipsis that fitting writes back into it.
std::vector<WCHAR> CXPTabCtrl::captionOf(int index, int& image) {
  std::vector<WCHAR> buffer(kFirstTextBuffer, 0);
  for (;;) {
    TCITEMW info{};
    info.mask = TCIF_TEXT | TCIF_IMAGE;
    info.pszText = buffer.data();
    info.cchTextMax = static_cast<int>(buffer.size()) - kEllipsisRoom;
    // If GetItem fails, the caption stays empty and the image is -1.
    buffer[0] = 0;
    image = GetItem(index, &info) ? info.iImage : -1;
    std::size_t length = 0;
    while (buffer[length] != 0) ++length;
    // A text that filled what it was given may go on: read again with twice the room.
    if (length + kEllipsisRoom + 1 < buffer.size() || buffer.size() > static_cast<std::size_t>(INT_MAX / 2)) {
      return buffer;
    }
    buffer.assign(buffer.size() * 2, 0);
  }
}

void CXPTabCtrl::drawPart(CDC& dc, const CRect& where, int index, bool pane, bool selected, bool hot) {
  const int width = where.Width();
  const int height = where.Height();
  if (width <= 0 || height <= 0) return;
  CDC memory;
  CBitmap bitmap;
  if (!memory.CreateCompatibleDC(&dc) || !bitmap.CreateCompatibleBitmap(&dc, width, height)) return;
  CBitmap* previous = memory.SelectObject(&bitmap);
  // A selected tab's background is drawn one row taller than the bitmap, so its bottom row is cut
  // off and the tab runs into the pane. The content rectangle gives that row back below.
  CRect local(0, 0, width, height + (selected ? 1 : 0));
  if (pane) {
    DrawThemedBackground(memory.m_hDC, u"TAB", TABP_PANE, 0, local);
  } else {
    DrawThemedBackground(memory.m_hDC, u"TAB", TABP_TABITEM, selected ? TIS_SELECTED : hot ? TIS_HOT : TIS_NORMAL, local);
    CRect content = local;
    if (selected) content.bottom -= 1;
    drawContent(memory, content, index, selected);
  }
  dc.BitBlt(where.left, where.top, width, height, &memory, 0, 0, SRCCOPY);
  // The bitmap is destroyed before the memory context, so it has to be deselected first.
  memory.SelectObject(previous);
}

void CXPTabCtrl::drawContent(CDC& dc, CRect local, int index, bool selected) {
  if ((GetStyle() & TCS_OWNERDRAWFIXED) != 0) {
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_TAB;
    item.CtlID = static_cast<UINT>(GetDlgCtrlID());
    item.itemID = static_cast<UINT>(index);
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = selected ? ODS_SELECTED : 0u;
    item.hwndItem = m_hWnd;
    item.hDC = dc.m_hDC;
    // The rectangle and context belong to the memory bitmap: an owner-drawn tab paints from (0,
    // 0), not at its place in the control, over a background already drawn.
    item.rcItem = local;
    DrawItem(&item);
    return;
  }
  int image = -1;
  std::vector<WCHAR> caption = captionOf(index, image);
  WCHAR* text = caption.data();
  // A selected tab's bitmap begins 2 pixels further left and up, and these offsets allow for it.
  // The icon ends up 6 pixels right of the tab's own left edge in both states, but 1 below its top
  // when selected and 3 otherwise.
  CRect area(local.left + 6, local.top + (selected ? 3 : 5), local.right, selected ? local.bottom - 1 : local.bottom + 2);
  dc.SetBkMode(TRANSPARENT);
  if (m_imageList.m_hImageList != nullptr && image >= 0) {
    const POINT at = selected ? POINT{area.left + 2, area.top} : POINT{area.left, area.top - 2};
    m_imageList.Draw(&dc, image, at, ILD_TRANSPARENT);
    area.left += 19;
  } else {
    area.left -= 2;
  }
  // A tab without text still shows its icon, drawn above.
  if (text[0] == 0) return;
  CFont* font = GetFont();
  CFont* previous = font != nullptr ? dc.SelectObject(font) : nullptr;
  area.right -= 3;
  // Fitted to the width with an ellipsis: the text itself is shortened.
  CRect measure = area;
  dc.DrawText(text, -1, &measure, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
  area.OffsetRect(0, selected ? 1 : -1);
  dc.SetTextColor(ColorScheme::instance(-1)->getColor(kForeText));
  dc.DrawText(text, -1, &area, DT_CENTER | DT_NOPREFIX);
  if (previous != nullptr) dc.SelectObject(previous);
}

BOOL CXPTabCtrl::OnSelChanging(NMHDR*, LRESULT*) {
  // During this notification the old tab is still the current one. Selections made by SetCurSel do
  // not send it, so the remembered index dates from the user's last change.
  m_previousSelection = GetCurSel();
  return FALSE;  // the parent sees it too
}

BOOL CXPTabCtrl::OnSelChange(NMHDR*, LRESULT*) {
  const int current = GetCurSel();
  CWnd* parent = GetParent();
  if (m_previousSelection >= 0 && m_previousSelection != current && parent != nullptr && IsThemed()) {
    CRect old;
    if (GetItemRect(m_previousSelection, &old)) {
      // Matches the enlargement in paintThemed; the margin around the old tab lies outside its
      // normal rectangle.
      old.InflateRect(2, 2);
      MapWindowPoints(parent, &old);
      parent->InvalidateRect(&old, TRUE);
    }
  }
  return FALSE;  // the parent is notified as well
}
