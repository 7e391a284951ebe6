/*
 * Computes distances, sides and crossings for shape editing by turning float coordinates into
 * bounded 64-bit integer offsets and working on their cross and dot products. Two conversions feed
 * the functions: offsetOf truncates the difference of two points, while storedOffsetOf subtracts
 * points that were truncated first. Both limits keep the products within 64 bits, and square roots
 * are taken only for a final length or distance.
 */
#include "common/graphics/Geometry2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr std::int32_t kFar = 999;
constexpr std::int64_t kBoxMargin = 5;
// Offsets are held within +-2^30, so that every sum of two products fits 64 bits.
constexpr std::int64_t kOffsetLimit = std::int64_t{1} << 30;

// The range is tested before the cast, since converting a NaN or an out-of-range double to an
// integer is undefined.
std::int32_t truncateWide(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

struct Offset {
  std::int64_t x;
  std::int64_t y;
};

std::int64_t offsetAxis(float p, float a) {
  return std::clamp<std::int64_t>(truncateWide(static_cast<double>(p - a)), -kOffsetLimit, kOffsetLimit);
}

// t(p - a) per axis.
Offset offsetOf(const PointF& p, const PointF& a) { return {offsetAxis(p.X, a.X), offsetAxis(p.Y, a.Y)}; }

// The whole units that a record stores of a coordinate, t(v), held within +-2^29 so that the
// offsets stay within kOffsetLimit.
std::int64_t storedAxis(float v) {
  // Half the offset limit per coordinate, so the difference of two is at most 2^30. Truncating
  // before subtracting matters: 1.9 and 1.1 are both stored as 1 and have offset 0.
  return std::clamp<std::int64_t>(truncateWide(static_cast<double>(v)), -kOffsetLimit / 2, kOffsetLimit / 2);
}

// t(p) - t(a) per axis: exact on the stored points, whatever their fractions.
Offset storedOffsetOf(const PointF& p, const PointF& a) {
  return {storedAxis(p.X) - storedAxis(a.X), storedAxis(p.Y) - storedAxis(a.Y)};
}

// The extent may be negative when b lies left of or above a: extent -20 accepts -25 to 5, extent
// 20 accepts -5 to 25.
bool insideGrownSpan(std::int64_t v, std::int64_t extent) {
  return extent >= 0 ? v >= -kBoxMargin && v <= extent + kBoxMargin : v >= extent - kBoxMargin && v <= kBoxMargin;
}

double lengthOf(Offset d) { return std::sqrt(static_cast<double>(d.x * d.x + d.y * d.y)); }

}  // namespace

std::int32_t truncateToInt(float v) { return truncateWide(static_cast<double>(v)); }

bool sameStoredPoint(const PointF& a, const PointF& b) {
  return storedAxis(a.X) == storedAxis(b.X) && storedAxis(a.Y) == storedAxis(b.Y);
}

std::int32_t segmentDistance(const PointF& p, const PointF& a, const PointF& b) {
  const Offset q = offsetOf(p, a);
  const Offset e = offsetOf(b, a);
  if (!insideGrownSpan(q.x, e.x) || !insideGrownSpan(q.y, e.y)) return kFar;
  // Ends with no offset between them would make the division below divide by zero.
  if (e.x == 0 && e.y == 0) return truncateWide(lengthOf(q));
  // The cross product is the length of the segment times the height of p over its line. For a
  // (0,0), b (10,0), p (4,3) it is 30, and 30 / 10 gives 3.
  const std::int64_t cross = e.x * q.y - e.y * q.x;
  return truncateWide(static_cast<double>(cross < 0 ? -cross : cross) / lengthOf(e));
}

bool strictlyOnSegment(const PointF& p, const PointF& a, const PointF& b) {
  const Offset q = storedOffsetOf(p, a);
  const Offset e = storedOffsetOf(b, a);
  // A zero cross product puts p on the line, the smaller square puts it nearer to a than b is, and
  // the positive dot product puts it on b's side of a. No root or division is needed, so the test
  // stays exact.
  return e.x * q.y == e.y * q.x && q.x * q.x + q.y * q.y < e.x * e.x + e.y * e.y && e.x * q.x + e.y * q.y > 0;
}

int orientation(const PointF& p, const PointF& a, const PointF& b) {
  const Offset q = storedOffsetOf(p, a);
  const Offset e = storedOffsetOf(b, a);
  const std::int64_t v = q.y * e.x - e.y * q.x;
  return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

bool segmentsCross(const PointF& a1, const PointF& a2, const PointF& b1, const PointF& b2) {
  // Each product is negative only when the two ends lie on opposite sides of the other line. An
  // end on the line gives 0, which is why touching does not count.
  return orientation(a1, b1, b2) * orientation(a2, b1, b2) < 0 && orientation(b1, a1, a2) * orientation(b2, a1, a2) < 0;
}

std::int32_t lineDistance(const PointF& p, const PointF& a, const PointF& b) {
  const Offset q = offsetOf(p, a);
  const Offset e = offsetOf(b, a);
  if (e.x == 0 && e.y == 0) return truncateWide(lengthOf(q));
  // The sign of the cross product is kept, so points on opposite sides of the line get opposite
  // signs.
  return truncateWide(static_cast<double>(q.y * e.x - q.x * e.y) / lengthOf(e));
}

std::int32_t pointDistance(const PointF& a, const PointF& b) {
  const double dx = static_cast<double>(a.X) - b.X;
  const double dy = static_cast<double>(a.Y) - b.Y;
  return truncateWide(std::sqrt(dx * dx + dy * dy));
}

std::int32_t pointDistanceInt(const PointF& a, const PointF& b) { return truncateWide(lengthOf(offsetOf(a, b))); }

float squaredDistance(const PointF& a, const PointF& b) {
  const float dx = a.X - b.X;
  const float dy = a.Y - b.Y;
  return dx * dx + dy * dy;
}

int signOf(std::int32_t i) { return i < 0 ? -1 : (i == 0 ? 0 : 1); }

PointF scalePoint(const PointF& p, float s) { return PointF{p.X * s, p.Y * s}; }

PointF scaleInPlace(PointF& p, float s) {
  p = scalePoint(p, s);
  return p;
}

PointF subtractInPlace(PointF& p, const PointF& q) {
  p = PointF{p.X - q.X, p.Y - q.Y};
  return p;
}
