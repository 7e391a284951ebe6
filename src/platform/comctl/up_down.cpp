// The up-down control without a buddy window: two arrow buttons side by side (UDS_HORZ) or one
// above the other, a range and a position. A press on an arrow steps the position by one toward
// the end that arrow leads to; at that end the arrow is grey and does nothing.
#include <algorithm>

#include "platform/comctl/comctl_internal.h"
#include "platform/controls/control_support.h"

namespace platform::comctl {

namespace {

using controls::ControlRecords;
using controls::styleOf;

// None serves as the state in which no arrow is held.
enum class Arrow { None, Decrease, Increase };

struct UpDownState {
  // Until a range is set it runs downwards, from 100 to 0, so the increasing arrow lowers the
  // number. At the starting position 0, which is the maximum, only the decreasing arrow can step.
  int minimum = 100;
  int maximum = 0;
  int position = 0;
  Arrow pressed = Arrow::None;
};

using Records = ControlRecords<UpDownState>;

bool horizontal(HWND window) { return (styleOf(window) & UDS_HORZ) != 0; }

// The left (or lower) arrow decreases, the right (or upper) one increases.
RECT arrowRect(HWND window, Arrow arrow) {
  RECT r = controls::clientRect(window);
  if (horizontal(window)) {
    // Both halves share this coordinate, but a rectangle leaves out its right and bottom edges, so
    // no pixel belongs to both. A width of 17 gives 8 pixels to the left arrow and 9 to the right.
    const LONG middle = (r.left + r.right) / 2;
    (arrow == Arrow::Decrease ? r.right : r.left) = middle;
  } else {
    const LONG middle = (r.top + r.bottom) / 2;
    (arrow == Arrow::Increase ? r.bottom : r.top) = middle;
  }
  return r;
}

// The step an arrow makes: toward the maximum for the increasing one, wherever the maximum lies.
int stepOf(const UpDownState& s, Arrow arrow) {
  // With a range of 100 to 0 the increasing arrow steps by -1 and the decreasing one by 1.
  const int toMaximum = s.maximum >= s.minimum ? 1 : -1;
  return arrow == Arrow::Increase ? toMaximum : -toMaximum;
}

// The ends may come in either order, while std::clamp needs the lower bound first.
int clampToRange(const UpDownState& s, int value) {
  return std::clamp(value, std::min(s.minimum, s.maximum), std::max(s.minimum, s.maximum));
}

// An arrow can step if the clamped result differs from the current position. In a range of 0 to 10
// at position 10, increasing gives 11, clamped back to 10, so that arrow is dead.
bool canStep(const UpDownState& s, Arrow arrow) {
  return s.minimum != s.maximum && clampToRange(s, s.position + stepOf(s, arrow)) != s.position;
}

void report(HWND window, WORD code, int position) {
  const HWND parent = controls::notifyTarget(window);
  if (parent == nullptr) return;
  const UINT message = horizontal(window) ? WM_HSCROLL : WM_VSCROLL;
  // The position is cut to its low 16 bits here; a parent using a larger range has to ask by
  // UDM_GETPOS32.
  SendMessageW(parent, message, MAKEWPARAM(code, static_cast<WORD>(position)), reinterpret_cast<LPARAM>(window));
}

void step(HWND window, UpDownState& s, Arrow arrow) {
  if (!canStep(s, arrow)) return;
  NMUPDOWN change{};
  change.iPos = s.position;
  change.iDelta = stepOf(s, arrow);
  // The parent is asked before anything changes. A nonzero answer refuses the step, and its
  // handler may also destroy the window, in which case `s` must not be touched.
  if (controls::notifyParentNm(window, change.hdr, UDN_DELTAPOS) != 0 || !IsWindow(window)) return;
  // The delta is read back from the structure, so the parent can change the size of the step;
  // clamping keeps even an altered one inside the range.
  s.position = clampToRange(s, s.position + change.iDelta);
  InvalidateRect(window, nullptr, TRUE);
  report(window, SB_THUMBPOSITION, s.position);
}

void mouseDown(HWND window, UpDownState& s, POINT p) {
  if (!controls::isEnabled(window)) return;
  for (const Arrow arrow : {Arrow::Decrease, Arrow::Increase}) {
    const RECT r = arrowRect(window, arrow);
    // An arrow that cannot step is passed over, so pressing it neither takes the capture nor sends
    // a message.
    if (!PtInRect(&r, p) || !canStep(s, arrow)) continue;
    // The pressed state and the capture are set before step(), whose notifications may run other
    // code or destroy the window. One press makes one step; holding the button does not repeat it.
    s.pressed = arrow;
    SetCapture(window);
    step(window, s, arrow);
    return;
  }
}

void mouseUp(HWND window, UpDownState& s) {
  if (s.pressed == Arrow::None) return;
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; that handler then finds
  // nothing left to do.
  s.pressed = Arrow::None;
  InvalidateRect(window, nullptr, TRUE);
  if (GetCapture() == window) ReleaseCapture();
  report(window, SB_ENDSCROLL, s.position);
}

void paintArrows(HWND window, const UpDownState& s, HDC dc) {
  const bool enabled = controls::isEnabled(window);
  for (const Arrow arrow : {Arrow::Decrease, Arrow::Increase}) {
    RECT r = arrowRect(window, arrow);
    UINT kind = horizontal(window) ? (arrow == Arrow::Decrease ? DFCS_SCROLLLEFT : DFCS_SCROLLRIGHT)
                                   : (arrow == Arrow::Decrease ? DFCS_SCROLLDOWN : DFCS_SCROLLUP);
    if (s.pressed == arrow) kind |= DFCS_PUSHED;
    // Tested anew at each paint, so an arrow turns grey as soon as its step reaches the end, even
    // while it is still held.
    if (!enabled || !canStep(s, arrow)) kind |= DFCS_INACTIVE;
    DrawFrameControl(dc, &r, DFC_SCROLL, kind);
  }
}

bool upDownMessage(HWND window, UpDownState& s, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  result = 0;
  switch (message) {
    case UDM_SETRANGE32:
      // The ends are kept as given, inverted or not, and the position is then clamped into them
      // without telling the parent.
      s.minimum = static_cast<int>(wParam);
      s.maximum = static_cast<int>(lParam);
      s.position = clampToRange(s, s.position);
      InvalidateRect(window, nullptr, TRUE);
      return true;
    case UDM_GETRANGE32:
      // Either pointer may be null when the caller wants only one end.
      if (wParam != 0) *reinterpret_cast<int*>(wParam) = s.minimum;
      if (lParam != 0) *reinterpret_cast<int*>(lParam) = s.maximum;
      return true;
    case UDM_SETPOS32:
      // Answers the position before the change.
      result = s.position;
      s.position = clampToRange(s, static_cast<int>(lParam));
      InvalidateRect(window, nullptr, TRUE);
      return true;
    case UDM_GETPOS32:
      // The optional flag reports an error; reading the position here cannot fail, so it is set to
      // FALSE.
      if (lParam != 0) *reinterpret_cast<BOOL*>(lParam) = FALSE;
      result = s.position;
      return true;
    default: return false;
  }
}

LRESULT windowMessage(HWND window, UpDownState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN: mouseDown(window, s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); return 0;
    case WM_LBUTTONUP: mouseUp(window, s); return 0;
    // Losing the capture to another window lets the arrow up without SB_ENDSCROLL, and a later
    // button release finds no arrow pressed and does nothing.
    case WM_CAPTURECHANGED:
      if (s.pressed != Arrow::None) {
        s.pressed = Arrow::None;
        InvalidateRect(window, nullptr, TRUE);
      }
      return 0;
    case WM_ENABLE:
    case WM_SIZE: InvalidateRect(window, nullptr, TRUE); return 0;
    // The two arrows together cover the client area, so there is no background to erase.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      controls::PaintScope paint(window, wParam, nullptr);
      if (paint.dc() != nullptr) paintArrows(window, s, paint.dc());
      return 0;
    }
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

LRESULT CALLBACK upDownProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Records::dispatch(window, message, wParam, lParam, upDownMessage, windowMessage);
}

}  // namespace platform::comctl
