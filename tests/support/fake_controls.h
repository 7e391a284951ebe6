#pragma once
// Small stand-ins for controls in tests of the window and dialog managers (the real controls
// come with their own layer): "TestButton" answers WM_GETDLGCODE by its button type, keeps its
// BM_SETSTYLE type and check state and clicks on BM_CLICK; "TestEdit" wants characters and
// arrows and selects on EM_SETSEL; "TestStatic" is transparent to the mouse. Each records the
// messages it gets in test::recorded().

#include "platform/dialog.h"
#include "platform/window.h"
#include "support/recording_window.h"

namespace test {

inline LRESULT fakeButtonProcedure(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  recorded().push_back(Recorded{w, m, wp, lp});
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(w, GWL_STYLE));
  const DWORD type = style & BS_TYPEMASK;
  switch (m) {
    case WM_GETDLGCODE:
      if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (type == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      return DLGC_BUTTON;
    case BM_SETSTYLE:
      SetWindowLongPtrW(w, GWL_STYLE, static_cast<LONG_PTR>((style & ~BS_TYPEMASK) | (wp & BS_TYPEMASK)));
      return 0;
    case BM_SETCHECK:
      SetWindowLongPtrW(w, GWLP_USERDATA, static_cast<LONG_PTR>(wp));
      return 0;
    case BM_GETCHECK:
      return GetWindowLongPtrW(w, GWLP_USERDATA);
    case BM_CLICK:
      if (type == BS_AUTORADIOBUTTON) SetWindowLongPtrW(w, GWLP_USERDATA, BST_CHECKED);
      SendMessageW(GetParent(w), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(w)), BN_CLICKED),
                   reinterpret_cast<LPARAM>(w));
      return 0;
    default:
      return DefWindowProcW(w, m, wp, lp);
  }
}

inline LRESULT fakeEditProcedure(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  recorded().push_back(Recorded{w, m, wp, lp});
  if (m == WM_GETDLGCODE) return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  if (m == EM_SETSEL) return 0;
  return DefWindowProcW(w, m, wp, lp);
}

inline LRESULT fakeStaticProcedure(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  recorded().push_back(Recorded{w, m, wp, lp});
  if (m == WM_GETDLGCODE) return DLGC_STATIC;
  if (m == WM_NCHITTEST) return HTTRANSPARENT;
  return DefWindowProcW(w, m, wp, lp);
}

inline void registerFakeControls() {
  static const bool done = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = fakeButtonProcedure;
    wc.lpszClassName = u"TestButton";
    RegisterClassExW(&wc);
    wc.lpfnWndProc = fakeEditProcedure;
    wc.lpszClassName = u"TestEdit";
    RegisterClassExW(&wc);
    wc.lpfnWndProc = fakeStaticProcedure;
    wc.lpszClassName = u"TestStatic";
    RegisterClassExW(&wc);
    return true;
  }();
  (void)done;
}

}  // namespace test
