// The pooled control-point list.
#include "common/vcd/stream/VCDControlPointList.h"

#include <gtest/gtest.h>

#include "support/VCDTraceCapture.h"
#include "common/vcd/stream/VCDTrajectoryControlPoint.h"

namespace {

using PointList = List<C_VCDTrajectoryControlPoint>;

struct Pool {
  // A constructor cannot contain ASSERT_TRUE, because that macro returns from the function. A
  // failed pool creation is therefore recorded, but the test body still runs.
  explicit Pool(std::uint32_t count) { EXPECT_TRUE(PointList::createPool(pool, count)); }
  C_VCDStaticListAllocator2 pool;
};

TEST(VCDControlPointList, PushAndPopKeepHeadTailAndCount) {
  // The pool is declared before the list, so it is destroyed after it and outlives the items the
  // list still holds.
  Pool p(3);
  PointList list;
  list.setAllocator(&p.pool);
  ASSERT_TRUE(list.push_back());
  EXPECT_EQ(list.head(), list.tail());
  EXPECT_EQ(list.size(), 1u);
  C_VCDTrajectoryControlPoint point;
  point.x = 7;
  ASSERT_TRUE(list.push_back(point));
  EXPECT_EQ(list.head()->next, list.tail());
  EXPECT_EQ(list.tail()->next, nullptr);
  EXPECT_EQ(list.back().x, 7);
  // Two of the three items are in the list, which leaves one free.
  EXPECT_EQ(p.pool.getFreeCount(), 1u);

  // Removing the head must move it on to the second item, the one with x = 7. Removing that one
  // too must clear both head and tail, not just the head.
  list.pop_front();
  EXPECT_EQ(list.size(), 1u);
  EXPECT_EQ(list.front().x, 7);
  list.pop_front();
  EXPECT_EQ(list.head(), nullptr);
  EXPECT_EQ(list.tail(), nullptr);
  EXPECT_EQ(list.size(), 0u);
  EXPECT_EQ(p.pool.getFreeCount(), 3u);  // both items are back in the pool
}

TEST(VCDControlPointList, NewItemsStartZeroed) {
  // With a single item in the pool, the second push can only get the item that was just popped,
  // which is what makes leftover values visible.
  Pool p(1);
  PointList list;
  list.setAllocator(&p.pool);
  C_VCDTrajectoryControlPoint dirty;
  dirty.x = dirty.right = dirty.bottom = -5;
  dirty.time = 99;
  ASSERT_TRUE(list.push_back(dirty));
  list.pop_front();
  // The pool hands the same item out again; its old payload must not show through.
  ASSERT_TRUE(list.push_back());
  EXPECT_EQ(list.front(), C_VCDTrajectoryControlPoint{});
}

TEST(VCDControlPointList, ExhaustedPoolAndEmptyList) {
  Pool p(1);
  PointList list;
  EXPECT_FALSE(list.push_back());  // no allocator yet
  list.setAllocator(&p.pool);
  ASSERT_TRUE(list.push_back());
  // The only item is in use, so the push fails and leaves the list as it was, still with one
  // element.
  EXPECT_FALSE(list.push_back());
  EXPECT_EQ(list.size(), 1u);
  list.clear();
  EXPECT_TRUE(list.empty());

  // The capture has to exist before the call, since it is what collects the trace. Popping an
  // empty list reports an error and leaves the list empty.
  C_VCDTraceCapture capture;
  list.pop_front();
  EXPECT_TRUE(capture.contains("ERROR List::pop_front call of empty list!\n"));
  EXPECT_TRUE(list.empty());
}

TEST(VCDControlPointList, PopBackAndIteration) {
  Pool p(4);
  PointList list;
  list.setAllocator(&p.pool);
  for (std::int16_t i = 1; i <= 3; ++i) {
    C_VCDTrajectoryControlPoint point;
    point.x = i;
    ASSERT_TRUE(list.push_back(point));
  }
  // Removing the item with x = 3 makes the one with x = 2 the tail. Its next pointer must be
  // cleared, or the iteration below would run on into a returned item; the sum 1 + 2 = 3 confirms
  // the end.
  list.pop_back();
  EXPECT_EQ(list.size(), 2u);
  EXPECT_EQ(list.back().x, 2);
  EXPECT_EQ(list.tail()->next, nullptr);
  int sum = 0;
  for (const auto& point : list) sum += point.x;
  EXPECT_EQ(sum, 3);
  list.pop_back();
  list.pop_back();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.tail(), nullptr);
  EXPECT_EQ(p.pool.getFreeCount(), 4u);
}

TEST(VCDControlPointList, ControlPointArithmetic) {
  C_VCDTrajectoryControlPoint a;
  a.x = 32767;
  a.bottom = -3;
  a.time = 5;
  a.extra = 1;
  a.gap = 9;
  C_VCDTrajectoryControlPoint b;
  b.x = 1;
  b.bottom = 4;
  b.time = 7;
  b.extra = 2;
  const C_VCDTrajectoryControlPoint sum = a + b;
  EXPECT_EQ(sum.x, -32768);  // wraps
  EXPECT_EQ(sum.bottom, 1);
  EXPECT_EQ(sum.time, 12u);
  EXPECT_EQ(sum.gap, 9);  // not a coordinate: the left operand's
  const C_VCDTrajectoryControlPoint diff = a - b;
  // Time and extra are unsigned 32-bit values, so a negative difference wraps: 5 - 7 gives
  // 0xFFFFFFFE and 1 - 2 gives 0xFFFFFFFF.
  EXPECT_EQ(diff.time, 0xFFFFFFFEu);
  EXPECT_EQ(diff.extra, 0xFFFFFFFFu);
  C_VCDFaceTrajectoryControlPoint f;
  f.score = 3;
  f.left = -1;
  C_VCDFaceTrajectoryControlPoint g;
  g.score = 5;
  g.left = 2;
  // The score is unsigned 16-bit and wraps the same way, 3 - 5 giving 65534, while left is signed:
  // -1 + 2 = 1.
  EXPECT_EQ((f - g).score, 65534);
  EXPECT_EQ((f + g).left, 1);
}

}  // namespace
