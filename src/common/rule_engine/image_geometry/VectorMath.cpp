/*
 * Turns floating-point vectors into integer points, clamped to the target width, and computes
 * lines and projections from 16-bit points with 64-bit intermediates, so no product overflows.
 */
#include "common/rule_engine/image_geometry/VectorMath.h"

#include <limits>

#include "common/rule_engine/image_geometry/SaturatingArithmetic.h"

namespace geometry {

namespace {

// Halves round upward, so 2.5 gives 3 and -2.5 gives -2. The range tests precede the cast because
// casting an out-of-range double is undefined.
std::int64_t roundClamped(double v, std::int64_t low, std::int64_t high) {
  const double r = std::floor(v + 0.5);
  if (std::isnan(r)) return 0;
  if (r <= static_cast<double>(low)) return low;
  if (r >= static_cast<double>(high)) return high;
  return static_cast<std::int64_t>(r);
}

std::int16_t roundToInt16(double v) {
  return static_cast<std::int16_t>(roundClamped(v, std::numeric_limits<std::int16_t>::min(),
                                                std::numeric_limits<std::int16_t>::max()));
}

std::int32_t roundToInt32(double v) {
  return static_cast<std::int32_t>(roundClamped(v, kInt32Min, kInt32Max));
}

}  // namespace

Point16 roundToPoint16(Vec2d v) { return {roundToInt16(v.x), roundToInt16(v.y)}; }

Point32 roundToPoint32(Vec2d v) { return {roundToInt32(v.x), roundToInt32(v.y)}; }

Triple32 truncateToTriple32(Vec3d v) {
  return {truncateToInt32(v.x), truncateToInt32(v.y), truncateToInt32(v.z)};
}

// Both points satisfy x * X + y * Y + z = 0: (1, 2) and (3, 5) give (-3, 2, -1). Coinciding points
// give all zeros.
Triple32 homogeneousLine(Point16 a, Point16 b) {
  const std::int64_t c = std::int64_t{a.x} * b.y - std::int64_t{b.x} * a.y;
  return {a.y - b.y, b.x - a.x, saturateToInt32(c)};
}

Point32 footOfPerpendicular(Point16 p, Point16 a, Point16 b) {
  const std::int64_t dx = std::int64_t{b.x} - a.x;
  const std::int64_t dy = std::int64_t{b.y} - a.y;
  const std::int64_t length2 = dx * dx + dy * dy;
  // Coinciding a and b define no direction and would divide by zero, so p itself is returned.
  if (length2 == 0) return {p.x, p.y};
  // The foot may lie outside the segment, as along / length2 is not limited to 0..1.
  const std::int64_t along = (std::int64_t{p.x} - a.x) * dx + (std::int64_t{p.y} - a.y) * dy;
  const std::int64_t half = length2 / 2;
  return {saturateToInt32(a.x + (along * dx + half) / length2),
          saturateToInt32(a.y + (along * dy + half) / length2)};
}

}  // namespace geometry
