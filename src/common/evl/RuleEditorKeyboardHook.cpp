#include "common/evl/RuleEditorKeyboardHook.h"

#include "platform/kernel.h"
#include "platform/mfc/afx_app.h"

namespace {

// The one hook of the process and the number of windows that hold it. The windows run on the
// one user-interface thread, so the two need no lock. The hook table it lives in is the window
// layer's, part of the same module: it cannot outlive the module.
struct HookState {
  HHOOK handle = nullptr;
  int holders = 0;
};

HookState& state() {
  static HookState hook;
  return hook;
}

LRESULT CALLBACK hookProcedure(int code, WPARAM removal, LPARAM lParam) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  auto* msg = reinterpret_cast<MSG*>(lParam);
  if (code >= 0 && removal == PM_REMOVE && msg != nullptr && msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) {
    // The application object's PreTranslateMessage; without one, the same walk from the
    // message's window up through its parents.
    CWinApp* app = AfxGetApp();
    const BOOL claimed = app != nullptr ? app->PreTranslateMessage(msg) : CWnd::WalkPreTranslateTree(nullptr, msg);
    if (claimed) {
      msg->message = 0;
      msg->wParam = 0;
      msg->lParam = 0;
    }
  }
  return CallNextHookEx(state().handle, code, removal, lParam);
}

}  // namespace

bool RuleEditorKeyboardHook::acquire() {
  HookState& hook = state();
  if (hook.holders == 0) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    hook.handle = SetWindowsHookExW(WH_GETMESSAGE, hookProcedure, AfxGetInstanceHandle(), GetCurrentThreadId());
    if (hook.handle == nullptr) return false;
  }
  ++hook.holders;
  return true;
}

void RuleEditorKeyboardHook::release() {
  HookState& hook = state();
  if (hook.holders == 0) return;
  if (--hook.holders > 0) return;
  if (hook.handle != nullptr) UnhookWindowsHookEx(hook.handle);
  hook.handle = nullptr;
}

bool RuleEditorKeyboardHook::installed() { return state().handle != nullptr; }
