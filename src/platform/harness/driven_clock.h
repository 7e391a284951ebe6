#pragma once
// A virtual clock that a test drives and other threads sleep on. Sleep on another thread blocks
// until the driver has moved the clock past the wake-up time; advance() moves the clock in steps,
// one wake-up time after the other, and after each step waits until every thread it woke has gone
// back to sleep or ended, so a thread that posts a message every 100 ms of clock time has posted
// exactly as many as the clock passed. The thread that made the clock is its driver: its own
// Sleep advances the clock.
//
// Install it with platform::setClock; it must outlive every thread that sleeps on it.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>

#include "platform/kernel.h"

namespace platform {

class DrivenClock : public Clock {
 public:
  explicit DrivenClock(std::uint64_t startFileTime = 125911584000000000ull);
  ~DrivenClock() override;

  std::uint64_t monotonicNanoseconds() override;
  std::uint64_t fileTime() override;
  void sleep(DWORD milliseconds) override;

  // Moves the clock forward by `milliseconds`, waking sleepers in order of their wake-up times.
  void advance(std::uint64_t milliseconds);
  // Threads sleeping on the clock now.
  std::size_t sleepers() const;
  // Waits (real time, at most `timeoutMs`) until `count` threads sleep on the clock.
  bool waitForSleepers(std::size_t count, unsigned timeoutMs = 5000) const;

  // Called when a thread that slept on the clock ends (from a thread-local guard).
  void threadEnded();

 private:
  void wakeDue();
  void waitUntilQuiet(std::unique_lock<std::mutex>& lock);

  mutable std::mutex m_mutex;
  mutable std::condition_variable m_sleepersWake;
  mutable std::condition_variable m_driverWake;
  std::uint64_t m_nanoseconds = 0;
  std::uint64_t m_fileTime;
  std::multiset<std::uint64_t> m_deadlines;
  std::size_t m_pendingWakes = 0;  // woken by the driver, not yet running
  std::size_t m_running = 0;       // woken and running, not yet asleep again
  std::thread::id m_driver;
};

}  // namespace platform
