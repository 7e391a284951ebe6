#pragma once
// A page of the control library's tests: an MFC window (so that owner drawing, colour requests
// and notifications reach the controls' own objects) filled with one colour, holding controls
// made as a dialog's template would make them and subclassed by library objects. It records
// the commands and notifications it receives. Pictures of pages go to
// build/screenshots/controls-lib/. Input runs on a virtual clock, as in ControlHost.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdi/window_pictures.h"
#include "platform/harness/input_script.h"
#include "platform/harness/pump.h"
#include "platform/kernel.h"
#include "platform/mfc/afxwin.h"
#include "support/control_library_module.h"
#include "support/project_fonts.h"

namespace test {

struct PageCommand {
  UINT message;  // WM_COMMAND, WM_NOTIFY or a private message
  WPARAM wParam;
  LPARAM lParam;
};

class ControlPage : public CWnd {
 public:
  explicit ControlPage(SIZE size, COLORREF background = RGB(255, 255, 255)) : m_background(background) {
    controlLibraryModule();
    platform::setClock(&m_clock);
    m_font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma");
    CreateEx(0, nullptr, u"Page", WS_POPUP | WS_VISIBLE, 0, 0, size.cx, size.cy, nullptr, nullptr);
    ::SetActiveWindow(m_hWnd);
    pump();
  }
  ~ControlPage() override {
    if (m_hWnd != nullptr) DestroyWindow();
    platform::resetThreadWindowState();
    DeleteObject(m_font);
    platform::setClock(nullptr);
  }

  HFONT font() const { return m_font; }
  // A visible child control with the page's font.
  HWND add(const char16_t* className, const char16_t* text, DWORD style, RECT r, int id, DWORD exStyle = 0) {
    const HWND control = CreateWindowExW(exStyle, className, text, style | WS_CHILD | WS_VISIBLE, r.left, r.top,
                                         r.right - r.left, r.bottom - r.top, m_hWnd,
                                         reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    if (control != nullptr) ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
    return control;
  }
  // Makes the control and subclasses it by `object`.
  template <class T>
  T& place(T& object, const char16_t* className, const char16_t* text, DWORD style, RECT r, int id, DWORD exStyle = 0) {
    object.SubclassWindow(add(className, text, style, r, id, exStyle));
    return object;
  }

  void pump() { platform::pumpMessages(); }
  // Paints the window and all its children now.
  void paint() {
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    pump();
  }
  platform::InputScript input() {
    return platform::InputScript([this](std::uint64_t ms) { m_clock.advanceMilliseconds(ms); });
  }
  platform::Image picture() const { return platform::composeWindow(m_hWnd); }
  // The pixel at a point of the page's client area, 0x00RRGGBB.
  std::uint32_t pixel(int x, int y) const { return picture().at(x, y) & 0xFFFFFFu; }

  std::vector<PageCommand> commands;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND || message == WM_NOTIFY || (message >= WM_APP && message < 0xC000)) {
      commands.push_back({message, wParam, lParam});
    }
    if (message == WM_ERASEBKGND) {
      RECT client{};
      ::GetClientRect(m_hWnd, &client);
      const HBRUSH brush = CreateSolidBrush(m_background);
      FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
      DeleteObject(brush);
      return 1;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }

 private:
  COLORREF m_background;
  platform::VirtualClock m_clock;
  HFONT m_font = nullptr;
};

#ifdef RYL_BINARY_DIR
// The path of a picture of the control library's tests.
inline std::string controlPicturePath(const std::string& name) {
  const std::filesystem::path folder = std::filesystem::path(RYL_BINARY_DIR) / "screenshots" / "controls-lib";
  std::filesystem::create_directories(folder);
  return (folder / (name + ".png")).string();
}
#endif

// Pictures stacked into one: each row is one picture, left-aligned, with a gap between rows.
inline platform::Image stackPictures(const std::vector<platform::Image>& rows, std::uint32_t gapColour = 0x808080) {
  platform::Image out;
  constexpr int kGap = 4;
  for (const platform::Image& row : rows) {
    out.width = std::max(out.width, row.width);
    out.height += row.height + kGap;
  }
  out.pixels.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), gapColour);
  int top = 0;
  for (const platform::Image& row : rows) {
    for (int y = 0; y < row.height; ++y) {
      for (int x = 0; x < row.width; ++x) {
        out.pixels[static_cast<std::size_t>(top + y) * static_cast<std::size_t>(out.width) + static_cast<std::size_t>(x)] =
            row.at(x, y);
      }
    }
    top += row.height + kGap;
  }
  return out;
}

}  // namespace test
