/*
 * Wraps std::thread so that callers get a plain number, not a joinable handle.
 */
#include "platform/threads.h"

#include <atomic>
#include <system_error>
#include <thread>

namespace {
std::atomic<std::uintptr_t> threadNumbers{0};
}

std::uintptr_t _beginthread(void (*start)(void*), unsigned, void* argument) {
  if (start == nullptr) return static_cast<std::uintptr_t>(-1);
  try {
    std::thread(start, argument).detach();
  } catch (const std::system_error&) {
    return static_cast<std::uintptr_t>(-1);
  }
  // The first thread gets 1, since the increment comes before the read.
  return ++threadNumbers;
}
