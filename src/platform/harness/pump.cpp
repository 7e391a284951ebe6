/*
 * Drains the calling thread's queue with PeekMessageW, which never blocks, and stops at WM_QUIT
 * without counting or dispatching it.
 */
#include "platform/harness/pump.h"

#include "platform/window.h"

namespace platform {

std::size_t pumpMessages(std::size_t limit) {
  std::size_t count = 0;
  MSG msg;
  while (count < limit && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) break;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    ++count;
  }
  return count;
}

}  // namespace platform
