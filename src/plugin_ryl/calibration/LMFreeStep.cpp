/*
 * Solves the linear least-squares subproblem on a subset of the Jacobian's columns. After
 * allocate(), the caller fills the full Jacobian, which stays unfactorised for the gradients and
 * the model's prediction while factorize() works on a packed copy. step() reads the factors,
 * column map and right-hand side that the last factorize() left, so both must get the same held
 * flags.
 */
#include "plugin_ryl/calibration/LMFreeStep.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>

#include "plugin_ryl/calibration/LMSolver.h"

bool LMFreeStep::allocate(int m, int n) {
  m_m = m;
  m_n = n;
  const std::size_t sm = static_cast<std::size_t>(m), sn = static_cast<std::size_t>(n);
  // One block backs both matrices and the vectors carved out below; a further vector must fit in
  // this count.
  m_storage.reset(new (std::nothrow) double[2 * sm * sn + sm + 9 * sn]);
  m_columns.reset(new (std::nothrow) int[sn]);
  m_ipvt.reset(new (std::nothrow) int[sn]);
  if (!m_storage || !m_columns || !m_ipvt) return false;
  m_jacobian = m_storage.get();
  m_reduced = m_jacobian + sm * sn;
  m_rhs = m_reduced + sm * sn;
  m_rdiag = m_rhs + sm;
  m_acnorm = m_rdiag + sn;
  m_qtb = m_acnorm + sn;
  m_diag = m_qtb + sn;
  m_q = m_diag + sn;
  m_sdiag = m_q + sn;
  m_wa = m_sdiag + sn;
  m_wa2 = m_wa + sn;
  return true;
}

void LMFreeStep::gradient(const double* f, double* g) const {
  const std::size_t sm = static_cast<std::size_t>(m_m);
  for (int j = 0; j < m_n; ++j) {
    const double* column = m_jacobian + static_cast<std::size_t>(j) * sm;
    double sum = 0.0;
    for (int i = 0; i < m_m; ++i) sum += column[i] * f[i];
    g[j] = sum;
  }
}

double LMFreeStep::gradientNorm(const double* f, double fnorm, const bool* held) const {
  if (fnorm == 0.0) return 0.0;
  const std::size_t sm = static_cast<std::size_t>(m_m);
  double gnorm = 0.0;
  for (int j = 0; j < m_n; ++j) {
    if (held[j]) continue;
    const double* column = m_jacobian + static_cast<std::size_t>(j) * sm;
    const double norm = LMSolver::enorm(m_m, column);
    // A zero column has no direction, and dividing by its norm would give NaN.
    if (norm == 0.0) continue;
    double sum = 0.0;
    for (int i = 0; i < m_m; ++i) sum += column[i] * f[i];
    gnorm = std::max(gnorm, std::fabs(sum / (norm * fnorm)));
  }
  return gnorm;
}

bool LMFreeStep::factorize(const double* f, const bool* held, const double* p) {
  const std::size_t sm = static_cast<std::size_t>(m_m);
  m_free = 0;
  std::copy(f, f + m_m, m_rhs);
  for (int j = 0; j < m_n; ++j) {
    const double* column = m_jacobian + static_cast<std::size_t>(j) * sm;
    if (held[j]) {
      // The held step shifts the residuals: with f = 3, column entry 2 and p = -1, the free
      // parameters face 1.
      if (p[j] != 0.0)
        for (int i = 0; i < m_m; ++i) m_rhs[i] += column[i] * p[j];
      continue;
    }
    // Free columns are packed to the left: held = {no, yes, no} gives m_columns = {0, 2} and
    // m_free = 2.
    std::copy(column, column + m_m, m_reduced + static_cast<std::size_t>(m_free) * sm);
    m_columns[m_free++] = j;
  }
  if (m_free == 0) return false;
  LMSolver::qrfac(m_m, m_free, m_reduced, m_m, m_ipvt.get(), m_rdiag, m_acnorm, m_wa);
  LMSolver::applyQTranspose(m_m, m_free, m_reduced, m_m, m_rdiag, m_rhs, m_qtb);
  return true;
}

void LMFreeStep::step(const double* diag, double delta, const bool* held, double* par, double* p) {
  double heldNorm = 0.0;
  for (int j = 0; j < m_n; ++j)
    if (held[j]) heldNorm += (diag[j] * p[j]) * (diag[j] * p[j]);
  // With delta = 5 and a held norm of 3, 4 remains; held steps beyond the radius leave 0.
  const double room = std::sqrt(std::max(0.0, delta * delta - heldNorm));
  for (int k = 0; k < m_free; ++k) {
    m_diag[k] = diag[m_columns[k]];
    // Clears the previous round's step, so the early return below leaves no stale free component.
    p[m_columns[k]] = 0.0;
  }
  if (m_free == 0 || room == 0.0) return;
  LMSolver::lmpar(m_free, m_reduced, m_m, m_ipvt.get(), m_diag, m_qtb, room, par, m_q, m_sdiag, m_wa,
                  m_wa2);
  // lmpar solves J q = b, so the descent step is -q, scattered back to the full parameter order.
  for (int k = 0; k < m_free; ++k) p[m_columns[k]] = -m_q[k];
}

double LMFreeStep::predictedReduction(const double* f, double fnorm, const double* p,
                                      double* dirder) {
  const std::size_t sm = static_cast<std::size_t>(m_m);
  for (int i = 0; i < m_m; ++i) m_rhs[i] = 0.0;
  for (int j = 0; j < m_n; ++j) {
    const double* column = m_jacobian + static_cast<std::size_t>(j) * sm;
    for (int i = 0; i < m_m; ++i) m_rhs[i] += column[i] * p[j];
  }
  double fjp = 0.0;
  for (int i = 0; i < m_m; ++i) fjp += f[i] * m_rhs[i];
  const double jp = LMSolver::enorm(m_m, m_rhs) / fnorm;
  fjp /= fnorm * fnorm;
  *dirder = fjp;
  // This is 1 - |f + Jp|^2 / |f|^2: f = 2 and Jp = -1 give -(2 * -0.5 + 0.25) = 0.75. It can be
  // negative for a step bent by the box.
  return -(2.0 * fjp + jp * jp);
}
