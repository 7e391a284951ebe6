#pragma once
// LMBoundedRun: one run of MINPACK's lmdif kept inside a box: the start point is clamped into
// the box, forward differences step backwards at an upper bound, a parameter on a bound whose
// descent direction leaves the box is held there while the others take their step, and every
// trial point is projected into the box. Inside the box, away from its bounds, the run is
// lmdif's. Used by LMSolver::minimizeBounded only.

#include <cmath>
#include <memory>

#include "plugin_ryl/calibration/LMFreeStep.h"
#include "plugin_ryl/calibration/LMSolver.h"

// Lower and upper bounds; either array may be missing.
struct LMBox {
  const double* lower = nullptr;
  const double* upper = nullptr;

  // True when the box can be used: a lower bound has an upper one, no bound is NaN, a finite
  // lower bound has a finite upper one, and no lower bound exceeds its upper bound.
  bool valid(int n) const;
  // v clamped against the upper bound, then against the lower bound.
  double clamp(int j, double v) const;
  double middle(int j) const { return 0.5 * lower[j] + 0.5 * upper[j]; }
  bool aboveUpper(int j, double v) const { return upper != nullptr && v > upper[j]; }
  bool belowLower(int j, double v) const { return lower != nullptr && v < lower[j]; }
  // Parameter j has a finite lower and upper bound.
  bool finite(int j) const {
    return lower != nullptr && upper != nullptr && std::isfinite(lower[j]) && std::isfinite(upper[j]);
  }
};

class LMBoundedRun {
 public:
  LMBoundedRun(LMEvaluate& evaluator, const LMControl& control, int m, int n, const LMBox& box,
               void* userData);

  // The working storage; false when it cannot be had.
  bool allocate();
  // Runs from x (inside the box and finite). x receives the last accepted iterate. Returns the
  // outcome, or a negative value when the evaluator stopped the run.
  int run(double* x);

  int evaluations() const { return m_nfev; }
  // The residual norm at the returned x (NaN when the start could not be evaluated).
  double norm() const { return m_fnorm; }

 private:
  bool evaluate(const double* x, double* residuals);
  bool jacobian(double* x);
  double differenceStep(int j, double xj, double* trial) const;
  void factorize(const double* x, bool first);
  double gradientNorm() const;
  int iterate(double* x, bool first);
  bool holdAtBounds(const double* x);
  double trialPoint(const double* x);
  double predictedReduction(double pnorm, double* dirder);
  void updateRegion(double ratio, double actred, double dirder, double fnorm1, double pnorm);
  int testTermination(double actred, double prered, double ratio) const;

  LMEvaluate& m_evaluator;
  const LMControl& m_control;
  const int m_m;
  const int m_n;
  const LMBox m_box;
  void* const m_userData;
  int m_maxfev = 0;

  std::unique_ptr<double[]> m_storage;
  std::unique_ptr<int[]> m_ipvt;
  std::unique_ptr<bool[]> m_pinned;  // on a bound that the descent leaves, in this iteration
  std::unique_ptr<bool[]> m_held;    // pinned, or stopped on a bound by the last trial step
  LMFreeStep m_free;
  double* m_fvec = nullptr;
  double* m_diag = nullptr;
  double* m_qtf = nullptr;
  double* m_fjac = nullptr;
  double* m_wa1 = nullptr;
  double* m_wa2 = nullptr;
  double* m_wa3 = nullptr;
  double* m_wa4 = nullptr;

  int m_nfev = 0;
  int m_refused = 0;  // trial points refused unevaluated
  double m_fnorm = 0.0;
  double m_xnorm = 0.0;
  double m_delta = 0.0;
  double m_par = 0.0;
  double m_gnorm = 0.0;
  bool m_anyPinned = false;
  bool m_anyHeld = false;
};
