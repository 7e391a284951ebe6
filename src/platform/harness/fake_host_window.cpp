/*
 * Ties a real top-level window to a C++ object so that a test can watch and answer its messages.
 * The constructor registers the class, creates the window and stores the object's pointer in
 * GWLP_USERDATA. The static procedure reads that pointer back, records the message, and then lets
 * the handler or DefWindowProcW answer it.
 */
#include "platform/harness/fake_host_window.h"

#include <mutex>

#include "platform/gdiplus/gdiplus.h"

namespace platform {

namespace {
constexpr char16_t kClassName[] = u"RylFakeHostWindow";
}

FakeHostWindow::FakeHostWindow(int clientWidth, int clientHeight)
    : m_clientWidth(clientWidth), m_clientHeight(clientHeight) {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &FakeHostWindow::procedure;
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc);
  });
  // The rectangle grows outward from the client area, so left and top can go negative; the window
  // size is therefore taken as right - left and bottom - top.
  RECT r{0, 0, clientWidth, clientHeight};
  const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  AdjustWindowRectEx(&r, style, FALSE, 0);
  m_handle = CreateWindowExW(0, kClassName, u"Host", style, 0, 0, r.right - r.left, r.bottom - r.top, nullptr,
                             nullptr, nullptr, this);
  // Until this call the procedure finds a null pointer, so messages sent during creation are
  // neither recorded nor offered to a handler. Storing it before ShowWindow lets the messages of
  // showing be recorded.
  SetWindowLongPtrW(m_handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  ShowWindow(m_handle, SW_SHOW);
}

FakeHostWindow::~FakeHostWindow() {
  if (m_backBuffer != nullptr) GdipDisposeImage(m_backBuffer);
  // The window may already be gone, for example after DefWindowProcW has handled WM_CLOSE.
  if (IsWindow(m_handle)) {
    // Detaching first sends the messages of DestroyWindow to DefWindowProcW instead of an object
    // that is being destroyed.
    SetWindowLongPtrW(m_handle, GWLP_USERDATA, 0);
    DestroyWindow(m_handle);
  }
}

GpBitmap* FakeHostWindow::backBuffer() {
  if (m_backBuffer == nullptr) {
    GdipCreateBitmapFromScan0(m_clientWidth, m_clientHeight, 0, PixelFormat32bppARGB, nullptr, &m_backBuffer);
  }
  return m_backBuffer;
}

bool FakeHostWindow::saveBackBufferPng(const std::string& path, ARGB backdrop) const {
  if (m_backBuffer == nullptr) return false;
  GpBitmap* picture = nullptr;
  if (GdipCreateBitmapFromScan0(m_clientWidth, m_clientHeight, 0, PixelFormat32bppARGB, nullptr, &picture) != Ok) {
    return false;
  }
  GpGraphics* g = nullptr;
  GdipGetImageGraphicsContext(picture, &g);
  // The OR forces full alpha whatever the caller passes: 0x00102030 becomes 0xFF102030.
  GdipGraphicsClear(g, backdrop | 0xFF000000u);
  GdipDrawImageI(g, m_backBuffer, 0, 0);
  GdipDeleteGraphics(g);
  const bool ok = saveGdiplusBitmapPng(picture, path);
  GdipDisposeImage(picture);
  return ok;
}

LRESULT FakeHostWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<FakeHostWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self != nullptr) {
    // Recorded before the handler runs, so received() already ends with the current message when
    // the handler looks at it.
    self->m_received.push_back(MSG{window, message, wParam, lParam, static_cast<DWORD>(GetMessageTime()), {}});
    LRESULT result = 0;
    if (self->m_handler && self->m_handler(message, wParam, lParam, result)) return result;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace platform
