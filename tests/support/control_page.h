#pragma once
// A page for the control library's tests: an MFC window (a CWnd child of a test host window)
// that holds the controls, so that their colour requests, notifications and owner drawing are
// reflected to the controls' own objects, as on the settings pages. Keys reach the controls'
// PreTranslateMessage through the pages' keyboard route (the application object's
// PreTranslateMessage from a message hook); the library's resources come from the test's
// module. Pictures go to build/screenshots/controls-lib/.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdi/window_pictures.h"
#include "platform/mfc/afxwin.h"
#include "support/control_host.h"
#include "support/control_library_module.h"
#include "support/mfc_keyboard_hook.h"

namespace test {

// The page window: records the WM_COMMAND notifications that reach it, in order, and counts
// the help requests.
class RecordingPageWnd : public CWnd {
 public:
  struct Command {
    int id;
    UINT code;
    HWND control;
  };
  std::vector<Command> commands;
  int helpRequests = 0;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND) commands.push_back({LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
    if (message == WM_HELP) ++helpRequests;
    return CWnd::WindowProc(message, wParam, lParam);
  }
  // The codes that one control sent, in order.
  std::vector<UINT> codesOf(int id) const {
    std::vector<UINT> out;
    for (const Command& c : commands) {
      if (c.id == id) out.push_back(c.code);
    }
    return out;
  }
};

class ControlPage {
 public:
  explicit ControlPage(RECT rect = RECT{0, 0, 480, 360}) : m_host(rect) {
    application();
    controlLibraryModule();
    m_page.CreateEx(0, nullptr, u"page", WS_CHILD | WS_VISIBLE, RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top},
                    CWnd::FromHandle(m_host.handle()), 1);
    m_host.pump();
  }
  ~ControlPage() {
    if (m_page.m_hWnd != nullptr) m_page.DestroyWindow();
  }
  ControlPage(const ControlPage&) = delete;
  ControlPage& operator=(const ControlPage&) = delete;

  RecordingPageWnd& window() { return m_page; }
  ControlHost& host() { return m_host; }
  // A visible child control of the page with the host's font (Tahoma 8).
  HWND add(const char16_t* className, const char16_t* text, DWORD style, RECT r, int id, DWORD exStyle = 0) {
    const HWND control =
        CreateWindowExW(exStyle, className, text, style | WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left,
                        r.bottom - r.top, m_page.m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    if (control != nullptr) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(m_host.font()), FALSE);
    return control;
  }
  // A child control attached to `object` (subclassed, as DDX_Control does).
  template <class Control>
  bool attach(Control& object, const char16_t* className, const char16_t* text, DWORD style, RECT r, int id,
              DWORD exStyle = 0) {
    const HWND control = add(className, text, style, r, id, exStyle);
    return control != nullptr && object.SubclassWindow(control);
  }
  platform::InputScript input() { return m_host.input(); }
  void pump() { m_host.pump(); }
  // Repaints everything at once and gives the page's picture as a person sees it.
  platform::Image picture() {
    RedrawWindow(m_page.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return platform::composeWindow(m_page.m_hWnd);
  }

 private:
  static CWinApp& application() {
    static CWinApp app(u"Ryl control tests");
    return app;
  }

  ControlHost m_host;
  MfcKeyboardHook m_hook;
  RecordingPageWnd m_page;
};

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

// The path of a picture of the control library: build/screenshots/controls-lib/<name>.png.
inline std::string controlPicturePath(const std::string& name) {
  const std::filesystem::path folder = std::filesystem::path(RYL_BINARY_DIR) / "screenshots" / "controls-lib";
  std::filesystem::create_directories(folder);
  return (folder / (name + ".png")).string();
}

}  // namespace test
