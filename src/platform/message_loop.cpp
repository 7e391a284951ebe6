// Sent and posted messages, the message pump and message hooks.
#include <algorithm>
#include <atomic>
#include <chrono>

#include "platform/kernel.h"
#include "platform/window_internal.h"

namespace platform::detail {

namespace {

// Not owned: whoever sets an observer keeps it alive while messages can still flow. The release
// store in `setMessageObserver` pairs with the acquire load in `notifyObserver`, so a thread that
// sees the pointer also sees the object it points to fully built.
std::atomic<MessageObserver*> observer{nullptr};

struct HookRecord {
  HOOKPROC procedure = nullptr;
  // The installing thread, which is the only one that `UnhookWindowsHookEx` lets remove the hook.
  DWORD threadId = 0;
};

HandleTable<HookRecord>& hookTable() {
  static HandleTable<HookRecord> table(HandleKind::Hook);
  return table;
}

// Two zeros mean no filter; otherwise both ends belong to the range, so 0x0100 to 0x0109 lets
// WM_KEYDOWN and WM_UNICHAR through.
bool inRange(UINT message, UINT filterMin, UINT filterMax) {
  if (filterMin == 0 && filterMax == 0) return true;
  return message >= filterMin && message <= filterMax;
}

// Takes the first message of `queue` that passes the filters; messages of dead windows go.
bool takeFrom(std::deque<MSG>& queue, HWND filter, UINT filterMin, UINT filterMax, bool remove, MSG& out) {
  // The loop header does not advance `it`, because `erase` already gives the next element and a
  // step there would skip one.
  for (auto it = queue.begin(); it != queue.end();) {
    // Messages of dead windows are erased even on a peek that removes nothing. Thread messages
    // have a null `hwnd` and must not be tested with `IsWindow`.
    if (it->hwnd != nullptr && !IsWindow(it->hwnd)) {
      it = queue.erase(it);
      continue;
    }
    if (passesWindowFilter(filter, it->hwnd) && inRange(it->message, filterMin, filterMax)) {
      out = *it;
      if (remove) queue.erase(it);
      return true;
    }
    ++it;
  }
  return false;
}

// The hooks of the calling thread, called last-installed first; each may call CallNextHookEx.
struct HookCall {
  std::vector<HHOOK> chain;
  // Position in `chain` of the hook now running; `CallNextHookEx` goes on from the one after it.
  std::size_t index;
};
// A stack, because a hook procedure may itself retrieve messages and so start another hook call
// before its own has returned; the top entry belongs to the innermost call.
thread_local std::vector<HookCall> hookCalls;

// Runs a single hook, the first from `index` on that still exists, and returns its result. With a
// chain of C, B, A, index 0 runs C; B runs only if C calls `CallNextHookEx`, which enters here
// with index 1. The chain is passed by value so that hooks added or removed meanwhile do not shift
// the positions.
LRESULT callHookFrom(std::vector<HHOOK> chain, std::size_t index, int code, WPARAM wParam, LPARAM lParam) {
  for (; index < chain.size(); ++index) {
    auto hook = hookTable().find(handleValue(chain[index]));
    if (hook == nullptr) continue;  // removed meanwhile
    hookCalls.push_back(HookCall{chain, index});
    const LRESULT result = hook->procedure(code, wParam, lParam);
    hookCalls.pop_back();
    return result;
  }
  return 0;
}

// Tries the sources in a fixed order: posted messages, input, quit, paint, timers. A later source
// is asked only when the earlier ones hold nothing that passes the filters, so a quit does not
// overtake matching posted messages.
bool retrieve(ThreadState& state, MSG& out, HWND filter, UINT filterMin, UINT filterMax, bool remove) {
  bool found;
  {
    // Other threads push into `posted`, hence the lock. It ends with this block because a hook
    // called further down may post to this same queue, and locking the mutex twice on one thread
    // would deadlock.
    std::lock_guard<std::mutex> lock(state.queue->mutex);
    found = takeFrom(state.queue->posted, filter, filterMin, filterMax, remove, out);
  }
  if (!found && takeFrom(state.input, filter, filterMin, filterMax, remove, out)) {
    found = true;
    if (remove) noteInputRetrieved(state, out);
  }
  // The quit is a flag, not a queue entry. It heeds the message range but not the window filter,
  // and a peek without removal leaves it set for the next call.
  if (!found && state.quitPosted && inRange(WM_QUIT, filterMin, filterMax)) {
    out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(state.quitCode), 0, GetTickCount(), cursorPosition()};
    if (remove) state.quitPosted = false;
    found = true;
  }
  // The paint message is made up on demand. Even with `remove` nothing here marks the window as
  // painted, so it is reported again for as long as `findWindowNeedingPaint` names it.
  if (!found && inRange(WM_PAINT, filterMin, filterMax)) {
    const HWND paint = findWindowNeedingPaint(state, filter);
    if (paint != nullptr) {
      out = MSG{paint, WM_PAINT, 0, 0, GetTickCount(), cursorPosition()};
      found = true;
    }
  }
  if (!found && inRange(WM_TIMER, filterMin, filterMax)) found = takeDueTimer(state, filter, remove, out);
  if (!found) return false;
  state.messageTime = static_cast<LONG>(out.time);
  // x goes in the low word and y in the high word: the point (5, 2) is stored as 0x00020005.
  state.messagePos = static_cast<DWORD>(MAKELONG(static_cast<WORD>(out.pt.x), static_cast<WORD>(out.pt.y)));
  if (!state.hooks.empty()) {
    // The hooks get the address of `out`, so they can change the message before the caller sees
    // it.
    callHookFrom(state.hooks, 0, HC_ACTION, remove ? PM_REMOVE : PM_NOREMOVE, reinterpret_cast<LPARAM>(&out));
  }
  return true;
}

// Accepts null for no window filter, -1 for thread messages only, or a window that `ownWindow`
// finds.
bool validFilter(HWND filter) {
  return filter == nullptr || filter == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)) ||
         ownWindow(filter) != nullptr;
}

}  // namespace

// A real window as filter also lets the messages of its descendants through, but not thread
// messages, whose window is null; those pass with a null filter or with -1.
bool passesWindowFilter(HWND filter, HWND window) {
  if (filter == nullptr) return true;
  if (filter == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1))) return window == nullptr;
  return window != nullptr && isDescendantOrSelf(filter, window);
}

void notifyObserver(MessageObserver::Kind kind, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The pointer is loaded once, so clearing the observer between the test and the call cannot lead
  // to a call through null.
  if (MessageObserver* o = observer.load(std::memory_order_acquire)) o->onMessage(kind, window, message, wParam, lParam);
}

LRESULT callProcedure(Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC procedure = window.procedure;
  return procedure != nullptr ? procedure(window.handle, message, wParam, lParam) : 0;
}

// The observer is told before the procedure runs, so messages sent from inside the procedure are
// reported after the one that caused them.
LRESULT sendTo(Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
  notifyObserver(MessageObserver::Kind::Sent, window.handle, message, wParam, lParam);
  return callProcedure(window, message, wParam, lParam);
}

// The handles leave the table as well as the list, so a chain copied earlier finds nothing under
// them and skips them.
void removeThreadHooks(ThreadState& state) {
  for (HHOOK hook : state.hooks) hookTable().erase(handleValue(hook));
  state.hooks.clear();
}

}  // namespace platform::detail

using namespace platform;
using namespace platform::detail;

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == HWND_BROADCAST) {
    // A copy, because a procedure called in the loop may create or destroy windows and change the
    // list. Windows that have gone by their turn are skipped.
    const std::vector<HWND> tops = thisThread().topLevel;
    for (HWND top : tops) {
      if (auto w = ownWindowQuiet(top)) sendTo(*w, message, wParam, lParam);
    }
    return 1;
  }
  auto w = ownWindow(window);
  if (w == nullptr) return 0;
  return sendTo(*w, message, wParam, lParam);
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<ThreadQueue> queue;
  if (window == nullptr) {
    queue = thisThread().queue;
  } else if (window == HWND_BROADCAST) {
    const std::vector<HWND> tops = thisThread().topLevel;
    for (HWND top : tops) PostMessageW(top, message, wParam, lParam);
    return TRUE;
  } else {
    // Looks in the table of all windows, not only those of this thread, since posting may cross
    // threads. The shared pointer keeps the queue alive even if the window goes before the push.
    queue = windowTable().read<std::shared_ptr<ThreadQueue>>(handleValue(window),
                                                             [](const Window& w) { return w.queue; });
    if (queue == nullptr) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
  }
  const MSG msg{window, message, wParam, lParam, GetTickCount(), cursorPosition()};
  {
    std::lock_guard<std::mutex> lock(queue->mutex);
    queue->posted.push_back(msg);
  }
  // Wakes a `GetMessageW` that waits on this queue; the mutex is already free, so the woken thread
  // can take it at once.
  queue->wake.notify_one();
  notifyObserver(MessageObserver::Kind::Posted, window, message, wParam, lParam);
  return TRUE;
}

// Posts nothing: `retrieve` makes the WM_QUIT from the flag once no matching posted or input
// message is left. A second call before that replaces the exit code.
void PostQuitMessage(int exitCode) {
  ThreadState& state = thisThread();
  state.quitPosted = true;
  state.quitCode = exitCode;
}

// Gives -1 for a null `msg` or a bad filter, which also counts as true in a plain `while` test; 0
// is kept for WM_QUIT.
BOOL GetMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax) {
  if (msg == nullptr || !validFilter(window)) return -1;
  ThreadState& state = thisThread();
  while (!retrieve(state, *msg, window, filterMin, filterMax, true)) {
    std::unique_lock<std::mutex> lock(state.queue->mutex);
    // Tested again under the lock, because a message may have arrived since `retrieve` looked. The
    // wait is capped at 10 ms so that due timers and windows needing paint, which do not come
    // through `posted`, are found by the next round.
    if (state.queue->posted.empty()) state.queue->wake.wait_for(lock, std::chrono::milliseconds(10));
  }
  // Reads the message after the hooks have run, so a hook that changed it also decides this
  // result.
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

// Does not wait, and answers TRUE for a WM_QUIT, so a loop built on it has to test for that
// message itself.
BOOL PeekMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (msg == nullptr || !validFilter(window)) return FALSE;
  return retrieve(thisThread(), *msg, window, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

namespace {

// The character a key gives on a US keyboard with the given shift and control state; 0 for none.
WCHAR characterOf(UINT key, bool shift, bool control, LPARAM lParam) {
  // The key carries its character in the high word of `lParam`; shift and control play no part.
  if (key == VK_PACKET) return static_cast<WCHAR>(HIWORD(static_cast<DWORD_PTR>(lParam)));
  // Control gives the control codes: C is 67 - 65 + 1 = 3. Without shift, adding 32 gives the
  // small letter, so 65 becomes 97. Caps lock is not looked at.
  if (key >= 'A' && key <= 'Z') {
    if (control) return static_cast<WCHAR>(key - 'A' + 1);
    return static_cast<WCHAR>(shift ? key : key + 32);
  }
  // Control with anything but a letter gives no character, and that includes Return, Tab and the
  // digits.
  if (control) return 0;
  if (key >= '0' && key <= '9') {
    // Indexed by the digit, so the string starts with the sign above 0: shift with 2 reads index
    // 2, '@'.
    static const char16_t kShifted[] = u")!@#$%^&*(";
    return shift ? kShifted[key - '0'] : static_cast<WCHAR>(key);
  }
  switch (key) {
    case VK_SPACE: return u' ';
    case VK_RETURN: return u'\r';
    case VK_BACK: return 8;
    case VK_TAB: return u'\t';
    case VK_ESCAPE: return 0x1B;
    case VK_OEM_1: return shift ? u':' : u';';
    case VK_OEM_PLUS: return shift ? u'+' : u'=';
    case VK_OEM_COMMA: return shift ? u'<' : u',';
    case VK_OEM_MINUS: return shift ? u'_' : u'-';
    case VK_OEM_PERIOD: return shift ? u'>' : u'.';
    case VK_OEM_2: return shift ? u'?' : u'/';
    default: return 0;
  }
}

}  // namespace

BOOL TranslateMessage(const MSG* msg) {
  if (msg == nullptr || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  ThreadState& state = thisThread();
  // The high bit of a key's state byte means that it is down; the low bits are masked off.
  const bool shift = (state.keys[VK_SHIFT] & 0x80) != 0;
  const bool control = (state.keys[VK_CONTROL] & 0x80) != 0;
  const WCHAR ch = characterOf(static_cast<UINT>(msg->wParam), shift, control, msg->lParam);
  if (ch == 0) return FALSE;
  const UINT charMessage = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  // The character goes to the end of the posted queue, so it arrives after messages already posted
  // there, not straight after its key press.
  PostMessageW(msg->hwnd, charMessage, ch, msg->lParam);
  return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
  if (msg == nullptr || msg->hwnd == nullptr) return 0;
  auto w = ownWindow(msg->hwnd);
  if (w == nullptr) return 0;
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    // Only a procedure that SetTimer registered for this timer is called.
    ThreadState& state = thisThread();
    TIMERPROC procedure = registeredTimerProc(state, msg->hwnd, msg->wParam, reinterpret_cast<TIMERPROC>(msg->lParam));
    // A timer with a registered procedure ends here, without the window procedure or the observer.
    // If none is registered, the message goes on to the window procedure like any other.
    if (procedure != nullptr) {
      procedure(msg->hwnd, WM_TIMER, msg->wParam, static_cast<DWORD>(msg->time));
      return 0;
    }
  }
  notifyObserver(MessageObserver::Kind::Dispatched, msg->hwnd, msg->message, msg->wParam, msg->lParam);
  return callProcedure(*w, msg->message, msg->wParam, msg->lParam);
}

LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return procedure != nullptr ? procedure(window, message, wParam, lParam) : 0;
}

LONG GetMessageTime() { return thisThread().messageTime; }

DWORD GetMessagePos() { return thisThread().messagePos; }

HHOOK SetWindowsHookExW(int hookType, HOOKPROC procedure, HINSTANCE, DWORD threadId) {
  // This is the one hook type that has a caller here: `retrieve` runs the chain for each message
  // it finds.
  if (hookType != WH_GETMESSAGE) {
    SetLastError(ERROR_INVALID_HOOK_FILTER);
    return nullptr;
  }
  if (procedure == nullptr) {
    SetLastError(ERROR_INVALID_FILTER_PROC);
    return nullptr;
  }
  ThreadState& state = thisThread();
  // Zero is taken as the calling thread; a hook cannot be put on another thread, since its list
  // belongs to that thread.
  if (threadId != 0 && threadId != state.threadId) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  auto record = std::make_shared<HookRecord>();
  record->procedure = procedure;
  record->threadId = state.threadId;
  const UINT_PTR value = hookTable().insert(record);
  if (value == 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  const HHOOK hook = handleFromValue<HHOOK>(value);
  // Inserted at the front because the chain is run from index 0, which makes the newest hook the
  // first.
  state.hooks.insert(state.hooks.begin(), hook);
  return hook;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  auto record = hookTable().find(handleValue(hook));
  if (record == nullptr) {
    SetLastError(ERROR_INVALID_HOOK_HANDLE);
    return FALSE;
  }
  ThreadState& state = thisThread();
  // The list to be cleaned below is the caller's own, so a hook of another thread is refused
  // before anything changes.
  if (record->threadId != state.threadId) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // A hook may remove itself or another while a chain runs: the running copy still holds the
  // handle, but the table no longer finds it, and `callHookFrom` moves on.
  hookTable().erase(handleValue(hook));
  state.hooks.erase(std::remove(state.hooks.begin(), state.hooks.end(), hook), state.hooks.end());
  return TRUE;
}

// The handle argument is ignored; the place in the chain comes from the top of `hookCalls`.
// Outside a hook procedure, or after the last hook, the result is 0.
LRESULT CallNextHookEx(HHOOK, int code, WPARAM wParam, LPARAM lParam) {
  if (hookCalls.empty()) return 0;
  // A copy, because `callHookFrom` pushes onto `hookCalls`, which may move its elements.
  const HookCall current = hookCalls.back();
  return callHookFrom(current.chain, current.index + 1, code, wParam, lParam);
}

namespace platform {

// Null turns the reports off. A call already under way on another thread may still reach the old
// observer after this returns.
void setMessageObserver(MessageObserver* o) { observer.store(o, std::memory_order_release); }

}  // namespace platform
