#pragma once
// The keyboard route of modeless MFC dialogs inside a host's message loop, as the settings
// pages install it: a WH_GETMESSAGE hook gives every key message being removed from the queue
// to the application object's PreTranslateMessage; a claimed message goes on as message 0.

#include "platform/mfc/afxwin.h"

namespace test {

class MfcKeyboardHook {
 public:
  MfcKeyboardHook() {
    handle() = SetWindowsHookExW(WH_GETMESSAGE, procedure, AfxGetInstanceHandle(), GetCurrentThreadId());
  }
  ~MfcKeyboardHook() {
    UnhookWindowsHookEx(handle());
    handle() = nullptr;
  }
  MfcKeyboardHook(const MfcKeyboardHook&) = delete;
  MfcKeyboardHook& operator=(const MfcKeyboardHook&) = delete;

  // Key messages that reached the host's loop as message 0.
  static int& claimed() {
    static int count = 0;
    return count;
  }

 private:
  static HHOOK& handle() {
    static HHOOK hook = nullptr;
    return hook;
  }
  static LRESULT procedure(int code, WPARAM removal, LPARAM lParam) {
    auto* msg = reinterpret_cast<MSG*>(lParam);
    if (code >= 0 && removal == PM_REMOVE && msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) {
      AFX_MANAGE_STATE(AfxGetStaticModuleState());
      CWinApp* app = AfxGetApp();
      if (app != nullptr && app->PreTranslateMessage(msg)) {
        msg->message = 0;
        msg->wParam = 0;
        msg->lParam = 0;
        ++claimed();
      }
    }
    return CallNextHookEx(handle(), code, removal, lParam);
  }
};

}  // namespace test
