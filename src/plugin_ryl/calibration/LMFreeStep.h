#pragma once
// LMFreeStep: when the box pulls some components of a Levenberg-Marquardt step back, the other
// components are solved again with those held at their pulled-back values, so that the free
// parameters keep moving towards the optimum on the box's face instead of following a step that
// counted on the held ones.

#include <memory>

class LMFreeStep {
 public:
  // The working storage for m residuals and n parameters; false when it cannot be had.
  bool allocate(int m, int n);
  // The m x n Jacobian at the current point, column-major, to be filled before it is factorised.
  double* jacobian() { return m_jacobian; }
  // Solves again the components of the step p that are not held: the Gauss-Newton step of
  // J_free q + f + J_held p_held for the residuals f, shortened so that the whole step, scaled by
  // diag, stays within the trust-region radius delta.
  void solve(const double* f, const double* diag, double delta, const bool* held, double* p);
  // The relative reduction of the sum of squares that the linear model predicts for the step p
  // from the residuals f of norm fnorm, and the directional derivative f'Jp / fnorm^2.
  double predictedReduction(const double* f, double fnorm, const double* p, double* dirder);

 private:
  int m_m = 0;
  int m_n = 0;
  std::unique_ptr<double[]> m_storage;
  std::unique_ptr<int[]> m_columns;  // free column j of the reduced matrix -> parameter
  std::unique_ptr<int[]> m_ipvt;
  double* m_jacobian = nullptr;
  double* m_reduced = nullptr;
  double* m_rhs = nullptr;
  double* m_rdiag = nullptr;
  double* m_acnorm = nullptr;
  double* m_qtb = nullptr;
  double* m_damping = nullptr;
  double* m_q = nullptr;
  double* m_sdiag = nullptr;
  double* m_wa = nullptr;
};
