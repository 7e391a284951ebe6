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
// division truncating toward zero. Below 2^53 the quotient is taken in double precision, which
// truncates to the same whole number (its rounding error stays below the distance 1/n from the
// exact quotient to the next whole number) and costs far less than a 64-bit integer division.
inline std::int64_t interpolateCoordinate(std::int64_t q, std::int64_t p, std::uint32_t k,
                                          std::uint32_t n) {
  constexpr std::int64_t kExactInDouble = std::int64_t{1} << 53;
  const double t = static_cast<double>(p - q) * k + (static_cast<double>(q) + 0.5) * n;
  const std::int64_t whole = static_cast<std::int64_t>(t);
  if (whole > -kExactInDouble && whole < kExactInDouble)
    return static_cast<std::int64_t>(static_cast<double>(whole) / n);
  return whole / static_cast<std::int64_t>(n);
}
