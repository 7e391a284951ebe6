// Injected mouse and keyboard input, its processing as it is retrieved, mouse tracking and the
// cursor.
#include <atomic>
#include <cstdlib>

#include "platform/kernel.h"
#include "platform/system_params.h"
#include "platform/window_internal.h"

namespace platform::detail {

namespace {

// Turns injected mouse and keyboard events into queued messages, and brings the thread's input
// state up to date as they are retrieved. The inject functions update asyncKeys at once and append
// to the input queue; noteInputRetrieved later applies each message to keys, so GetKeyState
// matches the message being handled while GetAsyncKeyState may be ahead of it. Retrieval is also
// where double clicks, click activation, scroll bar routing and WM_SETCURSOR happen. The cursor
// position is shared by all threads in one atomic value; the rest is per thread.
std::atomic<std::uint64_t> cursorCell{0};

// Both coordinates go into one value so that a reader cannot pair the x of one position with the y
// of another. The casts through 32 unsigned bits keep a negative y from spilling into x: 1, -1
// packs to 0x00000001FFFFFFFF.
std::uint64_t packPoint(POINT p) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.x)) << 32) | static_cast<std::uint32_t>(p.y);
}

void setCursorPosition(POINT p) { cursorCell.store(packPoint(p), std::memory_order_relaxed); }

bool isButtonDown(UINT message) {
  return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
}

bool isMouseMessage(UINT message) { return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST; }

bool isKeyMessage(UINT message) { return message >= WM_KEYFIRST && message <= WM_KEYLAST; }

UINT buttonKey(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK: return VK_LBUTTON;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK: return VK_RBUTTON;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK: return VK_MBUTTON;
    default: return 0;
  }
}

WPARAM mouseKeyState(const BYTE keys[256]) {
  WPARAM state = 0;
  if (keys[VK_LBUTTON] & 0x80) state |= MK_LBUTTON;
  if (keys[VK_RBUTTON] & 0x80) state |= MK_RBUTTON;
  if (keys[VK_MBUTTON] & 0x80) state |= MK_MBUTTON;
  if (keys[VK_SHIFT] & 0x80) state |= MK_SHIFT;
  if (keys[VK_CONTROL] & 0x80) state |= MK_CONTROL;
  return state;
}

// Bit 0x80 means held and bit 0x01 is the toggle, which flips only when the key goes from up to
// down, so auto-repeat leaves it alone. From 0x00, press gives 0x81, release 0x01, the next press
// 0x80 and release 0x00.
void pressKey(BYTE keys[256], UINT key, bool down) {
  BYTE& k = keys[key & 0xFF];
  if (down) {
    if (!(k & 0x80)) k ^= 0x01;
    k |= 0x80;
  } else {
    k &= static_cast<BYTE>(~0x80);
  }
}

void turnIntoDoubleClick(ThreadState& state, MSG& msg) {
  auto w = ownWindowQuiet(msg.hwnd);
  const ClickMemory& last = state.lastClick;
  // The metrics give the full size of an area centred on the first click, so half is allowed each
  // way: a width of 4 accepts up to 2 pixels left or right.
  const int halfX = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
  const int halfY = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  const bool second = last.window == msg.hwnd && last.message == msg.message &&
                      msg.time - last.time <= GetDoubleClickTime() && std::abs(msg.pt.x - last.point.x) <= halfX &&
                      std::abs(msg.pt.y - last.point.y) <= halfY;
  if (second && w != nullptr && (w->windowClass->style & CS_DBLCLKS)) {
    // The distance from button-down to double-click is the same for the left, right and middle
    // buttons, so one offset serves all three.
    msg.message += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
    // Forgetting the click makes a third quick press start a new pair instead of counting as
    // another double click.
    state.lastClick = ClickMemory{};
    return;
  }
  state.lastClick = ClickMemory{msg.hwnd, msg.message, msg.time, msg.pt};
}

void activateOnClick(ThreadState& state, const MSG& msg) {
  const HWND top = topLevelOf(msg.hwnd);
  if (top == nullptr || top == state.active) return;
  // The clicked window decides, not its top-level window, and any answer other than the two tested
  // below leaves the activation as it is.
  const LRESULT answer =
      SendMessageW(msg.hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top), MAKELPARAM(HTCLIENT, msg.message));
  if (answer == MA_ACTIVATE || answer == 2 /* MA_ACTIVATEANDEAT */) SetActiveWindow(top);
}

}  // namespace

POINT cursorPosition() {
  const std::uint64_t v = cursorCell.load(std::memory_order_relaxed);
  return POINT{static_cast<LONG>(static_cast<std::uint32_t>(v >> 32)), static_cast<LONG>(static_cast<std::uint32_t>(v))};
}

void noteInputRetrieved(ThreadState& state, MSG& msg) {
  if (isKeyMessage(msg.message)) {
    const bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    if (down || msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) {
      pressKey(state.keys, static_cast<UINT>(msg.wParam), down);
    }
    if (down && msg.wParam == VK_F1 && msg.hwnd != nullptr) PostMessageW(msg.hwnd, WM_KEYF1, 0, 0);
    return;
  }
  if (!isMouseMessage(msg.message)) return;
  if (const UINT key = buttonKey(msg.message)) pressKey(state.keys, key, isButtonDown(msg.message));
  // A held scroll bar is served first, so that its input is neither turned into a double click nor
  // used to activate a window.
  if (state.scrollTrack.window != nullptr) {
    routeScrollBarInput(state, msg);
    if (msg.message == WM_SCROLLTRACK) return;
  }
  if (isButtonDown(msg.message)) {
    turnIntoDoubleClick(state, msg);
    activateOnClick(state, msg);
  }
  routeScrollBarInput(state, msg);
  // While the mouse is captured no cursor message is sent. The window is checked because the
  // activation above may have destroyed it.
  if (state.capture == nullptr && IsWindow(msg.hwnd)) {
    const bool frame = msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK;
    // A frame message carries its hit code in wParam; for client messages wParam holds button
    // flags, so HTCLIENT is used instead.
    const WORD hit = frame ? static_cast<WORD>(msg.wParam) : static_cast<WORD>(HTCLIENT);
    SendMessageW(msg.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(msg.hwnd), MAKELPARAM(hit, msg.message));
  }
}

}  // namespace platform::detail

using namespace platform;
using namespace platform::detail;

namespace platform {

void injectMouse(UINT message, POINT screen) {
  ThreadState& state = thisThread();
  setCursorPosition(screen);
  const HWND under = WindowFromPoint(screen);
  // The leave is posted once and tracking ends with it, so the window must call TrackMouseEvent
  // again for the next one.
  if (state.tracking != nullptr && under != state.tracking) {
    PostMessageW(state.tracking, WM_MOUSELEAVE, 0, 0);
    state.tracking = nullptr;
  }
  // Done before the target is chosen, so the key state stays right even when no window receives
  // the event, and mouseKeyState below already includes this button: a left press carries
  // MK_LBUTTON, its release does not.
  if (const UINT key = buttonKey(message)) pressKey(state.asyncKeys, key, isButtonDown(message));
  const HWND target = state.capture != nullptr ? state.capture : under;
  if (target == nullptr) return;
  POINT local = screen;
  ScreenToClient(target, &local);
  // A captured window can get points outside itself. A local x of -5 is stored as 0xFFFB, which
  // reads back as -5 when taken as a signed 16-bit value.
  state.input.push_back(MSG{target, message, mouseKeyState(state.asyncKeys),
                            MAKELPARAM(static_cast<WORD>(local.x), static_cast<WORD>(local.y)), GetTickCount(), screen});
}

void injectKey(UINT virtualKey, bool down) {
  ThreadState& state = thisThread();
  // Read before pressKey changes it, as bit 30 of lParam reports the previous state.
  const bool wasDown = (state.asyncKeys[virtualKey & 0xFF] & 0x80) != 0;
  pressKey(state.asyncKeys, virtualKey, down);
  const HWND target = state.focus != nullptr ? state.focus : state.active;
  if (target == nullptr) return;
  const bool alt = (state.asyncKeys[VK_MENU] & 0x80) != 0;
  // When Alt is released, alt is already false, so the VK_MENU test is what makes the release a
  // WM_SYSKEYUP.
  const bool system = alt || virtualKey == VK_MENU || virtualKey == VK_F10;
  const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  DWORD flags = 1;  // repeat count
  // A first press without Alt gives 0x00000001, a repeated press 0x40000001 and a release
  // 0xC0000001.
  if (wasDown || !down) flags |= 1u << 30;
  if (!down) flags |= 1u << 31;
  if (alt) flags |= 1u << 29;
  state.input.push_back(MSG{target, message, virtualKey, static_cast<LPARAM>(flags), GetTickCount(), cursorPosition()});
}

void injectCharacter(WCHAR character) {
  ThreadState& state = thisThread();
  const HWND target = state.focus != nullptr ? state.focus : state.active;
  if (target == nullptr) return;
  // The character travels where the scan code usually sits: 'A' gives 0x00410001 for the press and
  // 0xC0410001 for the release. asyncKeys is not touched.
  const DWORD scan = static_cast<DWORD>(character) << 16;
  state.input.push_back(MSG{target, WM_KEYDOWN, VK_PACKET, static_cast<LPARAM>(scan | 1), GetTickCount(), cursorPosition()});
  state.input.push_back(MSG{target, WM_KEYUP, VK_PACKET, static_cast<LPARAM>(scan | 1 | (3u << 30)), GetTickCount(),
                            cursorPosition()});
}

bool resizeFromBorder(HWND window, WPARAM edge, RECT proposed) {
  if (ownWindow(window) == nullptr || edge < WMSZ_LEFT || edge > WMSZ_BOTTOMRIGHT) return false;
  // The handler may edit the rectangle through the pointer, and the edited one is applied below.
  SendMessageW(window, WM_SIZING, edge, reinterpret_cast<LPARAM>(&proposed));
  if (!IsWindow(window)) return false;
  return SetWindowPos(window, nullptr, proposed.left, proposed.top, proposed.right - proposed.left,
                      proposed.bottom - proposed.top, SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}

}  // namespace platform

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track) {
  if (track == nullptr || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ThreadState& state = thisThread();
  if (track->dwFlags & TME_QUERY) {
    track->dwFlags = state.tracking != nullptr ? TME_LEAVE : 0;
    track->hwndTrack = state.tracking;
    track->dwHoverTime = HOVER_DEFAULT;
    return TRUE;
  }
  if (ownWindow(track->hwndTrack) == nullptr) return FALSE;
  if (track->dwFlags & TME_CANCEL) {
    if ((track->dwFlags & TME_LEAVE) && state.tracking == track->hwndTrack) state.tracking = nullptr;
    return TRUE;
  }
  // Tracking is armed only while the cursor is over the window: armed outside it, no leave is
  // reported.
  if ((track->dwFlags & TME_LEAVE) && WindowFromPoint(cursorPosition()) == track->hwndTrack) {
    state.tracking = track->hwndTrack;
  }
  return TRUE;
}

BOOL GetCursorPos(LPPOINT point) {
  if (point == nullptr) return FALSE;
  *point = cursorPosition();
  return TRUE;
}

// Only stores the position: no mouse message is queued and no leave is posted.
BOOL SetCursorPos(int x, int y) {
  setCursorPosition(POINT{x, y});
  return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) {
  ThreadState& state = thisThread();
  const HCURSOR previous = state.cursor;
  state.cursor = cursor;
  return previous;
}

HCURSOR GetCursor() { return thisThread().cursor; }

SHORT GetKeyState(int key) {
  const BYTE k = thisThread().keys[static_cast<unsigned>(key) & 0xFF];
  // The held state lands in the sign bit, so callers can test for a negative value; 0x81 becomes
  // 0x8001.
  return static_cast<SHORT>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

SHORT GetAsyncKeyState(int key) {
  const BYTE k = thisThread().asyncKeys[static_cast<unsigned>(key) & 0xFF];
  return static_cast<SHORT>((k & 0x80) ? 0x8000 : 0);
}

UINT GetDoubleClickTime() { return kDoubleClickMilliseconds; }
