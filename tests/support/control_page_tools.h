#pragma once
// What the tests of the library's edits, labels, sliders and charts use beside a ControlPage:
// the keyboard route of the pages (an application object and the message hook that hands key
// messages to its PreTranslateMessage), a repaint that includes the controls' frames, the codes
// of one control's commands, and a part of a picture.

#include <algorithm>
#include <vector>

#include "support/control_page.h"
#include "support/mfc_keyboard_hook.h"

namespace test {

// The keys typed on a page reach the controls' PreTranslateMessage while this lives.
class PageKeyboard {
 public:
  PageKeyboard() { application(); }

 private:
  static CWinApp& application() {
    static CWinApp app(u"Ryl control tests");
    return app;
  }
  MfcKeyboardHook m_hook;
};

// Makes the control on the page and subclasses it by `object`; whether both worked.
template <class T>
bool attach(ControlPage& page, T& object, const char16_t* className, const char16_t* text, DWORD style, RECT r, int id,
            DWORD exStyle = 0) {
  const HWND control = page.add(className, text, style, r, id, exStyle);
  return control != nullptr && object.SubclassWindow(control);
}

// Repaints the page, its children and their frames now, and gives its picture.
inline platform::Image repaintedPicture(ControlPage& page) {
  RedrawWindow(page.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  page.pump();
  return page.picture();
}

// The WM_COMMAND codes that the control with the id sent to the page, in order.
inline std::vector<UINT> commandCodesOf(const ControlPage& page, int id) {
  std::vector<UINT> out;
  for (const PageCommand& c : page.commands) {
    if (c.message == WM_COMMAND && LOWORD(c.wParam) == id) out.push_back(HIWORD(c.wParam));
  }
  return out;
}

// The part `r` of a picture (clipped to it).
inline platform::Image cropped(const platform::Image& picture, RECT r) {
  r.left = std::max<LONG>(0, r.left);
  r.top = std::max<LONG>(0, r.top);
  r.right = std::min<LONG>(picture.width, r.right);
  r.bottom = std::min<LONG>(picture.height, r.bottom);
  platform::Image out;
  out.width = std::max<LONG>(0, r.right - r.left);
  out.height = std::max<LONG>(0, r.bottom - r.top);
  for (LONG y = r.top; y < r.bottom; ++y) {
    for (LONG x = r.left; x < r.right; ++x) out.pixels.push_back(picture.at(x, y));
  }
  return out;
}

}  // namespace test
