// The calibration's bounded Levenberg-Marquardt solver against cminpack's lmdif on the
// Moré-Garbow-Hillstrom problems of MINPACK's test set and Biggs EXP6, each from 1, 10 and 100
// times its standard start, in the same run and with the same settings. The solver should take
// at most 1.5 times lmdif's time on every run.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "support/lm_reference_runs.h"
#include "support/mgh_problems.h"

namespace {

LMControl driverControl() {
  LMControl c;
  c.ftol = c.xtol = std::sqrt(DBL_EPSILON);
  c.gtol = 0.0;
  c.epsilon = DBL_EPSILON;
  c.stepbound = 100.0;
  c.maxcall = 200;
  return c;
}

void solverRun(benchmark::State& state, mgh::Case c) {
  const LMControl control = driverControl();
  int nfev = 0;
  for (auto _ : state) {
    const lmref::RunResult r = lmref::runSolver(c, control, nullptr, nullptr);
    nfev = r.nfev;
    benchmark::DoNotOptimize(r.fnorm);
  }
  state.counters["nfev"] = nfev;
}

void cminpackRun(benchmark::State& state, mgh::Case c) {
  int nfev = 0;
  for (auto _ : state) {
    const lmref::RunResult r = lmref::runCminpackLmdif(c);
    nfev = r.nfev;
    benchmark::DoNotOptimize(r.fnorm);
  }
  state.counters["nfev"] = nfev;
}

[[maybe_unused]] const bool registered = [] {
  for (const mgh::Case& c : mgh::cases()) {
    benchmark::RegisterBenchmark(("BM_LMSolver/" + c.name()).c_str(), solverRun, c);
    benchmark::RegisterBenchmark(("BM_CminpackLmdif/" + c.name()).c_str(), cminpackRun, c);
  }
  return true;
}();

}  // namespace
