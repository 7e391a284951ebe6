#pragma once
// A millisecond stopwatch on the high-resolution performance counter. Each reading is taken with
// the calling thread bound to processor 0 for that moment, so that counters of different
// processors are never compared (where the counter is the same on every processor, the platform
// records the binding without moving the thread, and a reading costs a clock read).

#include <cstdint>

#include "platform/base.h"

class PerfTimer {
 public:
  // Starts the stopwatch (see reset).
  PerfTimer();
  // Reads the counter frequency and the counter as the start, and saves the process's affinity
  // mask and the calling thread's pseudo-handle.
  void reset();
  // Milliseconds since the previous reading (truncated); this reading becomes the new start.
  std::uint64_t elapsedMs();

 private:
  static constexpr std::uint32_t kFrequencyInterval = 200;  // readings between frequency reads

  std::uint64_t readCounter();

  std::uint64_t m_last = 0;
  std::uint64_t m_frequency = 1;
  HANDLE m_thread = nullptr;
  DWORD_PTR m_processMask = 0;  // pointer-sized, so masks beyond 32 processors survive
  std::uint32_t m_calls = 0;
};
