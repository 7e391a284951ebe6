#pragma once
// A plain platform window that shows nothing: what the tests' recording fakes of the plug-in's
// dialogs and page windows create. It answers every message with the default procedure and is
// destroyed with its object.

#include <mutex>

#include "platform/window.h"
#include "platform/window_styles.h"
#include "common/controls/PanelWindow.h"

inline constexpr char16_t kStandInWindowClass[] = u"RylStandInWindow";

class StandInWindow : public virtual PanelWindow {
 public:
  // A hidden child of `parent`, or a hidden top-level window without one.
  explicit StandInWindow(HWND parent, int width = 315, int height = 480) {
    static std::once_flag registered;
    std::call_once(registered, [] {
      WNDCLASSEXW windowClass{};
      windowClass.cbSize = sizeof windowClass;
      windowClass.lpfnWndProc = DefWindowProcW;
      windowClass.lpszClassName = kStandInWindowClass;
      RegisterClassExW(&windowClass);
    });
    const DWORD style = parent != nullptr ? WS_CHILD : WS_POPUP;
    m_window = CreateWindowExW(0, kStandInWindowClass, u"", style, 0, 0, width, height, parent,
                               nullptr, nullptr, nullptr);
  }
  ~StandInWindow() override {
    if (hasHandle()) DestroyWindow(m_window);
  }
  StandInWindow(const StandInWindow&) = delete;
  StandInWindow& operator=(const StandInWindow&) = delete;

  HWND window() const override { return m_window; }

 private:
  HWND m_window = nullptr;
};
