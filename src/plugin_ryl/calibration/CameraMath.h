#pragma once
// The numbers of the calibration's camera model: pi as the calibration computes it, once at
// start-up, the degree conversions in double precision, and the truncation of image values to
// integers that saturates instead of overflowing.

#include <cmath>
#include <cstdint>
#include <limits>

namespace calib {

inline const double kPi = 4.0 * std::atan(1.0);

inline double radians(double degrees) { return degrees * kPi / 180.0; }
inline double degrees(double radians) { return radians * 180.0 / kPi; }

// trunc(v) towards zero, held within the 32-bit range; 0 for NaN.
inline std::int32_t truncToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

}  // namespace calib
