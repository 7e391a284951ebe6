/*
 * Checks the record kept for an object: clearing it, its ring of trajectory entries, its class
 * bits and its histogram stamp. Most of the work concerns the motion summary, which pushing an
 * entry recomputes from the newest entry backwards. Hand-made rings pin down where that walk
 * stops, and a plain version of it then serves as the reference for random rings, both pushed and
 * filled directly.
 */
#include "common/rule_engine/world_state/VCDObjectState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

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
  // The record links to itself only to have a recognisable non-null pointer to compare after the
  // clear.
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
  // The ring has 16 slots but at most 15 count. The index names the newest entry, so after 20
  // pushes it is 4 and slot 4 holds time 19.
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
  // The oldest entry of 1000 is not reached: 50 + 50 = 100 already exceeds the limit, and the
  // entry that exceeds it is still included.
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
  // All eight entries contribute a duration of 1, which shows that the walk reached the oldest
  // one.
  EXPECT_EQ(r.sumDuration, 8u);
}

TEST(VCDObjectState, InvalidMotionIsSkippedAndNoDurationMeansNotMoving) {
  C_VCDObjectState r{};
  pushTrajectoryEntry(r, motion(5, 5, 9, false));
  // The invalid entry adds neither its motion nor its duration of 9, and without a duration the
  // object is not moving.
  EXPECT_EQ(r.sumDx, 0);
  EXPECT_EQ(r.moving, 0);
}

// The summary as a plain walk: from the newest entry back over the counted ones (at most 15),
// adding the valid ones until the squared sum passes the falling limit.
struct PlainSummary {
  std::int64_t dx = 0;
  std::int64_t dy = 0;
  std::uint32_t duration = 0;
};

// Independent reference for the summary. It reads the ring only and leaves the stored sums alone.
PlainSummary plainMotionWalk(const C_VCDObjectState& r) {
  PlainSummary s;
  std::uint32_t limit = 9215;
  const std::uint32_t count = std::min(r.trajectoryCount, 15u);
  for (std::uint32_t i = 0; i < count; ++i) {
    // Adding 16 before subtracting i steps back across the start of the ring: index 2 with i = 5
    // gives slot 13.
    const C_VCDTrajectoryEntry& e = r.trajectory[(r.trajectoryIndex + 16 - i) % 16];
    // A skipped entry uses up one of the 15 steps but does not lower the limit.
    if (e.motionValid == 0) continue;
    s.dx += e.dx, s.dy += e.dy, s.duration += e.duration;
    // The test comes after the addition, so the entry that passes the limit stays in the sum.
    if (static_cast<std::uint64_t>(s.dx * s.dx + s.dy * s.dy) > limit) break;
    // 9215 is 5 * 1843, so the sixth valid entry meets a limit of 0. The next subtraction wraps
    // the unsigned value to 4294965453 for the seventh.
    limit -= 1843;
  }
  return s;
}

void expectPlainSummary(const C_VCDObjectState& r, const std::string& where) {
  const PlainSummary s = plainMotionWalk(r);
  ASSERT_EQ(r.sumDx, s.dx) << where;
  ASSERT_EQ(r.sumDy, s.dy) << where;
  ASSERT_EQ(r.sumDuration, s.duration) << where;
  // Moving depends on the summed duration, not on the displacement, so valid entries of zero
  // motion can count as moving.
  ASSERT_EQ(r.moving, s.duration != 0 ? 1 : 0) << where;
}

C_VCDTrajectoryEntry randomMotion(std::mt19937& random, std::uint32_t validShare) {
  const bool valid = random() % 100 < validShare;
  const auto d = [&] { return static_cast<std::int16_t>(static_cast<int>(random() % 4001) - 2000); };
  const std::int16_t dx = random() % 4 == 0 ? 0 : d();
  return motion(dx, d(), random() % 5000, valid);
}

TEST(VCDObjectState, MotionSummaryIsThePlainWalkOnPushedRings) {
  std::mt19937 random(3);
  for (int round = 0; round < 200; ++round) {
    C_VCDObjectState r{};
    // The share runs from 0 to 100 inclusive, so rings with only invalid or only valid entries can
    // occur.
    const std::uint32_t validShare = random() % 101;
    // 40 pushes go round the 16 slots more than twice, so overwritten entries are covered too.
    for (int push = 0; push < 40; ++push) {
      pushTrajectoryEntry(r, randomMotion(random, validShare));
      expectPlainSummary(r, std::to_string(round) + " " + std::to_string(push));
    }
  }
}

// Any newest index and count, with every slot filled, the uncounted ones included; counts above
// 15 walk 15 entries.
TEST(VCDObjectState, MotionSummaryIsThePlainWalkOnArbitraryRings) {
  std::mt19937 random(11);
  for (int round = 0; round < 2000; ++round) {
    C_VCDObjectState r{};
    const std::uint32_t validShare = random() % 101;
    for (C_VCDTrajectoryEntry& e : r.trajectory) e = randomMotion(random, validShare);
    r.trajectoryIndex = random() % 16;
    r.trajectoryCount = random() % 19;
    // The entries were written directly, without a push, so the summary has to be requested here.
    summariseTrajectoryMotion(r);
    expectPlainSummary(r, std::to_string(round));
  }
}

TEST(VCDObjectState, ClassIndexesOutsideOneToThirtyTwoLeaveTheClass) {
  C_VCDObjectState r{};
  setObjectClass(r, 3, 200);
  // Index n sets bit n - 1: 3 gives 4 and 32 gives 0x80000000. A refused index leaves the
  // confidence alone as well.
  EXPECT_EQ(r.classBit, 4u);
  EXPECT_EQ(r.classConfidence, 200);
  setObjectClass(r, 0, 10);
  setObjectClass(r, 33, 10);
  setObjectClass(r, 255, 10);
  EXPECT_EQ(r.classBit, 4u);
  EXPECT_EQ(r.classConfidence, 200);
  setObjectClass(r, 32, 1);
  EXPECT_EQ(r.classBit, 0x80000000u);
  // classBit holds only the latest class, while the accumulated bits keep both 4 and 0x80000000.
  EXPECT_EQ(r.accumulatedClassBits, 0x80000004u);
}

TEST(VCDObjectState, HistogramStampsAreOddAndAdvanceByTwo) {
  // The values fit adding two in eight bits and setting the lowest bit: 0 gives 2 and then 3, and
  // 255 wraps to 1.
  EXPECT_EQ(nextHistogramStamp(0), 3);
  EXPECT_EQ(nextHistogramStamp(3), 5);
  EXPECT_EQ(nextHistogramStamp(255), 1);
}

}  // namespace
