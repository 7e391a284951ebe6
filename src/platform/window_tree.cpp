// Windows and their tree: the handle table, per-thread state, creation, destruction, the
// relations between windows and the per-window values.
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/kernel.h"
#include "platform/window_internal.h"

namespace platform::detail {

// Keeps the window tree: one process-wide table maps handles to shared Window objects, and each
// thread's state lists its top-level windows. A linked window sits either in its parent's child
// list or in that top-level list, and the front of a list is the top of the stacking order.
// CreateWindowExW enters a window in the table and a list before the first message; DestroyWindow
// sends WM_DESTROY from the top down, then finalDestroy works from the bottom up and erases the
// handles. A handler may destroy the window it serves, so callers hold a shared pointer and test
// IsWindow after sending.
HandleTable<Window>& windowTable() {
  static HandleTable<Window> table(HandleKind::Window);
  return table;
}

// Cached per thread, so the ownership checks make the system call only once in each thread.
DWORD currentThreadId() {
  thread_local const DWORD id = static_cast<DWORD>(syscall(SYS_gettid));
  return id;
}

ThreadState::ThreadState() : threadId(currentThreadId()), queue(std::make_shared<ThreadQueue>()) {}

ThreadState::~ThreadState() {
  // A thread that ends with windows left: their handles die with it, without messages.
  for (UINT_PTR value : windowTable().handles()) {
    auto w = windowTable().find(value);
    if (w != nullptr && w->threadId == threadId) {
      // finalDestroy does not run for these windows, so the class count has to be lowered here.
      countClassWindow(*w->windowClass, -1);
      windowTable().erase(value);
    }
  }
}

// Built on a thread's first use and destroyed when the thread ends, which runs the clean-up above.
ThreadState& thisThread() {
  thread_local ThreadState state;
  return state;
}

std::shared_ptr<Window> anyWindow(HWND handle) { return windowTable().find(handleValue(handle)); }

// The variant for internal walks, where a dead or foreign handle is an ordinary case: it gives
// null and sets no error, unlike ownWindow.
std::shared_ptr<Window> ownWindowQuiet(HWND handle) {
  auto w = windowTable().find(handleValue(handle));
  if (w == nullptr || w->threadId != currentThreadId()) return nullptr;
  return w;
}

// For calls that change or read a window in detail, which only its own thread may do. The error
// tells a dead handle from one that belongs to another thread.
std::shared_ptr<Window> ownWindow(HWND handle) {
  auto w = windowTable().find(handleValue(handle));
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (w->threadId != currentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return w;
}

// Climbs the parent links and ignores owners, so an owned popup is not a descendant of its owner.
// A link that is dead or belongs to another thread ends the climb with false.
bool isDescendantOrSelf(HWND ancestor, HWND window) {
  if (ancestor == nullptr) return false;
  for (HWND h = window; h != nullptr;) {
    if (h == ancestor) return true;
    auto w = ownWindowQuiet(h);
    if (w == nullptr) return false;
    h = w->parent;
  }
  return false;
}

HWND topLevelOf(HWND window) {
  HWND h = window;
  while (true) {
    auto w = anyWindow(h);
    // A dead link anywhere on the way gives null rather than the last live window.
    if (w == nullptr) return nullptr;
    const HWND parent = w->parent;
    if (parent == nullptr) return h;
    h = parent;
  }
}

HWND parentOrOwner(const Window& w) {
  // Read once into a local, so the test and the returned value agree.
  const HWND parent = w.parent;
  return parent != nullptr ? parent : w.owner.load();
}

// The window of a live handle of any thread, for the relation queries; null with
// ERROR_INVALID_WINDOW_HANDLE otherwise.
std::shared_ptr<Window> relatedWindow(HWND handle) {
  auto w = anyWindow(handle);
  if (w == nullptr) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

// The list that holds the window: its parent's children or the thread's top-level windows;
// null when the parent is gone. `holder` keeps the parent alive while the list is used.
std::vector<HWND>* siblingList(ThreadState& state, const Window& w, std::shared_ptr<Window>& holder) {
  if (w.parent == nullptr) return &state.topLevel;
  holder = ownWindowQuiet(w.parent);
  return holder != nullptr ? &holder->children : nullptr;
}

// Takes the window out of its list; returns the list (null when there is none).
std::vector<HWND>* unlink(ThreadState& state, const Window& w, std::shared_ptr<Window>& holder) {
  std::vector<HWND>* list = siblingList(state, w, holder);
  // The list is returned even if the window was not in it; null means just that the parent is
  // gone.
  if (list != nullptr) list->erase(std::remove(list->begin(), list->end(), w.handle), list->end());
  return list;
}

namespace {

void sendDestroy(HWND handle) {
  auto w = ownWindowQuiet(handle);
  if (w == nullptr) return;
  sendTo(*w, WM_DESTROY, 0, 0);
  // Copied after the parent's WM_DESTROY, so children that its handler already destroyed are not
  // visited.
  const std::vector<HWND> children = w->children;
  for (HWND child : children) sendDestroy(child);
}

// WM_NCDESTROY children first, then the window; each handle dies after its message.
void finalDestroy(ThreadState& state, HWND handle) {
  auto w = ownWindowQuiet(handle);
  if (w == nullptr) return;
  // A copy is needed because each child unlinks itself from this very list while the loop runs.
  const std::vector<HWND> children = w->children;
  for (HWND child : children) finalDestroy(state, child);
  // Timers, input, focus and capture let go of the window before its last message.
  forgetWindow(state, handle);
  sendTo(*w, WM_NCDESTROY, 0, 0);
  std::shared_ptr<Window> holder;
  unlink(state, *w, holder);
  w->children.clear();
  countClassWindow(*w->windowClass, -1);
  // Erased last, so the handle is still valid inside WM_NCDESTROY; the local shared pointer keeps
  // the object alive until the return.
  windowTable().erase(handleValue(handle));
}

// Flags the whole subtree, so that a DestroyWindow call made by a handler during destruction
// returns at once instead of starting a second pass.
void markDestroying(HWND handle) {
  auto w = ownWindowQuiet(handle);
  if (w == nullptr) return;
  w->destroying = true;
  for (HWND child : w->children) markDestroying(child);
}

int defaultSize(int value, int fallback) { return value == CW_USEDEFAULT ? fallback : value; }

thread_local WindowCreationHook t_creationHook = nullptr;

}  // namespace

}  // namespace platform::detail

using namespace platform;
using namespace platform::detail;

// The hook is per thread. CreateWindowExW calls it once the window has a handle and a place in its
// list, but before WM_NCCREATE.
void platform::setWindowCreationHook(WindowCreationHook hook) { t_creationHook = hook; }

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  auto windowClass = findClass(className);
  if (windowClass == nullptr) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  ThreadState& state = thisThread();
  std::shared_ptr<Window> parentWindow;
  // HWND_MESSAGE counts as no parent: such a window joins the top-level list, and combined with
  // WS_CHILD it is refused below.
  if (parent != nullptr && parent != HWND_MESSAGE) {
    parentWindow = ownWindow(parent);
    if (parentWindow == nullptr) return nullptr;
  }
  const bool child = (style & WS_CHILD) != 0;
  if (child && parentWindow == nullptr) {
    SetLastError(ERROR_TLW_WITH_WSCHILD);
    return nullptr;
  }

  auto w = std::make_shared<Window>();
  w->threadId = state.threadId;
  w->queue = state.queue;
  w->windowClass = windowClass;
  // Copied from the class, so SetWindowLongPtrW can replace the procedure of one window without
  // touching the others.
  w->procedure = windowClass->procedure;
  // The window stays hidden during its creation messages; the visible bit asked for is acted on at
  // the end through ShowWindow.
  w->style = style & ~WS_VISIBLE;
  w->exStyle = exStyle;
  w->instance = instance;
  w->extra.assign(static_cast<std::size_t>(windowClass->windowExtraBytes), 0);
  if (child) {
    w->parent = parent;
    // For a child the menu argument carries the control id that GetDlgItem looks for.
    w->id = reinterpret_cast<UINT_PTR>(menu);
  } else if (parentWindow != nullptr) {
    // An owner is always a top-level window: if the caller passes a button, the window at the root
    // of that button becomes the owner.
    w->owner = topLevelOf(parent);
  }
  const int left = x == CW_USEDEFAULT ? 0 : x;
  // A default x makes y meaningless, so both become 0.
  const int top = x == CW_USEDEFAULT ? 0 : y;
  // With a default width the height is the default too.
  const int cx = std::max(0, defaultSize(width, child ? 0 : 640));
  // A top-level window asked for with default width and height 100 becomes 640 by 480; the 100 is
  // ignored. A negative height becomes 0.
  const int cy = std::max(0, width == CW_USEDEFAULT ? (child ? 0 : 480) : height);
  w->rect = RECT{left, top, left + cx, top + cy};

  const UINT_PTR value = windowTable().insert(w);
  if (value == 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  const HWND handle = handleFromValue<HWND>(value);
  w->handle = handle;
  countClassWindow(*windowClass, +1);
  // A new child goes below its siblings (creation order is tab order); a new top-level window
  // comes in front of the others, as an owned popup must stand above its owner.
  if (child) {
    parentWindow->children.push_back(handle);
  } else {
    state.topLevel.insert(state.topLevel.begin(), handle);
  }
  if (t_creationHook != nullptr) t_creationHook(handle);

  // Carries the resolved position and size, not CW_USEDEFAULT, but the style as requested,
  // WS_VISIBLE included. The structure is a local, so a handler may use the pointer only while it
  // handles the message.
  CREATESTRUCTW cs{param, instance, menu, parent, cy, cx, top, left, static_cast<LONG>(style), windowName,
                   className, exStyle};
  if (sendTo(*w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) == 0) {
    // Refusing WM_NCCREATE skips WM_DESTROY and goes straight to WM_NCDESTROY, whereas -1 from
    // WM_CREATE below takes the full DestroyWindow path. If the handler already destroyed the
    // window, both calls find no handle and do nothing.
    markDestroying(handle);
    finalDestroy(state, handle);
    return nullptr;
  }
  if (sendTo(*w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(handle);
    return nullptr;
  }
  if (!IsWindow(handle)) return nullptr;  // destroyed by its own creation messages
  const RECT client = clientRectOf(*w);
  sendTo(*w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<DWORD>(client.right), static_cast<DWORD>(client.bottom)));
  if (!IsWindow(handle)) return nullptr;
  POINT origin{0, 0};
  if (child) {
    const RECT insets = frameInsets(w->style, w->exStyle);
    // A child reports its client corner relative to its parent: placed at 10,20 with insets of 2,
    // it sends 12,22. A top-level window reports the origin that clientOrigin computes.
    origin = POINT{w->rect.left + insets.left, w->rect.top + insets.top};
  } else {
    origin = clientOrigin(*w);
  }
  // The WORD casts keep the low 16 bits of negative positions: -5 travels as 0xFFFB and reads back
  // as -5 when taken as a signed 16-bit value.
  sendTo(*w, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
  if (!IsWindow(handle)) return nullptr;
  if (style & WS_VISIBLE) ShowWindow(handle, SW_SHOW);
  return IsWindow(handle) ? handle : nullptr;
}

BOOL DestroyWindow(HWND handle) {
  auto w = ownWindow(handle);
  if (w == nullptr) return FALSE;
  // Reached when a handler destroys a window whose destruction is already under way.
  if (w->destroying) return TRUE;
  ThreadState& state = thisThread();
  // Owned windows go first, each completely.
  const std::vector<HWND> tops = state.topLevel;
  for (HWND top : tops) {
    auto t = ownWindowQuiet(top);
    // Windows owned by these go the same way through the nested call. The list was copied because
    // each call shortens the real one.
    if (t != nullptr && t->owner == handle && !t->destroying) DestroyWindow(top);
  }
  // Handlers of the owned windows may have destroyed this one in the meantime.
  if (!IsWindow(handle)) return TRUE;
  markDestroying(handle);
  if (w->style & WS_VISIBLE) {
    // Hidden before the messages go out. The uncovered area is then added to the parent's update
    // region; the child's rect is already in the parent's client coordinates and needs no
    // conversion.
    w->style &= ~WS_VISIBLE;
    if (w->parent != nullptr) {
      if (auto p = ownWindowQuiet(w->parent)) {
        RECT r = w->rect;
        p->update.add(intersection(r, clientRectOf(*p)));
        p->erase = true;
      }
    }
  }
  sendDestroy(handle);
  finalDestroy(state, handle);
  return TRUE;
}

BOOL IsWindow(HWND handle) { return windowTable().contains(handleValue(handle)) ? TRUE : FALSE; }

BOOL IsChild(HWND parent, HWND window) {
  auto w = ownWindowQuiet(window);
  // A window is not its own child, whereas isDescendantOrSelf would accept that case.
  if (w == nullptr || parent == nullptr || parent == window) return FALSE;
  return isDescendantOrSelf(parent, window) ? TRUE : FALSE;
}

HWND GetParent(HWND window) {
  auto w = relatedWindow(window);
  return w != nullptr ? parentOrOwner(*w) : nullptr;
}

HWND SetParent(HWND childHandle, HWND newParent) {
  auto w = ownWindow(childHandle);
  if (w == nullptr) return nullptr;
  std::shared_ptr<Window> target;
  if (newParent != nullptr) {
    target = ownWindow(newParent);
    if (target == nullptr) return nullptr;
    if (isDescendantOrSelf(childHandle, newParent)) {  // a window cannot go below itself
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
  }
  ThreadState& state = thisThread();
  const HWND previous = w->parent;
  // Measured before the window is unlinked and its parent changed, since the screen position
  // depends on the old parent.
  const POINT screen = clientOrigin(*w);
  const RECT insets = frameInsets(w->style, w->exStyle);
  const LONG width = w->rect.right - w->rect.left;
  const LONG height = w->rect.bottom - w->rect.top;
  std::shared_ptr<Window> holder;
  unlink(state, *w, holder);
  // The window keeps its place on the screen.
  POINT topLeft{screen.x - insets.left, screen.y - insets.top};
  if (target != nullptr) {
    const POINT origin = clientOrigin(*target);
    // With the client origin at screen x 300 and an inset of 4, the outer left edge is 296; under
    // a parent whose client area starts at 200 it becomes 96.
    topLeft.x -= origin.x;
    topLeft.y -= origin.y;
    w->parent = newParent;
    w->style |= WS_CHILD;
    w->style &= ~WS_POPUP;
    // Goes to the front, above its new siblings, whereas CreateWindowExW appends a new child at
    // the back.
    target->children.insert(target->children.begin(), childHandle);
  } else {
    w->parent = nullptr;
    state.topLevel.insert(state.topLevel.begin(), childHandle);
  }
  w->rect = RECT{topLeft.x, topLeft.y, topLeft.x + width, topLeft.y + height};
  // Null is also the correct answer for a window that was top-level before, so null alone does not
  // prove failure.
  return previous;
}

HWND GetWindow(HWND window, UINT command) {
  if (command == GW_OWNER) {
    auto w = relatedWindow(window);
    return w != nullptr ? w->owner.load() : nullptr;
  }
  // The owner query above accepts windows of any thread; the other commands walk child lists and
  // so need a window of the calling thread.
  auto w = ownWindow(window);
  if (w == nullptr) return nullptr;
  ThreadState& state = thisThread();
  if (command == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  std::shared_ptr<Window> holder;
  const std::vector<HWND>* siblings = siblingList(state, *w, holder);
  if (siblings == nullptr || siblings->empty()) return nullptr;
  const std::vector<HWND>& list = *siblings;
  const auto at = std::find(list.begin(), list.end(), window);
  switch (command) {
    case GW_HWNDFIRST: return list.front();
    case GW_HWNDLAST: return list.back();
    // Being last in the list gives null without an error, as does being first for GW_HWNDPREV.
    case GW_HWNDNEXT: return at == list.end() || at + 1 == list.end() ? nullptr : *(at + 1);
    case GW_HWNDPREV: return at == list.begin() || at == list.end() ? nullptr : *(at - 1);
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

HWND GetAncestor(HWND window, UINT flags) {
  auto w = relatedWindow(window);
  if (w == nullptr) return nullptr;
  switch (flags) {
    // The true parent only; unlike GetParent, this does not fall back to the owner.
    case GA_PARENT: return w->parent;
    case GA_ROOT: return topLevelOf(window);
    case GA_ROOTOWNER: {
      HWND h = topLevelOf(window);
      // Alternates between climbing to the root and stepping to its owner: a button in a dialog
      // owned by a main window leads to the dialog, then to the main window. If an owner is gone,
      // topLevelOf gives null, which ends the loop and is the result.
      while (auto t = anyWindow(h)) {
        const HWND owner = t->owner;
        if (owner == nullptr) break;
        h = topLevelOf(owner);
      }
      return h;
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

HWND GetTopWindow(HWND window) {
  if (window == nullptr) {
    ThreadState& state = thisThread();
    return state.topLevel.empty() ? nullptr : state.topLevel.front();
  }
  return GetWindow(window, GW_CHILD);
}

namespace {
// Visits each child before its descendants. False means the callback asked to stop and ends all
// levels; a parent that has vanished gives true, so the walk goes on with its siblings.
bool enumerate(HWND parent, WNDENUMPROC callback, LPARAM param) {
  auto w = ownWindowQuiet(parent);
  if (w == nullptr) return true;
  const std::vector<HWND> children = w->children;
  for (HWND child : children) {
    // The list is a copy, and an earlier callback may have destroyed windows that are still in it.
    if (!IsWindow(child)) continue;
    if (!callback(child, param)) return false;
    if (!enumerate(child, callback, param)) return false;
  }
  return true;
}
}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM param) {
  if (callback == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (parent == nullptr) {
    // A null parent stands for the calling thread's top-level windows, which are visited with all
    // their descendants.
    const std::vector<HWND> tops = thisThread().topLevel;
    for (HWND top : tops) {
      if (!IsWindow(top)) continue;
      if (!callback(top, param) || !enumerate(top, callback, param)) return FALSE;
    }
    return TRUE;
  }
  if (ownWindow(parent) == nullptr) return FALSE;
  return enumerate(parent, callback, param) ? TRUE : FALSE;
}

HWND GetDlgItem(HWND dialog, int id) {
  auto w = ownWindow(dialog);
  if (w == nullptr) return nullptr;
  for (HWND child : w->children) {
    auto c = ownWindowQuiet(child);
    // Searches direct children only and takes the first match in list order. The stored id is
    // narrowed to int, so one given as -1 is found by -1.
    if (c != nullptr && static_cast<int>(c->id) == id) return child;
  }
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

int GetDlgCtrlID(HWND window) {
  auto w = ownWindow(window);
  if (w == nullptr || w->parent == nullptr) return 0;
  return static_cast<int>(w->id);
}

DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId) {
  const DWORD thread = windowTable().read<DWORD>(handleValue(window), [](const Window& w) { return w.threadId; });
  // Zero can stand for a dead handle because no thread id is 0.
  if (thread == 0) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (processId != nullptr) *processId = GetCurrentProcessId();
  return thread;
}

namespace {

bool extraOffset(const Window& w, int index, std::size_t& offset) {
  // With 16 extra bytes and an 8-byte LONG_PTR, index 8 fits exactly (8 + 8 = 16) and index 9 is
  // refused. Unaligned indexes such as 4 pass, which is why callers copy with memcpy.
  if (index < 0 || static_cast<std::size_t>(index) + sizeof(LONG_PTR) > w.extra.size()) return false;
  offset = static_cast<std::size_t>(index);
  return true;
}

LONG_PTR setStyle(Window& w, int index, DWORD value) {
  const DWORD old = index == GWL_STYLE ? w.style : w.exStyle;
  STYLESTRUCT change{old, value};
  // Sign-extended, so a handler that casts it back gets the same negative index.
  const WPARAM which = static_cast<WPARAM>(static_cast<LONG_PTR>(index));
  // The handler may edit styleNew through the pointer; what it leaves there is what gets stored.
  sendTo(w, WM_STYLECHANGING, which, reinterpret_cast<LPARAM>(&change));
  if (!IsWindow(w.handle)) return old;
  if (index == GWL_STYLE) {
    // Visibility is changed by ShowWindow, not by writing the style.
    w.style = (change.styleNew & ~WS_VISIBLE) | (w.style & WS_VISIBLE);
  } else {
    w.exStyle = change.styleNew;
  }
  sendTo(w, WM_STYLECHANGED, which, reinterpret_cast<LPARAM>(&change));
  return old;
}

}  // namespace

LONG_PTR GetWindowLongPtrW(HWND window, int index) {
  auto w = ownWindow(window);
  if (w == nullptr) return 0;
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->procedure);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(parentOrOwner(*w));
    case GWLP_ID: return static_cast<LONG_PTR>(w->id);
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_USERDATA: return w->userData;
    default: break;
  }
  std::size_t offset;
  if (!extraOffset(*w, index, offset)) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  LONG_PTR value;
  std::memcpy(&value, w->extra.data() + offset, sizeof value);
  return value;
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
  auto w = ownWindow(window);
  if (w == nullptr) return 0;
  LONG_PTR previous = 0;
  switch (index) {
    case GWLP_WNDPROC:
      // A null procedure is refused, since the next message would have nothing to call.
      if (value == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      previous = reinterpret_cast<LONG_PTR>(w->procedure);
      w->procedure = reinterpret_cast<WNDPROC>(value);
      // The old procedure is handed back so that the replacement can pass messages on to it.
      return previous;
    case GWLP_HINSTANCE:
      previous = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return previous;
    case GWLP_ID:
      previous = static_cast<LONG_PTR>(w->id);
      w->id = static_cast<UINT_PTR>(value);
      return previous;
    case GWLP_USERDATA:
      previous = w->userData;
      w->userData = value;
      return previous;
    case GWL_STYLE:
    case GWL_EXSTYLE:
      return setStyle(*w, index, static_cast<DWORD>(value));
    case GWLP_HWNDPARENT:
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    default: break;
  }
  std::size_t offset;
  if (!extraOffset(*w, index, offset)) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  // The old bytes are read before they are overwritten, as they are the return value.
  std::memcpy(&previous, w->extra.data() + offset, sizeof previous);
  std::memcpy(w->extra.data() + offset, &value, sizeof value);
  return previous;
}

// The result is narrowed to LONG, so pointer values need GetWindowLongPtrW.
LONG GetWindowLongW(HWND window, int index) { return static_cast<LONG>(GetWindowLongPtrW(window, index)); }

LONG SetWindowLongW(HWND window, int index, LONG value) {
  return static_cast<LONG>(SetWindowLongPtrW(window, index, value));
}

namespace platform {

// Counts the windows of all threads, because they share one table.
std::size_t liveWindowCount() { return windowTable().size(); }

}  // namespace platform
