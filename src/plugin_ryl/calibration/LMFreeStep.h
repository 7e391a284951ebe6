#pragma once
// LMFreeStep: the Levenberg-Marquardt step of a bounded run while some parameters are held by
// the box (on a bound whose descent direction leaves the box there, or stopped on the bound
// that their step would cross): MINPACK's lmpar on the columns of the Jacobian that belong to
// the free parameters, for the residuals that the held ones' steps leave, and the linear model's
// reduction for such a step.

#include <memory>

class LMFreeStep {
 public:
  // The working storage for m residuals and n parameters; false when it cannot be had.
  bool allocate(int m, int n);
  // The m x n Jacobian at the current point, column-major, to be filled before it is factorised.
  double* jacobian() { return m_jacobian; }
  // g := J' f, the gradient of half the sum of squares of the residuals f.
  void gradient(const double* f, double* g) const;
  // The largest cosine between the residuals f (of norm fnorm) and the columns of the free
  // parameters: MINPACK's gradient test restricted to them.
  double gradientNorm(const double* f, double fnorm, const bool* held) const;
  // Factorises the columns of the free parameters and takes Q' (f + J_held p_held), the
  // residuals once the held components have taken their steps p; false when every parameter is
  // held.
  bool factorize(const double* f, const bool* held, const double* p);
  // The Levenberg-Marquardt step of the free components of p (the held ones keep theirs) within
  // what the held ones leave of the radius delta of the whole step scaled by diag; par is the
  // Levenberg-Marquardt parameter, in and out.
  void step(const double* diag, double delta, const bool* held, double* par, double* p);
  // The relative reduction of the sum of squares that the linear model predicts for the step p
  // from the residuals f of norm fnorm, and the directional derivative f'Jp / fnorm^2.
  double predictedReduction(const double* f, double fnorm, const double* p, double* dirder);

 private:
  int m_m = 0;
  int m_n = 0;
  int m_free = 0;
  std::unique_ptr<double[]> m_storage;
  std::unique_ptr<int[]> m_columns;  // free column k of the reduced matrix -> parameter
  std::unique_ptr<int[]> m_ipvt;
  double* m_jacobian = nullptr;
  double* m_reduced = nullptr;
  double* m_rhs = nullptr;
  double* m_rdiag = nullptr;
  double* m_acnorm = nullptr;
  double* m_qtb = nullptr;
  double* m_diag = nullptr;
  double* m_q = nullptr;
  double* m_sdiag = nullptr;
  double* m_wa = nullptr;
  double* m_wa2 = nullptr;
};
