#include "CapturePacer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr std::int64_t kFrameGap = 40000;  // 25 frames a second
constexpr std::int64_t kLongest = 250000;

// Plays `frames` packets kFrameGap apart whose work takes `workMicros` each, and answers the
// wall-clock time at which the last one was handed on.
std::int64_t playedIn(int frames, std::int64_t workMicros) {
  CapturePacer pacer(kLongest);
  std::int64_t now = 1000000;
  const std::int64_t start = now;
  for (int i = 0; i < frames; ++i) {
    now += pacer.waitBefore(5000000 + i * kFrameGap, now);
    now += workMicros;
  }
  return now - start - workMicros;
}

TEST(CapturePacer, FrameWorkCountsTowardsTheGap) {
  // Whatever a frame's work takes within the gap, the last packet goes when it is due.
  for (std::int64_t work : {0, 1000, 30000, 39999}) {
    EXPECT_EQ(playedIn(100, work), 99 * kFrameGap) << "work " << work;
  }
}

TEST(CapturePacer, LateFramesWaitNothingAndCatchUp) {
  CapturePacer pacer(kLongest);
  EXPECT_EQ(pacer.waitBefore(0, 100), 0);
  // The second frame's work ran 10 ms past the gap: the third is due 30 ms later, not 40.
  EXPECT_EQ(pacer.waitBefore(kFrameGap, 100 + kFrameGap + 10000), 0);
  EXPECT_EQ(pacer.waitBefore(2 * kFrameGap, 100 + kFrameGap + 10000), 30000);
}

TEST(CapturePacer, LongPausesPlayAsTheLongestGapAndTimeGoingBackRestarts) {
  CapturePacer pacer(kLongest);
  EXPECT_EQ(pacer.waitBefore(0, 0), 0);
  EXPECT_EQ(pacer.waitBefore(10000000, 0), kLongest);  // ten seconds of silence
  EXPECT_EQ(pacer.waitBefore(10000000 + kFrameGap, kLongest), kFrameGap);
  // A capture that starts again (a second file, a wrapped clock) is due at once.
  EXPECT_EQ(pacer.waitBefore(500, kLongest + kFrameGap), 0);
  EXPECT_EQ(pacer.waitBefore(500 + kFrameGap, kLongest + kFrameGap), kFrameGap);
}

}  // namespace
