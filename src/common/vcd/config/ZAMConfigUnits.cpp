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

std::uint32_t zamScaleFromFocal(std::uint16_t side, std::uint32_t focal) {
  if (focal == 0) return 0;
  const double v = 16777216.0 * side / (focal / 65536.0);
  // A quotient of 2^32 or more has no 8.24 value: kept to its low bits, it would stand for a
  // scale that no focal value gives back.
  if (!(v >= 0.0) || v >= 4294967296.0) return 0;
  return static_cast<std::uint32_t>(v);
}

bool zamFocalFromScale(std::uint16_t side, std::uint32_t scale, std::uint32_t& focal) {
  if (scale == 0) {
    focal = 0;
    return true;
  }
  // Focal values up to 256 * side give quotients past 32 bits, which read as no scale: the
  // largest scale that a focal value gives is that of 256 * side + 1.
  const std::uint64_t smallestFocal = 256u * std::uint64_t{side} + 1;
  if (scale > zamScaleFromFocal(side, static_cast<std::uint32_t>(smallestFocal))) return false;
  // The largest focal value whose scale is not below `scale`: read back, it gives `scale` again
  // (or the next scale that a focal value gives), and that is written as the same focal value.
  const std::uint64_t exact = (std::uint64_t{side} << 40) / scale;
  if (exact <= UINT32_MAX) {
    focal = static_cast<std::uint32_t>(exact);
    return true;
  }
  if (zamScaleFromFocal(side, UINT32_MAX) != scale) return false;
  focal = UINT32_MAX;
  return true;
}
