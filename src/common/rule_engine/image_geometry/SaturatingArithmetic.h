// Conversions of wide or floating-point intermediate results into the narrower integers that
// the geometry keeps, clamping instead of wrapping (and NaN to 0), so that extreme camera
// settings or coordinates give extreme but defined values.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace geometry {

constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

inline std::int32_t saturateToInt32(std::int64_t value) {
  if (value < kInt32Min) return std::numeric_limits<std::int32_t>::min();
  if (value > kInt32Max) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

inline std::uint32_t saturateToUInt32(std::int64_t value) {
  if (value < 0) return 0;
  if (value > static_cast<std::int64_t>(std::numeric_limits<std::uint32_t>::max()))
    return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(value);
}

// Truncates toward zero into -limit..limit; NaN gives 0.
inline std::int64_t truncateClamped(double value, std::int64_t limit) {
  if (std::isnan(value)) return 0;
  const double bound = static_cast<double>(limit);
  if (value >= bound) return limit;
  if (value <= -bound) return -limit;
  return static_cast<std::int64_t>(value);
}

inline std::int32_t truncateToInt32(double value) {
  return static_cast<std::int32_t>(truncateClamped(value, kInt32Max));
}

// a * b clamped to the 32-bit range.
inline std::int32_t saturatingMultiply(std::int64_t a, std::int64_t b) {
  std::int64_t product = 0;
  if (__builtin_mul_overflow(a, b, &product))
    return (a < 0) != (b < 0) ? std::numeric_limits<std::int32_t>::min()
                              : std::numeric_limits<std::int32_t>::max();
  return saturateToInt32(product);
}

}  // namespace geometry
