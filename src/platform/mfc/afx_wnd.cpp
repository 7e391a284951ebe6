// CWnd: the handle map, attaching and subclassing, creation and AfxWndProc.
#include <mutex>
#include <vector>

#include "platform/mfc/afx_gdi.h"
#include "platform/mfc/afx_menu.h"
#include "platform/mfc/afx_state.h"

namespace platform::mfc {

namespace {

// Keeps a per-thread map from window handles to the CWnd objects attached to them, plus borrowed
// temporary objects for handles that have none. CreateEx leaves the object in `creating`, and the
// creation hook picks it up, attaches it and installs AfxWndProc; SubclassWindow does the same for
// a window that already exists. AfxWndProc then looks up the object for each message and hands it
// to WindowProc, or to DefWindowProcW when nothing is attached. Temporaries are swept when the
// outermost message has returned.
constexpr char16_t kAfxWndClass[] = u"AfxWnd";

// Clears `creating` before attaching, so a window made while this one is being set up is not tied
// to the same object.
void creationHook(HWND window) {
  ThreadState& t = threadState();
  CWnd* object = t.creating;
  if (object == nullptr) return;
  t.creating = nullptr;
  object->attachCreated(window);
}

// A temporary object gives up its (borrowed) handle before it is deleted.
void releaseHandle(CWnd& window) { window.m_hWnd = nullptr; }
void releaseHandle(CDC& dc) { dc.Detach(); }
void releaseHandle(CGdiObject& object) { object.Detach(); }
void releaseHandle(CMenu& menu) { menu.Detach(); }

void registerAfxWndClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = kAfxWndClass;
    RegisterClassExW(&wc);
  });
}

template <typename Map, typename Dead>
void sweepMap(Map& map, Dead dead) {
  // erase() returns the next iterator, so only kept entries advance by hand.
  for (auto it = map.begin(); it != map.end();) {
    if (dead(it->first)) {
      releaseHandle(*it->second);
      it = map.erase(it);
    } else {
      ++it;
    }
  }
}

std::size_t temporaryCount(const ThreadState& t) {
  return t.temporaryWindows.size() + t.temporaryDCs.size() + t.temporaryObjects.size() + t.temporaryMenus.size();
}

}  // namespace

ThreadState::ThreadState() { setWindowCreationHook(creationHook); }

ThreadState::~ThreadState() {
  // Temporary objects only borrowed their handles.
  for (auto& [key, dc] : temporaryDCs) dc->Detach();
  for (auto& [key, object] : temporaryObjects) object->Detach();
  for (auto& [key, menu] : temporaryMenus) menu->Detach();
  // With a null handle ~CWnd returns at once, so it neither destroys the window nor looks into
  // this state while it is going away.
  for (auto& [key, window] : temporaryWindows) window->m_hWnd = nullptr;
}

ThreadState& threadState() {
  thread_local ThreadState state;
  return state;
}

void sweepTemporaries(ThreadState& t, bool force) {
  const std::size_t count = temporaryCount(t);
  // The limit grows with what survived the last sweep, which keeps the cost per message low: with
  // 0 left the next sweep runs at 64 objects, with 100 left at 264.
  if (!force && count < 2 * t.temporariesAtLastSweep + 64) return;
  sweepMap(t.temporaryWindows, [](const std::pair<HWND, const void*>& key) { return !::IsWindow(key.first); });
  sweepMap(t.temporaryDCs, [](HDC dc) { return GetObjectType(dc) == 0; });
  sweepMap(t.temporaryObjects, [](const std::pair<HGDIOBJ, const void*>& key) { return GetObjectType(key.first) == 0; });
  sweepMap(t.temporaryMenus, [](HMENU menu) { return ::IsMenu(menu) == FALSE; });
  t.temporariesAtLastSweep = temporaryCount(t);
}

}  // namespace platform::mfc

using platform::mfc::threadState;

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

CWnd::~CWnd() {
  // Pseudo-handles (wndTop ...) are never in the map.
  if (m_hWnd == nullptr || platform::handleKindOf(platform::handleValue(m_hWnd)) != static_cast<unsigned>(platform::HandleKind::Window)) {
    return;
  }
  // A temporary object is not in the permanent map, so deleting it leaves the window alone.
  if (FromHandlePermanent(m_hWnd) == this) {
    // Messages sent during this call reach CWnd's own virtual functions, because the derived part
    // of the object is already gone.
    if (::IsWindow(m_hWnd)) {
      ::DestroyWindow(m_hWnd);
    }
    // Still set if destruction did not detach the object, for example when its messages were not
    // routed here; the map must not keep a dead pointer.
    if (m_hWnd != nullptr) Detach();
  }
}

CWnd* CWnd::FromHandlePermanent(HWND window) {
  if (window == nullptr) return nullptr;
  auto& map = threadState().permanent;
  auto it = map.find(window);
  return it != map.end() ? it->second : nullptr;
}

CWnd* CWnd::FromHandle(HWND window) {
  if (window == nullptr) return nullptr;
  if (CWnd* permanent = FromHandlePermanent(window)) return permanent;
  // The address of this variable is the type key, so one window can have a plain CWnd temporary
  // beside those of derived types.
  static const char key = 0;
  return afxTemporaryWindow(window, &key, [] { return new CWnd; });
}

CWnd* afxTemporaryWindow(HWND window, const void* typeKey, CWnd* (*make)()) {
  if (window == nullptr) return nullptr;
  auto& t = threadState();
  auto& slot = t.temporaryWindows[{window, typeKey}];
  if (slot == nullptr) {
    slot.reset(make());
    // Set directly and not through Attach, so FromHandlePermanent does not find the temporary.
    slot->m_hWnd = window;
  }
  return slot.get();
}

// One object per window and one window per object within a thread. The window procedure is left as
// it is.
BOOL CWnd::Attach(HWND window) {
  if (window == nullptr || m_hWnd != nullptr || !::IsWindow(window) || FromHandlePermanent(window) != nullptr) return FALSE;
  threadState().permanent[window] = this;
  m_hWnd = window;
  return TRUE;
}

HWND CWnd::Detach() {
  const HWND window = m_hWnd;
  if (window != nullptr) {
    auto& map = threadState().permanent;
    auto it = map.find(window);
    // Another object may own the entry for this handle, so only an entry for this object is
    // removed.
    if (it != map.end() && it->second == this) map.erase(it);
  }
  m_hWnd = nullptr;
  return window;
}

BOOL CWnd::SubclassWindow(HWND window) {
  if (!Attach(window)) return FALSE;
  PreSubclassWindow();
  const auto previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
  // Storing AfxWndProc as the replaced procedure would make default handling call back into
  // itself.
  if (previous != &AfxWndProc) m_pfnSuper = previous;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  if (parent == nullptr) return FALSE;
  const HWND control = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
  return control != nullptr && SubclassWindow(control) ? TRUE : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  if (m_hWnd == nullptr) return nullptr;
  // Must come before Detach, which clears m_hWnd.
  if (m_pfnSuper != nullptr) SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  return Detach();
}

void CWnd::attachCreated(HWND window) {
  if (!Attach(window)) return;
  PreSubclassWindow();
  const auto previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
  if (previous != &AfxWndProc) m_pfnSuper = previous;
}

void CWnd::PreSubclassWindow() {}

void CWnd::PostNcDestroy() {}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int cx, int cy,
                    HWND parent, HMENU idOrMenu, LPVOID param) {
  if (m_hWnd != nullptr) return FALSE;
  if (className == nullptr) {
    platform::mfc::registerAfxWndClass();
    className = platform::mfc::kAfxWndClass;
  }
  CREATESTRUCT cs{param, nullptr, idOrMenu, parent, cy, cx, y, x, static_cast<LONG>(style), windowName, className, exStyle};
  // The override may change any field, so the call below reads everything from cs.
  if (!PreCreateWindow(cs)) return FALSE;
  auto& t = threadState();
  CWnd* outer = t.creating;
  t.creating = this;
  const HWND window = CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                                      cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  // Still this object when the hook did not run, as when creation fails early; left in place, it
  // would be attached to the next window created.
  if (t.creating == this) t.creating = outer;
  return window != nullptr ? TRUE : FALSE;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                    UINT id, LPVOID param) {
  // The rectangle becomes a size (left 10, right 110 gives width 100), and the id travels in the
  // menu argument.
  return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent != nullptr ? parent->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), param);
}

BOOL CWnd::Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id, void*) {
  return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, nullptr);
}

BOOL CWnd::DestroyWindow() {
  if (m_hWnd == nullptr) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

LRESULT CALLBACK AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto& t = threadState();
  CWnd* object = CWnd::FromHandlePermanent(window);
  if (object == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  // A handler can send further messages, which re-enter here; restoring the saved one lets the
  // outer handler still see its own message.
  const MSG saved = t.current;
  t.current = MSG{window, message, wParam, lParam, 0, {}};
  ++t.depth;
  // The object may delete itself while it handles the message (PostNcDestroy): it is not
  // touched after WindowProc returns.
  const LRESULT result = object->WindowProc(message, wParam, lParam);
  --t.depth;
  t.current = saved;
  // Handlers further up the stack may still hold temporary pointers, so the sweep waits for depth
  // 0: a nested send goes 1, 2, 1, 0 and sweeps once.
  if (t.depth == 0) platform::mfc::sweepTemporaries(t);
  return result;
}
