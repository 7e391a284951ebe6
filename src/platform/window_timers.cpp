// Timers on the process clock, and the clean-up of a thread's window state.
#include <algorithm>

#include "platform/kernel.h"
#include "platform/window_internal.h"

namespace platform::detail {

// Serves a thread's timers by polling and clears its window state. SetTimer stores a due time, and
// takeDueTimer builds a WM_TIMER on demand from the earliest timer that has come due, so ticks do
// not pile up in a queue. forgetWindow removes one dying window from the ThreadState during
// finalDestroy, while resetThreadWindowState destroys the thread's windows and then empties its
// timers, input and key state. The timers belong to the calling thread, so they are used without a
// lock; the posted queue is cleared under its mutex.
bool takeDueTimer(ThreadState& state, HWND filter, bool remove, MSG& msg) {
  const ULONGLONG now = GetTickCount64();
  TimerRecord* best = nullptr;
  for (TimerRecord& t : state.timers) {
    if (t.due > now || !passesWindowFilter(filter, t.window)) continue;
    // The earliest due time wins, and equal times go to the lower order number, which is the timer
    // created first.
    if (best == nullptr || t.due < best->due || (t.due == best->due && t.order < best->order)) best = &t;
  }
  if (best == nullptr) return false;
  msg = MSG{best->window, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->procedure), static_cast<DWORD>(now),
            cursorPosition()};
  // The next tick counts from now, not from the old due time, so missed ticks merge. A timer due
  // at 100 with elapse 50, taken at 230, is next due at 280 and gives one message for the ticks at
  // 100, 150 and 200. Without `remove` it stays due and is found again.
  if (remove) best->due = now + best->elapse;
  return true;
}

// Confirms that a timer with this window, id and procedure still exists, so a WM_TIMER whose timer
// was killed or given another procedure in the meantime yields null.
TIMERPROC registeredTimerProc(ThreadState& state, HWND window, UINT_PTR id, TIMERPROC candidate) {
  for (const TimerRecord& t : state.timers) {
    if (t.window == window && t.id == id && t.procedure == candidate) return candidate;
  }
  return nullptr;
}

void forgetWindow(ThreadState& state, HWND window) {
  // Thread timers, whose window is null, are not matched by a real handle and stay.
  state.timers.erase(std::remove_if(state.timers.begin(), state.timers.end(),
                                    [&](const TimerRecord& t) { return t.window == window; }),
                     state.timers.end());
  state.input.erase(std::remove_if(state.input.begin(), state.input.end(),
                                   [&](const MSG& m) { return m.hwnd == window; }),
                    state.input.end());
  if (state.focus == window) state.focus = nullptr;
  if (state.active == window) state.active = nullptr;
  if (state.capture == window) state.capture = nullptr;
  if (state.tracking == window) state.tracking = nullptr;
  if (state.scrollTrack.window == window) state.scrollTrack = ScrollTrack{};
  if (state.lastClick.window == window) state.lastClick = ClickMemory{};
}

}  // namespace platform::detail

using namespace platform;
using namespace platform::detail;

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure) {
  if (window != nullptr && ownWindow(window) == nullptr) return 0;
  ThreadState& state = thisThread();
  // An elapse of 0 becomes USER_TIMER_MINIMUM; left at 0, the timer would be due again on every
  // poll.
  elapse = std::clamp(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  auto existing = std::find_if(state.timers.begin(), state.timers.end(),
                               [&](const TimerRecord& t) { return t.window == window && t.id == id; });
  // Without a window, the caller's id counts only if it names an existing thread timer. With the
  // counter at 4 and no timer 9, asking for 9 creates timer 5 and returns 5; asking for 5
  // afterwards renews that one.
  if (window == nullptr && (existing == state.timers.end() || id == 0)) {
    id = ++state.nextThreadTimerId;
    existing = state.timers.end();
  }
  const ULONGLONG due = GetTickCount64() + elapse;
  if (existing != state.timers.end()) {
    // A renewed timer keeps its order number, and with it its place among timers due at the same
    // time.
    existing->elapse = elapse;
    existing->due = due;
    existing->procedure = procedure;
  } else {
    state.timers.push_back(TimerRecord{window, id, elapse, due, procedure, state.timerOrder++});
  }
  // Zero means failure to the caller, so a window timer with id 0 reports 1 although it stays
  // stored under 0.
  return window == nullptr ? id : (id != 0 ? id : 1);
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  ThreadState& state = thisThread();
  const auto before = state.timers.size();
  state.timers.erase(std::remove_if(state.timers.begin(), state.timers.end(),
                                    [&](const TimerRecord& t) { return t.window == window && t.id == id; }),
                     state.timers.end());
  return state.timers.size() != before ? TRUE : FALSE;
}

namespace platform {

void broadcastSysColorChange() { SendMessageW(HWND_BROADCAST, WM_SYSCOLORCHANGE, 0, 0); }

namespace {
BOOL sendThemeChanged(HWND window, LPARAM) {
  SendMessageW(window, WM_THEMECHANGED, 0, 0);
  return TRUE;
}
}  // namespace

// With a null parent the enumeration covers this thread's top-level windows and all their
// descendants, so child controls get the message too.
void broadcastThemeChanged() { EnumChildWindows(nullptr, sendThemeChanged, 0); }

void resetThreadWindowState() {
  ThreadState& state = thisThread();
  // Windows go first because their handlers still run and may set timers or move the focus; the
  // clearing below then catches that as well. The front is read afresh each round, as one
  // DestroyWindow can remove owned windows too.
  while (!state.topLevel.empty()) {
    const HWND top = state.topLevel.front();
    DestroyWindow(top);
    if (!state.topLevel.empty() && state.topLevel.front() == top) {
      state.topLevel.erase(state.topLevel.begin());  // refused to die: drop it from the list
    }
  }
  removeThreadHooks(state);
  state.timers.clear();
  state.input.clear();
  {
    // Windows share this queue through their own pointer to it, so it is not private to the thread
    // like the rest of the state.
    std::lock_guard<std::mutex> lock(state.queue->mutex);
    state.queue->posted.clear();
  }
  state.quitPosted = false;
  state.focus = state.active = state.capture = state.tracking = nullptr;
  state.lastClick = ClickMemory{};
  std::fill(std::begin(state.keys), std::end(state.keys), BYTE{0});
  std::fill(std::begin(state.asyncKeys), std::end(state.asyncKeys), BYTE{0});
  state.cursor = nullptr;
}

}  // namespace platform
