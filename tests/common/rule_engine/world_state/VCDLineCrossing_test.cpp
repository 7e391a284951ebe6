/*
 * Checks line crossing at two levels. The static crossing test is compared with an independent
 * segment intersection on random integer coordinates, with points on the line covered separately.
 * The event tests configure a vertical line in a world state, move one object across it frame by
 * frame and read the event log, which shows how direction and debounce time decide what is
 * reported.
 */
#include "common/rule_engine/world_state/VCDLineCrossing.h"

#include <gtest/gtest.h>

#include <random>

#include "support/world_state_stream.h"

namespace {

using namespace wstest;

LineSettings pixelLine(int x0, int y0, int x1, int y1, std::uint8_t direction = 0) {
  LineSettings l;
  l.id = 2;
  l.direction = direction;
  l.pointCount = 2;
  l.x[0] = static_cast<std::uint16_t>(x0), l.y[0] = static_cast<std::uint16_t>(y0);
  l.x[1] = static_cast<std::uint16_t>(x1), l.y[1] = static_cast<std::uint16_t>(y1);
  return l;
}

// Proper crossing of p..c and a..b by the parameters of both segments (exact rationals).
int oracle(std::int64_t px, std::int64_t py, std::int64_t cx, std::int64_t cy, const LineSettings& l,
           bool& degenerate) {
  // Solves p + t * r = a + u * s, where r runs from p to c and s from a to b. Cross products give
  // t = tNum / den and u = uNum / den, so everything stays in integers.
  const std::int64_t ax = l.x[0], ay = l.y[0], bx = l.x[1], by = l.y[1];
  const std::int64_t rx = cx - px, ry = cy - py, sx = bx - ax, sy = by - ay;
  const std::int64_t den = rx * sy - ry * sx;
  const std::int64_t tNum = (ax - px) * sy - (ay - py) * sx;  // along p..c
  const std::int64_t uNum = (ax - px) * ry - (ay - py) * rx;  // along a..b
  const auto sideOf = [&](std::int64_t x, std::int64_t y) { return (x - ax) * sy - (y - ay) * sx; };
  // Parallel segments and contacts at an end point or on the line are left out, since the strict
  // comparisons below cannot assign them a side.
  degenerate = den == 0 || tNum == 0 || tNum == den || uNum == 0 || uNum == den || sideOf(cx, cy) == 0 ||
               sideOf(px, py) == 0;
  if (degenerate) return 0;
  // 0 < t < 1 is tested without dividing; a negative den turns both inequalities round.
  const bool tIn = den > 0 ? (tNum > 0 && tNum < den) : (tNum < 0 && tNum > den);
  const bool uIn = den > 0 ? (uNum > 0 && uNum < den) : (uNum < 0 && uNum > den);
  if (!tIn || !uIn) return 0;
  // The sign tells the side on which the movement ends.
  return sideOf(cx, cy) > 0 ? 1 : -1;
}

TEST(VCDLineCrossing, CrossingTestAgreesWithASegmentOracle) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> c(0, 200);
  int crossings = 0, checked = 0;
  for (int i = 0; i < 20000; ++i) {
    const LineSettings l = pixelLine(c(rng), c(rng), c(rng), c(rng));
    const int px = c(rng), py = c(rng), qx = c(rng), qy = c(rng);
    bool degenerate = false;
    const int expected = oracle(px, py, qx, qy, l, degenerate);
    if (degenerate) continue;
    ++checked;
    crossings += expected != 0;
    ASSERT_EQ(C_VCDLineCrossing::crossing(px, py, qx, qy, l), expected) << i;
  }
  // These floors keep the test from passing on samples that are nearly all degenerate or never
  // cross.
  EXPECT_GT(checked, 19000);
  EXPECT_GT(crossings, 2000);
}

TEST(VCDLineCrossing, APointOnTheLineCountsAsItsNonPositiveSide) {
  const LineSettings l = pixelLine(50, 0, 50, 100);  // s(X) > 0 right of x = 50
  // s is 1000 at x = 60 and 0 at x = 50. As 0 belongs to the non-positive side, arriving there is
  // a change of side, while going on from 50 to 40 is not.
  EXPECT_EQ(C_VCDLineCrossing::crossing(60, 50, 50, 50, l), -1);  // ends on the line
  EXPECT_EQ(C_VCDLineCrossing::crossing(50, 50, 40, 50, l), 0);   // starts on it: no change of side
  EXPECT_EQ(C_VCDLineCrossing::crossing(40, 50, 60, 50, l), 1);
}

// A vertical line at x = 80 (id 6) in a world state.
void configureLine(C_VCDWorldState& world, std::uint8_t direction, std::uint32_t debounce = 0) {
  LineSettings l = pixelLine(0, 0, 0, 0, direction);
  l.id = 6;
  l.debounceTime = debounce;
  l.x[0] = normalised(80, 176), l.y[0] = normalised(10, 144);
  l.x[1] = normalised(80, 176), l.y[1] = normalised(130, 144);
  ConfigBlock block;
  block.add(zamtag::LineSettings, encodeZamLineSettings, l);
  ASSERT_TRUE(block.applyTo(world));
}

// The id is the same on each call, so successive frames extend the track of one object. Its y of
// 70 lies between the line ends at 10 and 130.
void moveTo(C_VCDWorldState& world, std::uint32_t time, std::int32_t x) {
  ObjectSpec o;
  o.id = 3;
  o.at(x, 70);
  Frame(time).object(o).feedTo(world);
}

class LineEvents : public ::testing::Test {
 protected:
  void configure(std::uint8_t direction, std::uint32_t debounce = 0) { configureLine(w, direction, debounce); }
  void at(std::uint32_t time, std::int32_t x) { moveTo(w, time, x); }
  TestWorldState w;
};

// Direction 0 reports both ways, 1 only the leftwards crossing and 2 only the rightwards one.
TEST(LineCrossingDirections, DirectionsFilterWhichCrossingsAreReported) {
  // Moving right across x = 80 ends on the positive side of this line, moving left on the other.
  const struct {
    std::uint8_t direction;
    std::size_t rightwards, leftwards;
  } cases[] = {{0, 1, 1}, {1, 0, 1}, {2, 1, 0}};
  for (const auto& c : cases) {
    TestWorldState world;
    configureLine(world, c.direction);
    moveTo(world, 1000, 60);
    moveTo(world, 2000, 100);
    const std::size_t right = world.log().count(0x80006);
    moveTo(world, 3000, 60);
    // The log accumulates, so the leftwards count is the growth since the first reading.
    const std::size_t left = world.log().count(0x80006) - right;
    EXPECT_EQ(right, c.rightwards) << int{c.direction};
    EXPECT_EQ(left, c.leftwards) << int{c.direction};
  }
}

TEST_F(LineEvents, ACrossingBackWithinTheDebounceTimeReplacesThePendingOne) {
  configure(0, 90000);
  at(1000, 60);
  at(2000, 100);   // pending rightwards
  at(3000, 60);    // replaced by leftwards
  // The crossings at 2000 and 3000 would be due by 92000 and 93000, so at 100000 both would have
  // been reported had the second not replaced the first.
  at(100000, 60);  // debounce over: only the leftwards crossing is reported
  ASSERT_EQ(w.log().count(0x80006), 1u);
  // The event carries the time of the crossing, not the time at which the debounce ended.
  EXPECT_EQ(w.log().find(0x80006)->beginTime, 3000u);
  EXPECT_EQ(w.log().find(0x80006)->left, 55u);  // the box at the crossing
}

// A crossing needs a previous position to start from, so appearing beyond the line reports
// nothing.
TEST_F(LineEvents, AnObjectWithOneEntryCrossesNothing) {
  configure(0);
  at(1000, 100);
  EXPECT_EQ(w.log().count(0x80006), 0u);
}

}  // namespace
