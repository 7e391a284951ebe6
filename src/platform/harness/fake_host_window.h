#pragma once
// The host's video window, as a host application would give it: a visible, active top-level
// window with a client area of a given size. A test can act as the host: every message the
// window receives is offered to `onMessage` first, and the repaints that the code under test
// asks the host for are counted. Like a video viewer it also offers a back buffer, a GDI+ image
// of the client's size (32-bit ARGB, transparent at first) into which an overlay is drawn, and
// an invalidate callback through which the overlay names the part of it to repaint.

#include <functional>
#include <string>
#include <vector>

#include "platform/gdiplus/gdiplus_types.h"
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
  void clearRepaints() { m_repaints.clear(); }

  // The back buffer, made on first use; the host owns it.
  GpBitmap* backBuffer();
  int clientWidth() const { return m_clientWidth; }
  int clientHeight() const { return m_clientHeight; }
  // Writes the back buffer over an opaque backdrop (as the host shows it over its video) as PNG.
  bool saveBackBufferPng(const std::string& path, ARGB backdrop) const;

  // The invalidate callback: `host` is this window, `area` a record of four 32-bit integers
  // x, y, width and height (the overlay's own record type), noted as a repaint request.
  template <typename Area>
  static void invalidateCallback(void* host, const Area* area) {
    if (host == nullptr || area == nullptr) return;
    static_cast<FakeHostWindow*>(host)->requestRepaint(
        RECT{area->x, area->y, area->x + area->width, area->y + area->height});
  }

 private:
  static LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND m_handle = nullptr;
  int m_clientWidth;
  int m_clientHeight;
  GpBitmap* m_backBuffer = nullptr;
  Handler m_handler;
  std::vector<MSG> m_received;
  std::vector<RECT> m_repaints;
};

}  // namespace platform
