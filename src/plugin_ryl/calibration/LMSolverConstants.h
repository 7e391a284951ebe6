#pragma once
// The constants of the Levenberg-Marquardt run: the machine precision and the smallest positive
// normalised magnitude of the platform's doubles (MINPACK's dpmpar(1) and dpmpar(2)), and
// MINPACK's step factors.

#include <cfloat>

namespace lmconst {

constexpr double kMachinePrecision = DBL_EPSILON;
constexpr double kDwarf = DBL_MIN;
constexpr double p1 = 0.1;
constexpr double p5 = 0.5;
constexpr double p25 = 0.25;
constexpr double p75 = 0.75;
constexpr double p001 = 0.001;
constexpr double p0001 = 1.0e-4;
constexpr double p05 = 0.05;

}  // namespace lmconst
