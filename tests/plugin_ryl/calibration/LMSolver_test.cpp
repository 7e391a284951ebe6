#include "plugin_ryl/calibration/LMSolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/lm_reference_runs.h"
#include "support/mgh_problems.h"
#include "support/python_reference.h"

namespace {

using lmref::RunResult;

// The settings of MINPACK's own lmdif test driver (lmdif1 with tol = sqrt(machine precision)).
LMControl driverControl() {
  LMControl c;
  c.ftol = c.xtol = std::sqrt(DBL_EPSILON);
  c.gtol = 0.0;
  c.epsilon = DBL_EPSILON;  // the difference step of lmdif with epsfcn 0
  c.stepbound = 100.0;
  c.maxcall = 200;
  return c;
}

double relativeDistance(const std::vector<double>& a, const std::vector<double>& b) {
  double d = 0.0, s = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    d += (a[i] - b[i]) * (a[i] - b[i]);
    s += b[i] * b[i];
  }
  return std::sqrt(d) / std::max(1.0, std::sqrt(s));
}

bool converged(int info) { return info >= 1 && info <= 4; }

void expectSameNorm(double ours, double reference, double relative) {
  EXPECT_NEAR(ours, reference, relative * reference + 1e-12);
}

// Unconstrained, the solver is lmdif: on every case of MINPACK's own test set it takes the same
// path, to the same minimiser, with the same outcome and the same evaluations. Runs that use up
// the budget end a little earlier, because a run never starts an iteration it cannot finish.
// From the further starts (and on Biggs EXP6) it reaches the same minima with at most as many
// evaluations; where an iterate overflows, the solver refuses the step that lmdif evaluates.
TEST(LMSolver, MghProblemsMatchCminpackLmdif) {
  for (const mgh::Case& c : mgh::cases()) {
    SCOPED_TRACE(c.name() + " " + mgh::problemName(c.problem));
    const RunResult ref = lmref::runCminpackLmdif(c);
    const RunResult ours = lmref::runSolver(c, driverControl(), nullptr, nullptr);
    const int budget = 200 * (c.n + 1);
    EXPECT_LE(ours.nfev, budget);
    if (ref.info == kLMBudgetUsed) {
      EXPECT_EQ(ours.info, kLMBudgetUsed);
      EXPECT_GE(ours.nfev, budget - (c.n + 1));
      if (c.minpackSet) expectSameNorm(ours.fnorm, ref.fnorm, 1e-4);
      continue;
    }
    expectSameNorm(ours.fnorm, ref.fnorm, 1e-8);
    if (!c.minpackSet) {
      EXPECT_LE(ours.nfev, ref.nfev + ref.nfev / 2);
      continue;
    }
    EXPECT_EQ(ours.info, ref.info);
    EXPECT_EQ(ours.nfev, ref.nfev);
    // Brown's almost-linear function at factor 100 ends in a valley of stationary points.
    const double tolerance = c.problem == 16 && c.factor == 100.0 ? 1e-7 : 1e-8;
    EXPECT_LE(relativeDistance(ours.x, ref.x), tolerance);
  }
}

// Cases whose minimiser is isolated and well determined, which every method should reach.
const std::set<std::string>& wellPosedCases() {
  static const std::set<std::string> names = {
      "p4_n2_m2_f1",    "p4_n2_m2_f10",   "p4_n2_m2_f100",   "p5_n3_m3_f1",   "p5_n3_m3_f10",
      "p5_n3_m3_f100",  "p7_n2_m2_f1",    "p7_n2_m2_f10",    "p7_n2_m2_f100", "p8_n3_m15_f1",
      "p9_n4_m11_f1",   "p10_n3_m16_f1",  "p11_n6_m31_f10",  "p11_n6_m31_f100", "p12_n3_m10_f1",
      "p13_n2_m10_f1",  "p15_n1_m8_f1",   "p15_n1_m8_f10",   "p15_n1_m8_f100", "p15_n8_m8_f1",
      "p15_n9_m9_f1",   "p15_n10_m10_f1", "p17_n5_m33_f1",   "p18_n11_m65_f1"};
  return names;
}

// With the analytic Jacobian, lmder reaches the same minima as the forward differences.
TEST(LMSolver, WellPosedMghProblemsReachLmdersMinimiser) {
  for (const mgh::Case& c : mgh::cases()) {
    if (wellPosedCases().count(c.name()) == 0) continue;
    SCOPED_TRACE(c.name() + " " + mgh::problemName(c.problem));
    const RunResult ref = lmref::runCminpackLmder(c);
    const RunResult ours = lmref::runSolver(c, driverControl(), nullptr, nullptr);
    ASSERT_TRUE(converged(ref.info));
    EXPECT_TRUE(converged(ours.info));
    expectSameNorm(ours.fnorm, ref.fnorm, 1e-8);
    EXPECT_LE(relativeDistance(ours.x, ref.x), 1e-6);
  }
}

struct BoundedCase {
  mgh::Case c;
  std::vector<double> lower, upper;
};

// Boxes that cut the unconstrained minimiser off, at upper and at lower bounds; on Biggs EXP6 and
// Watson's function with six parameters several bounds hold at the optimum, and one Biggs box
// starts on a lower bound that the optimum leaves.
std::vector<BoundedCase> boundedCases() {
  return {
      {{4, 2, 2, 1}, {-50, -50}, {0.5, 100}},
      {{7, 2, 2, 1}, {0, -30}, {20, 3.5}},
      {{8, 3, 15, 1}, {0.1, 0, 0}, {50, 100, 50}},
      {{9, 4, 11, 1}, {0, 0, 0, 0}, {0.19, 10, 10, 10}},
      {{12, 3, 10, 1}, {0, 0, 0}, {10, 20, 0.9}},
      {{13, 2, 10, 1}, {0.26, 0}, {10, 0.25}},
      {{17, 5, 33, 1}, {0, 0, -5, 0, 0}, {0.37, 5, 0, 1, 1}},
      {{19, 6, 13, 1}, {0, 0, 0, 0, 0, 0}, {2, 8, 2, 6, 6, 4}},
      {{19, 6, 13, 10}, {0, 0, 0, 0, 0, 0}, {2, 8, 2, 6, 6, 4}},
      {{19, 6, 13, 1}, {0.5, 0, 0, 1, 0, 0}, {3, 20, 5, 20, 3.5, 10}},
      {{11, 6, 31, 1}, {-1, -1, -1, -1, -1, -1}, {1, 1, 1, 1, 1, 1}},
      {{11, 6, 31, 10}, {-1, -1, -1, -1, -1, -1}, {1, 1, 1, 1, 1, 1}},
      {{11, 6, 31, 1}, {-0.5, 0, -1, 0, -1, 0}, {0.5, 1, 0, 1, 0, 1}},
  };
}

std::string referenceRuns(const std::vector<mgh::Case>& lm, const std::vector<BoundedCase>& trf) {
  std::ostringstream in;
  in.precision(17);
  for (const mgh::Case& c : lm) {
    in << c.problem << ' ' << c.n << ' ' << c.m << " lm";
    for (double v : mgh::start(c)) in << ' ' << v;
    in << " | - | -\n";
  }
  for (const BoundedCase& b : trf) {
    in << b.c.problem << ' ' << b.c.n << ' ' << b.c.m << " trf";
    const std::vector<double> x0 = mgh::start(b.c);
    for (std::size_t i = 0; i < x0.size(); ++i)
      in << ' ' << std::min(std::max(x0[i], b.lower[i]), b.upper[i]);
    in << " |";
    for (double v : b.lower) in << ' ' << v;
    in << " |";
    for (double v : b.upper) in << ' ' << v;
    in << '\n';
  }
  return in.str();
}

struct ReferenceResult {
  int status = 0;
  int nfev = 0;
  double fnorm = 0.0;
  std::vector<double> x;
};

ReferenceResult readResult(std::istream& in, int n) {
  ReferenceResult r;
  r.x.resize(static_cast<std::size_t>(n));
  in >> r.status >> r.nfev >> r.fnorm;
  for (double& v : r.x) in >> v;
  return r;
}

// scipy's least_squares: "lm" (MINPACK's Fortran lmdif) on the well-posed cases, and "trf" on
// boxes that cut the minimiser off, whose optima the bounded runs must find too.
TEST(LMSolver, MghProblemsMatchScipyLeastSquares) {
  std::vector<mgh::Case> lm;
  for (const mgh::Case& c : mgh::cases())
    if (wellPosedCases().count(c.name()) != 0) lm.push_back(c);
  const std::vector<BoundedCase> trf = boundedCases();
  RYL_RUN_PYTHON_REFERENCE(reference,
                           testref::sourcePath("tests/plugin_ryl/calibration/lm_reference.py"),
                           referenceRuns(lm, trf));
  std::istringstream out(reference.output);
  for (const mgh::Case& c : lm) {
    SCOPED_TRACE("lm " + c.name());
    const ReferenceResult ref = readResult(out, c.n);
    ASSERT_TRUE(out) << reference.output;
    LMControl control = driverControl();
    control.gtol = DBL_EPSILON;  // scipy's smallest
    const RunResult ours = lmref::runSolver(c, control, nullptr, nullptr);
    // Outcomes 1 to 3 differ where both tests hold within rounding (Meyer: 2 against 3).
    EXPECT_TRUE(ours.info == ref.status || (converged(ours.info) && ref.status == 3)) << ours.info;
    EXPECT_NEAR(ours.nfev, ref.nfev, c.n + 1);
    expectSameNorm(ours.fnorm, ref.fnorm, 1e-8);
    EXPECT_LE(relativeDistance(ours.x, ref.x), 1e-6);
  }
  for (const BoundedCase& b : trf) {
    SCOPED_TRACE("trf " + b.c.name());
    const ReferenceResult ref = readResult(out, b.c.n);
    ASSERT_TRUE(out) << reference.output;
    LMControl control = driverControl();
    control.ftol = control.xtol = control.gtol = 1e-14;  // trf's tolerances
    const RunResult ours = lmref::runSolver(b.c, control, b.lower.data(), b.upper.data());
    EXPECT_TRUE(lmGavePoint(ours.info)) << ours.info;
    expectSameNorm(ours.fnorm, ref.fnorm, 1e-8);
    EXPECT_LE(relativeDistance(ours.x, ref.x), 1e-5);
    for (int j = 0; j < b.c.n; ++j) {
      EXPECT_GE(ours.x[j], b.lower[j]);
      EXPECT_LE(ours.x[j], b.upper[j]);
    }
  }
}

// An evaluator given as a function, recording every point it is asked for.
class FunctionEvaluator : public LMEvaluate {
 public:
  using Function = std::function<void(const double* x, double* r, int* info)>;
  FunctionEvaluator(int n, Function f) : m_n(n), m_f(std::move(f)) {}
  void evaluate(const double* x, int, double* r, int* info, void*) override {
    points.emplace_back(x, x + m_n);
    m_f(x, r, info);
  }
  std::vector<std::vector<double>> points;

 private:
  int m_n;
  Function m_f;
};

// r = (x0 - 3, x1 + 1): the minimum (3, -1) with norm 0.
void shifted(const double* x, double* r, int*) {
  r[0] = x[0] - 3.0;
  r[1] = x[1] + 1.0;
}

struct SolverFixture {
  explicit SolverFixture(FunctionEvaluator::Function f, int n = 2) : evaluator(n, std::move(f)) {
    solver.setEvaluator(&evaluator);
  }
  FunctionEvaluator evaluator;
  LMSolver solver;
};

TEST(LMSolver, DefaultsAndControlRecord) {
  LMSolver solver;
  EXPECT_EQ(solver.control().ftol, 1e-14);
  EXPECT_EQ(solver.control().epsilon, 1e-14);
  EXPECT_EQ(solver.control().stepbound, 100.0);
  EXPECT_EQ(solver.control().maxcall, 100);
  LMControl c;
  c.stepbound = 1000.0;
  c.epsilon = 1e-5;
  EXPECT_TRUE(solver.setControl(&c));
  EXPECT_EQ(solver.control().stepbound, 1000.0);
  EXPECT_TRUE(solver.setControl(nullptr));
  EXPECT_EQ(solver.control().stepbound, 100.0);
}

TEST(LMSolver, StartOutsideTheBoxIsClampedBeforeTheFirstEvaluation) {
  SolverFixture f(shifted);
  double x[2] = {50.0, -50.0};
  const double lower[2] = {0.0, -2.0}, upper[2] = {10.0, 2.0};
  const int info = f.solver.minimizeBounded(2, 2, x, lower, upper, nullptr);
  EXPECT_TRUE(converged(info)) << info;
  EXPECT_EQ(f.evaluator.points.front(), (std::vector<double>{10.0, -2.0}));
  EXPECT_NEAR(x[0], 3.0, 1e-9);
  EXPECT_NEAR(x[1], -1.0, 1e-9);
}

TEST(LMSolver, ParameterAtItsUpperBoundGetsABackwardDifference) {
  SolverFixture f(shifted);
  double x[2] = {10.0, 0.0};
  const double lower[2] = {0.0, -2.0}, upper[2] = {10.0, 2.0};
  f.solver.minimizeBounded(2, 2, x, lower, upper, nullptr);
  ASSERT_GE(f.evaluator.points.size(), 2u);
  EXPECT_LT(f.evaluator.points[1][0], 10.0);
  EXPECT_EQ(f.evaluator.points[1][1], 0.0);
}

TEST(LMSolver, ParameterAtZeroInItsBoxGetsADifferenceStepOfItsOwn) {
  // A value left a few ulps from 0 would be stepped by eps |x|, lost in the residuals.
  for (double start : {0.0, 1.78e-15, -3e-12}) {
    SCOPED_TRACE(start);
    SolverFixture f(shifted);
    LMControl control;
    control.epsilon = 1e-12;  // steps of 1e-6
    f.solver.setControl(&control);
    double x[2] = {start, 0.0};
    const double lower[2] = {-20.0, -20.0}, upper[2] = {20.0, 20.0};
    EXPECT_TRUE(converged(f.solver.minimizeBounded(2, 2, x, lower, upper, nullptr)));
    ASSERT_GE(f.evaluator.points.size(), 2u);
    EXPECT_NEAR(f.evaluator.points[1][0] - start, 1e-6, 1e-12);
    EXPECT_NEAR(x[0], 3.0, 1e-9);
  }
}

TEST(LMSolver, ParameterOnABoundThatTheOptimumLeavesIsReleased) {
  // r = (x0 - 3, x1 - 2 x0): the descent first pushes x1 below its bound 0, from which the
  // optimum (3, 6) lies far inside.
  SolverFixture f([](const double* x, double* r, int*) {
    r[0] = 10.0 * (x[0] - 3.0);
    r[1] = x[1] - 2.0 * x[0];
  });
  double x[2] = {-1.0, 0.0};
  const double lower[2] = {-10.0, 0.0}, upper[2] = {10.0, 10.0};
  EXPECT_TRUE(converged(f.solver.minimizeBounded(2, 2, x, lower, upper, nullptr)));
  EXPECT_NEAR(x[0], 3.0, 1e-9);
  EXPECT_NEAR(x[1], 6.0, 1e-9);
}

TEST(LMSolver, ImproperInputIsRefusedWithoutEvaluating) {
  const double lower[2] = {0.0, 0.0}, upper[2] = {1.0, 1.0}, inverted[2] = {2.0, -1.0};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double nanBound[2] = {nan, 0.0}, infUpper[2] = {inf, 1.0};
  struct Case {
    const char* what;
    int m, n;
    const double* lower;
    const double* upper;
    double start0;
    std::function<void(LMControl&)> change;
  };
  const Case cases[] = {
      {"m below n", 1, 2, nullptr, nullptr, 0.5, [](LMControl&) {}},
      {"no parameters", 2, 0, nullptr, nullptr, 0.5, [](LMControl&) {}},
      {"negative ftol", 2, 2, nullptr, nullptr, 0.5, [](LMControl& c) { c.ftol = -1.0; }},
      {"NaN gtol", 2, 2, nullptr, nullptr, 0.5, [nan](LMControl& c) { c.gtol = nan; }},
      {"no budget", 2, 2, nullptr, nullptr, 0.5, [](LMControl& c) { c.maxcall = 0; }},
      {"step bound 0", 2, 2, nullptr, nullptr, 0.5, [](LMControl& c) { c.stepbound = 0.0; }},
      {"lower without upper", 2, 2, lower, nullptr, 0.5, [](LMControl&) {}},
      {"lower above upper", 2, 2, inverted, upper, 0.5, [](LMControl&) {}},
      {"NaN bound", 2, 2, nanBound, upper, 0.5, [](LMControl&) {}},
      {"finite lower, infinite upper", 2, 2, lower, infUpper, 0.5, [](LMControl&) {}},
      {"NaN start", 2, 2, nullptr, nullptr, nan, [](LMControl&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SolverFixture f(shifted);
    LMControl control;
    c.change(control);
    f.solver.setControl(&control);
    double x[2] = {c.start0, 0.5};
    EXPECT_EQ(f.solver.minimizeBounded(c.m, c.n, x, c.lower, c.upper, nullptr), kLMImproperInput);
    EXPECT_TRUE(f.evaluator.points.empty());
    EXPECT_EQ(f.solver.control().nfev, 0);
  }
}

TEST(LMSolver, RunThatUsesItsBudgetEndsWithOutcomeFiveWithinIt) {
  // Rosenbrock from far away needs far more than 3 * 4 evaluations.
  SolverFixture f([](const double* x, double* r, int*) {
    r[0] = 10.0 * (x[1] - x[0] * x[0]);
    r[1] = 1.0 - x[0];
  });
  LMControl control;
  control.maxcall = 4;
  f.solver.setControl(&control);
  double x[2] = {-120.0, 100.0};
  EXPECT_EQ(f.solver.minimizeBounded(2, 2, x, nullptr, nullptr, nullptr), kLMBudgetUsed);
  EXPECT_LE(f.solver.control().nfev, 3 * 4);
  EXPECT_EQ(static_cast<int>(f.evaluator.points.size()), f.solver.control().nfev);
}

TEST(LMSolver, ReportedNormIsTheNormAtTheReturnedParameters) {
  SolverFixture f([](const double* x, double* r, int*) {
    r[0] = 10.0 * (x[1] - x[0] * x[0]);
    r[1] = 1.0 - x[0];
    r[2] = 0.3 * x[1];
  });
  double x[2] = {-1.2, 1.0};
  f.solver.minimizeBounded(3, 2, x, nullptr, nullptr, nullptr);
  double r[3];
  int info = 0;
  f.evaluator.evaluate(x, 3, r, &info, nullptr);
  EXPECT_DOUBLE_EQ(f.solver.control().fnorm, LMSolver::enorm(3, r));
}

TEST(LMSolver, EvaluatorThatStopsEndsTheRunWithOutcomeTenAtAnAcceptedPoint) {
  int calls = 0;
  SolverFixture f([&calls](const double* x, double* r, int* info) {
    shifted(x, r, info);
    if (++calls == 3) *info = -1;  // while the Jacobian is being made
  });
  double x[2] = {0.5, 0.5};
  EXPECT_EQ(f.solver.minimizeBounded(2, 2, x, nullptr, nullptr, nullptr), kLMStoppedByEvaluator);
  EXPECT_EQ(x[0], 0.5);  // not the perturbed value of the difference step
  EXPECT_EQ(x[1], 0.5);
}

TEST(LMSolver, NonFiniteResidualsNeverReachTheParameters) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (double bad : {nan, inf}) {
    // Finite only near the start: every step further away is refused.
    SolverFixture f([bad](const double* x, double* r, int* info) {
      shifted(x, r, info);
      if (std::fabs(x[0] - 0.5) > 0.01) r[1] = bad;
    });
    double x[2] = {0.5, 0.5};
    const double lower[2] = {-10, -10}, upper[2] = {10, 10};
    f.solver.minimizeBounded(2, 2, x, lower, upper, nullptr);
    EXPECT_TRUE(std::isfinite(x[0]) && std::isfinite(x[1]));
    EXPECT_TRUE(std::isfinite(f.solver.control().fnorm));
    EXPECT_LE(f.solver.control().nfev, 3 * 100);
  }
  // Non-finite at the start: the run stops there.
  SolverFixture g([nan](const double*, double* r, int*) { r[0] = r[1] = nan; });
  double x[2] = {0.5, 0.5};
  EXPECT_EQ(g.solver.minimizeBounded(2, 2, x, nullptr, nullptr, nullptr), kLMStoppedByEvaluator);
  EXPECT_EQ(x[0], 0.5);
}

TEST(LMSolver, GridSearchReturnsAtOnceWhenTheStartFits) {
  SolverFixture f([](const double*, double* r, int*) { r[0] = r[1] = 3.0; });  // norm 4.24
  double x[2] = {7.0, 8.0};
  const double lower[2] = {0, 0}, upper[2] = {10, 10};
  f.solver.gridSearch(2, 2, x, lower, upper, nullptr);
  EXPECT_EQ(f.evaluator.points.size(), 1u);
  EXPECT_EQ(x[0], 7.0);
  EXPECT_EQ(x[1], 8.0);
}

TEST(LMSolver, GridSearchStepsWideBoxesOfPositiveValuesGeometrically) {
  // Five parameters: 5^5 points; parameter 0 linear over [-85, 0], parameter 2 geometric over
  // [0.1, 1000] by the factor (1000 - 0.1)^(1/4).
  std::set<double> first, third;
  FunctionEvaluator evaluator(5, [&](const double* x, double* r, int*) {
    first.insert(x[0]);
    third.insert(x[2]);
    for (int i = 0; i < 5; ++i) r[i] = 100.0;
  });
  LMSolver solver;
  solver.setEvaluator(&evaluator);
  double x[5] = {-10, 0, 10, 1000, 1};
  const double lower[5] = {-85, -20, 0.1, 1, 0.2}, upper[5] = {0, 20, 1000, 100000, 5};
  solver.gridSearch(5, 5, x, lower, upper, nullptr);
  EXPECT_EQ(evaluator.points.size(), 1u + 3125u);
  first.erase(-10.0);
  EXPECT_EQ(first, (std::set<double>{-85.0, -63.75, -42.5, -21.25, 0.0}));
  const double factor = std::pow(999.9, 0.25);
  std::vector<double> steps(third.begin(), third.end());
  steps.erase(std::find(steps.begin(), steps.end(), 10.0));
  ASSERT_EQ(steps.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(steps[static_cast<std::size_t>(i)], 0.1 * std::pow(factor, i), 1e-9);
}

TEST(LMSolver, GridValuesComeFromTheirIndexAndTheMiddleOfASymmetricBoxIsZero) {
  // Three parameters: seven values each; roll's box [-20, 20] steps by 20 / 3, whose sum of
  // three steps from -20 is 1.78e-15 when added up.
  std::set<double> roll;
  FunctionEvaluator evaluator(3, [&](const double* x, double* r, int*) {
    roll.insert(x[1]);
    for (int i = 0; i < 3; ++i) r[i] = 100.0;
  });
  LMSolver solver;
  solver.setEvaluator(&evaluator);
  double x[3] = {-10, 5, 10};
  const double lower[3] = {-85, -20, 0.1}, upper[3] = {0, 20, 1000};
  LMGridStarts starts;
  solver.gridSearch(3, 3, x, lower, upper, nullptr, &starts);
  EXPECT_EQ(evaluator.points.size(), 1u + 343u);
  roll.erase(5.0);
  ASSERT_EQ(roll.size(), 7u);
  EXPECT_EQ(roll.count(0.0), 1u);
  EXPECT_EQ(*roll.begin(), -20.0);
  EXPECT_EQ(*roll.rbegin(), 20.0);
  EXPECT_EQ(starts.count, 1);  // on a flat grid only the first point counts as a minimum
  // A box whose lower bound lies a few ulps above 0 keeps it: no value is set to 0 below it.
  double low = 1.0;
  FunctionEvaluator tiny(1, [&](const double* p, double* r, int*) {
    low = std::min(low, p[0]);
    r[0] = 100.0;
  });
  solver.setEvaluator(&tiny);
  double y[1] = {0.5};
  const double lowerTiny[1] = {1e-17}, upperTiny[1] = {1.0};
  solver.gridSearch(1, 1, y, lowerTiny, upperTiny, nullptr);
  EXPECT_EQ(low, 1e-17);
}

TEST(LMSolver, GridSearchGivesItsLocalMinimaBestFirst) {
  // Two basins on [-10, 10]: the deeper near 6, a shallower near -6.
  SolverFixture f([](const double* x, double* r, int*) {
    const double a = x[0] - 6.0, b = x[0] + 6.0;
    r[0] = std::min(a * a, b * b + 3.0) + 1.0;
    r[1] = x[1];
  });
  double x[2] = {0.0, 0.0};
  const double lower[2] = {-10, -1}, upper[2] = {10, 1};
  LMGridStarts starts;
  f.solver.gridSearch(2, 2, x, lower, upper, nullptr, &starts);
  ASSERT_EQ(starts.count, 2);
  EXPECT_EQ(starts.points[0][0], 6.0);
  EXPECT_EQ(starts.points[1][0], -6.0);
  EXPECT_LT(starts.norms[0], starts.norms[1]);
  EXPECT_EQ(x[0], 6.0);  // the best point, as without the starts
}

TEST(LMSolver, GridSearchOfOneParameterTakesTwentyOneValuesAndKeepsTheBest) {
  SolverFixture f([](const double* x, double* r, int*) { r[0] = 10.0 * (x[0] - 0.32); }, 1);
  double x[1] = {-5.0};
  const double lower[1] = {-1.0}, upper[1] = {1.0};
  f.solver.gridSearch(1, 1, x, lower, upper, nullptr);
  EXPECT_EQ(f.evaluator.points.size(), 1u + 21u);
  EXPECT_NEAR(x[0], 0.3, 1e-12);
}

TEST(LMSolver, GridSearchSkipsPointsWhoseEvaluationStopped) {
  // The stopped points report a zero residual; they must not win.
  SolverFixture f([](const double* x, double* r, int* info) {
    r[0] = 10.0 * (x[0] - 0.32);
    if (x[0] < 0.0) {
      r[0] = 0.0;
      *info = -1;
    }
  }, 1);
  double x[1] = {5.0};
  const double lower[1] = {-1.0}, upper[1] = {1.0};
  f.solver.gridSearch(1, 1, x, lower, upper, nullptr);
  EXPECT_NEAR(x[0], 0.3, 1e-12);
}

TEST(LMSolver, GridSearchOfMoreThanTwentyParametersEvaluatesOnlyTheStart) {
  SolverFixture f([](const double*, double* r, int*) {
    for (int i = 0; i < 21; ++i) r[i] = 10.0;
  }, 21);
  std::vector<double> x(21, 0.5), lower(21, 0.0), upper(21, 1.0);
  f.solver.gridSearch(21, 21, x.data(), lower.data(), upper.data(), nullptr);
  EXPECT_EQ(f.evaluator.points.size(), 1u);
}

TEST(LMSolver, GridSearchWithoutEvaluatorOrParameters) {
  LMSolver solver;
  double x[1] = {0.0};
  EXPECT_EQ(solver.gridSearch(1, 1, x, nullptr, nullptr, nullptr), -1);
  FunctionEvaluator evaluator(1, shifted);
  solver.setEvaluator(&evaluator);
  EXPECT_EQ(solver.gridSearch(1, 0, x, nullptr, nullptr, nullptr), 0);
  EXPECT_TRUE(evaluator.points.empty());
}

TEST(LMSolver, EnormIsSafeForTinyAndHugeComponents) {
  const double tiny[3] = {3e-170, 4e-170, 0.0};
  EXPECT_NEAR(LMSolver::enorm(3, tiny) / 5e-170, 1.0, 1e-12);
  const double huge[2] = {3e200, 4e200};
  EXPECT_NEAR(LMSolver::enorm(2, huge) / 5e200, 1.0, 1e-12);
  const double mixed[3] = {3.0, 4.0, 1e-200};
  EXPECT_DOUBLE_EQ(LMSolver::enorm(3, mixed), 5.0);
  EXPECT_EQ(LMSolver::enorm(0, mixed), 0.0);
}

}  // namespace
