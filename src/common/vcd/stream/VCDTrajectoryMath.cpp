/*
 * Stateless arithmetic for scaling, sign extension and unit conversion; the three scaling
 * functions return 0 for a zero divisor.
 */
#include "common/vcd/stream/VCDTrajectoryMath.h"

#include <cmath>
#include <numbers>

// Widening to 64 bits keeps the product from overflowing; 7 * 1 / 2 gives (7 + 1) / 2 = 4.
std::int32_t scaleRounded(std::int32_t v, std::uint32_t num, std::uint32_t den) {
  if (den == 0) return 0;
  return static_cast<std::int32_t>((std::int64_t{v} * num + den / 2) / std::int64_t{den});
}

std::int32_t scaleUp(std::int32_t v, std::uint32_t num, std::uint32_t den) {
  if (den == 0) return 0;
  return static_cast<std::int32_t>((std::int64_t{v} * num + den - 1) / std::int64_t{den});
}

// Saturates at the top, since converting an out-of-range double to an integer is undefined.
std::uint32_t mulDivRounded(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  if (c == 0) return 0;
  const double r = std::floor(static_cast<double>(a) * static_cast<double>(b) / c + 0.5);
  return r >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(r);
}

// With n = 4, 0x000A has bit 3 set and becomes 0xFFFA, or -6 when read as signed.
std::uint16_t signExtend(std::uint16_t v, std::uint32_t n) {
  if (n == 0 || n >= 16 || ((v >> (n - 1)) & 1) == 0) return v;
  return static_cast<std::uint16_t>(v | (0xFFFFu << n));
}

float ceilFloat(float x) { return std::ceil(x); }

float hundredthsToFloat(std::uint16_t v) { return static_cast<float>(v) / 100.0f; }

float angle16ToRadians(std::uint16_t v) {
  return static_cast<float>(v * (2.0 * std::numbers::pi / 65536.0));
}
