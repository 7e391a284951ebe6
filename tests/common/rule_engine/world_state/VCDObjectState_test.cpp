#include "common/rule_engine/world_state/VCDObjectState.h"

#include <gtest/gtest.h>

#include <random>

#include "common/rule_engine/world_state/EventEngineOperator.h"
#include "common/rule_engine/world_state/VCDFillWorldState.h"
#include "common/rule_engine/world_state/VCDReadWorldState.h"

namespace {

C_VCDTrajectoryEntry motion(std::int16_t dx, std::int16_t dy, std::uint32_t duration,
                            bool valid = true) {
  C_VCDTrajectoryEntry e{};
  e.duration = duration;
  e.dx = dx;
  e.dy = dy;
  e.motionValid = valid ? 1 : 0;
  return e;
}

TEST(VCDObjectState, ClearKeepsTheMapLinks) {
  C_VCDObjectState r{};
  r.objectId = 7;
  r.classBit = 4;
  r.next = &r;
  r.mapKey = 7;
  r.slotIndex = 3;
  clearObjectState(r);
  EXPECT_EQ(r.objectId, 0u);
  EXPECT_EQ(r.classBit, 0u);
  EXPECT_EQ(r.next, &r);
  EXPECT_EQ(r.mapKey, 7u);
  EXPECT_EQ(r.slotIndex, 3u);
}

TEST(VCDObjectState, RingWrapsAndCountStopsAtFifteen) {
  C_VCDObjectState r{};
  for (std::uint32_t i = 0; i < 20; ++i) {
    C_VCDTrajectoryEntry e = motion(0, 0, 0, false);
    e.time = i;
    pushTrajectoryEntry(r, e);
  }
  EXPECT_EQ(r.trajectoryCount, 15u);
  EXPECT_EQ(r.trajectoryIndex, 20u % 16u);
  EXPECT_EQ(newestEntry(r).time, 19u);
  EXPECT_EQ(previousEntry(r).time, 18u);
  EXPECT_EQ(r.moving, 0);
}

TEST(VCDObjectState, MotionSummaryStopsOnceTheFallingLimitIsExceeded) {
  // Newest first: 50 (2500 <= 9215), then 100 (10000 > 7372): the walk stops after the second.
  C_VCDObjectState r{};
  pushTrajectoryEntry(r, motion(1000, 0, 7));
  pushTrajectoryEntry(r, motion(50, 0, 5));
  pushTrajectoryEntry(r, motion(50, 0, 3));
  EXPECT_EQ(r.sumDx, 100);
  EXPECT_EQ(r.sumDuration, 8u);
  pushTrajectoryEntry(r, motion(20, 0, 2));
  // 20 (400), 70 (4900 <= 7372), 120 (14400 > 5529): stop.
  EXPECT_EQ(r.sumDx, 120);
  EXPECT_EQ(r.sumDuration, 10u);
  EXPECT_EQ(r.moving, 1);
}

TEST(VCDObjectState, FromTheSeventhValidEntryNothingStopsTheWalk) {
  C_VCDObjectState r{};
  // Seven entries of zero motion pass every limit; the eighth, oldest, is huge but still added
  // because the limit has wrapped (and the walk never stops at an exceeding sum of 0 before).
  pushTrajectoryEntry(r, motion(30000, 30000, 1));
  for (int i = 0; i < 7; ++i) pushTrajectoryEntry(r, motion(0, 0, 1));
  EXPECT_EQ(r.sumDx, 30000);
  EXPECT_EQ(r.sumDuration, 8u);
}

TEST(VCDObjectState, InvalidMotionIsSkippedAndNoDurationMeansNotMoving) {
  C_VCDObjectState r{};
  pushTrajectoryEntry(r, motion(5, 5, 9, false));
  EXPECT_EQ(r.sumDx, 0);
  EXPECT_EQ(r.moving, 0);
}

// The summary is the plain walk from the newest entry back over the counted ones, adding the
// valid ones until the squared sum passes the falling limit, on random rings of mixed entries.
TEST(VCDObjectState, MotionSummaryIsThePlainWalkOnRandomRings) {
  std::mt19937 random(3);
  for (int round = 0; round < 200; ++round) {
    C_VCDObjectState r{};
    const std::uint32_t validShare = random() % 101;
    for (int push = 0; push < 40; ++push) {
      const bool valid = random() % 100 < validShare;
      const auto d = [&] { return static_cast<std::int16_t>(static_cast<int>(random() % 4001) - 2000); };
      pushTrajectoryEntry(r, motion(random() % 4 == 0 ? 0 : d(), d(), random() % 5000, valid));
      std::int64_t dx = 0, dy = 0;
      std::uint32_t duration = 0, limit = 9215;
      for (std::uint32_t i = 0; i < r.trajectoryCount; ++i) {
        const C_VCDTrajectoryEntry& e = r.trajectory[(r.trajectoryIndex + 16 - i) % 16];
        if (e.motionValid == 0) continue;
        dx += e.dx, dy += e.dy, duration += e.duration;
        if (static_cast<std::uint64_t>(dx * dx + dy * dy) > limit) break;
        limit -= 1843;
      }
      ASSERT_EQ(r.sumDx, dx) << round << " " << push;
      ASSERT_EQ(r.sumDy, dy) << round << " " << push;
      ASSERT_EQ(r.sumDuration, duration) << round << " " << push;
      ASSERT_EQ(r.moving, duration != 0 ? 1 : 0);
    }
  }
}

TEST(VCDObjectState, ClassIndexesOutsideOneToThirtyTwoLeaveTheClass) {
  C_VCDObjectState r{};
  setObjectClass(r, 3, 200);
  EXPECT_EQ(r.classBit, 4u);
  EXPECT_EQ(r.classConfidence, 200);
  setObjectClass(r, 0, 10);
  setObjectClass(r, 33, 10);
  setObjectClass(r, 255, 10);
  EXPECT_EQ(r.classBit, 4u);
  EXPECT_EQ(r.classConfidence, 200);
  setObjectClass(r, 32, 1);
  EXPECT_EQ(r.classBit, 0x80000000u);
  EXPECT_EQ(r.accumulatedClassBits, 0x80000004u);
}

TEST(VCDObjectState, HistogramStampsAreOddAndAdvanceByTwo) {
  EXPECT_EQ(nextHistogramStamp(0), 3);
  EXPECT_EQ(nextHistogramStamp(3), 5);
  EXPECT_EQ(nextHistogramStamp(255), 1);
}

}  // namespace
