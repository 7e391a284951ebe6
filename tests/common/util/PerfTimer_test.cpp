#include "common/util/PerfTimer.h"

#include <gtest/gtest.h>

#include "platform/kernel.h"

namespace {
DWORD_PTR threadMask() {
  // Read the calling thread's mask by setting it to itself.
  DWORD_PTR processMask = 0, systemMask = 0;
  GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask);
  const DWORD_PTR previous = SetThreadAffinityMask(GetCurrentThread(), processMask);
  SetThreadAffinityMask(GetCurrentThread(), previous);
  return previous;
}
}  // namespace

TEST(PerfTimer, MeasuresMillisecondsBetweenReadings) {
  platform::VirtualClock clock;
  platform::setClock(&clock);
  PerfTimer timer;
  clock.advanceMilliseconds(1500);
  EXPECT_EQ(timer.elapsedMs(), 1500u);
  EXPECT_EQ(timer.elapsedMs(), 0u);  // each reading is the next start
  clock.advanceNanoseconds(250999999);
  EXPECT_EQ(timer.elapsedMs(), 250u);  // truncated
  clock.advanceMilliseconds(10);
  timer.reset();
  clock.advanceMilliseconds(3);
  EXPECT_EQ(timer.elapsedMs(), 3u);
  // Many readings in a row (the frequency is read again now and then) stay exact.
  std::uint64_t total = 0;
  for (int i = 0; i < 450; ++i) {
    clock.advanceMilliseconds(2);
    total += timer.elapsedMs();
  }
  EXPECT_EQ(total, 900u);
  platform::setClock(nullptr);
}

TEST(PerfTimer, LeavesTheThreadsAffinityAsItWas) {
  DWORD_PTR processMask = 0, systemMask = 0;
  ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask));
  // Bind this thread to its highest processor, as a host might.
  DWORD_PTR highest = processMask;
  while ((highest & (highest - 1)) != 0) highest &= highest - 1;
  const DWORD_PTR original = SetThreadAffinityMask(GetCurrentThread(), highest);
  ASSERT_NE(original, 0u);
  PerfTimer timer;
  timer.elapsedMs();
  EXPECT_EQ(threadMask(), highest);
  SetThreadAffinityMask(GetCurrentThread(), original);
  EXPECT_GE(PerfTimer().elapsedMs(), 0u);
}
