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
  m_frequency = counterFrequency();
  m_thread = GetCurrentThread();
  DWORD_PTR systemMask = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &m_processMask, &systemMask)) m_processMask = 0;
  m_calls = 0;
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  m_last = static_cast<std::uint64_t>(now.QuadPart);
}

std::uint64_t PerfTimer::readCounter() {
  // Bind to processor 0 for the reading (when the process may use it) and give the thread its own
  // mask back afterwards, not the process mask: a thread that its host had bound more narrowly
  // stays so.
  const DWORD_PTR previous = (m_processMask & 1) != 0 ? SetThreadAffinityMask(m_thread, 1) : 0;
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  if (previous != 0) SetThreadAffinityMask(m_thread, previous);
  return static_cast<std::uint64_t>(now.QuadPart);
}

std::uint64_t PerfTimer::elapsedMs() {
  const std::uint64_t now = readCounter();
  if (++m_calls >= kFrequencyInterval) {
    m_calls = 0;
    m_frequency = counterFrequency();
  }
  const std::uint64_t elapsed = now >= m_last ? now - m_last : 0;
  m_last = now;
  return elapsed * 1000 / m_frequency;
}
