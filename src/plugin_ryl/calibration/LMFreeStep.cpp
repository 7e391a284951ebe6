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
  m_storage.reset(new (std::nothrow) double[2 * sm * sn + sm + 8 * sn]);
  m_columns.reset(new (std::nothrow) int[sn]);
  m_ipvt.reset(new (std::nothrow) int[sn]);
  if (!m_storage || !m_columns || !m_ipvt) return false;
  m_jacobian = m_storage.get();
  m_reduced = m_jacobian + sm * sn;
  m_rhs = m_reduced + sm * sn;
  m_rdiag = m_rhs + sm;
  m_acnorm = m_rdiag + sn;
  m_qtb = m_acnorm + sn;
  m_damping = m_qtb + sn;
  m_q = m_damping + sn;
  m_sdiag = m_q + sn;
  m_wa = m_sdiag + sn;
  return true;
}

void LMFreeStep::solve(const double* f, const double* diag, double delta, const bool* held,
                       double* p) {
  const std::size_t sm = static_cast<std::size_t>(m_m);
  int free = 0;
  for (int i = 0; i < m_m; ++i) m_rhs[i] = f[i];
  for (int j = 0; j < m_n; ++j) {
    const double* column = m_jacobian + static_cast<std::size_t>(j) * sm;
    if (held[j]) {
      for (int i = 0; i < m_m; ++i) m_rhs[i] += column[i] * p[j];
      continue;
    }
    double* target = m_reduced + static_cast<std::size_t>(free) * sm;
    for (int i = 0; i < m_m; ++i) target[i] = column[i];
    m_columns[free] = j;
    m_damping[free] = 0.0;
    ++free;
  }
  if (free == 0) return;
  LMSolver::qrfac(m_m, free, m_reduced, m_m, m_ipvt.get(), m_rdiag, m_acnorm, m_wa);
  LMSolver::applyQTranspose(m_m, free, m_reduced, m_m, m_rdiag, m_rhs, m_qtb);
  LMSolver::qrsolv(free, m_reduced, m_m, m_ipvt.get(), m_damping, m_qtb, m_q, m_sdiag, m_wa);
  // The held components' share of the radius, and what it leaves to the free ones.
  double heldNorm = 0.0, freeNorm = 0.0;
  for (int j = 0; j < m_n; ++j)
    if (held[j]) heldNorm += (diag[j] * p[j]) * (diag[j] * p[j]);
  for (int k = 0; k < free; ++k) {
    const double v = diag[m_columns[k]] * m_q[k];
    freeNorm += v * v;
  }
  const double room = std::sqrt(std::max(0.0, delta * delta - heldNorm));
  freeNorm = std::sqrt(freeNorm);
  const double scale = freeNorm > room ? room / freeNorm : 1.0;
  for (int k = 0; k < free; ++k) p[m_columns[k]] = -scale * m_q[k];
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
  return -(2.0 * fjp + jp * jp);
}
