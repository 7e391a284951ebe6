// The property panel of the dialog tests: a top-level MFC window of the panel's size on which the
// pages and windows live, with the virtual clock that input and timers run on. `module` makes the
// harness's test module the MFC module before the window is created.
#pragma once

#include <cstdint>

#include "platform/gdi/window_pictures.h"
#include "platform/harness/input_script.h"
#include "platform/harness/pump.h"
#include "platform/kernel.h"
#include "platform/mfc/afxwin.h"
#include "platform/modal_fakes.h"

namespace testpanel {

// Whether the panel's end also clears the message-box answers and records.
enum class ModalFakes { kKept, kReset };

class Panel : public CWnd {
 public:
  Panel(HINSTANCE (*module)(), SIZE size, ModalFakes modalFakes) : m_modalFakes(modalFakes) {
    module();
    platform::setClock(&m_clock);
    CreateEx(0, nullptr, u"Panel", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, size.cx, size.cy, nullptr, nullptr);
    ::SetActiveWindow(m_hWnd);
    pump();
  }
  ~Panel() override {
    if (m_hWnd != nullptr) DestroyWindow();
    platform::resetThreadWindowState();
    if (m_modalFakes == ModalFakes::kReset) platform::resetModalFakes();
    platform::setClock(nullptr);
  }
  void pump() { platform::pumpMessages(); }
  void paint() {
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    pump();
  }
  platform::InputScript input() {
    return platform::InputScript([this](std::uint64_t ms) { m_clock.advanceMilliseconds(ms); });
  }
  platform::Image picture() const { return platform::composeWindow(m_hWnd); }

 private:
  platform::VirtualClock m_clock;
  ModalFakes m_modalFakes;
};

}  // namespace testpanel
