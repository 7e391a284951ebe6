// The 2-D helpers of shape editing: distances with their box rule, orientation and the strict
// crossing and on-segment tests (against Shapely on random integer segments), and coordinates
// at the ends of the float range.
#include "common/graphics/Geometry2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <vector>

#include "support/python_reference.h"

namespace {

// Checks the free geometry functions in two ways: with small cases worked out by hand, and against
// a Python script for random segments. The hand cases fix the rounding, the sign and the treatment
// of segments without length, which a comparison with exact geometry would not show. The random
// test writes all its questions first, runs the script once and then reads the answers back in the
// same order.
TEST(Geometry2D, SegmentDistanceOnlyCountsWithinTheGrownBox) {
  struct Case {
    PointF p, a, b;
    std::int32_t distance;
  };
  // The box is the segment's own, grown by 5: (5, 6) and (16, 0) fall outside and give 999. Inside
  // it the distance is to the endless line, so (14, 3) gives 3 although the end is 5 away. (20,
  // 12) is 5.66 from the diagonal, truncated to 5. In the last case the segment's offsets 0.5 and
  // 0.2 truncate to 0, so it counts as having no length.
  for (const Case& c : {Case{{5, 5}, {0, 0}, {10, 0}, 5}, Case{{5, 6}, {0, 0}, {10, 0}, 999},
                        Case{{16, 0}, {0, 0}, {10, 0}, 999}, Case{{14, 3}, {0, 0}, {10, 0}, 3},
                        Case{{20, 12}, {0, 0}, {20, 20}, 5}, Case{{-3, 4}, {0, 0}, {-10, 0}, 4},
                        // A segment of no length gives the distance to its end.
                        Case{{3, 4}, {0, 0}, {0, 0}, 5}, Case{{3.5f, 4.9f}, {0.2f, 0.1f}, {0.7f, 0.3f}, 5}}) {
    EXPECT_EQ(segmentDistance(c.p, c.a, c.b), c.distance) << c.p.X << "," << c.p.Y;
  }
  EXPECT_EQ(lineDistance({5, 5}, {0, 0}, {10, 0}), 5);
  // The sign tells the side of the line; segmentDistance gives no such sign.
  EXPECT_EQ(lineDistance({5, -5}, {0, 0}, {10, 0}), -5);
  EXPECT_EQ(lineDistance({3, 4}, {1, 1}, {1, 1}), 3);  // no length: to the end (2, 3 away)
  // Here truncation comes last: 6.26 becomes 6. The integer variant truncates the offsets first,
  // to 3 and 4, and so gives 5.
  EXPECT_EQ(pointDistance({0, 0}, {3.9f, 4.9f}), 6);
  EXPECT_EQ(pointDistanceInt({0, 0}, {3.9f, 4.9f}), 5);
  EXPECT_FLOAT_EQ(squaredDistance({1, 1}, {4, 5}), 25.0f);
  EXPECT_EQ(signOf(-7), -1);
  EXPECT_EQ(signOf(0), 0);
  PointF p{2, 3};
  EXPECT_FLOAT_EQ(scaleInPlace(p, 2.0f).Y, 6.0f);
  // Works on the point already scaled to (4, 6), so X is 4 - 1 = 3.
  EXPECT_FLOAT_EQ(subtractInPlace(p, {1, 1}).X, 3.0f);
  EXPECT_FLOAT_EQ(scalePoint({1, 2}, 3).Y, 6.0f);
}

TEST(Geometry2D, CrossingIsStrictAndEndsAreNeverOnTheSegment) {
  EXPECT_TRUE(segmentsCross({0, 0}, {10, 10}, {0, 10}, {10, 0}));
  EXPECT_FALSE(segmentsCross({0, 0}, {10, 10}, {10, 10}, {20, 0}));  // a shared end
  EXPECT_FALSE(segmentsCross({0, 0}, {10, 0}, {5, 0}, {15, 0}));     // collinear
  EXPECT_TRUE(strictlyOnSegment({5, 5}, {0, 0}, {10, 10}));
  EXPECT_FALSE(strictlyOnSegment({0, 0}, {0, 0}, {10, 10}));
  EXPECT_FALSE(strictlyOnSegment({10, 10}, {0, 0}, {10, 10}));
  EXPECT_EQ(orientation({0, 1}, {0, 0}, {1, 0}), 1);
  EXPECT_EQ(orientation({0, -1}, {0, 0}, {1, 0}), -1);
}

TEST(Geometry2D, ExtremeAndMissingCoordinatesGiveFiniteAnswers) {
  const float big = std::numeric_limits<float>::max();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A plain cast of a float outside the integer range is undefined in C++, so the helper has to
  // clamp, and it maps NaN to 0.
  EXPECT_EQ(truncateToInt(big), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(truncateToInt(-big), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(truncateToInt(nan), 0);
  EXPECT_EQ(truncateToInt(-2.9f), -2);
  // No result is compared here: the calls only have to return for coordinates whose differences
  // and products overflow or are NaN.
  for (const PointF& far : {PointF{big, -big}, PointF{nan, 1}, PointF{-big, big}}) {
    segmentDistance(far, {0, 0}, {big, big});
    lineDistance(far, {-big, 0}, {big, 0});
    segmentsCross(far, {0, 0}, {big, -big}, {-big, big});
    strictlyOnSegment(far, {-big, -big}, {big, big});
    pointDistanceInt(far, {-big, -big});
  }
}

TEST(Geometry2D, CrossingAndOnSegmentAgreeWithShapely) {
  std::mt19937 random(140);
  // The small range makes shared ends, collinear segments and segments without length turn up
  // often.
  std::uniform_int_distribution<int> c(-6, 6);
  struct Case {
    PointF a, b, p, q;
  };
  std::vector<Case> cases;
  std::ostringstream input;
  for (int i = 0; i < 600; ++i) {
    const auto point = [&] { return PointF{static_cast<float>(c(random)), static_cast<float>(c(random))}; };
    Case k{point(), point(), point(), point()};
    // The midpoint is a half when the sum is odd: ends at 1 and 4 give 2.5.
    if (i % 3 == 0) k.p = PointF{(k.a.X + k.b.X) / 2, (k.a.Y + k.b.Y) / 2};  // often on the segment
    cases.push_back(k);
    // Each case asks two questions, crossing first, and the reading loop takes the answers in that
    // order.
    input << "cross " << k.a.X << ' ' << k.a.Y << ' ' << k.b.X << ' ' << k.b.Y << ' ' << k.p.X << ' ' << k.p.Y << ' '
          << k.q.X << ' ' << k.q.Y << '\n';
    input << "on " << k.p.X << ' ' << k.p.Y << ' ' << k.a.X << ' ' << k.a.Y << ' ' << k.b.X << ' ' << k.b.Y << '\n';
  }
  RYL_RUN_PYTHON_REFERENCE(reference, testref::sourcePath("tests/common/graphics/shapes_reference.py"), input.str());
  std::istringstream expected(reference.output);
  for (const Case& k : cases) {
    int crosses = 0;
    int on = 0;
    // Both answers are read before a case can be skipped, or all later cases would be compared
    // with the wrong ones.
    ASSERT_TRUE(expected >> crosses >> on);
    // The helpers truncate offsets to whole units: half-integer midpoints are left out.
    if (k.p.X != std::trunc(k.p.X) || k.p.Y != std::trunc(k.p.Y)) continue;
    EXPECT_EQ(segmentsCross(k.a, k.b, k.p, k.q), crosses != 0)
        << k.a.X << "," << k.a.Y << " " << k.b.X << "," << k.b.Y << " x " << k.p.X << "," << k.p.Y;
    EXPECT_EQ(strictlyOnSegment(k.p, k.a, k.b), on != 0) << k.p.X << "," << k.p.Y;
  }
}

}  // namespace
