// The linear-algebra steps of the Levenberg-Marquardt run, as MINPACK defines them: the
// overflow-safe norm, the pivoted QR factorisation, the damped least-squares solution and the
// search for the Levenberg-Marquardt parameter. Matrices are column-major.

#include <algorithm>
#include <cmath>

#include "plugin_ryl/calibration/LMSolver.h"
#include "plugin_ryl/calibration/LMSolverConstants.h"

using namespace lmconst;

// Sorts the components into three sums so that no square overflows or underflows: s2 takes
// mid-range squares as they are, s1 and s3 take large and small ones relative to their running
// maxima. For {3, 4} only s2 = 25 is used and the result is 5.
double LMSolver::enorm(int n, const double* v) {
  constexpr double rdwarf = 1e-160;
  const double agiant = 1e150 / static_cast<double>(n > 0 ? n : 1);
  double s1 = 0.0, s2 = 0.0, s3 = 0.0, x1max = 0.0, x3max = 0.0;
  for (int i = 0; i < n; ++i) {
    const double xabs = std::fabs(v[i]);
    if (xabs > rdwarf && xabs < agiant) {
      s2 += xabs * xabs;
    } else if (xabs > rdwarf) {  // large components, scaled by the running maximum
      if (xabs > x1max) {
        const double t = x1max / xabs;
        // A new maximum rescales the sum so far. For {1e200, 2e200}, s1 goes from 1 to 1 + 0.5 *
        // 0.5 = 1.25, and the norm is 2e200 * sqrt(1.25).
        s1 = 1.0 + s1 * t * t;
        x1max = xabs;
      } else {
        const double t = xabs / x1max;
        s1 += t * t;
      }
    } else if (xabs > x3max) {  // small components
      const double t = x3max / xabs;
      s3 = 1.0 + s3 * t * t;
      x3max = xabs;
    } else if (xabs != 0.0) {
      const double t = xabs / x3max;
      s3 += t * t;
    }
  }
  // Beside a large component the small ones are negligible, so s3 is left out.
  if (s1 != 0.0) return x1max * std::sqrt(s1 + (s2 / x1max) / x1max);
  if (s2 != 0.0) {
    if (s2 >= x3max) return std::sqrt(s2 * (1.0 + (x3max / s2) * (x3max * s3)));
    return std::sqrt(x3max * ((s2 / x3max) + (x3max * s3)));
  }
  return x3max * std::sqrt(s3);
}

// Householder reflection of column j and its effect on the columns right of it, with the
// downdating of their partial norms.
static void reflectColumn(int m, int n, int j, double* a, int lda, double* rdiag, double* wa) {
  double* aj = a + static_cast<long>(j) * lda;
  double ajnorm = LMSolver::enorm(m - j, aj + j);
  if (ajnorm != 0.0) {
    // The norm takes the pivot's sign, so the scaled pivot is not negative and adding 1 cannot
    // cancel. The column (3, 4) becomes the vector (1.6, 0.8) with rdiag = -5.
    if (aj[j] < 0.0) ajnorm = -ajnorm;
    for (int i = j; i < m; ++i) aj[i] /= ajnorm;
    aj[j] += 1.0;
    for (int k = j + 1; k < n; ++k) {
      double* ak = a + static_cast<long>(k) * lda;
      double sum = 0.0;
      for (int i = j; i < m; ++i) sum += aj[i] * ak[i];
      const double t = sum / aj[j];
      for (int i = j; i < m; ++i) ak[i] -= t * aj[i];
      if (rdiag[k] != 0.0) {
        // Row j now belongs to R, so its entry is taken out of the partial norm: a norm of 5 with
        // an entry of 3 leaves 5 * sqrt(1 - 0.36) = 4.
        const double r = ak[j] / rdiag[k];
        rdiag[k] *= std::sqrt(std::max(0.0, 1.0 - r * r));
        const double q = rdiag[k] / wa[k];
        // wa[k] is the last norm computed in full. Once the downdated one is tiny beside it,
        // cancellation has eaten its digits, so it is computed afresh from the rows below j.
        if (p05 * (q * q) <= kMachinePrecision) {
          rdiag[k] = LMSolver::enorm(m - j - 1, ak + j + 1);
          wa[k] = rdiag[k];
        }
      }
    }
  }
  rdiag[j] = -ajnorm;
}

void LMSolver::qrfac(int m, int n, double* a, int lda, int* ipvt, double* rdiag, double* acnorm,
                     double* wa) {
  for (int j = 0; j < n; ++j) {
    acnorm[j] = enorm(m, a + static_cast<long>(j) * lda);
    rdiag[j] = acnorm[j];
    wa[j] = rdiag[j];
    ipvt[j] = j;
  }
  const int minmn = std::min(m, n);
  for (int j = 0; j < minmn; ++j) {
    int kmax = j;
    // Taking the largest remaining column first pushes negligible pivots to the end of R. The
    // solvers rely on this when they drop everything from the first zero pivot on.
    for (int k = j; k < n; ++k)
      if (rdiag[k] > rdiag[kmax]) kmax = k;
    if (kmax != j) {
      double* aj = a + static_cast<long>(j) * lda;
      double* ak = a + static_cast<long>(kmax) * lda;
      for (int i = 0; i < m; ++i) std::swap(aj[i], ak[i]);
      // Only one direction is copied, because reflectColumn overwrites rdiag[j] and wa[j] is not
      // read again.
      rdiag[kmax] = rdiag[j];
      wa[kmax] = wa[j];
      std::swap(ipvt[j], ipvt[kmax]);
    }
    reflectColumn(m, n, j, a, lda, rdiag, wa);
  }
}

void LMSolver::applyQTranspose(int m, int n, double* a, int lda, const double* rdiag, double* b, double* qtb) {
  for (int j = 0; j < n; ++j) {
    double* column = a + static_cast<long>(j) * lda;
    // A zero here marks a column whose reflection was skipped because nothing was left in it.
    if (column[j] != 0.0) {
      double sum = 0.0;
      for (int i = j; i < m; ++i) sum += column[i] * b[i];
      const double t = -sum / column[j];
      for (int i = j; i < m; ++i) b[i] += column[i] * t;
    }
    // Until now this place held the reflection's pivot. Overwriting it means Q' can be applied
    // only once per factorisation, so b must be complete before the call.
    column[j] = rdiag[j];
    qtb[j] = b[j];
  }
}

// Eliminates the diagonal row D(l) of column j from the triangular matrix by Givens rotations,
// carrying the right-hand side along.
static void eliminateDiagonalRow(int n, int j, double* r, int ldr, double dl, double* sdiag,
                                 double* wa) {
  // sdiag holds the row being eliminated, which starts with the single entry dl and fills in to
  // the right as the rotations proceed. Its right-hand side, qtbpj, starts at 0 because the row
  // stands for D x = 0.
  for (int k = j; k < n; ++k) sdiag[k] = 0.0;
  sdiag[j] = dl;
  double qtbpj = 0.0;
  for (int k = j; k < n; ++k) {
    if (sdiag[k] == 0.0) continue;
    double* rk = r + static_cast<long>(k) * ldr;
    double sine = 0.0, cosine = 0.0;
    // Dividing the smaller magnitude by the larger keeps the ratio within 1. For rk[k] = 3 and
    // sdiag[k] = 4, cotan is 0.75, sine 0.8 and cosine 0.6, and the new diagonal is 1.8 + 3.2 = 5.
    if (std::fabs(rk[k]) < std::fabs(sdiag[k])) {
      const double cotan = rk[k] / sdiag[k];
      sine = p5 / std::sqrt(p25 + p25 * cotan * cotan);
      cosine = sine * cotan;
    } else {
      const double tangent = sdiag[k] / rk[k];
      cosine = p5 / std::sqrt(p25 + p25 * tangent * tangent);
      sine = cosine * tangent;
    }
    rk[k] = cosine * rk[k] + sine * sdiag[k];
    const double t = cosine * wa[k] + sine * qtbpj;
    qtbpj = -sine * wa[k] + cosine * qtbpj;
    wa[k] = t;
    for (int i = k + 1; i < n; ++i) {
      const double u = cosine * rk[i] + sine * sdiag[i];
      sdiag[i] = -sine * rk[i] + cosine * sdiag[i];
      rk[i] = u;
    }
  }
}

void LMSolver::qrsolv(int n, double* r, int ldr, const int* ipvt, const double* diag,
                      const double* qtb, double* x, double* sdiag, double* wa) {
  // Copy R and Q'b; save R's diagonal in x.
  for (int j = 0; j < n; ++j) {
    // R is mirrored into the lower triangle, where the rotations work. The strict upper triangle
    // stays intact, so lmpar can call this again with another par on the same factors.
    for (int i = j; i < n; ++i) r[i + static_cast<long>(j) * ldr] = r[j + static_cast<long>(i) * ldr];
    x[j] = r[j + static_cast<long>(j) * ldr];
    wa[j] = qtb[j];
  }
  for (int j = 0; j < n; ++j) {
    const int l = ipvt[j];
    if (diag[l] != 0.0) eliminateDiagonalRow(n, j, r, ldr, diag[l], sdiag, wa);
    double& rjj = r[j + static_cast<long>(j) * ldr];
    // The rotated diagonal moves to sdiag and R's own returns to its place. The rest of the new
    // triangular matrix stays transposed below the diagonal, where newtonCorrection reads it.
    sdiag[j] = rjj;
    rjj = x[j];
  }
  // Solve the triangular system; a singular one gets a least-squares solution.
  int nsing = n;
  for (int j = 0; j < n; ++j) {
    if (sdiag[j] == 0.0 && nsing == n) nsing = j;
    if (nsing < n) wa[j] = 0.0;
  }
  for (int j = nsing - 1; j >= 0; --j) {
    double sum = 0.0;
    for (int i = j + 1; i < nsing; ++i) sum += r[i + static_cast<long>(j) * ldr] * wa[i];
    wa[j] = (wa[j] - sum) / sdiag[j];
  }
  // Column j of the factored matrix was column ipvt[j] of the original, so the solution is put
  // back in the original parameter order.
  for (int j = 0; j < n; ++j) x[ipvt[j]] = wa[j];
}

// The Gauss-Newton step of the triangular system (singular columns dropped) into x.
static void gaussNewtonStep(int n, const double* r, int ldr, const int* ipvt, const double* qtb,
                            double* x, double* wa1) {
  // Follows the same rule as qrsolv: from the first zero pivot on, the unknowns are set to zero.
  int nsing = n;
  for (int j = 0; j < n; ++j) {
    wa1[j] = qtb[j];
    if (r[j + static_cast<long>(j) * ldr] == 0.0 && nsing == n) nsing = j;
    if (nsing < n) wa1[j] = 0.0;
  }
  for (int j = nsing - 1; j >= 0; --j) {
    const double* rj = r + static_cast<long>(j) * ldr;
    wa1[j] /= rj[j];
    const double t = wa1[j];
    // Each solved unknown is removed from the rows above at once. With R = [2 1; 0 4] and qtb =
    // (4, 8), the second unknown is 2, the first row becomes 4 - 2 = 2, and the first unknown is
    // 1.
    for (int i = 0; i < j; ++i) wa1[i] -= rj[i] * t;
  }
  for (int j = 0; j < n; ++j) x[ipvt[j]] = wa1[j];
}

// The Newton correction of par from the scaled step in wa2, its norm dxnorm and fp.
static double newtonCorrection(int n, const double* r, int ldr, const int* ipvt,
                               const double* diag, const double* sdiag, const double* wa2,
                               double dxnorm, double fp, double delta, double* wa1) {
  // Depends on the lower triangle and sdiag exactly as the latest qrsolv left them. The result has
  // the sign of fp: a step that is too long raises par, one that is too short lowers it.
  for (int j = 0; j < n; ++j) {
    const int l = ipvt[j];
    wa1[j] = diag[l] * (wa2[l] / dxnorm);
  }
  for (int j = 0; j < n; ++j) {
    wa1[j] /= sdiag[j];
    const double t = wa1[j];
    const double* rj = r + static_cast<long>(j) * ldr;
    for (int i = j + 1; i < n; ++i) wa1[i] -= rj[i] * t;
  }
  const double t = LMSolver::enorm(n, wa1);
  return fp / delta / t / t;
}

// Tries the undamped step first and, if that is too long, iterates on par until the scaled step
// length is within 10 percent of delta. On entry *par is the first guess. delta and the entries of
// diag must not be zero, since both are divisors.
void LMSolver::lmpar(int n, double* r, int ldr, const int* ipvt, const double* diag,
                     const double* qtb, double delta, double* par, double* x, double* sdiag,
                     double* wa1, double* wa2) {
  gaussNewtonStep(n, r, ldr, ipvt, qtb, x, wa1);
  for (int j = 0; j < n; ++j) wa2[j] = diag[j] * x[j];
  double dxnorm = enorm(n, wa2);
  double fp = dxnorm - delta;
  // With delta = 2 a step of scaled length 2.1 is accepted, since 0.1 is at most 0.2; x then
  // already holds the result.
  if (fp <= p1 * delta) {
    *par = 0.0;
    return;
  }
  // Lower bound parl (zero when the Jacobian is rank-deficient) and upper bound paru.
  bool fullRank = true;
  for (int j = 0; j < n; ++j)
    if (r[j + static_cast<long>(j) * ldr] == 0.0) fullRank = false;
  double parl = 0.0;
  if (fullRank) {
    for (int j = 0; j < n; ++j) {
      const int l = ipvt[j];
      wa1[j] = diag[l] * (wa2[l] / dxnorm);
    }
    for (int j = 0; j < n; ++j) {
      double sum = 0.0;
      for (int i = 0; i < j; ++i) sum += r[i + static_cast<long>(j) * ldr] * wa1[i];
      wa1[j] = (wa1[j] - sum) / r[j + static_cast<long>(j) * ldr];
    }
    const double t = enorm(n, wa1);
    // This is the Newton step taken from par = 0, which cannot overshoot the root and so bounds it
    // from below.
    parl = fp / delta / t / t;
  }
  // wa1 becomes the scaled gradient, R' times Q'b divided by diag; its norm over delta bounds par
  // from above.
  for (int j = 0; j < n; ++j) {
    double sum = 0.0;
    for (int i = 0; i <= j; ++i) sum += r[i + static_cast<long>(j) * ldr] * qtb[i];
    wa1[j] = sum / diag[ipvt[j]];
  }
  const double gnorm = enorm(n, wa1);
  double paru = gnorm / delta;
  if (paru == 0.0) paru = kDwarf / std::min(delta, p1);
  *par = std::min(std::max(*par, parl), paru);
  if (*par == 0.0) *par = gnorm / dxnorm;
  for (int iter = 1;; ++iter) {
    // A par of zero would leave the system undamped, so a small positive value replaces it.
    if (*par == 0.0) *par = std::max(kDwarf, p001 * paru);
    const double s = std::sqrt(*par);
    for (int j = 0; j < n; ++j) wa1[j] = s * diag[j];
    qrsolv(n, r, ldr, ipvt, wa1, qtb, x, sdiag, wa2);
    for (int j = 0; j < n; ++j) wa2[j] = diag[j] * x[j];
    dxnorm = enorm(n, wa2);
    const double previous = fp;
    fp = dxnorm - delta;
    // Besides the 10 percent band, the search ends when there is no lower bound and a step that
    // was already too short has not grown, or after ten rounds.
    if (std::fabs(fp) <= p1 * delta || (parl == 0.0 && fp <= previous && previous < 0.0) ||
        iter == 10)
      return;
    const double parc = newtonCorrection(n, r, ldr, ipvt, diag, sdiag, wa2, dxnorm, fp, delta, wa1);
    // A step that is too long shows that par is too small, which raises the lower bound; one that
    // is too short lowers the upper bound.
    if (fp > 0.0) parl = std::max(parl, *par);
    if (fp < 0.0) paru = std::min(paru, *par);
    *par = std::max(parl, *par + parc);
  }
}
