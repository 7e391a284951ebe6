// Random sequences of window operations on a small pool of handles: create, destroy, send,
// post, reparent, destroy inside a handler, show, move, focus, capture, timers, input and made-up
// handles. Nothing may crash, leak or touch freed memory; every window is gone at the end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/kernel.h"
#include "platform/window.h"

namespace {

// An input acts as a small program: each step takes an operation byte and a slot byte, then the
// operands of that operation, until the bytes run out. The pool and victim arrays are shared with
// the window procedure, which looks up its own slot by handle and can so destroy windows while a
// message is still being handled. The entry point clears both arrays and installs a fresh virtual
// clock before the first step, and tears down the window state before counting what is left.
constexpr std::size_t kPool = 8;
HWND pool[kPool];
HWND victim[kPool];  // what a window destroys when it gets WM_USER + 1
int depth = 0;

// The re-entrant branches share depth and lower it again on the way out, so handlers nest at most
// eight deep; beyond that, messages go to DefWindowProcW without further sends or destroys.
LRESULT fuzzProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 1 && depth < 8) {
    ++depth;
    for (std::size_t i = 0; i < kPool; ++i) {
      if (pool[i] == window && victim[i] != nullptr) DestroyWindow(victim[i]);
    }
    --depth;
    return 1;
  }
  if (message == WM_USER + 2 && depth < 8) {  // re-entrant send
    ++depth;
    // The target travels in wParam, so the receiver sends to itself again until depth reaches 8. A
    // posted WM_USER + 2 carries wParam 0, so its inner send goes to a null handle.
    const LRESULT inner = SendMessageW(reinterpret_cast<HWND>(wParam), WM_USER + 2, wParam, lParam);
    --depth;
    return inner + 1;
  }
  if (message == WM_DESTROY && lParam == 0) {
    // A handler that destroys another window while its own window dies.
    for (std::size_t i = 0; i < kPool; ++i) {
      if (pool[i] == window && victim[i] != nullptr && victim[i] != window && depth < 8) {
        ++depth;
        DestroyWindow(victim[i]);
        --depth;
      }
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void registerClass() {
  static const bool done = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = fuzzProcedure;
    wc.lpszClassName = u"FuzzWindow";
    return RegisterClassExW(&wc) != 0;
  }();
  (void)done;
}

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  // Past the end this yields 0, so a step cut short still completes with zero operands.
  std::uint8_t next() { return at < size ? data[at++] : 0; }
  bool more() const { return at < size; }
  HWND window() {
    const std::uint8_t b = next();
    // Bytes below 0xF0 pick a slot, which may be null or hold a destroyed window: 0xEF % 8 gives
    // pool[7].
    if (b >= 0xF0) return reinterpret_cast<HWND>(static_cast<UINT_PTR>(next()) << 24 | static_cast<UINT_PTR>(next()) << 8);
    return pool[b % kPool];
  }
  // The range is -8 to 55, so sizes passed without an added offset can be negative.
  int small() { return static_cast<int>(next() % 64) - 8; }
};

void pump() {
  MSG msg;
  for (int i = 0; i < 64 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void step(Reader& r, platform::VirtualClock& clock) {
  const std::uint8_t op = r.next() % 16;
  const std::size_t slot = r.next() % kPool;
  switch (op) {
    case 0:
      // The slot's former window is not destroyed here and may live on outside the pool, so the
      // final cleanup cannot rely on the pool's handles.
      pool[slot] = CreateWindowExW(0, u"FuzzWindow", u"w", (r.next() & 1) ? WS_VISIBLE : 0, r.small(), r.small(),
                                   r.small() + 40, r.small() + 40, nullptr, nullptr, nullptr, nullptr);
      break;
    case 1:
      pool[slot] = CreateWindowExW(0, u"FuzzWindow", u"c", WS_CHILD | ((r.next() & 1) ? WS_VISIBLE : 0u), r.small(),
                                   r.small(), r.small() + 20, r.small() + 20, r.window(),
                                   reinterpret_cast<HMENU>(static_cast<UINT_PTR>(slot)), nullptr, nullptr);
      break;
    case 2: DestroyWindow(r.window()); break;
    case 3: SendMessageW(r.window(), WM_USER + 1, 0, 0); break;
    case 4: PostMessageW(r.window(), WM_USER + (r.next() % 3), 0, 0); break;
    case 5: SetParent(r.window(), r.window()); break;
    case 6: victim[slot] = r.window(); break;
    case 7: ShowWindow(r.window(), (r.next() & 1) ? SW_SHOW : SW_HIDE); break;
    case 8: SetWindowPos(r.window(), r.window(), r.small(), r.small(), r.small(), r.small(), r.next()); break;
    case 9: SetFocus(r.window()); break;
    case 10: (r.next() & 1) ? static_cast<void>(SetCapture(r.window())) : static_cast<void>(ReleaseCapture()); break;
    case 11: InvalidateRect(r.window(), nullptr, r.next() & 1); break;
    case 12:
      SetTimer(r.window(), r.next(), 10u + r.next(), nullptr);
      // The timer runs 10 to 265 ms and the clock moves 0 to 255 ms, so it may or may not be due
      // at the next pump.
      clock.advanceMilliseconds(r.next());
      break;
    case 13: platform::injectMouse(WM_LBUTTONDOWN + (r.next() % 3), POINT{r.small(), r.small()}); break;
    case 14: {
      const HWND target = r.window();
      SendMessageW(target, WM_USER + 2, reinterpret_cast<WPARAM>(target), 0);
      break;
    }
    default: pump(); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  registerClass();
  platform::VirtualClock clock;
  platform::setClock(&clock);
  for (auto& h : pool) h = nullptr;
  for (auto& h : victim) h = nullptr;
  Reader r{data, size};
  while (r.more()) step(r, clock);
  pump();
  platform::resetThreadWindowState();
  // The clock is a local of this call, so it must be detached before returning.
  platform::setClock(nullptr);
  if (platform::liveWindowCount() != 0) std::abort();
  return 0;
}
