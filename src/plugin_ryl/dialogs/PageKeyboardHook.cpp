/*
 * Lets pages see messages through PreTranslateMessage by way of a message hook on the installing
 * thread. Each slot has one static hook object and its own procedure, which leads back to that
 * object in filter. A key slot swallows the keys that were handled, while the mouse slot only
 * passes moves on. The holder recorded by install lets a closing page remove its own hook and no
 * one else's.
 */
#include "plugin_ryl/dialogs/PageKeyboardHook.h"

#include <array>

#include "platform/kernel.h"
#include "platform/mfc/afx_app.h"

namespace {

using Slot = PageKeyboardHook::Slot;
constexpr std::size_t kSlots = static_cast<std::size_t>(Slot::kCount);

// One procedure per slot, so that each hook knows its own handle for CallNextHookEx.
template <Slot S>
LRESULT CALLBACK procedureOf(int code, WPARAM removal, LPARAM message) {
  return PageKeyboardHook::filter(S, code, removal, message);
}

HOOKPROC procedure(Slot slot) {
  switch (slot) {
    case Slot::kSettingsPage: return procedureOf<Slot::kSettingsPage>;
    case Slot::kGlobalSettings: return procedureOf<Slot::kGlobalSettings>;
    case Slot::kTracking: return procedureOf<Slot::kTracking>;
    case Slot::kIdleRemoved: return procedureOf<Slot::kIdleRemoved>;
    default: return procedureOf<Slot::kObjectProperties>;
  }
}

// The application object's PreTranslateMessage; without one, the same walk from the message's
// window up through its parents.
BOOL preTranslate(MSG* msg) {
  CWinApp* app = AfxGetApp();
  return app != nullptr ? app->PreTranslateMessage(msg) : CWnd::WalkPreTranslateTree(nullptr, msg);
}

}  // namespace

PageKeyboardHook& PageKeyboardHook::of(Slot slot) {
  // The slot number is the index, so the entries must stand in the order of Slot.
  static std::array<PageKeyboardHook, kSlots> hooks{
      PageKeyboardHook(Slot::kSettingsPage, Route::kKeys),     PageKeyboardHook(Slot::kGlobalSettings, Route::kKeys),
      PageKeyboardHook(Slot::kTracking, Route::kKeys),         PageKeyboardHook(Slot::kIdleRemoved, Route::kKeys),
      PageKeyboardHook(Slot::kObjectProperties, Route::kMouseMoves)};
  const auto index = static_cast<std::size_t>(slot);
  return hooks[index < kSlots ? index : kSlots - 1];
}

PageKeyboardHook::~PageKeyboardHook() { remove(); }

bool PageKeyboardHook::install(const void* holder, bool replace) {
  if (m_handle != nullptr) {
    // An existing hook stays with its present holder, and the caller still gets true.
    if (!replace) return true;
    remove();
  }
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Bound to the calling thread, so install must run on the thread whose messages are wanted.
  m_handle = SetWindowsHookExW(WH_GETMESSAGE, procedure(m_slot), AfxGetInstanceHandle(), GetCurrentThreadId());
  m_holder = m_handle != nullptr ? holder : nullptr;
  return m_handle != nullptr;
}

void PageKeyboardHook::remove() {
  if (m_handle != nullptr) UnhookWindowsHookEx(m_handle);
  m_handle = nullptr;
  m_holder = nullptr;
}

void PageKeyboardHook::removeHeldBy(const void* holder) {
  if (m_handle != nullptr && holder != nullptr && m_holder == holder) remove();
}

LRESULT PageKeyboardHook::filter(Slot slot, int code, WPARAM removal, LPARAM message) {
  PageKeyboardHook& hook = of(slot);
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  auto* msg = reinterpret_cast<MSG*>(message);
  // Negative codes must go straight on to the next hook. Requiring PM_REMOVE keeps a message that
  // is first peeked and then removed from being handled twice.
  if (code >= 0 && removal == PM_REMOVE && msg != nullptr) {
    if (hook.m_route == Route::kKeys) {
      if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && preTranslate(msg)) {
        // Turns the handled key into a null message, so the message loop does not process it
        // again.
        msg->message = 0;
        msg->wParam = 0;
        msg->lParam = 0;
      }
    } else if (msg->message == WM_MOUSEMOVE) {
      // Works on a copy, so the original move still reaches its window unchanged.
      MSG copy = *msg;
      preTranslate(&copy);
    }
  }
  return CallNextHookEx(hook.m_handle, code, removal, message);
}
