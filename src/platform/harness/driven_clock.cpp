/*
 * Runs time by hand: the thread that constructs the clock drives it, and time moves only when that
 * thread advances or sleeps. Other threads block in sleep until their deadline is reached, and the
 * driver waits for them to sleep again or end before moving on. Running threads, pending wakes and
 * deadlines share one mutex. A thread is unknown to the clock until its first sleep, so
 * waitForSleepers lets the driver wait for it to arrive.
 */
#include "platform/harness/driven_clock.h"

#include <chrono>

namespace platform {

namespace {

constexpr std::uint64_t kNanosecondsPerMillisecond = 1000000;
constexpr auto kQuietLimit = std::chrono::seconds(5);

// Marks the calling thread as one that slept on a clock, so that the clock hears of its end.
struct SleeperGuard {
  DrivenClock* clock = nullptr;
  bool awake = false;  // woken by the clock and running
  ~SleeperGuard() {
    // Without this, a thread ending while awake would stay counted as running, and each later wait
    // for quiet would last the full limit. The clock must outlive such threads.
    if (clock != nullptr && awake) clock->threadEnded();
  }
};

thread_local SleeperGuard sleeper;

}  // namespace

DrivenClock::DrivenClock(std::uint64_t startFileTime) : m_fileTime(startFileTime), m_driver(std::this_thread::get_id()) {}

DrivenClock::~DrivenClock() = default;

std::uint64_t DrivenClock::monotonicNanoseconds() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_nanoseconds;
}

std::uint64_t DrivenClock::fileTime() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_fileTime;
}

void DrivenClock::sleep(DWORD milliseconds) {
  if (std::this_thread::get_id() == m_driver) {
    advance(milliseconds);
    return;
  }
  std::unique_lock<std::mutex> lock(m_mutex);
  // This thread was counted as running since its last wake; it must leave that count before
  // blocking, or the driver would wait for it.
  if (sleeper.clock == this && sleeper.awake) {
    sleeper.awake = false;
    --m_running;
    m_driverWake.notify_all();
  }
  sleeper.clock = this;
  const std::uint64_t deadline = m_nanoseconds + milliseconds * kNanosecondsPerMillisecond;
  // A sleep of 0 skips the wait, but the thread still becomes counted as running.
  if (deadline > m_nanoseconds) {
    auto entry = m_deadlines.insert(deadline);
    m_driverWake.notify_all();
    m_sleepersWake.wait(lock, [&] { return m_nanoseconds >= deadline; });
    // The driver took the deadline out and counted this thread as a pending wake.
    (void)entry;
    --m_pendingWakes;
  }
  ++m_running;
  sleeper.awake = true;
}

void DrivenClock::wakeDue() {
  auto end = m_deadlines.upper_bound(m_nanoseconds);
  // Counting wakes here, before the threads get to run, keeps the driver from seeing a false quiet
  // between the notification and their actual waking. The caller holds the mutex.
  for (auto it = m_deadlines.begin(); it != end; ++it) ++m_pendingWakes;
  m_deadlines.erase(m_deadlines.begin(), end);
  m_sleepersWake.notify_all();
}

void DrivenClock::waitUntilQuiet(std::unique_lock<std::mutex>& lock) {
  // After the limit the driver carries on even if a thread is still busy, for instance blocked on
  // something else.
  m_driverWake.wait_for(lock, kQuietLimit, [&] { return m_pendingWakes == 0 && m_running == 0; });
}

void DrivenClock::advance(std::uint64_t milliseconds) {
  std::unique_lock<std::mutex> lock(m_mutex);
  const std::uint64_t target = m_nanoseconds + milliseconds * kNanosecondsPerMillisecond;
  waitUntilQuiet(lock);
  while (true) {
    // Stops at each deadline in turn: with sleepers due at 10 and 30 ms, advancing from 0 by 25
    // stops at 10, then 25, and leaves the second asleep.
    const std::uint64_t step = !m_deadlines.empty() && *m_deadlines.begin() <= target ? *m_deadlines.begin() : target;
    m_fileTime += (step - m_nanoseconds) / 100;
    m_nanoseconds = step;
    wakeDue();
    // Woken threads may set new deadlines within the target, which the next round then picks up.
    waitUntilQuiet(lock);
    if (m_nanoseconds >= target) break;
  }
}

std::size_t DrivenClock::sleepers() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_deadlines.size();
}

bool DrivenClock::waitForSleepers(std::size_t count, unsigned timeoutMs) const {
  std::unique_lock<std::mutex> lock(m_mutex);
  return m_driverWake.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                               [&] { return m_deadlines.size() >= count; });
}

void DrivenClock::threadEnded() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_running > 0) --m_running;
  m_driverWake.notify_all();
}

}  // namespace platform
