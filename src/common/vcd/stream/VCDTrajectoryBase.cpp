/*
 * Converts the times and coordinates of a decoded path between units, joins paths and estimates a
 * frame step, working in place on the header fields and the point list. A unit change rescales the
 * points by the old unit before the new one is stored, so the two must change together.
 * makeTimesAbsolute and makeTimesRelative move the start time between baseTime and the points.
 */
#include "common/vcd/stream/VCDTrajectoryBase.h"

#include "common/vcd/stream/VCDTrajectoryMath.h"

template <typename Point>
void C_VCDTrajectoryBase<Point>::resetBase() {
  valid = 1;
  objectId = kNoObject;
  spare = 0;
  coordinateUnit = 1;
  timeUnit = 1;
  tolerance = 1;
  baseTime = 0;
  flag7 = 0;
  flag6 = 0;
  points.clear();
}

template <typename Point>
void C_VCDTrajectoryBase<Point>::setTimeUnit(std::uint32_t u) {
  if (u == 0) return;
  // The old timeUnit is still needed here, so it is replaced after the loop: unit 40, time 3 and u
  // 100 give 120 / 100, stored as 1.
  for (Point& p : points) p.time = mulDivRounded(timeUnit, p.time, u);
  timeUnit = u;
}

template <typename Point>
void C_VCDTrajectoryBase<Point>::makeTimesAbsolute() {
  setTimeUnit(1);
  for (Point& p : points) p.time += baseTime;
  baseTime = 0;
}

template <typename Point>
void C_VCDTrajectoryBase<Point>::makeTimesRelative() {
  if (points.empty()) return;
  // Copied before the loop, which sets the front point's own time to 0.
  const std::uint32_t first = points.front().time;
  baseTime += timeUnit * first;
  for (Point& p : points) p.time -= first;
}

template <typename Point>
void C_VCDTrajectoryBase<Point>::setCoordinateUnit(std::uint16_t u) {
  if (u == 0) return;
  const auto scale = [this, u](std::int16_t& v) {
    v = static_cast<std::int16_t>(scaleRounded(v, coordinateUnit, u));
  };
  for (Point& p : points) {
    scale(p.x);
    scale(p.y);
    scale(p.left);
    scale(p.top);
    scale(p.right);
    scale(p.bottom);
  }
  tolerance = static_cast<std::uint16_t>(scaleUp(tolerance, coordinateUnit, u));
  coordinateUnit = u;
}

template <typename Point>
bool C_VCDTrajectoryBase<Point>::append(const C_VCDTrajectoryBase& other) {
  if (coordinateUnit != other.coordinateUnit || timeUnit != other.timeUnit ||
      baseTime != other.baseTime || objectId != other.objectId) {
    return false;
  }
  if (other.tolerance > tolerance) tolerance = other.tolerance;
  for (const Point& p : other.points) {
    if (!points.push_back(p)) return false;
  }
  return true;
}

template <typename Point>
std::uint32_t C_VCDTrajectoryBase<Point>::commonTimeStep(std::uint32_t slack) const {
  if (points.size() < 2) return 1;
  std::uint64_t step = 1000000000;
  for (;;) {
    const std::uint64_t before = step;
    bool first = true;
    for (const Point& p : points) {
      if (first) {
        first = false;
        continue;
      }
      if (p.time <= slack) continue;
      const std::uint64_t span = p.time - slack;
      // The fewest steps that reach time - slack; the candidate is the longest step for which that
      // many do not pass time + slack. Shrinking for one point can break another, so rounds repeat
      // until nothing changes: times 0, 100, 250 with slack 0 go 100, 83, 50.
      const std::uint64_t multiples = (span + step - 1) / step;
      const std::uint64_t candidate = (std::uint64_t{p.time} + slack) / multiples;
      if (candidate < step) step = candidate;
    }
    if (step == before || step <= 1) break;
  }
  return step < 1 ? 1 : static_cast<std::uint32_t>(step);
}

template <typename Point>
bool C_VCDTrajectoryBase<Point>::extendToTime(std::uint32_t t) {
  if (flag6 == 0) return false;
  Point copy = points.empty() ? Point{} : points.back();
  copy.time = t;
  return points.push_back(copy);
}

// The member bodies are visible only here, so a further point type needs its own instantiation.
template class C_VCDTrajectoryBase<C_VCDTrajectoryControlPoint>;
template class C_VCDTrajectoryBase<C_VCDFaceTrajectoryControlPoint>;
