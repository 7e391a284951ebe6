/*
 * Follows objects along a corridor laid around a polyline route and raises an event once enough of
 * it has been travelled. configure converts the payload to pixels, and buildRoute derives the left
 * and right corners, the percentage of route length at each point and integer mappings from image
 * position to percentage. evaluateObject asks segmentRange which percentages the step between an
 * object's last two barycentres spans in each segment, and collects them in the object's state
 * slice until the event clears it. That slice must have passed through initObjectState first.
 * adjustCorridorWidth re-derives the corners of a single point.
 */
#include "common/rule_engine/world_state/VCDTrackDetector.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

#include "common/pipeline/EventKinds.h"
#include "common/rule_engine/image_geometry/VectorMath.h"
#include "common/rule_engine/world_state/VCDObjectState.h"
#include "common/util/VCDAlloc.h"
#include "common/vcd/config/ZAMConfigPayloadReaders.h"
#include "common/vcd/stream/VCDBitStreamReader.h"

namespace {

using geometry::Point16;
using geometry::Triple32;
using geometry::Vec2d;
using geometry::Vec3d;

// 2^30 - 1: buildMapping scales the largest term of a mapping to this value, so the rounded
// coefficients fit 32 bits.
constexpr double kPointScale = 1073741823.0;
// Just under 2^21. With line coefficients below kLineLimit (2^9), each x and y product in
// mappedCrossing stays below 2^30.
constexpr double kSideScale = 2097151.998046875;
constexpr std::int64_t kLineLimit = 512;

// Integer points of the convexity and side tests (64-bit products).
struct P {
  std::int64_t x;
  std::int64_t y;
};
std::int64_t cross(P a, P b) { return a.x * b.y - a.y * b.x; }
P minus(P a, P b) { return P{a.x - b.x, a.y - b.y}; }
P pointOf(const C_VCDRouteCorner& c) { return P{c.x, c.y}; }
double real(std::int64_t v) { return static_cast<double>(v); }

// The four corner turns of the quad (a, b, c, d) all positive.
bool isConvexQuad(P a, P b, P c, P d) {
  // Each term compares the two sides that meet at one corner. A zero product, from three corners
  // in line or two that coincide, fails as well, so a corridor piece that folds over or collapses
  // is refused.
  return cross(minus(a, b), minus(c, b)) > 0 && cross(minus(b, c), minus(d, c)) > 0 &&
         cross(minus(c, d), minus(a, d)) > 0 && cross(minus(d, a), minus(b, a)) > 0;
}

// a . (x, y, w) / b . (x, y, w); 0 when the denominator is 0.
std::int32_t ratio(const Triple32& a, const Triple32& b, std::int64_t x, std::int64_t y, std::int64_t w) {
  const std::int64_t num = std::int64_t{a.x} * x + std::int64_t{a.y} * y + std::int64_t{a.z} * w;
  const std::int64_t den = std::int64_t{b.x} * x + std::int64_t{b.y} * y + std::int64_t{b.z} * w;
  if (den == 0) return 0;
  // The division truncates towards zero (7 / 2 gives 3, -7 / 2 gives -3), and the clamp comes
  // before the narrowing because a small denominator can push the quotient past 32 bits.
  const std::int64_t q = num / den;
  return static_cast<std::int32_t>(q < INT32_MIN ? INT32_MIN : q > INT32_MAX ? INT32_MAX : q);
}

}  // namespace

C_VCDTrackDetector::C_VCDTrackDetector(std::uint16_t width, std::uint16_t height)
    : m_width(width), m_height(height), m_route() {}

bool C_VCDTrackDetector::configure(const std::uint8_t* payload, std::uint32_t length) {
  C_VCDBitStreamReader reader(payload, length);
  if (payload == nullptr || !decodeZAMConfigTrackSettings(reader, m_route)) return false;
  for (std::uint32_t i = 0; i < m_route.pointCount && i < kRouteMaxPoints; ++i) {
    m_route.x[i] = static_cast<std::uint16_t>(normalisedToPixels(m_route.x[i], m_width));
    m_route.y[i] = static_cast<std::uint16_t>(normalisedToPixels(m_route.y[i], m_height));
    // Corridor widths scale with the image width at every point, whichever way the route runs
    // there.
    m_route.width[i] = static_cast<std::uint16_t>(normalisedToPixels(m_route.width[i], m_width));
  }
  return buildRoute();
}

// Computes an offset o from route point i and places the corners at p + o and p - o. The width
// counts to each side, so the corridor is twice as wide across. The outputs are written only on
// success.
bool C_VCDTrackDetector::buildCorner(std::uint32_t i, C_VCDRouteCorner& left,
                                     C_VCDRouteCorner& right) const {
  const std::uint32_t n = m_route.pointCount;
  const double w = m_route.width[i];
  if (w <= 0 || n < 2 || i >= n) return false;
  const auto point = [&](std::uint32_t k) { return Vec2d(m_route.x[k], m_route.y[k]); };
  const Vec2d p = point(i);
  Vec2d o;
  if (i == 0 || i == n - 1) {
    const Vec2d d = i == 0 ? point(1) - point(0) : point(n - 1) - point(n - 2);
    const double length = std::sqrt(geometry::squaredLength(d));
    if (length == 0) return false;  // coincident points give no direction
    o = geometry::perpendicular(d) * (w / length);
  } else {
    const Vec2d toPrevious = point(i - 1) - p, toNext = point(i + 1) - p;
    const double la = std::sqrt(geometry::squaredLength(toPrevious));
    const double lc = std::sqrt(geometry::squaredLength(toNext));
    if (la == 0 || lc == 0) return false;
    const Vec2d u = toPrevious * (1.0 / la), v = toNext * (1.0 / lc);
    // b1 and b2 are both normals of the line that halves the angle at p. On a nearly straight
    // route u + v, and so b1, shrinks towards zero; on a sharp reversal b2 does. Taking the longer
    // one avoids working with a vanishing vector.
    const Vec2d b1(u.y + v.y, -(u.x + v.x));
    const Vec2d b2 = v - u;
    const Vec2d b = geometry::squaredLength(b1) >= geometry::squaredLength(b2) ? b1 : b2;
    // Intersects the incoming edge, shifted sideways by w, with the bisector. With u = (-1, 0), v
    // = (0, 1) and w = 10 this gives o = (-10, 10): the corner lies 14.1 from p so that both edges
    // keep their distance of 10.
    const Vec3d h = geometry::cross(Vec3d(-u.y, u.x, w), b);
    // Zero when the route doubles straight back: the bisector then runs parallel to the shifted
    // edge and they never meet.
    if (h.z == 0) return false;
    o = Vec2d(h.x / h.z, h.y / h.z);
  }
  const Point16 r = geometry::roundToPoint16(o);
  const double lx = p.x + r.x, ly = p.y + r.y, rx = p.x - r.x, ry = p.y - r.y;
  // Corners are 16-bit points; a corridor that reaches beyond them cannot be held.
  const auto fits = [](double v) { return v >= -32768.0 && v <= 32767.0; };
  if (!fits(lx) || !fits(ly) || !fits(rx) || !fits(ry)) return false;
  left = C_VCDRouteCorner{static_cast<std::int16_t>(lx), static_cast<std::int16_t>(ly)};
  right = C_VCDRouteCorner{static_cast<std::int16_t>(rx), static_cast<std::int16_t>(ry)};
  return true;
}

// Each segment k joins points k - 1 and k, so entry 0 of the mapping arrays stays unused. Any
// corner or quad that fails rejects the whole route.
bool C_VCDTrackDetector::buildRoute() {
  const std::uint32_t n = m_route.pointCount;
  if (n < 2 || n > kRouteMaxPoints) return false;
  double length[kRouteMaxPoints] = {};
  for (std::uint32_t i = 0; i < n; ++i) {
    if (!buildCorner(i, m_left[i], m_right[i])) return false;
    if (i == 0) continue;
    if (!isConvexQuad(pointOf(m_left[i - 1]), pointOf(m_left[i]), pointOf(m_right[i]),
                      pointOf(m_right[i - 1])))
      return false;
    const Vec2d step = Vec2d(m_route.x[i], m_route.y[i]) - Vec2d(m_route.x[i - 1], m_route.y[i - 1]);
    length[i] = length[i - 1] + std::sqrt(geometry::squaredLength(step));
  }
  if (length[n - 1] <= 0) return false;
  // Cumulative length as a rounded percentage: lengths 0, 50 and 200 give 0, 25 and 100.
  // buildMapping reads these values, so they must be complete before it runs.
  for (std::uint32_t i = 0; i < n; ++i)
    m_percent[i] = static_cast<std::uint32_t>(std::floor(length[i] * 100.0 / length[n - 1] + 0.5));
  for (std::uint32_t k = 1; k < n; ++k) buildMapping(k);
  // Set last, because evaluateObject takes a count of 2 or more as the sign that corners and
  // mappings are ready.
  m_count = n;
  return true;
}

// Builds a projective mapping for segment k, relative to its first left corner: 0 on the start
// edge, dp on the end edge, and even progress along the left side. It works for tapered segments
// too, where the two edges are not parallel.
void C_VCDTrackDetector::buildMapping(std::uint32_t k) {
  const P q0 = pointOf(m_left[k - 1]);
  const P q[4] = {P{0, 0}, minus(pointOf(m_left[k]), q0), minus(pointOf(m_right[k]), q0),
                  minus(pointOf(m_right[k - 1]), q0)};
  const P q1 = q[1], q2 = q[2], q3 = q[3];
  const double dp = static_cast<double>(m_percent[k]) - static_cast<double>(m_percent[k - 1]);
  const Vec3d end(real(q1.y - q2.y), real(q2.x - q1.x), real(q1.x * q2.y - q2.x * q1.y));
  const double q1Squared = real(q1.x * q1.x + q1.y * q1.y);
  // x is the point where the start and end edges meet, in homogeneous form, so parallel edges need
  // no special case. q1Squared scales the numerator and denominator alike and cancels in the
  // ratio.
  const Vec3d x = geometry::cross(end, Vec2d(q1Squared * real(q3.y), -q1Squared * real(q3.x)));
  // The numerator is the line of the start edge through the origin, hence its zero constant term;
  // the denominator is the line through x parallel to the left side. At q1 the two differ by
  // exactly the factor dp.
  const Vec3d num(dp * -x.y, dp * x.x, 0);
  const Vec3d den = geometry::cross(x, Vec2d(real(q1.x), real(q1.y)));

  const auto largest = [&](const Vec3d& v) {
    double m = std::max({1.0, std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
    for (const P& c : q) {
      const double cx = real(c.x), cy = real(c.y);
      m = std::max({m, std::fabs(cx), std::fabs(cy), std::fabs(cx * v.x), std::fabs(cy * v.y),
                    std::fabs(cx * v.x + cy * v.y), std::fabs(cx * v.x + cy * v.y + v.z)});
    }
    return m;
  };
  // One common scale for both lines leaves their ratio unchanged; largest covers the coefficients
  // and their partial sums at all four corners.
  const double s = kPointScale / std::max(largest(num), largest(den));
  const geometry::Point32 rounded = geometry::roundToPoint32(Vec2d(s * num.x, s * num.y));
  m_numerator[k] = Triple32{rounded.x, rounded.y, 0};
  m_denominator[k] = geometry::truncateToTriple32(s * den);

  double reachOfCorners = 0;
  for (const P& c : q) reachOfCorners = std::max(reachOfCorners, real(std::llabs(c.x) + std::llabs(c.y)));
  const auto bound = [&](const Vec3d& v) {
    return std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z) * reachOfCorners;
  };
  const auto side = [&](const Vec3d& sideLine, Triple32& t, Triple32& u) {
    // For a line m, the value at its crossing with a side is (m . (side x num)) / (m . (side x
    // den)). Precomputing both cross products lets mappedCrossing skip finding the crossing point
    // itself.
    const Vec3d tv = geometry::cross(sideLine, num), uv = geometry::cross(sideLine, den);
    const double b = std::max(bound(tv), bound(uv));
    const double s2 = b > 0 ? kSideScale / b : 0.0;
    t = geometry::truncateToTriple32(s2 * tv);
    u = geometry::truncateToTriple32(s2 * uv);
  };
  side(Vec3d(real(q1.y), real(-q1.x), 0), m_leftT[k], m_leftU[k]);
  side(Vec3d(real(q3.y - q2.y), real(q2.x - q3.x), real(q3.x * q2.y - q2.x * q3.y)), m_rightT[k],
       m_rightU[k]);
}

std::int32_t C_VCDTrackDetector::mappedPoint(std::uint32_t k, std::int32_t x, std::int32_t y) const {
  return ratio(m_numerator[k], m_denominator[k], std::int64_t{x} - m_left[k - 1].x,
               std::int64_t{y} - m_left[k - 1].y, 1);
}

std::int32_t C_VCDTrackDetector::mappedCrossing(std::uint32_t k, bool leftSide, std::int32_t px,
                                                std::int32_t py, std::int32_t cx,
                                                std::int32_t cy) const {
  // The line through p and c relative to the segment's first corner (16-bit differences).
  const auto relative = [&](std::int32_t x, std::int32_t y) {
    return Point16{static_cast<std::int16_t>(x - m_left[k - 1].x),
                   static_cast<std::int16_t>(y - m_left[k - 1].y)};
  };
  const Triple32 line = geometry::homogeneousLine(relative(px, py), relative(cx, cy));
  std::int64_t m[3] = {line.x, line.y, line.z};
  // All three coefficients are halved together, which keeps the line apart from rounding: 1000 and
  // -300 become 500 and -150 after one pass.
  while (std::llabs(m[0]) >= kLineLimit || std::llabs(m[1]) >= kLineLimit) {
    for (std::int64_t& v : m) v >>= 1;
  }
  if (m[0] == 0 && m[1] == 0 && m[2] != 0) m[2] = 1;
  return leftSide ? ratio(m_leftT[k], m_leftU[k], m[0], m[1], m[2])
                  : ratio(m_rightT[k], m_rightU[k], m[0], m[1], m[2]);
}

// Clips the step from p to c to segment k and returns the percentages where it enters (a) and
// leaves (b). a is greater than b when the object moves against the route. False means that the
// step misses the segment.
bool C_VCDTrackDetector::segmentRange(std::uint32_t k, std::int32_t px, std::int32_t py,
                                      std::int32_t cx, std::int32_t cy, std::int32_t& a,
                                      std::int32_t& b) const {
  const P p{px, py}, c{cx, cy};
  const P lk1 = pointOf(m_left[k - 1]), lk = pointOf(m_left[k]);
  const P rk1 = pointOf(m_right[k - 1]), rk = pointOf(m_right[k]);
  // True on the start side of the edge l-r or on the edge itself. Inside therefore excludes the
  // start edge and includes the end edge, so a point on a shared edge belongs to the earlier
  // segment only.
  const auto behind = [&](P q, P l, P r) { return cross(minus(q, l), minus(r, l)) >= 0; };
  const auto outLeft = [&](P q) { return cross(minus(q, lk1), minus(lk, lk1)) < 0; };
  const auto outRight = [&](P q) { return cross(minus(q, rk), minus(rk1, rk)) < 0; };
  const auto inside = [&](P q) {
    return behind(q, lk, rk) && !behind(q, lk1, rk1) && !outLeft(q) && !outRight(q);
  };
  // Tells on which side of the line p-c a corner lies. Two neighbouring corners with different
  // answers mean that the line passes between them, and which one is negative tells whether it
  // enters or leaves there.
  const auto negative = [&](P corner) { return cross(minus(corner, p), minus(c, p)) < 0; };

  // Quick rejection when both ends lie beyond the same edge or side. A step can pass this and
  // still miss the quad diagonally; the final else branches below catch that.
  if ((!behind(p, lk, rk) && !behind(c, lk, rk)) || (behind(p, lk1, rk1) && behind(c, lk1, rk1)) ||
      (outLeft(p) && outLeft(c)) || (outRight(p) && outRight(c)))
    return false;
  const std::int32_t low = static_cast<std::int32_t>(m_percent[k - 1]);
  const std::int32_t high = static_cast<std::int32_t>(m_percent[k]);
  const bool nL1 = negative(lk1), nL = negative(lk), nR1 = negative(rk1), nR = negative(rk);

  // In order: p inside, entry through the end edge, the start edge, the left side, the right side.
  // For a segment of 0 to 100 percent, a step from before the start edge to the middle gives a = 0
  // and b = 50.
  if (inside(p)) a = low + mappedPoint(k, px, py);
  else if (nR && !nL) a = high;
  else if (nL1 && !nR1) a = low;
  else if (nL && !nL1) a = low + mappedCrossing(k, true, px, py, cx, cy);
  else if (nR1 && !nR) a = low + mappedCrossing(k, false, px, py, cx, cy);
  else return false;

  // The same tests with the signs reversed, since here the line leaves the segment.
  if (inside(c)) b = low + mappedPoint(k, cx, cy);
  else if (nR1 && !nL1) b = low;
  else if (nL && !nR) b = high;
  else if (nL1 && !nL) b = low + mappedCrossing(k, true, px, py, cx, cy);
  else if (nR && !nR1) b = low + mappedCrossing(k, false, px, py, cx, cy);
  else return false;

  a = std::clamp(a, 0, 100);
  b = std::clamp(b, 0, 100);
  return true;
}

// startTime is left as it is: fresh makes evaluateObject set it before it is read.
void C_VCDTrackDetector::initObjectState(std::uint8_t* state) {
  if (state == nullptr) return;
  State* s = stateOf<State>(state);
  s->covered[0] = s->covered[1] = s->covered[2] = s->covered[3] = 0;
  s->progress = 0;
  s->count = 0;
  s->fresh = 1;
  s->spare[0] = s->spare[1] = s->spare[2] = s->spare[3] = 0;
}

void C_VCDTrackDetector::evaluateObject(const C_VCDObjectState& object, std::uint8_t* state,
                                        C_EventSink& sink) {
  if (state == nullptr || object.trajectoryCount < 2 || m_count < 2) return;
  State* s = stateOf<State>(state);
  const std::int32_t gap = m_route.maxGap;
  // reach is the furthest percentage at which a new piece may still begin. An untouched slice has
  // progress 0, so the object must join the route within the first gap.
  std::int32_t reach = std::max<std::int32_t>(s->progress, gap);
  const C_VCDTrajectoryEntry& p = previousEntry(object);
  const C_VCDTrajectoryEntry& c = newestEntry(object);
  const std::uint32_t now = c.time;
  bool covered = false;
  for (std::uint32_t k = 1; k < m_count; ++k) {
    std::int32_t a = 0, b = 0;
    if (!segmentRange(k, p.baryX, p.baryY, c.baryX, c.baryY, a, b)) continue;
    // Mirrors the range, so that travel from 30 down to 20 counts as 70 to 80 and the forward rule
    // below serves both directions.
    if (m_route.directionMode == kRouteLastToFirst) a = 100 - a, b = 100 - b;
    if (m_route.directionMode == kRouteEitherWay) {
      if (a > b) std::swap(a, b);
    } else {
      // Only forward pieces that start within reach count. With a gap of 10, a piece from 5 to 25
      // moves reach to 35; a next piece starting at 40 is then refused.
      if (!(a < b && a <= reach)) continue;
      reach = std::max(reach, b + gap);
    }
    // Bit i stands for the step from i to i + 1 percent. Both ends are clamped to 100, so bit 99
    // is the highest, and repeated travel adds nothing to the count.
    for (std::int32_t bitIndex = a; bitIndex < b; ++bitIndex)
      s->covered[bitIndex / 32] |= 1u << (bitIndex % 32);
    if (s->covered[std::min(b, 127) / 32] == 0) continue;
    covered = true;
    if (m_route.directionMode == kRouteEitherWay) {
      // With either direction allowed, reach is found from the marked bits instead, crossing holes
      // shorter than the gap. With gap 10 and bits 0 to 29 set, it climbs to 40 and stops there.
      for (std::int32_t m = std::max(0, reach - gap); m < reach && m < 128; ++m)
        if ((s->covered[m / 32] >> (m % 32)) & 1u) reach = std::min(100, m + 1 + gap);
    }
  }
  if (!covered) return;
  if (s->fresh != 0) {
    s->startTime = now;
    s->fresh = 0;
  }
  const std::uint32_t count = static_cast<std::uint32_t>(
      std::popcount(s->covered[0]) + std::popcount(s->covered[1]) + std::popcount(s->covered[2]) +
      std::popcount(s->covered[3]));
  // Needs both the far end within the gap and enough distinct percentages, with at least one of
  // the two still short after the previous step.
  if (reach >= 100 && count >= m_route.minCoverage &&
      (s->count < m_route.minCoverage || s->progress < 100)) {
    raise(sink, makeEventId(kEventKindFollowedRoute, m_route.id), now, s->startTime, object.objectId,
          0, static_cast<std::uint32_t>(object.left), static_cast<std::uint32_t>(object.top),
          static_cast<std::uint32_t>(object.right), static_cast<std::uint32_t>(object.bottom));
    // Clearing the slice lets the same object complete the route again from the beginning.
    initObjectState(state);
    return;
  }
  // The stored progress already includes the gap, so it can run ahead of the percentage really
  // travelled.
  s->progress = static_cast<std::uint8_t>(std::min(reach, 255));
  s->count = static_cast<std::uint8_t>(count);
}

// Sets the width at point i to the distance from (x, y) to that point. Returns the width then in
// force, which is the old one when the new corridor is refused, or 0 for an invalid index or
// route.
std::int32_t C_VCDTrackDetector::adjustCorridorWidth(std::uint32_t i, std::int32_t x,
                                                     std::int32_t y, std::int32_t minX,
                                                     std::int32_t minY, std::int32_t maxX,
                                                     std::int32_t maxY) {
  const std::uint32_t n = m_route.pointCount;
  if (n < 2 || n > kRouteMaxPoints || i >= n) return 0;
  const std::uint16_t old = m_route.width[i];
  const double d = std::sqrt(geometry::squaredLength(Vec2d(m_route.x[i], m_route.y[i]) - Vec2d(x, y)));
  const double rounded = std::floor(d + 0.5);
  // The width goes into m_route before the checks because buildCorner reads it from there; restore
  // puts the old value back on refusal. At least 1 is kept, as buildCorner rejects 0.
  m_route.width[i] = static_cast<std::uint16_t>(rounded < 1 ? 1 : rounded > 65535 ? 65535 : rounded);
  C_VCDRouteCorner left{}, right{};
  const auto outside = [&](const C_VCDRouteCorner& q) {
    // A limit of 0 or less switches off the check on that side.
    return (minX > 0 && q.x < minX) || (minY > 0 && q.y < minY) || (maxX > 0 && q.x > maxX) ||
           (maxY > 0 && q.y > maxY);
  };
  const auto restore = [&]() {
    m_route.width[i] = old;
    return static_cast<std::int32_t>(old);
  };
  if (!buildCorner(i, left, right) || outside(left) || outside(right)) return restore();
  if (i > 0 && !isConvexQuad(pointOf(m_left[i - 1]), pointOf(left), pointOf(right), pointOf(m_right[i - 1]))) {
    std::swap(left, right);
    if (!isConvexQuad(pointOf(m_left[i - 1]), pointOf(left), pointOf(right), pointOf(m_right[i - 1]))) {
      tracePuts("Quad is not convex!");
      return restore();
    }
  }
  if (i + 1 < n && !isConvexQuad(pointOf(left), pointOf(m_left[i + 1]), pointOf(m_right[i + 1]), pointOf(right))) {
    std::swap(left, right);
    if (!isConvexQuad(pointOf(left), pointOf(m_left[i + 1]), pointOf(m_right[i + 1]), pointOf(right))) {
      tracePuts("Quad is not convex!");
      return restore();
    }
  }
  // The corners are stored only after all checks have passed, so a refused width leaves the
  // present corridor as it was.
  m_left[i] = left;
  m_right[i] = right;
  return m_route.width[i];
}
