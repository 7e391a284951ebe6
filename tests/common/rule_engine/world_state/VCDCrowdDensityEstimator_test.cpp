/*
 * Sets the level of one crowd field frame by frame and checks the estimator's alarm state and
 * level. configure must run before frame, since it installs estimator 2 on the field that frame
 * fills. In immediate mode the raw level has to stay within the limits for the hold time; in
 * averaged mode the mean over a window of samples is compared with them instead.
 */
#include "common/rule_engine/world_state/VCDCrowdDensityEstimator.h"

#include <gtest/gtest.h>

#include "support/world_state_stream.h"

namespace {

using namespace wstest;

constexpr std::uint32_t kSecond = 90000;

class CrowdDensity : public ::testing::Test {
 protected:
  void configure(std::uint8_t mode, std::uint32_t time, std::uint8_t minLevel = 30,
                 std::uint8_t maxLevel = 80) {
    CrowdDensityEstimator c;
    c.id = 2;
    c.crowdField = 1;
    c.minLevel = minLevel;
    c.maxLevel = maxLevel;
    c.mode = mode;
    // The hold time in immediate mode, but the source of the window length in averaged mode: 2
    // seconds give 2 samples, 200 seconds give 120.
    c.time = time;
    ConfigBlock block;
    block.add(zamtag::CrowdDensityEstimator, encodeZamCrowdDensityEstimator, c);
    ASSERT_TRUE(block.applyTo(w));
  }
  void frame(std::uint32_t time, std::uint8_t level, bool active = true) {
    w.startFrame();
    *w.frameTimeBuffer() = time;
    C_VCDCrowdDensity* crowd = w.crowdDensityRecord();
    crowd->count = 1;
    // Crowd fields count from 1 and these arrays from 0, so entry 0 belongs to crowdField 1.
    crowd->flags[0] = active ? 1 : 0;
    crowd->levels[0] = level;
    w.endFrame();
  }
  TestWorldState w;
};

TEST_F(CrowdDensity, ALevelWithinTheLimitsForTheHoldTimeRaisesTheAlarm) {
  configure(kCrowdModeImmediate, kSecond);
  frame(1000, 50);
  EXPECT_FALSE(w.crowdState(2));
  EXPECT_EQ(w.crowdLevel(2), 50);
  // Exactly 90000 ticks after the first level within the limits, which is enough. Going from 50 to
  // 60 does not restart the hold time, as both lie within 30 to 80.
  frame(1000 + kSecond, 60);
  EXPECT_TRUE(w.crowdState(2));
  frame(2000 + kSecond, 90);  // above the maximum
  EXPECT_FALSE(w.crowdState(2));
  EXPECT_EQ(w.crowdLevel(2), 90);
  frame(3000 + kSecond, 60, false);  // an inactive field has no level
  EXPECT_FALSE(w.crowdState(2));
  EXPECT_EQ(w.crowdLevel(2), 0);
}

TEST_F(CrowdDensity, AveragedModeOverTwoHundredSecondsUsesOneHundredTwentySamples) {
  configure(kCrowdModeAveraged, 200 * kSecond);
  // One sample of 60 in a window of 120 averages to (60 + 60) / 120 = 1 (rounded).
  frame(1000, 60);
  EXPECT_EQ(w.crowdLevel(2), 1);
  EXPECT_FALSE(w.crowdState(2));
  // The same level again within a second takes no new sample.
  frame(2000, 60);
  EXPECT_EQ(w.crowdLevel(2), 1);
  // A new level is a new sample at once.
  frame(3000, 120);
  // (60 + 120 + 60) / 120 = 2: the divisor is the full window, however few samples were taken.
  EXPECT_EQ(w.crowdLevel(2), 2);
}

TEST_F(CrowdDensity, AveragedModeRaisesTheAlarmOnTheAverage) {
  configure(kCrowdModeAveraged, 2 * kSecond);  // a window of 2 samples
  frame(1000, 70);
  EXPECT_TRUE(w.crowdState(2));   // (70 + 0 + 1) / 2 = 35
  frame(1000 + kSecond, 70);
  EXPECT_TRUE(w.crowdState(2));   // 70
  // The oldest 70 drops out of the window: (70 + 100 + 1) / 2 = 85.
  frame(1000 + 2 * kSecond, 100);
  EXPECT_FALSE(w.crowdState(2));  // 85 > 80
  frame(1000 + 3 * kSecond, 0, false);
  EXPECT_FALSE(w.crowdState(2));
  EXPECT_EQ(w.crowdLevel(2), 0);
}

TEST(CrowdDensityTable, IdsAboveSixteenAreRefusedAndChangeNothing) {
  TestWorldState w;
  CrowdDensityEstimator c;
  c.id = 17;
  c.crowdField = 1;
  ConfigBlock block;
  block.add(zamtag::CrowdDensityEstimator, encodeZamCrowdDensityEstimator, c);
  EXPECT_FALSE(block.applyTo(w));
  EXPECT_EQ(w.primitiveCount(), 0u);
  EXPECT_EQ(w.firstCrowd(), 0u);
}

}  // namespace
