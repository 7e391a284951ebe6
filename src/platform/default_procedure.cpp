// The default window procedure.
#include <algorithm>

#include "platform/gdi/window_pictures.h"
#include "platform/gdi_objects.h"
#include "platform/system_params.h"
#include "platform/window_internal.h"

using namespace platform;
using namespace platform::detail;

namespace {

// Gives the default answers to messages that a window's own procedure passes on, using the Window
// that ownWindow finds. Text, icons and the visible bit are kept in that record. Some messages
// produce others: WM_WINDOWPOSCHANGED sends WM_MOVE and WM_SIZE, WM_RBUTTONUP sends WM_CONTEXTMENU
// and WM_KEYF1 sends WM_HELP, so a procedure that keeps the first to itself gets none of the
// second from here. Cursor and mouse activation are offered to the parent first. Copied text is
// cut to leave room for its terminator: "Hello" with size 4 gives "Hel" and returns 3.
LRESULT copyText(const Window& w, WPARAM size, LPARAM buffer) {
  auto* out = reinterpret_cast<LPWSTR>(buffer);
  if (out == nullptr || size == 0) return 0;
  const std::size_t n = std::min(w.text.size(), static_cast<std::size_t>(size - 1));
  std::copy(w.text.begin(), w.text.begin() + static_cast<std::ptrdiff_t>(n), out);
  out[n] = 0;
  return static_cast<LRESULT>(n);
}

// Colours and brush of the default answer to WM_CTLCOLOR*: window colours for edits and list
// boxes, the 3-D face for the rest.
LRESULT defaultControlColor(UINT message, WPARAM dc) {
  const HDC hdc = reinterpret_cast<HDC>(dc);
  if (message == WM_CTLCOLORSCROLLBAR) return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_SCROLLBAR));
  // The text and background colours are set on the control's DC and the brush is returned, so the
  // boxes behind the text match the filled area.
  SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
  if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX) {
    SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
  }
  SetBkColor(hdc, GetSysColor(COLOR_3DFACE));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_3DFACE));
}

// The message goes to the window itself first. If it ends in the default procedure,
// forwardToParent hands it upwards, so help climbs until a window handles it or none is left.
void sendHelp(Window& w) {
  HELPINFO info{};
  info.cbSize = sizeof info;
  info.iContextType = HELPINFO_WINDOW;
  info.iCtrlId = w.parent != nullptr ? static_cast<int>(w.id) : 0;
  info.hItemHandle = w.handle;
  info.dwContextId = w.helpId;
  info.MousePos = cursorPosition();
  sendTo(w, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
}

// A child reports to its parent and a top-level window to its owner; with neither, the climb ends
// with 0.
LRESULT forwardToParent(Window& w, UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND up = w.parent != nullptr ? w.parent : w.owner;
  if (up == nullptr) return 0;
  return SendMessageW(up, message, wParam, lParam);
}

LRESULT setCursorDefault(Window& w, WPARAM wParam, LPARAM lParam) {
  // A parent that goes through this default asks its own parent in turn, so the outermost window
  // decides first. A nonzero answer means the cursor has been dealt with.
  if (w.parent != nullptr && SendMessageW(w.parent, WM_SETCURSOR, wParam, lParam) != 0) return TRUE;
  if (LOWORD(static_cast<DWORD_PTR>(lParam)) != HTCLIENT) return FALSE;
  if (w.windowClass->cursor == nullptr) return FALSE;
  SetCursor(w.windowClass->cursor);
  return TRUE;
}

}  // namespace

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto w = ownWindow(window);
  if (w == nullptr) return 0;
  switch (message) {
    case WM_NCCREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      // A name that is an integer resource id is no string and must not be read, so the text stays
      // as it was.
      if (cs != nullptr && cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName)) w->text = toU16(cs->lpszName);
      return TRUE;
    }
    case WM_SETTEXT:
      w->text = toU16(reinterpret_cast<LPCWSTR>(lParam));
      // WS_CAPTION consists of two bits, one of them WS_BORDER, so the whole mask is compared; a
      // simple nonzero test would also accept a window with just a border.
      if ((w->style & WS_CAPTION) == WS_CAPTION) w->frame = true;
      return TRUE;
    case WM_GETTEXT:
      return copyText(*w, wParam, lParam);
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The pair validates the update region even though nothing is drawn; otherwise WM_PAINT
      // would keep coming.
      if (BeginPaint(window, &ps) != nullptr) EndPaint(window, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      // The answer tells whether the background counts as erased.
      return eraseBackground(window, reinterpret_cast<HDC>(wParam), w->windowClass->background) ? 1 : 0;
    case WM_NCPAINT:
      paintFrame(window);
      return 0;
    case WM_WINDOWPOSCHANGED: {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (pos == nullptr) return 0;
      // Taken before WM_MOVE is sent, so WM_SIZE reports the size of this change even if the
      // WM_MOVE handler resizes the window.
      const RECT client = clientRectOf(*w);
      if (!(pos->flags & SWP_NOCLIENTMOVE)) {
        const RECT insets = frameInsets(w->style, w->exStyle);
        // WM_MOVE reports the corner of the client area, not of the window: left 10 with an inset
        // of 3 gives 13.
        POINT origin{w->rect.left + insets.left, w->rect.top + insets.top};
        sendTo(*w, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
      }
      // The WM_MOVE handler may have destroyed the window, so it is checked again before WM_SIZE.
      if (!(pos->flags & SWP_NOCLIENTSIZE) && IsWindow(window)) {
        const WPARAM kind = (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : SIZE_RESTORED;
        sendTo(*w, WM_SIZE, kind, MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
      }
      return 0;
    }
    case WM_NCHITTEST: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      const POINT o = clientOrigin(*w);
      // The point arrives in screen coordinates. The client test needs it relative to the client
      // origin, the scroll bar test relative to the window's corner; whatever neither claims
      // counts as border.
      const POINT local{p.x - o.x, p.y - o.y};
      const RECT client = clientRectOf(*w);
      if (PtInRect(&client, local)) return HTCLIENT;
      const RECT screen = screenRectOf(*w);
      const LRESULT bar = scrollBarHit(*w, POINT{p.x - screen.left, p.y - screen.top});
      return bar != HTNOWHERE ? bar : HTBORDER;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
      if (wParam == static_cast<WPARAM>(HTVSCROLL) || wParam == static_cast<WPARAM>(HTHSCROLL)) {
        beginScrollTrack(window, wParam == static_cast<WPARAM>(HTVSCROLL) ? SB_VERT : SB_HORZ,
                         POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      }
      return 0;
    case WM_SCROLLTRACK:
      moveScrollTrack(window, static_cast<UINT>(wParam), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_SETCURSOR:
      return setCursorDefault(*w, wParam, lParam);
    case WM_MOUSEACTIVATE:
      if (w->parent != nullptr) {
        const LRESULT answer = SendMessageW(w->parent, message, wParam, lParam);
        // Zero means the parent has no opinion; another answer, such as MA_NOACTIVATE, overrides
        // the default activation.
        if (answer != 0) return answer;
      }
      return MA_ACTIVATE;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !(w->style & WS_MINIMIZE)) SetFocus(window);
      return 0;
    case WM_NCACTIVATE:
      return TRUE;
    case WM_CANCELMODE:
      if (GetCapture() == window) ReleaseCapture();
      return 0;
    case WM_SETREDRAW:
      // Switching redraw off drops the pending updates of the window and its children and clears
      // the visible bit. Switching it on again sets the bit but invalidates nothing, so the caller
      // must ask for the repaint.
      if (wParam != 0) {
        w->style |= WS_VISIBLE;
      } else {
        RedrawWindow(window, nullptr, nullptr, RDW_ALLCHILDREN | RDW_VALIDATE);
        w->style &= ~WS_VISIBLE;
      }
      return 0;
    case WM_SETICON: {
      // Any wParam other than ICON_BIG selects the small icon. The replaced handle is returned,
      // not destroyed.
      HICON& slot = wParam == ICON_BIG ? w->bigIcon : w->smallIcon;
      const HICON previous = slot;
      slot = reinterpret_cast<HICON>(lParam);
      return reinterpret_cast<LRESULT>(previous);
    }
    case WM_GETICON:
      return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? w->bigIcon : w->smallIcon);
    case WM_KEYF1:
      sendHelp(*w);
      return 0;
    case WM_HELP:
    case WM_CONTEXTMENU:
      // WM_HELP may go on to an owner, but WM_CONTEXTMENU stops at a window without a parent.
      return w->parent != nullptr || message == WM_HELP ? forwardToParent(*w, message, wParam, lParam) : 0;
    case WM_RBUTTONUP: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // Button messages carry client coordinates and WM_CONTEXTMENU screen ones. Negative
      // positions survive the packing into 16 bits, as -5 becomes 0xFFFB and GET_X_LPARAM extends
      // the sign again.
      ClientToScreen(window, &p);
      sendTo(*w, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
      return 0;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return defaultControlColor(message, wParam);
    default:
      return 0;
  }
}
