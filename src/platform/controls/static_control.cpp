// The static control: text (left, centred, right, without wrapping, simple, with tabs expanded),
// icons and bitmaps, filled and framed rectangles, etched lines and owner drawing.
#include "platform/controls/control_support.h"
#include "platform/controls/system_procedures.h"
#include "platform/resources.h"
#include "platform/system_params.h"

namespace platform::controls {

namespace {

// Messages reach staticProcedure, which gets the window's StaticState through Records::dispatch
// and sends WM_NCCREATE to created, font messages to handleFontMessage and the rest to
// staticMessage. The state holds the font and the image, while the kind of control and its options
// are read from the window style when needed. An image named by the creation text is loaded in
// WM_NCCREATE but fitted later, in WM_CREATE; STM_SETIMAGE and STM_SETICON store, fit and
// invalidate in one step. WM_ERASEBKGND draws nothing, so the background is left to paintStatic.
constexpr DWORD SS_REALSIZECONTROL = 0x0040;

// The image is an untyped handle, and imageType tells whether to cast it to an icon or a bitmap.
// The two must change together, since imageSize and paintImage trust the pair.
struct StaticState {
  HFONT font = nullptr;
  HANDLE image = nullptr;
  UINT imageType = IMAGE_ICON;
};

using Records = ControlRecords<StaticState>;

// The kind is a number in the low bits, not a set of flags, so it must be masked and compared
// whole. SS_ICON is 3, which equals SS_CENTER | SS_RIGHT (1 | 2), so testing single bits would
// confuse them.
DWORD staticType(DWORD style) { return style & SS_TYPEMASK; }

bool isTextType(DWORD type) {
  return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE;
}

// Later steps override earlier ones. SS_CENTER with SS_CENTERIMAGE and SS_ENDELLIPSIS starts as
// DT_CENTER | DT_WORDBREAK and ends as DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS.
UINT textFormat(DWORD style) {
  UINT format = 0;
  switch (staticType(style)) {
    case SS_CENTER: format = DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format = DT_RIGHT | DT_WORDBREAK; break;
    case SS_LEFTNOWORDWRAP: format = DT_LEFT | DT_EXPANDTABS; break;
    case SS_SIMPLE: format = DT_LEFT | DT_SINGLELINE | DT_NOCLIP; break;
    default: format = DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS; break;
  }
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  // DT_VCENTER has an effect only together with DT_SINGLELINE, so vertical centring gives up word
  // wrapping.
  if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
  // SS_WORDELLIPSIS doubles as the mask: its two bits are those of SS_ENDELLIPSIS and
  // SS_PATHELLIPSIS together, so the field is compared as one value.
  switch (style & SS_WORDELLIPSIS) {
    case SS_ENDELLIPSIS: format = (format & ~DT_WORDBREAK) | DT_END_ELLIPSIS; break;
    case SS_PATHELLIPSIS: format = (format & ~DT_WORDBREAK) | DT_PATH_ELLIPSIS; break;
    case SS_WORDELLIPSIS: format = (format & ~DT_WORDBREAK) | DT_WORD_ELLIPSIS; break;
    default: break;
  }
  return format;
}

// Returns 0 by 0 when the handle cannot be read, which fitToImage takes as a reason to leave the
// window's size alone.
SIZE imageSize(HANDLE image, UINT type) {
  BITMAP bm{};
  if (type == IMAGE_BITMAP) {
    if (GetObjectW(image, sizeof bm, &bm) == 0) return SIZE{0, 0};
    return SIZE{bm.bmWidth, bm.bmHeight};
  }
  ICONINFO info{};
  if (!GetIconInfo(static_cast<HICON>(image), &info)) return SIZE{0, 0};
  GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
  // GetIconInfo creates new bitmaps that the caller owns. Without these deletes, measuring an
  // icon, which happens at each paint, would leak GDI objects.
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
  return SIZE{bm.bmWidth, bm.bmHeight};
}

// An icon or bitmap static takes the size of its image unless it centres it.
void fitToImage(HWND window, const StaticState& s) {
  if (s.image == nullptr || (styleOf(window) & (SS_CENTERIMAGE | SS_REALSIZECONTROL))) return;
  const SIZE size = imageSize(s.image, s.imageType);
  if (size.cx > 0 && size.cy > 0) {
    SetWindowPos(window, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// The new image is stored before fitToImage, which measures it from the state. The previous handle
// is returned and not destroyed here, so the sender of the message decides what becomes of it.
HANDLE setImage(HWND window, StaticState& s, UINT type, HANDLE image) {
  const HANDLE previous = s.image;
  s.image = image;
  s.imageType = type;
  fitToImage(window, s);
  InvalidateRect(window, nullptr, TRUE);
  return previous;
}

void paintImage(HDC dc, const StaticState& s, const RECT& client, DWORD style) {
  if (s.image == nullptr) return;
  const SIZE size = imageSize(s.image, s.imageType);
  POINT at{client.left, client.top};
  // A 32-pixel image in a client area 100 wide starts at (100 - 32) / 2 = 34. An image wider than
  // the area gets a negative offset and loses the same amount on both sides.
  if (style & SS_CENTERIMAGE) {
    at.x = client.left + (client.right - client.left - size.cx) / 2;
    at.y = client.top + (client.bottom - client.top - size.cy) / 2;
  }
  if (s.imageType == IMAGE_ICON) {
    // Zero width and height without DI_DEFAULTSIZE draw the icon at its own size, which is what
    // the centring above assumes.
    DrawIconEx(dc, at.x, at.y, static_cast<HICON>(s.image), 0, 0, 0, nullptr, DI_NORMAL);
    return;
  }
  const HDC memory = CreateCompatibleDC(dc);
  const HGDIOBJ old = SelectObject(memory, s.image);
  BitBlt(dc, at.x, at.y, size.cx, size.cy, memory, 0, 0, SRCCOPY);
  // The bitmap must leave the memory DC before that is deleted, because a bitmap can be selected
  // into just one DC at a time.
  SelectObject(memory, old);
  DeleteDC(memory);
}

// The parent does the drawing, into the same paint DC, before SendMessageW returns. Without a
// notify target nothing is drawn at all, not even a background.
void paintOwnerDrawn(HWND window, HDC dc, const RECT& client) {
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_STATIC;
  item.CtlID = static_cast<UINT>(GetDlgCtrlID(window));
  item.itemAction = ODA_DRAWENTIRE;
  item.itemState = isEnabled(window) ? 0u : ODS_DISABLED;
  item.hwndItem = window;
  item.hDC = dc;
  item.rcItem = client;
  const HWND parent = notifyTarget(window);
  if (parent != nullptr) SendMessageW(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
}

// Owner drawing and the filled rectangles return before the parent's colours are asked for, as
// they cover the area themselves. The other kinds draw over the WM_CTLCOLORSTATIC brush, and a
// kind not listed shows just that background.
void paintStatic(HWND window, const StaticState& s, HDC dc, const RECT& client) {
  const DWORD style = styleOf(window);
  const DWORD type = staticType(style);
  switch (type) {
    case SS_OWNERDRAW:
      paintOwnerDrawn(window, dc, client);
      return;
    case SS_BLACKRECT: FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME)); return;
    case SS_GRAYRECT: FillRect(dc, &client, GetSysColorBrush(COLOR_BTNSHADOW)); return;
    case SS_WHITERECT: FillRect(dc, &client, GetSysColorBrush(COLOR_BTNHIGHLIGHT)); return;
    default: break;
  }
  FillRect(dc, &client, controlColorBrush(window, dc, WM_CTLCOLORSTATIC));
  RECT r = client;
  switch (type) {
    case SS_BLACKFRAME: FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME)); return;
    case SS_GRAYFRAME: FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW)); return;
    case SS_WHITEFRAME: FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNHIGHLIGHT)); return;
    case SS_ETCHEDHORZ: DrawEdge(dc, &r, EDGE_ETCHED, BF_TOP); return;
    case SS_ETCHEDVERT: DrawEdge(dc, &r, EDGE_ETCHED, BF_LEFT); return;
    case SS_ETCHEDFRAME: DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT); return;
    case SS_ICON:
    case SS_BITMAP: paintImage(dc, s, client, style); return;
    default: break;
  }
  if (!isTextType(type)) return;
  drawControlText(dc, windowText(window), client, textFormat(style), isEnabled(window));
}

void loadTemplateImage(HWND window, StaticState& s, const CREATESTRUCTW* cs) {
  const DWORD type = staticType(static_cast<DWORD>(cs->style));
  if ((type != SS_ICON && type != SS_BITMAP) || cs->lpszName == nullptr) return;
  // An integer resource id is not a readable pointer, so IS_INTRESOURCE must be tested before the
  // first character is looked at.
  if (!IS_INTRESOURCE(cs->lpszName) && cs->lpszName[0] == 0) return;
  if (type == SS_ICON) {
    s.image = LoadIconW(cs->hInstance, cs->lpszName);
    s.imageType = IMAGE_ICON;
  } else {
    s.image = LoadBitmapW(cs->hInstance, cs->lpszName);
    s.imageType = IMAGE_BITMAP;
  }
  (void)window;
}

LRESULT staticMessage(HWND window, StaticState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      fitToImage(window, s);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_NCHITTEST:
      // HTTRANSPARENT passes the mouse on to the window beneath, so a label without SS_NOTIFY does
      // not swallow clicks meant for its parent.
      return (styleOf(window) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
      if (styleOf(window) & SS_NOTIFY) notifyParent(window, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (styleOf(window) & SS_NOTIFY) notifyParent(window, STN_DBLCLK);
      return 0;
    case WM_ENABLE:
      InvalidateRect(window, nullptr, TRUE);
      if (styleOf(window) & SS_NOTIFY) notifyParent(window, wParam != 0 ? STN_ENABLE : STN_DISABLE);
      return 0;
    case WM_SETTEXT: {
      // The default procedure stores the text first; the repaint then reads the new text through
      // windowText.
      const LRESULT result = DefWindowProcW(window, message, wParam, lParam);
      InvalidateRect(window, nullptr, TRUE);
      return result;
    }
    case WM_ERASEBKGND:
      // Reports the background as erased without drawing, which avoids painting it twice, since
      // paintStatic fills it during WM_PAINT.
      return 1;
    case WM_PAINT: {
      PaintScope paint(window, wParam, s.font);
      if (paint.dc() != nullptr) paintStatic(window, s, paint.dc(), paint.client());
      return 0;
    }
    case STM_SETICON:
      return reinterpret_cast<LRESULT>(setImage(window, s, IMAGE_ICON, reinterpret_cast<HANDLE>(wParam)));
    case STM_GETICON:
      return s.imageType == IMAGE_ICON ? reinterpret_cast<LRESULT>(s.image) : 0;
    case STM_SETIMAGE:
      // Other image types return 0 and leave the current image in place. A cursor is stored as
      // IMAGE_ICON, so the icon code measures and draws it and STM_GETICON returns it.
      if (wParam != IMAGE_ICON && wParam != IMAGE_BITMAP && wParam != IMAGE_CURSOR) return 0;
      return reinterpret_cast<LRESULT>(
          setImage(window, s, wParam == IMAGE_BITMAP ? IMAGE_BITMAP : IMAGE_ICON, reinterpret_cast<HANDLE>(lParam)));
    case STM_GETIMAGE:
      // Only bitmap against non-bitmap is compared, so asking for IMAGE_CURSOR also returns a
      // stored icon.
      return (wParam == IMAGE_BITMAP) == (s.imageType == IMAGE_BITMAP) ? reinterpret_cast<LRESULT>(s.image) : 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

// WM_NCCREATE: the sunken style becomes its edge, and an image named by the text is loaded.
LRESULT created(HWND window, StaticState& s, const CREATESTRUCTW* cs, WPARAM wParam, LPARAM lParam) {
  if (cs != nullptr) {
    if (static_cast<DWORD>(cs->style) & SS_SUNKEN) {
      SetWindowLongPtrW(window, GWL_EXSTYLE, static_cast<LONG_PTR>(cs->dwExStyle | WS_EX_STATICEDGE));
    }
    loadTemplateImage(window, s, cs);
    const DWORD type = staticType(static_cast<DWORD>(cs->style));
    // Skipping the default procedure keeps the resource name from being stored as window text.
    // TRUE lets creation go on even when no image could be loaded.
    if (type == SS_ICON || type == SS_BITMAP) return TRUE;  // the text named the image
  }
  return DefWindowProcW(window, WM_NCCREATE, wParam, lParam);
}

}  // namespace

LRESULT CALLBACK staticProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Records::dispatch(window, message, wParam, lParam, [&](StaticState& s) {
    if (message == WM_NCCREATE) return created(window, s, reinterpret_cast<const CREATESTRUCTW*>(lParam), wParam, lParam);
    LRESULT result = 0;
    // A true return means the font message was answered and its reply is in result; otherwise
    // result is ignored.
    if (handleFontMessage(s.font, window, message, wParam, lParam, result)) return result;
    return staticMessage(window, s, message, wParam, lParam);
  });
}

}  // namespace platform::controls
