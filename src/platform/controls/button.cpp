// The button control: push buttons, check boxes, radio buttons (plain, automatic, three-state),
// group boxes and owner-drawn buttons.
#include <vector>

#include "platform/controls/button_internal.h"
#include "platform/resources.h"

namespace platform::controls {

namespace {

using Records = ControlRecords<ButtonState>;

bool isRadio(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }
bool isThreeState(DWORD type) { return type == BS_3STATE || type == BS_AUTO3STATE; }
bool isCheckable(DWORD type) {
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || isRadio(type) || isThreeState(type);
}

// Siblings rely on this answer: applyClick sends WM_GETDLGCODE to the windows of its group and
// unchecks the ones that return DLGC_RADIOBUTTON. A radio type missing here would stay checked
// beside a newly chosen one.
LRESULT dialogCodeOf(DWORD type) {
  switch (type) {
    case BS_PUSHBUTTON:
    case BS_USERBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
    default: return DLGC_BUTTON;
  }
}

// Only queues a paint, so several state changes before the next WM_PAINT cost one redraw.
void repaint(HWND window) { InvalidateRect(window, nullptr, FALSE); }

// Does nothing when the state already matches, so the stream of WM_MOUSEMOVE during a drag
// repaints only when the pointer crosses the button's edge.
void setPushed(HWND window, ButtonState& s, bool pushed) {
  if (s.pushed == pushed) return;
  s.pushed = pushed;
  repaint(window);
}

// The siblings of the button's group: from the nearest WS_GROUP window at or before it to the
// window before the next WS_GROUP window.
std::vector<HWND> groupOf(HWND window) {
  HWND first = window;
  // With siblings A (WS_GROUP), B, C, D (WS_GROUP), a call for C walks back to A and the loop
  // below collects A, B and C. If no sibling before the window has WS_GROUP, the walk ends at the
  // first sibling.
  while (!(styleOf(first) & WS_GROUP)) {
    const HWND previous = GetWindow(first, GW_HWNDPREV);
    if (previous == nullptr) break;
    first = previous;
  }
  std::vector<HWND> group;
  for (HWND w = first; w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
    // The first window usually carries WS_GROUP itself, so it must not end its own group.
    if (w != first && (styleOf(w) & WS_GROUP)) break;
    group.push_back(w);
  }
  return group;
}

// What a click does to the check state before BN_CLICKED goes out.
void applyClick(HWND window, ButtonState& s, DWORD type) {
  switch (type) {
    case BS_AUTOCHECKBOX:
      // The change goes through BM_SETCHECK rather than straight into `s.check`, so the clamping
      // and the repaint there apply to clicks too.
      SendMessageW(window, BM_SETCHECK, s.check == BST_UNCHECKED ? BST_CHECKED : BST_UNCHECKED, 0);
      break;
    case BS_AUTO3STATE:
      // Cycles 0, 1, 2 and back to 0: unchecked, checked, indeterminate.
      SendMessageW(window, BM_SETCHECK, (s.check + 1) % 3, 0);
      break;
    case BS_AUTORADIOBUTTON:
      SendMessageW(window, BM_SETCHECK, BST_CHECKED, 0);
      for (HWND other : groupOf(window)) {
        // The group is a list taken beforehand, and each message may run code that destroys one of
        // its windows, so every handle is tested again before use.
        if (other == window || !IsWindow(other)) continue;
        if (SendMessageW(other, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) SendMessageW(other, BM_SETCHECK, BST_UNCHECKED, 0);
      }
      break;
    default:
      break;
  }
}

void click(HWND window, ButtonState& s) {
  // The type is read from the style at each click because BM_SETSTYLE can change it during the
  // button's life.
  const DWORD type = buttonType(styleOf(window));
  applyClick(window, s, type);
  if (IsWindow(window)) notifyParent(window, BN_CLICKED);
}

void buttonDown(HWND window, ButtonState& s) {
  if (GetFocus() != window) SetFocus(window);
  // SetFocus runs focus handlers, the parent's among them, which may destroy the button. Capture
  // and state are touched only if it survived.
  if (!IsWindow(window)) return;
  SetCapture(window);
  s.mouseTracking = true;
  setPushed(window, s, true);
}

void buttonUp(HWND window, ButtonState& s, LPARAM lParam) {
  if (!s.mouseTracking) return;
  // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED then finds no press to cancel. The
  // click is decided by `inside`, computed from the release point, so letting go outside the
  // button cancels it.
  s.mouseTracking = false;
  const RECT client = clientRect(window);
  const bool inside = PtInRect(&client, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != FALSE;
  if (GetCapture() == window) ReleaseCapture();
  setPushed(window, s, false);
  if (inside) click(window, s);
}

// Keeps `check` within what the type can show: a wanted 7 becomes 2 on a three-state button, a
// wanted 2 becomes 1 on a check box or radio button, and a push button stays at 0.
UINT clampedCheck(DWORD type, WPARAM wanted) {
  if (!isCheckable(type)) return BST_UNCHECKED;
  if (isThreeState(type)) return wanted > BST_INDETERMINATE ? BST_INDETERMINATE : static_cast<UINT>(wanted);
  return wanted == BST_UNCHECKED ? BST_UNCHECKED : BST_CHECKED;
}

bool notifies(HWND window) {
  const DWORD style = styleOf(window);
  const DWORD type = buttonType(style);
  return (style & BS_NOTIFY) || type == BS_RADIOBUTTON || type == BS_USERBUTTON || type == BS_OWNERDRAW;
}

LRESULT buttonMessage(HWND window, ButtonState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  const DWORD type = buttonType(styleOf(window));
  switch (message) {
    case WM_GETDLGCODE:
      return dialogCodeOf(type);
    case WM_PAINT: {
      PaintScope paint(window, wParam, s.font);
      if (paint.dc() != nullptr) paintButton(window, s, paint.dc(), paint.client());
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // the paint fills the background itself
    case WM_NCHITTEST:
      if (type == BS_GROUPBOX) return HTTRANSPARENT;
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_LBUTTONDBLCLK:
      // Returning here skips buttonDown, so `mouseTracking` stays false and the release that
      // follows sends no BN_CLICKED. Other buttons take the second press as an ordinary one, so
      // two quick clicks toggle a check box twice.
      if (notifies(window)) {
        notifyParent(window, BN_DOUBLECLICKED);
        return 0;
      }
      [[fallthrough]];
    case WM_LBUTTONDOWN:
      if (type != BS_GROUPBOX) buttonDown(window, s);
      return 0;
    case WM_MOUSEMOVE:
      // While the button is held, dragging out lifts it and dragging back in presses it again.
      if (s.mouseTracking && GetCapture() == window) {
        const RECT client = clientRect(window);
        setPushed(window, s, PtInRect(&client, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != FALSE);
      }
      return 0;
    case WM_LBUTTONUP:
      buttonUp(window, s, lParam);
      return 0;
    case WM_CAPTURECHANGED:
      // Another window took the capture in the middle of a press: the press ends without a click.
      if (reinterpret_cast<HWND>(lParam) != window && s.mouseTracking) {
        s.mouseTracking = false;
        setPushed(window, s, false);
      }
      return 0;
    case WM_KEYDOWN:
      // Held keys repeat WM_KEYDOWN; `spaceDown` lets only the first one through.
      if (wParam == VK_SPACE && type != BS_GROUPBOX && !s.spaceDown) {
        s.spaceDown = true;
        setPushed(window, s, true);
      }
      return 0;
    case WM_KEYUP:
      // A key-up counts only if its key-down arrived here and the focus stayed, since WM_KILLFOCUS
      // clears `spaceDown`.
      if (wParam == VK_SPACE && s.spaceDown) {
        s.spaceDown = false;
        setPushed(window, s, false);
        click(window, s);
      }
      return 0;
    case WM_SETFOCUS:
      repaint(window);
      if (styleOf(window) & BS_NOTIFY) notifyParent(window, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (s.mouseTracking && GetCapture() == window) ReleaseCapture();
      s.mouseTracking = false;
      s.spaceDown = false;
      s.pushed = false;
      repaint(window);
      if (styleOf(window) & BS_NOTIFY) notifyParent(window, BN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      repaint(window);
      return 0;
    case WM_SETTEXT: {
      const LRESULT result = DefWindowProcW(window, message, wParam, lParam);
      InvalidateRect(window, nullptr, TRUE);
      return result;
    }
    case BM_GETCHECK:
      return s.check;
    case BM_SETCHECK: {
      const UINT next = clampedCheck(type, wParam);
      if (next != s.check) {
        s.check = next;
        repaint(window);
      }
      return 0;
    }
    case BM_GETSTATE:
      // The check value fills the low two bits and the flags sit above it: checked, pressed and
      // focused gives 1 + 4 + 8 = 13.
      return static_cast<LRESULT>(s.check | (s.pushed ? BST_PUSHED : 0u) | (hasFocus(window) ? BST_FOCUS : 0u));
    case BM_SETSTATE:
      setPushed(window, s, wParam != 0);
      return 0;
    case BM_SETSTYLE: {
      const DWORD style = styleOf(window);
      SetWindowLongPtrW(window, GWL_STYLE, static_cast<LONG_PTR>((style & ~BS_TYPEMASK) | (wParam & BS_TYPEMASK)));
      if (lParam != 0) repaint(window);
      return 0;
    }
    case BM_CLICK:
      if (!isEnabled(window)) return 0;
      // Replays a real press and release at client point (0, 0), so focus, capture and BN_CLICKED
      // follow the same path as the mouse. The press may destroy the window, hence the test before
      // the release.
      SendMessageW(window, WM_LBUTTONDOWN, 0, 0);
      if (IsWindow(window)) SendMessageW(window, WM_LBUTTONUP, 0, 0);
      return 0;
    case BM_SETIMAGE: {
      // The old handle goes back to the caller; neither the old nor the new image is deleted here.
      const HANDLE previous = s.image;
      s.image = reinterpret_cast<HANDLE>(lParam);
      s.imageType = static_cast<UINT>(wParam);
      repaint(window);
      return reinterpret_cast<LRESULT>(previous);
    }
    case BM_GETIMAGE:
      return wParam == s.imageType ? reinterpret_cast<LRESULT>(s.image) : 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

// The type is a number in the low bits, not a set of flags, so callers compare the result with ==
// and never test single bits.
DWORD buttonType(DWORD style) { return style & BS_TYPEMASK; }

bool isPushLike(DWORD type) {
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_USERBUTTON || type == BS_PUSHBOX;
}

LRESULT CALLBACK buttonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Records::dispatch(window, message, wParam, lParam, [&](ButtonState& s) {
    LRESULT result = 0;
    // Font messages are answered first and never reach buttonMessage when handled.
    if (handleFontMessage(s.font, window, message, wParam, lParam, result)) return result;
    return buttonMessage(window, s, message, wParam, lParam);
  });
}

}  // namespace platform::controls
