// Runs of the calibration's Levenberg-Marquardt solver and of cminpack's lmdif and lmder on the
// Moré-Garbow-Hillstrom problems, shared by the solver's tests and its benchmark. Needs
// cminpack (libcminpack-dev) at link time.
#pragma once

#include <cminpack-1/cminpack.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "plugin_ryl/calibration/LMSolver.h"
#include "support/mgh_jacobians.h"
#include "support/mgh_problems.h"

namespace lmref {

struct RunResult {
  std::vector<double> x;
  double fnorm = 0.0;
  int info = 0;
  int nfev = 0;
};

// The residuals of one MGH problem for the solver.
class MghEvaluator : public LMEvaluate {
 public:
  explicit MghEvaluator(int problem) : m_problem(problem) {}
  void evaluate(const double* x, int m, double* residuals, int* info, void*) override {
    (void)info;
    ++calls;
    mgh::residuals(m_problem, m, m_n, x, residuals);
  }
  void setN(int n) { m_n = n; }
  int calls = 0;

 private:
  int m_problem;
  int m_n = 0;
};

inline RunResult runSolver(const mgh::Case& c, const LMControl& control, const double* lower,
                           const double* upper) {
  MghEvaluator evaluator(c.problem);
  evaluator.setN(c.n);
  LMSolver solver;
  solver.setControl(&control);
  solver.setEvaluator(&evaluator);
  RunResult r;
  r.x = mgh::start(c);
  r.info = solver.minimizeBounded(c.m, c.n, r.x.data(), lower, upper, nullptr);
  r.fnorm = solver.control().fnorm;
  r.nfev = solver.control().nfev;
  return r;
}

struct CminpackProblem {
  int problem;
};

inline int cminpackResiduals(void* p, int m, int n, const double* x, double* f, int) {
  mgh::residuals(static_cast<CminpackProblem*>(p)->problem, m, n, x, f);
  return 0;
}

inline int cminpackWithJacobian(void* p, int m, int n, const double* x, double* f, double* J,
                                int, int iflag) {
  const int problem = static_cast<CminpackProblem*>(p)->problem;
  if (iflag == 2)
    mgh::jacobian(problem, m, n, x, J);
  else
    mgh::residuals(problem, m, n, x, f);
  return 0;
}

// lmdif as MINPACK's test driver calls it through lmdif1: tol = sqrt(machine precision),
// maxfev = 200 (n + 1), epsfcn 0, mode 1, factor 100.
inline RunResult runCminpackLmdif(const mgh::Case& c) {
  const int m = c.m, n = c.n;
  std::vector<double> f(m), diag(n), fjac(static_cast<std::size_t>(m) * n), qtf(n), wa1(n),
      wa2(n), wa3(n), wa4(m);
  std::vector<int> ipvt(n);
  CminpackProblem p{c.problem};
  RunResult r;
  r.x = mgh::start(c);
  const double tol = std::sqrt(DBL_EPSILON);
  r.info = lmdif(cminpackResiduals, &p, m, n, r.x.data(), f.data(), tol, tol, 0.0, 200 * (n + 1),
                 0.0, diag.data(), 1, 100.0, 0, &r.nfev, fjac.data(), m, ipvt.data(), qtf.data(),
                 wa1.data(), wa2.data(), wa3.data(), wa4.data());
  mgh::residuals(c.problem, m, n, r.x.data(), f.data());
  r.fnorm = enorm(m, f.data());
  return r;
}

// lmder with the analytic Jacobian, with the same settings.
inline RunResult runCminpackLmder(const mgh::Case& c) {
  const int m = c.m, n = c.n;
  std::vector<double> f(m), diag(n), fjac(static_cast<std::size_t>(m) * n), qtf(n), wa1(n),
      wa2(n), wa3(n), wa4(m);
  std::vector<int> ipvt(n);
  CminpackProblem p{c.problem};
  RunResult r;
  r.x = mgh::start(c);
  const double tol = std::sqrt(DBL_EPSILON);
  int njev = 0;
  r.info = lmder(cminpackWithJacobian, &p, m, n, r.x.data(), f.data(), fjac.data(), m, tol, tol,
                 0.0, 100 * (n + 1), diag.data(), 1, 100.0, 0, &r.nfev, &njev, ipvt.data(),
                 qtf.data(), wa1.data(), wa2.data(), wa3.data(), wa4.data());
  mgh::residuals(c.problem, m, n, r.x.data(), f.data());
  r.fnorm = enorm(m, f.data());
  return r;
}

}  // namespace lmref
