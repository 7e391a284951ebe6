// The analytic Jacobians of the Moré-Garbow-Hillstrom problems 1 to 19 (mgh_problems.h), for
// the reference runs with a user-supplied Jacobian. Column-major, leading dimension m.
#pragma once

#include <cmath>

#include "support/mgh_problems.h"

namespace mgh {

namespace detail {

// Differentiates by hand each residual formula of mgh::residuals, so a changed sign, constant or
// sample point there has to be followed here. jacobian picks the problem by number and writes its
// entries in place or passes the longer ones to the helpers in detail. No state is kept between
// calls: the caller owns x and J, and J must hold m * n doubles. Several problems loop over a
// fixed number of rows while m still sets the stride, so m must be the problem's true residual
// count, such as 31 for this helper.
inline void watsonJacobian(int m, int n, const double* x, double* J) {
  auto at = [&](int i, int j) -> double& { return J[i + j * m]; };
  for (int i = 0; i < 29; ++i) {
    const double div = (i + 1.0) / 29.0;
    double s2 = 0.0, dx = 1.0;
    for (int j = 0; j < n; ++j) {
      s2 += dx * x[j];
      dx *= div;
    }
    // Starts at 0 because the first sum of the residual has no x[0] term; from j = 1 on it trails
    // dx by one power, giving j * div^(j-1).
    double below = 0.0;  // div^(j-1)
    dx = 1.0;            // div^j
    for (int j = 0; j < n; ++j) {
      at(i, j) = j * below - 2.0 * s2 * dx;
      below = dx;
      dx *= div;
    }
  }
  // The last two residuals involve just x[0] and x[1], so their rows are cleared first and the
  // three nonzero entries set afterwards.
  for (int j = 0; j < n; ++j) {
    at(29, j) = 0.0;
    at(30, j) = 0.0;
  }
  at(29, 0) = 1.0;
  at(30, 0) = -2.0 * x[0];
  at(30, 1) = 1.0;
}

// Carries the Chebyshev values t and their derivatives d along one column by recurrence. The 2 in
// the stored entry is the inner derivative of y = 2x - 1. Row 0 gets 2 / n, and row 1 gets 8y / n,
// since T2 = 2y^2 - 1 has derivative 4y.
inline void chebyquadJacobian(int m, int n, const double* x, double* J) {
  for (int j = 0; j < n; ++j) {
    const double y = 2.0 * x[j] - 1.0;
    double t0 = 1.0, t1 = y, d0 = 0.0, d1 = 1.0;
    for (int i = 0; i < m; ++i) {
      J[i + j * m] = 2.0 * d1 / n;
      const double t2 = 2.0 * y * t1 - t0;
      // Differentiates the line above by the product rule, so it needs t1 before the shift below
      // replaces it.
      const double d2 = 2.0 * t1 + 2.0 * y * d1 - d0;
      t0 = t1;
      t1 = t2;
      d0 = d1;
      d1 = d2;
    }
  }
}

inline void osborne2Jacobian(const double* x, double* J) {
  const int m = 65;
  for (int i = 0; i < m; ++i) {
    const double t = i / 10.0;
    const double a = t - x[8], b = t - x[9], c = t - x[10];
    const double e1 = std::exp(-x[4] * t), e2 = std::exp(-x[5] * a * a);
    const double e3 = std::exp(-x[6] * b * b), e4 = std::exp(-x[7] * c * c);
    // The model is subtracted from the data, so the amplitude columns are negative and the decay
    // columns positive. The last three are derivatives by the peak centres, where the minus inside
    // t - x[8] flips the sign back.
    const double row[11] = {-e1,
                            -e2,
                            -e3,
                            -e4,
                            t * x[0] * e1,
                            a * a * x[1] * e2,
                            b * b * x[2] * e3,
                            c * c * x[3] * e4,
                            -2.0 * x[1] * x[5] * a * e2,
                            -2.0 * x[2] * x[6] * b * e3,
                            -2.0 * x[3] * x[7] * c * e4};
    for (int j = 0; j < 11; ++j) J[i + j * m] = row[j];
  }
}

}  // namespace detail

// Writes the entries for one problem; an unknown number leaves J untouched. Cases that set single
// entries write their zeros too, because J may hold values from an earlier evaluation.
inline void jacobian(int problem, int m, int n, const double* x, double* J) {
  auto at = [&](int i, int j) -> double& { return J[i + j * m]; };
  switch (problem) {
    // Each residual subtracts 2 / m times the sum of x, so with m = 10 the diagonal is 0.8 and the
    // rest -0.2, also in the rows past n.
    case 1:
      for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j) at(i, j) = (i == j ? 1.0 : 0.0) - 2.0 / m;
      return;
    case 2:
      for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j) at(i, j) = (i + 1.0) * (j + 1.0);
      return;
    case 3:
      for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j)
          at(i, j) = i == 0 || i == m - 1 || j == 0 || j == n - 1 ? 0.0 : static_cast<double>(i) * (j + 1.0);
      return;
    case 19:
      for (int i = 0; i < m; ++i) {
        const double t = 0.1 * (i + 1.0);
        const double e1 = std::exp(-t * x[0]), e2 = std::exp(-t * x[1]), e5 = std::exp(-t * x[4]);
        at(i, 0) = -t * x[2] * e1; at(i, 1) = t * x[3] * e2; at(i, 2) = e1;
        at(i, 3) = -e2; at(i, 4) = -t * x[5] * e5; at(i, 5) = e5;
      }
      return;
    case 4: at(0, 0) = -20.0 * x[0]; at(0, 1) = 10.0; at(1, 0) = -1.0; at(1, 1) = 0.0; return;
    case 5: {
      // The half turn that the residual adds for negative x[0] is constant and drops out, so one
      // formula serves both sides. The point x[0] = x[1] = 0 must be avoided, as r2 divides.
      const double r2 = x[0] * x[0] + x[1] * x[1], tpi = 8.0 * std::atan(1.0);
      const double r = std::sqrt(r2);
      at(0, 0) = 100.0 * x[1] / (tpi * r2); at(0, 1) = -100.0 * x[0] / (tpi * r2); at(0, 2) = 10.0;
      at(1, 0) = 10.0 * x[0] / r; at(1, 1) = 10.0 * x[1] / r; at(1, 2) = 0.0;
      at(2, 0) = 0.0; at(2, 1) = 0.0; at(2, 2) = 1.0;
      return;
    }
    case 6: {
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) at(i, j) = 0.0;
      const double s5 = std::sqrt(5.0), s10 = std::sqrt(10.0);
      const double u = x[1] - 2.0 * x[2], v = x[0] - x[3];
      at(0, 0) = 1.0; at(0, 1) = 10.0;
      at(1, 2) = s5; at(1, 3) = -s5;
      // These two rows come from squares and vanish with u and v, so at the solution, the origin,
      // the matrix has rank 2.
      at(2, 1) = 2.0 * u; at(2, 2) = -4.0 * u;
      at(3, 0) = 2.0 * s10 * v; at(3, 3) = -2.0 * s10 * v;
      return;
    }
    case 7:
      at(0, 0) = 1.0; at(0, 1) = x[1] * (10.0 - 3.0 * x[1]) - 2.0;
      at(1, 0) = 1.0; at(1, 1) = x[1] * (2.0 + 3.0 * x[1]) - 14.0;
      return;
    case 8:
      for (int i = 0; i < 15; ++i) {
        const double u = i + 1.0, v = 15.0 - i, w = i < 8 ? u : v;
        const double den = x[1] * v + x[2] * w;
        at(i, 0) = -1.0; at(i, 1) = u * v / (den * den); at(i, 2) = u * w / (den * den);
      }
      return;
    case 9:
      for (int i = 0; i < 11; ++i) {
        const double v = data::kowalikV[i];
        const double t1 = v * (v + x[1]), t2 = v * (v + x[2]) + x[3];
        at(i, 0) = -t1 / t2; at(i, 1) = -v * x[0] / t2;
        at(i, 2) = x[0] * t1 * v / (t2 * t2); at(i, 3) = x[0] * t1 / (t2 * t2);
      }
      return;
    case 10:
      for (int i = 0; i < 16; ++i) {
        const double d = 5.0 * (i + 1) + 45.0 + x[2], e = std::exp(x[1] / d);
        at(i, 0) = e; at(i, 1) = x[0] * e / d; at(i, 2) = -x[0] * e * x[1] / (d * d);
      }
      return;
    case 11: detail::watsonJacobian(m, n, x, J); return;
    case 12:
      for (int i = 0; i < m; ++i) {
        const double k = i + 1.0, t = k / 10.0;
        at(i, 0) = -t * std::exp(-t * x[0]); at(i, 1) = t * std::exp(-t * x[1]);
        at(i, 2) = std::exp(-k) - std::exp(-t);
      }
      return;
    case 13:
      for (int i = 0; i < m; ++i) {
        const double k = i + 1.0;
        // Equal x[0] and x[1] give two equal columns, hence rank 1.
        at(i, 0) = -k * std::exp(k * x[0]); at(i, 1) = -k * std::exp(k * x[1]);
      }
      return;
    case 14:
      for (int i = 0; i < m; ++i) {
        const double t = (i + 1.0) / 5.0;
        const double a = x[0] + t * x[1] - std::exp(t), b = x[2] + std::sin(t) * x[3] - std::cos(t);
        at(i, 0) = 2.0 * a; at(i, 1) = 2.0 * a * t; at(i, 2) = 2.0 * b; at(i, 3) = 2.0 * b * std::sin(t);
      }
      return;
    case 15: detail::chebyquadJacobian(m, n, x, J); return;
    case 16:
      for (int i = 0; i < n - 1; ++i)
        for (int j = 0; j < n; ++j) at(i, j) = i == j ? 2.0 : 1.0;
      for (int j = 0; j < n; ++j) {
        double prod = 1.0;
        // Multiplies the other components afresh instead of dividing the full product by x[j],
        // which would fail for a zero component.
        for (int k = 0; k < n; ++k)
          if (k != j) prod *= x[k];
        at(n - 1, j) = prod;
      }
      return;
    case 17:
      for (int i = 0; i < 33; ++i) {
        const double t = 10.0 * i, e1 = std::exp(-x[3] * t), e2 = std::exp(-x[4] * t);
        at(i, 0) = -1.0; at(i, 1) = -e1; at(i, 2) = -e2; at(i, 3) = t * x[1] * e1; at(i, 4) = t * x[2] * e2;
      }
      return;
    case 18: detail::osborne2Jacobian(x, J); return;
    default: return;
  }
}

}  // namespace mgh
