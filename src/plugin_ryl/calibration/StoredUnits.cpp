/*
 * Converts coordinates, lengths and angles between floats and the unsigned integers that store
 * them. The store functions clamp through truncInto before narrowing, because casting an
 * out-of-range or NaN value to an integer is undefined. The format selects one of two coordinate
 * encodings, so a coordinate must be loaded under the same kind of format that stored it.
 */
#include "plugin_ryl/calibration/StoredUnits.h"

#include <cmath>
#include <cstdint>

#include "plugin_ryl/calibration/CameraMath.h"

namespace calib {

namespace {

constexpr float kTwoPiFloat = 6.2831854820251465f;
constexpr double kBinaryAnglePerRadian = 683565248.0;       // 2^32 / (2 pi), rounded to a float
constexpr double kRadiansPerBinaryAngle = 1.462918119976564e-9;  // 2 pi (as a float) / 2^32

// trunc(v) into [lo, hi]; NaN gives lo.
double truncInto(double v, double lo, double hi) {
  // The negated comparison also catches NaN, which v <= lo would let through.
  if (!(v > lo)) return lo;
  if (v > hi) return hi;
  return std::trunc(v);
}

bool normalised(const C_VCDImageFormat& format) {
  return format.isNormalized() && format.getWidth() > 0 && format.getHeight() > 0;
}

}  // namespace

std::uint16_t storeCoordinate(float v, bool xAxis, const C_VCDImageFormat& format) {
  if (normalised(format)) {
    const auto pixels = static_cast<std::int32_t>(truncInto(v + 0.5, -2147483648.0, 2147483647.0));
    const std::int32_t n = xAxis ? format.normalizeX(pixels) : format.normalizeY(pixels);
    return static_cast<std::uint16_t>(n < 0 ? 0 : n > 65535 ? 65535 : n);
  }
  // 10.3 gives 41.2 + 0.5, stored as 41 and loaded as 10.25; negative results become 0.
  return static_cast<std::uint16_t>(truncInto(static_cast<double>(v * 4.0f + 0.5f), 0.0, 65535.0));
}

float loadCoordinate(std::uint16_t v, bool xAxis, const C_VCDImageFormat& format) {
  if (normalised(format))
    return static_cast<float>(xAxis ? format.denormalizeX(v) : format.denormalizeY(v));
  return static_cast<float>(v) * 0.25f;
}

std::uint32_t storeLength(float metres) {
  return static_cast<std::uint32_t>(truncInto(static_cast<double>(metres) * 65536.0, 0.0, 4294967295.0));
}

float loadLength(std::uint32_t stored) { return static_cast<float>(stored / 65536.0); }

std::uint32_t storeAngle(float degrees) {
  float radians = static_cast<float>(degrees * kPi / 180.0);
  // floor also lifts negative angles: -90 degrees is -0.25 turns, floor gives -1, and adding one
  // turn stores about 0xC0000000, which loads as about 270.
  radians -= static_cast<float>(std::floor(radians / kTwoPiFloat)) * kTwoPiFloat;
  return static_cast<std::uint32_t>(
      truncInto(static_cast<double>(radians) * kBinaryAnglePerRadian, 0.0, 4294967295.0));
}

float loadAngle(std::uint32_t stored) {
  return static_cast<float>(stored * kRadiansPerBinaryAngle * 180.0 / kPi);
}

}  // namespace calib
