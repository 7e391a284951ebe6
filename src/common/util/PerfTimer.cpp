#include "common/util/PerfTimer.h"

#include "platform/kernel.h"

namespace {
std::uint64_t counterFrequency() {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return f.QuadPart > 0 ? static_cast<std::uint64_t>(f.QuadPart) : 1;
}
}  // namespace

PerfTimer::PerfTimer() { reset(); }

void PerfTimer::reset() {
  frequency_ = counterFrequency();
  thread_ = GetCurrentThread();
  DWORD_PTR systemMask = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &processMask_, &systemMask)) processMask_ = 0;
  calls_ = 0;
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  last_ = static_cast<std::uint64_t>(now.QuadPart);
}

std::uint64_t PerfTimer::readCounter() {
  // Bind to processor 0 for the reading (when the process may use it) and give the thread its own
  // mask back afterwards, not the process mask: a thread that its host had bound more narrowly
  // stays so.
  const DWORD_PTR previous = (processMask_ & 1) != 0 ? SetThreadAffinityMask(thread_, 1) : 0;
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  if (previous != 0) SetThreadAffinityMask(thread_, previous);
  return static_cast<std::uint64_t>(now.QuadPart);
}

std::uint64_t PerfTimer::elapsedMs() {
  const std::uint64_t now = readCounter();
  if (++calls_ >= kFrequencyInterval) {
    calls_ = 0;
    frequency_ = counterFrequency();
  }
  const std::uint64_t elapsed = now >= last_ ? now - last_ : 0;
  last_ = now;
  return elapsed * 1000 / frequency_;
}
