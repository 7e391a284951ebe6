#include "common/vcd/config/ZAMConfigUnits.h"

#include <cmath>

namespace {

// Truncation towards zero that stays defined for values outside the target range.
std::int64_t truncated(double v) {
  if (!(v > -9.2e18 && v < 9.2e18)) return 0;
  return static_cast<std::int64_t>(v);
}

}  // namespace

std::uint32_t radiansToBinaryAngle(float radians) {
  // 2 * pi and 2^32 / (2 * pi) as the nearest floats; the arithmetic itself is wider, so
  // that the wrapped angle keeps the bits that a single-precision difference would lose.
  const double turn = 6.2831854820251465f;
  const double angle = radians;
  const double wrapped = angle - std::floor(angle / turn) * turn;
  return static_cast<std::uint32_t>(truncated(wrapped * 683565248.0f));
}

std::int32_t toFixed16_16(double value) {
  return static_cast<std::int32_t>(truncated(value * 65536.0));
}

std::int32_t toFixed8_24(double value) {
  return static_cast<std::int32_t>(truncated(value * 16777216.0));
}

std::uint16_t percentToU16(double value) {
  return static_cast<std::uint16_t>(truncated((value + 0.005) * 100.0));
}
