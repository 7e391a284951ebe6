// One bounded Levenberg-Marquardt run: MINPACK's lmdif step by step, with the box rules and
// with non-finite residuals kept out of the iterates.

#include "plugin_ryl/calibration/LMBoundedRun.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>

#include "plugin_ryl/calibration/LMSolverConstants.h"

using namespace lmconst;

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

bool allFinite(int count, const double* v) {
  for (int i = 0; i < count; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

}  // namespace

bool LMBox::valid(int n) const {
  if (lower != nullptr && upper == nullptr) return false;
  for (int j = 0; j < n; ++j) {
    const double lo = lower != nullptr ? lower[j] : -kInfinity;
    const double hi = upper != nullptr ? upper[j] : kInfinity;
    if (std::isnan(lo) || std::isnan(hi) || lo == kInfinity || hi == -kInfinity) return false;
    if (lo > hi) return false;
    // Trial points below a lower bound go to the box's middle, which needs an upper bound.
    if (std::isfinite(lo) && !std::isfinite(hi)) return false;
  }
  return true;
}

double LMBox::clamp(int j, double v) const {
  if (upper != nullptr && v > upper[j]) v = upper[j];
  if (lower != nullptr && v < lower[j]) v = lower[j];
  return v;
}

LMBoundedRun::LMBoundedRun(LMEvaluate& evaluator, const LMControl& control, int m, int n,
                           const LMBox& box, void* userData)
    : m_evaluator(evaluator), m_control(control), m_m(m), m_n(n), m_box(box), m_userData(userData) {
  const std::int64_t budget = static_cast<std::int64_t>(n + 1) * control.maxcall;
  m_maxfev = static_cast<int>(std::min<std::int64_t>(budget, std::numeric_limits<int>::max()));
}

bool LMBoundedRun::allocate() {
  const std::size_t m = static_cast<std::size_t>(m_m);
  const std::size_t n = static_cast<std::size_t>(m_n);
  const std::size_t count = 2 * m + 5 * n + m * n;
  m_storage.reset(new (std::nothrow) double[count]);
  m_ipvt.reset(new (std::nothrow) int[n]);
  m_held.reset(new (std::nothrow) bool[n]());
  m_pinned.reset(new (std::nothrow) bool[n]());  // none pinned in an unbounded run
  if (!m_storage || !m_ipvt || !m_held || !m_pinned) return false;
  if ((m_box.lower != nullptr || m_box.upper != nullptr) && !m_free.allocate(m_m, m_n)) return false;
  double* p = m_storage.get();
  m_fvec = p;
  m_wa4 = p + m;
  m_diag = m_wa4 + m;
  m_qtf = m_diag + n;
  m_wa1 = m_qtf + n;
  m_wa2 = m_wa1 + n;
  m_wa3 = m_wa2 + n;
  m_fjac = m_wa3 + n;
  return true;
}

bool LMBoundedRun::evaluate(const double* x, double* residuals) {
  int info = 0;
  m_evaluator.evaluate(x, m_m, residuals, &info, m_userData);
  ++m_nfev;
  return info >= 0;
}

int LMBoundedRun::run(double* x) {
  m_nfev = m_refused = 0;
  m_fnorm = std::numeric_limits<double>::quiet_NaN();
  // A start that cannot be evaluated, or gives no finite residuals, ends the run as a stop.
  if (!evaluate(x, m_fvec) || !allFinite(m_m, m_fvec)) return -1;
  m_fnorm = LMSolver::enorm(m_m, m_fvec);
  m_par = 0.0;
  for (bool first = true;; first = false) {
    // Each outer iteration needs a Jacobian and at least one trial point within the budget.
    if (m_nfev + m_refused + m_n + 1 > m_maxfev) return kLMBudgetUsed;
    if (!jacobian(x)) return -1;
    factorize(x, first);
    // With every parameter pinned the point is stationary in the box: the gradient test ends the run.
    m_gnorm = holdAtBounds(x) ? m_free.gradientNorm(m_fvec, m_fnorm, m_pinned.get()) : gradientNorm();
    if (m_gnorm <= m_control.gtol) return kLMGradientConverged;
    for (int j = 0; j < m_n; ++j) m_diag[j] = std::max(m_diag[j], m_wa2[j]);
    const int info = iterate(x, first);
    if (info != 0) return info;
  }
}

// The forward-difference step for parameter j at xj and the trial value it gives: eps |xj|, or
// eps at 0. A parameter held in a finite box is stepped by at least eps: at or near 0 a step
// relative to |xj| would be lost in the residuals' rounding and hold the parameter where it is.
double LMBoundedRun::differenceStep(int j, double xj, double* trial) const {
  const double eps = std::sqrt(std::max(m_control.epsilon, kMachinePrecision));
  double h = eps * std::fabs(xj);
  if (h == 0.0 || (m_box.finite(j) && h < eps)) h = eps;
  if (m_box.aboveUpper(j, xj + h)) {
    *trial = xj - h;
    return -h;
  }
  if (m_box.belowLower(j, xj + h)) {
    *trial = m_box.middle(j);
    return *trial - xj;
  }
  *trial = xj + h;
  return h;
}

bool LMBoundedRun::jacobian(double* x) {
  for (int j = 0; j < m_n; ++j) {
    double* column = m_fjac + static_cast<std::size_t>(j) * static_cast<std::size_t>(m_m);
    const double xj = x[j];
    double trial = xj;
    const double h = differenceStep(j, xj, &trial);
    x[j] = trial;
    const bool go = evaluate(x, column);
    x[j] = xj;
    if (!go) return false;
    for (int i = 0; i < m_m; ++i) column[i] = (column[i] - m_fvec[i]) / h;
    // A column without a usable derivative holds its parameter for this iteration.
    if (h == 0.0 || !allFinite(m_m, column)) std::fill(column, column + m_m, 0.0);
  }
  if (m_box.lower != nullptr || m_box.upper != nullptr) {
    const std::size_t count = static_cast<std::size_t>(m_m) * static_cast<std::size_t>(m_n);
    std::copy(m_fjac, m_fjac + count, m_free.jacobian());
  }
  return true;
}

// QR of the Jacobian; on the first iteration the scaling and the initial step bound; then Q'f
// and R in the upper triangle of the Jacobian.
void LMBoundedRun::factorize(const double* x, bool first) {
  LMSolver::qrfac(m_m, m_n, m_fjac, m_m, m_ipvt.get(), m_wa1, m_wa2, m_wa3);
  if (first) {
    for (int j = 0; j < m_n; ++j) {
      m_diag[j] = m_wa2[j] == 0.0 ? 1.0 : m_wa2[j];
      m_wa3[j] = m_diag[j] * x[j];
    }
    m_xnorm = LMSolver::enorm(m_n, m_wa3);
    m_delta = m_control.stepbound * m_xnorm;
    if (m_delta == 0.0) m_delta = m_control.stepbound;
  }
  for (int i = 0; i < m_m; ++i) m_wa4[i] = m_fvec[i];
  LMSolver::applyQTranspose(m_m, m_n, m_fjac, m_m, m_wa1, m_wa4, m_qtf);
}

// The largest cosine between the residuals and a Jacobian column.
double LMBoundedRun::gradientNorm() const {
  double gnorm = 0.0;
  if (m_fnorm == 0.0) return gnorm;
  for (int j = 0; j < m_n; ++j) {
    const int l = m_ipvt[j];
    if (m_wa2[l] == 0.0) continue;
    const double* column = m_fjac + static_cast<std::size_t>(j) * static_cast<std::size_t>(m_m);
    double sum = 0.0;
    for (int i = 0; i <= j; ++i) sum += column[i] * (m_qtf[i] / m_fnorm);
    gnorm = std::max(gnorm, std::fabs(sum / m_wa2[l]));
  }
  return gnorm;
}

// Holds the parameters that lie on a bound of the box while the descent direction of the sum
// of squares leaves the box there; their steps stay 0 in this iteration. Returns whether any is
// held.
bool LMBoundedRun::holdAtBounds(const double* x) {
  m_anyPinned = false;
  if (m_box.lower == nullptr && m_box.upper == nullptr) return false;
  bool* pinned = m_pinned.get();
  m_free.gradient(m_fvec, m_wa3);
  for (int j = 0; j < m_n; ++j) {
    pinned[j] = (m_box.lower != nullptr && x[j] <= m_box.lower[j] && m_wa3[j] > 0.0) ||
                (m_box.upper != nullptr && x[j] >= m_box.upper[j] && m_wa3[j] < 0.0);
    m_anyPinned = m_anyPinned || pinned[j];
  }
  return m_anyPinned;
}

// The Levenberg-Marquardt step into m_wa1 and its trial point, inside the box, into m_wa2;
// returns the norm of the scaled step. The parameters pinned to a bound stay; a free component
// that would leave the box stops on the bound it crosses and is held there, and the others take
// their step again for it, until none leaves.
double LMBoundedRun::trialPoint(const double* x) {
  bool* held = m_held.get();
  std::copy(m_pinned.get(), m_pinned.get() + m_n, held);
  m_anyHeld = m_anyPinned;
  for (int j = 0; j < m_n; ++j) m_wa1[j] = 0.0;
  for (int round = 0; round <= m_n; ++round) {
    if (!m_anyHeld) {
      LMSolver::lmpar(m_n, m_fjac, m_m, m_ipvt.get(), m_diag, m_qtf, m_delta, &m_par, m_wa1, m_wa2,
                      m_wa3, m_wa4);
      for (int j = 0; j < m_n; ++j) m_wa1[j] = -m_wa1[j];
    } else if (m_free.factorize(m_fvec, held, m_wa1)) {
      m_free.step(m_diag, m_delta, held, &m_par, m_wa1);
    }
    bool newly = false;
    for (int j = 0; j < m_n; ++j) {
      if (held[j]) continue;
      const double v = x[j] + m_wa1[j], w = m_box.clamp(j, v);
      if (w == v) continue;
      held[j] = newly = m_anyHeld = true;
      m_wa1[j] = w - x[j];
    }
    if (!newly) break;
  }
  for (int j = 0; j < m_n; ++j) {
    const double v = x[j] + m_wa1[j];
    m_wa2[j] = m_box.clamp(j, v);
    if (m_wa2[j] != v) m_wa1[j] = m_wa2[j] - x[j];
    m_wa3[j] = m_diag[j] * m_wa1[j];
  }
  return LMSolver::enorm(m_n, m_wa3);
}

double LMBoundedRun::predictedReduction(double pnorm, double* dirder) {
  if (m_anyHeld) return m_free.predictedReduction(m_fvec, m_fnorm, m_wa1, dirder);
  for (int j = 0; j < m_n; ++j) {
    m_wa3[j] = 0.0;
    const double t = m_wa1[m_ipvt[j]];
    const double* column = m_fjac + static_cast<std::size_t>(j) * static_cast<std::size_t>(m_m);
    for (int i = 0; i <= j; ++i) m_wa3[i] += column[i] * t;
  }
  const double temp1 = LMSolver::enorm(m_n, m_wa3) / m_fnorm;
  const double temp2 = (std::sqrt(m_par) * pnorm) / m_fnorm;
  *dirder = -(temp1 * temp1 + temp2 * temp2);
  return temp1 * temp1 + temp2 * temp2 / p5;
}

int LMBoundedRun::testTermination(double actred, double prered, double ratio) const {
  const bool reduced = std::fabs(actred) <= m_control.ftol && prered <= m_control.ftol &&
                       p5 * ratio <= 1.0;
  const bool stepped = m_delta <= m_control.xtol * m_xnorm;
  if (reduced && stepped) return kLMBothConverged;
  if (stepped) return kLMParametersConverged;
  if (reduced) return kLMSumOfSquaresConverged;
  // The later tests take precedence, as in MINPACK.
  if (m_gnorm <= kMachinePrecision) return kLMGtolTooSmall;
  if (m_delta <= kMachinePrecision * m_xnorm) return kLMXtolTooSmall;
  if (std::fabs(actred) <= kMachinePrecision && prered <= kMachinePrecision && p5 * ratio <= 1.0)
    return kLMFtolTooSmall;
  if (m_nfev + m_refused >= m_maxfev) return kLMBudgetUsed;
  return 0;
}

// Inner iterations until a step is accepted (0) or the run ends (its outcome, -1 for a stop).
int LMBoundedRun::iterate(double* x, bool first) {
  for (;;) {
    const double pnorm = trialPoint(x);
    if (first) m_delta = std::min(m_delta, pnorm);  // every trial until the first step is taken
    // A trial point that is not finite is refused unevaluated; it still counts against the
    // budget, so that a run always ends.
    double fnorm1 = kInfinity;
    if (allFinite(m_n, m_wa2) && std::isfinite(pnorm)) {
      if (!evaluate(m_wa2, m_wa4)) return -1;
      fnorm1 = LMSolver::enorm(m_m, m_wa4);
      if (!std::isfinite(fnorm1)) fnorm1 = kInfinity;  // a refused step
    } else {
      ++m_refused;
    }
    double actred = -1.0;
    if (p1 * fnorm1 < m_fnorm) {
      const double t = fnorm1 / m_fnorm;
      actred = 1.0 - t * t;
    }
    double dirder = 0.0;
    const double prered = predictedReduction(pnorm, &dirder);
    // A step that the box bent so far that the model predicts no reduction is refused.
    double ratio = prered > 0.0 || (!m_anyHeld && prered != 0.0) ? actred / prered : 0.0;
    if (!std::isfinite(ratio)) ratio = 0.0;
    updateRegion(ratio, actred, dirder, fnorm1, pnorm);
    if (ratio >= p0001) {
      for (int j = 0; j < m_n; ++j) {
        x[j] = m_wa2[j];
        m_wa2[j] = m_diag[j] * x[j];
      }
      for (int i = 0; i < m_m; ++i) m_fvec[i] = m_wa4[i];
      m_xnorm = LMSolver::enorm(m_n, m_wa2);
      m_fnorm = fnorm1;
    }
    const int info = testTermination(actred, prered, ratio);
    if (info != 0) return info;
    if (ratio >= p0001) return 0;
  }
}

// The trust-region radius and the Levenberg-Marquardt parameter after a trial with this ratio
// of actual to predicted reduction.
void LMBoundedRun::updateRegion(double ratio, double actred, double dirder, double fnorm1,
                                double pnorm) {
  if (ratio <= p25) {
    double t = actred >= 0.0 ? p5 : p5 * dirder / (dirder + p5 * actred);
    // A step bent by the box need not point downhill; it shrinks the region like a bad one.
    if (p1 * fnorm1 >= m_fnorm || !(t >= p1) || dirder >= 0.0) t = p1;
    m_delta = t * std::min(m_delta, pnorm / p1);
    m_par /= t;
  } else if (m_par == 0.0 || ratio >= p75) {
    m_delta = pnorm / p5;
    m_par = p5 * m_par;
  }
}
