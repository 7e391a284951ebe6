#pragma once
// The numbers of the calibration's camera model: pi as the calibration computes it, once at
// start-up, and the degree conversions in double precision.

#include <cmath>

namespace calib {

inline const double kPi = 4.0 * std::atan(1.0);

inline double radians(double degrees) { return degrees * kPi / 180.0; }
inline double degrees(double radians) { return radians * 180.0 / kPi; }

}  // namespace calib
