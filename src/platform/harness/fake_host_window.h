#pragma once
// The host's video window, as a host application would give it: a visible, active top-level
// window with a client area of a given size. A test can act as the host: every message the
// window receives is offered to `onMessage` first, and the repaints that the code under test
// asks the host for are counted.

#include <functional>
#include <vector>

#include "platform/window.h"

namespace platform {

class FakeHostWindow {
 public:
  using Handler = std::function<bool(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)>;

  explicit FakeHostWindow(int clientWidth = 640, int clientHeight = 480);
  ~FakeHostWindow();
  FakeHostWindow(const FakeHostWindow&) = delete;
  FakeHostWindow& operator=(const FakeHostWindow&) = delete;

  HWND handle() const { return m_handle; }
  // A handler that sees each message first; returning true answers it with `result`.
  void setHandler(Handler handler) { m_handler = std::move(handler); }
  // Every message the window received, in order.
  const std::vector<MSG>& received() const { return m_received; }
  void clearReceived() { m_received.clear(); }

  // The repaint requests the code under test made (a host callback would land here).
  void requestRepaint(const RECT& area) { m_repaints.push_back(area); }
  const std::vector<RECT>& repaints() const { return m_repaints; }

 private:
  static LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND m_handle = nullptr;
  Handler m_handler;
  std::vector<MSG> m_received;
  std::vector<RECT> m_repaints;
};

}  // namespace platform
