#pragma once
// The constants of the Levenberg-Marquardt run: the machine precision it assumes, the smallest
// positive magnitude, and MINPACK's step factors.

namespace lmconst {

constexpr double kMachinePrecision = 5.55e-17;
constexpr double kDwarf = 1e-323;
constexpr double p1 = 0.1;
constexpr double p5 = 0.5;
constexpr double p25 = 0.25;
constexpr double p75 = 0.75;
constexpr double p001 = 0.001;
constexpr double p0001 = 1.0e-4;
constexpr double p05 = 0.05;

}  // namespace lmconst
