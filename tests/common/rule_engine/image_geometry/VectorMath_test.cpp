/*
 * Checks the conversions, products and line helpers of the geometry vectors with small inputs
 * whose results can be worked out by hand, and with inputs at the edges of the 16-bit and 32-bit
 * ranges.
 */
#include "common/rule_engine/image_geometry/VectorMath.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using namespace geometry;

TEST(VectorMath, RoundingBackUsesFloorOfHalfUpAndClamps) {
  // Halves go up, not away from zero: floor(2.5 + 0.5) = 3 and floor(-2.5 + 0.5) = -2.
  const Point16 a = roundToPoint16(Vec2d(2.5, -2.5));
  EXPECT_EQ(a.x, 3);
  EXPECT_EQ(a.y, -2);
  const Point16 b = roundToPoint16(Vec2d(1e9, -1e9));
  EXPECT_EQ(b.x, 32767);
  EXPECT_EQ(b.y, -32768);
  const Point32 c = roundToPoint32(Vec2d(-0.5, 1e20));
  EXPECT_EQ(c.x, 0);
  EXPECT_EQ(c.y, std::numeric_limits<std::int32_t>::max());
  // Truncation goes towards zero. NaN needs its own case, as converting it to an integer is
  // undefined in C++.
  const Triple32 t = truncateToTriple32(Vec3d(-2.7, 2.7, std::nan("")));
  EXPECT_EQ(t.x, -2);
  EXPECT_EQ(t.y, 2);
  EXPECT_EQ(t.z, 0);
}

TEST(VectorMath, ProductsOfVectors) {
  const Vec2d u(3, 4), v(-1, 2);
  EXPECT_DOUBLE_EQ(dot(u, v), 5);
  EXPECT_DOUBLE_EQ(squaredLength(u), 25);
  EXPECT_DOUBLE_EQ(cross(u, v), 10);
  const Vec2d p = perpendicular(u);
  EXPECT_DOUBLE_EQ(p.x, -4);
  EXPECT_DOUBLE_EQ(p.y, 3);
  const Vec2d w = (u - v) * 2.0 + v;
  EXPECT_DOUBLE_EQ(w.x, 7);
  EXPECT_DOUBLE_EQ(w.y, 6);
  const Vec3d x(1, 0, 0), y(0, 1, 0);
  const Vec3d z = cross(x, y);
  EXPECT_DOUBLE_EQ(z.z, 1);
  const Vec3d zz = cross(x, Vec2d(0, 1));
  EXPECT_DOUBLE_EQ(zz.z, 1);
  EXPECT_DOUBLE_EQ(inverseSqrt(16), 0.25);
  EXPECT_DOUBLE_EQ(Vec2d(Point16{-3, 7}).y, 7);
}

TEST(VectorMath, HomogeneousLineThroughTwoPoints) {
  const Triple32 l = homogeneousLine({1, 2}, {4, 6});
  EXPECT_EQ(l.x, 2 - 6);
  EXPECT_EQ(l.y, 4 - 1);
  EXPECT_EQ(l.z, 1 * 6 - 4 * 2);
  // Both points lie on it.
  EXPECT_EQ(l.x * 1 + l.y * 2 + l.z, 0);
  EXPECT_EQ(l.x * 4 + l.y * 6 + l.z, 0);
  // The extreme 16-bit corners: the constant needs more than 31 bits of products.
  const Triple32 e = homogeneousLine({-32768, 32767}, {-32768, -32768});
  // 1073741824 + 1073709056 = 2147450880, only 32767 below the 32-bit maximum.
  EXPECT_EQ(e.z, static_cast<std::int32_t>(std::int64_t{-32768} * -32768 - std::int64_t{-32768} * 32767));
}

TEST(VectorMath, FootOfPerpendicular) {
  const Point32 f = footOfPerpendicular({3, 5}, {0, 0}, {10, 0});
  EXPECT_EQ(f.x, 3);
  EXPECT_EQ(f.y, 0);
  const Point32 g = footOfPerpendicular({0, 10}, {0, 0}, {10, 10});
  EXPECT_EQ(g.x, 5);
  EXPECT_EQ(g.y, 5);
  // Without a direction there is no line to project onto, so the point itself comes back, not (4,
  // 4).
  const Point32 h = footOfPerpendicular({7, -2}, {4, 4}, {4, 4});  // coinciding points
  EXPECT_EQ(h.x, 7);
  EXPECT_EQ(h.y, -2);
  // The two points are one unit apart and the foot lies 65535 units along, so the line is not cut
  // off at its end points.
  const Point32 far = footOfPerpendicular({32767, 32767}, {-32768, -32768}, {-32767, -32768});
  EXPECT_EQ(far.x, 32767);
  EXPECT_EQ(far.y, -32768);
}
