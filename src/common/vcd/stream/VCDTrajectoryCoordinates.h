// The coordinates of a control point that interpolation and simplification treat alike, as a
// row of 64-bit values.
#pragma once

#include <cstdint>

#include "common/vcd/stream/VCDTrajectoryControlPoint.h"

constexpr int kVcdMaxPointCoordinates = 11;

// Trajectory: x, y, left, top, right, bottom, motionX, motionY; Trajectory2 adds x2, y2 and
// extra (unsigned). Returns the count.
inline int loadCoordinates(const C_VCDTrajectoryControlPoint& p, bool second, std::int64_t* v) {
  v[0] = p.x;
  v[1] = p.y;
  v[2] = p.left;
  v[3] = p.top;
  v[4] = p.right;
  v[5] = p.bottom;
  v[6] = p.motionX;
  v[7] = p.motionY;
  if (!second) return 8;
  v[8] = p.x2;
  v[9] = p.y2;
  v[10] = p.extra;
  return 11;
}

inline void storeCoordinates(C_VCDTrajectoryControlPoint& p, bool second, const std::int64_t* v) {
  const auto s16 = [](std::int64_t x) { return static_cast<std::int16_t>(x); };
  p.x = s16(v[0]);
  p.y = s16(v[1]);
  p.left = s16(v[2]);
  p.top = s16(v[3]);
  p.right = s16(v[4]);
  p.bottom = s16(v[5]);
  p.motionX = s16(v[6]);
  p.motionY = s16(v[7]);
  if (!second) return;
  p.x2 = s16(v[8]);
  p.y2 = s16(v[9]);
  p.extra = static_cast<std::uint32_t>(v[10]);
}

// Face: x, y, left, top, right, bottom (signed), score and auxValue (unsigned).
inline int loadCoordinates(const C_VCDFaceTrajectoryControlPoint& p, bool, std::int64_t* v) {
  v[0] = p.x;
  v[1] = p.y;
  v[2] = p.left;
  v[3] = p.top;
  v[4] = p.right;
  v[5] = p.bottom;
  v[6] = p.score;
  v[7] = p.auxValue;
  return 8;
}

inline void storeCoordinates(C_VCDFaceTrajectoryControlPoint& p, bool, const std::int64_t* v) {
  const auto s16 = [](std::int64_t x) { return static_cast<std::int16_t>(x); };
  p.x = s16(v[0]);
  p.y = s16(v[1]);
  p.left = s16(v[2]);
  p.top = s16(v[3]);
  p.right = s16(v[4]);
  p.bottom = s16(v[5]);
  p.score = static_cast<std::uint16_t>(v[6]);
  p.auxValue = static_cast<std::uint16_t>(v[7]);
}

// Interpolated value k of n between q and p: trunc((p - q) * k + (q + 0.5) * n) / n, the
// division truncating toward zero. For the values a control point holds (well below 2^40, at
// most 2^11 points apart) the sum is exact, a multiple of 0.5 and below 2^52, so its quotient
// taken in double precision truncates to the same whole number (the rounding error stays
// below the distance 1/(2n) to the next one) at far less cost than a 64-bit integer division.
inline std::int64_t interpolateCoordinate(std::int64_t q, std::int64_t p, std::uint32_t k,
                                          std::uint32_t n) {
  constexpr std::int64_t kExactValues = std::int64_t{1} << 40;
  constexpr std::uint32_t kExactPoints = 1u << 11;
  const double t = static_cast<double>(p - q) * k + (static_cast<double>(q) + 0.5) * n;
  if (q > -kExactValues && q < kExactValues && p - q > -kExactValues && p - q < kExactValues &&
      n < kExactPoints)
    return static_cast<std::int64_t>(t / n);
  return static_cast<std::int64_t>(t) / static_cast<std::int64_t>(n);
}
