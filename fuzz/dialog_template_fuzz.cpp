// Dialog templates in text form from anywhere: the parser refuses or reads them, and a dialog
// made from one that parses is created and destroyed without harm.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/dialog.h"

namespace {

// TRUE for WM_INITDIALOG leaves the initial focus to the dialog manager; FALSE leaves other
// messages to its default handling.
INT_PTR fuzzDialogProcedure(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }

// Answers for controls of each registered class as a push button that is not the default, so the
// dialog manager's Tab and Return handling meets buttons whatever class the template names.
LRESULT controlProcedure(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_GETDLGCODE) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
  return DefWindowProcW(w, m, wp, lp);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The static initialiser registers the classes once per process, as they outlast a single input.
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = controlProcedure;
    for (const char16_t* name : {u"Button", u"Static", u"Edit", u"ListBox", u"ComboBox", u"TestButton", u"TestEdit",
                                 u"TestStatic"}) {
      wc.lpszClassName = name;
      RegisterClassExW(&wc);
    }
    return true;
  }();
  (void)registered;
  platform::DialogTemplate t;
  if (!platform::parseDialogTemplate(std::string_view(reinterpret_cast<const char*>(data), size), t)) return 0;
  // Bounds the windows made per input: 64 items still run, 65 are skipped.
  if (t.items.size() > 64) return 0;
  const HWND dialog = CreateDialogIndirectParamW(nullptr, &t, nullptr, fuzzDialogProcedure, 0);
  if (dialog != nullptr) {
    // Handed straight to the dialog manager, with no message queue or loop involved.
    MSG msg{dialog, WM_KEYDOWN, VK_TAB, 0, 0, {}};
    IsDialogMessageW(dialog, &msg);
    msg.wParam = VK_RETURN;
    IsDialogMessageW(dialog, &msg);
    DestroyWindow(dialog);
  }
  platform::resetThreadWindowState();
  // Also reached when creation returned null, so a failed dialog must leave no window either.
  if (platform::liveWindowCount() != 0) std::abort();
  return 0;
}
