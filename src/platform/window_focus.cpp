// Keyboard focus, activation, mouse capture and window text.
#include <algorithm>

#include "platform/window_internal.h"

using namespace platform;
using namespace platform::detail;

// Keeps the focus, active and capture windows of each thread in its ThreadState and tells windows
// of changes through messages sent at once. SetFocus first activates the top-level window above
// its target, and SetActiveWindow clears the focus when it is given null, so the two call each
// other. The state changes before the messages go out; because a handler can change it again or
// destroy a window, it is checked anew before the gaining window is told. The text functions hand
// their work to the window as messages.
HWND SetFocus(HWND window) {
  ThreadState& state = thisThread();
  const HWND previous = state.focus;
  if (window != nullptr) {
    auto w = ownWindow(window);
    if (w == nullptr) return nullptr;
    if (window == previous) return previous;
    const HWND top = topLevelOf(window);
    if (top != state.active) {
      SetActiveWindow(top);
      // The activation messages run window procedures, and one of them may have destroyed the
      // target.
      if (!IsWindow(window)) return nullptr;
      if (state.focus == window) return previous;  // activation gave it the focus already
    }
  } else if (previous == nullptr) {
    return nullptr;
  }
  // Read again because activation may have moved the focus: the loss is reported to the window
  // that holds it now, while the return value stays the holder from before the call.
  const HWND old = state.focus;
  // The new focus is in place before the old window hears that it lost the focus: a handler
  // that moves the focus again (a message box) does not re-enter its own kill-focus handling.
  state.focus = window;
  if (old != nullptr) {
    if (auto o = ownWindowQuiet(old)) sendTo(*o, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  }
  // If the kill-focus handler moved the focus elsewhere, that inner call has sent its own
  // messages, and a WM_SETFOCUS from here would be out of date.
  if (window != nullptr && state.focus == window) {
    if (auto w = ownWindowQuiet(window)) sendTo(*w, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  }
  return previous;
}

HWND GetFocus() { return thisThread().focus; }

HWND SetActiveWindow(HWND window) {
  ThreadState& state = thisThread();
  const HWND previous = state.active;
  if (window != nullptr) {
    auto w = ownWindow(window);
    if (w == nullptr) return nullptr;
    window = topLevelOf(window);
  }
  if (window == previous) return previous;
  state.active = window;
  if (previous != nullptr) {
    if (auto p = ownWindowQuiet(previous)) {
      sendTo(*p, WM_NCACTIVATE, FALSE, 0);
      sendTo(*p, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(window));
    }
  }
  if (window != nullptr && state.active == window) {
    if (auto w = ownWindowQuiet(window)) {
      sendTo(*w, WM_NCACTIVATE, TRUE, 0);
      sendTo(*w, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(previous));
    }
  }
  // SetFocus skips the activation step for null, so this call does not come back here.
  if (window == nullptr && state.focus != nullptr) SetFocus(nullptr);
  return previous;
}

HWND GetActiveWindow() { return thisThread().active; }

BOOL SetForegroundWindow(HWND window) {
  if (ownWindow(window) == nullptr) return FALSE;
  SetActiveWindow(window);
  return TRUE;
}

HWND GetForegroundWindow() { return thisThread().active; }

HWND SetCapture(HWND window) {
  ThreadState& state = thisThread();
  const HWND previous = state.capture;
  if (ownWindow(window) == nullptr) return nullptr;
  if (window == previous) return previous;
  state.capture = window;
  if (previous != nullptr) {
    if (auto p = ownWindowQuiet(previous)) sendTo(*p, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
  }
  return previous;
}

BOOL ReleaseCapture() {
  ThreadState& state = thisThread();
  const HWND previous = state.capture;
  if (previous == nullptr) return TRUE;
  // Cleared before the message, so a handler that calls ReleaseCapture again returns at once
  // instead of sending a second WM_CAPTURECHANGED.
  state.capture = nullptr;
  if (auto p = ownWindowQuiet(previous)) sendTo(*p, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return thisThread().capture; }

BOOL SetWindowTextW(HWND window, LPCWSTR text) {
  auto w = ownWindow(window);
  if (w == nullptr) return FALSE;
  return sendTo(*w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0 ? TRUE : FALSE;
}

int GetWindowTextW(HWND window, LPWSTR buffer, int size) {
  // Terminated before the handle is checked, so the caller reads an empty string even when the
  // call returns 0 for a bad handle.
  if (buffer != nullptr && size > 0) buffer[0] = 0;
  auto w = ownWindow(window);
  if (w == nullptr || buffer == nullptr || size <= 0) return 0;
  return static_cast<int>(sendTo(*w, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND window) {
  auto w = ownWindow(window);
  if (w == nullptr) return 0;
  return static_cast<int>(sendTo(*w, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetWindowContextHelpId(HWND window, DWORD id) {
  auto w = ownWindow(window);
  if (w == nullptr) return FALSE;
  w->helpId = id;
  return TRUE;
}

DWORD GetWindowContextHelpId(HWND window) {
  auto w = ownWindow(window);
  return w != nullptr ? w->helpId : 0;
}
