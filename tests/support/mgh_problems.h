// The least-squares test problems of Moré, Garbow and Hillstrom ("Testing unconstrained
// optimization software", 1981) in the numbering of MINPACK's lmdif test set: the three linear
// functions (problems 1 to 3) and Rosenbrock (4) to Osborne 2 (18), and Biggs EXP6, which MINPACK's
// set leaves out, as problem 19. With their Jacobians (mgh_jacobians.h) and the cases: the sizes
// and residual counts of MINPACK's set, each from 1, 10 and 100 times the standard start.
#pragma once

#include <cmath>
#include <string>
#include <vector>

namespace mgh {

// Supplies least-squares problems as plain numbers: cases lists the problem, size and start factor
// combinations, start turns one into a starting vector, and residuals evaluates the problem there
// or at a later point. The problem number ties these together with problemName and the Jacobians,
// so a new problem needs an entry in each of them. Sizes are not checked: n and m must be ones
// that suit the problem, as in the table of cases. The measured data are constants, and no call
// changes shared state.
struct Case {
  int problem = 0;
  int n = 0;
  int m = 0;
  double factor = 1.0;
  bool minpackSet = true;  // a case of MINPACK's own set (the others start further away)
  std::string name() const {
    return "p" + std::to_string(problem) + "_n" + std::to_string(n) + "_m" + std::to_string(m) +
           "_f" + std::to_string(static_cast<int>(factor));
  }
};

// The position in the list is the problem number less one, so the order matters; numbers outside 1
// to 19 give "?".
inline const char* problemName(int problem) {
  static const char* const names[] = {"linear full rank", "linear rank 1", "linear rank 1 with zero columns",
                                      "Rosenbrock",     "helical valley", "Powell singular",
                                      "Freudenstein-Roth", "Bard",        "Kowalik-Osborne",
                                      "Meyer",          "Watson",         "box 3-D",
                                      "Jennrich-Sampson", "Brown-Dennis", "Chebyquad",
                                      "Brown almost-linear", "Osborne 1", "Osborne 2", "Biggs EXP6"};
  return problem >= 1 && problem <= 19 ? names[problem - 1] : "?";
}

// Every problem and size of the lmdif test set, with Biggs EXP6, from 1, 10 and 100 times the
// standard start.
inline std::vector<Case> cases() {
  struct Entry {
    int problem, n, m, tries;  // the starts of MINPACK's set: 1, 10 and 100 times, as many
  };
  // Every entry has m >= n, which MINPACK's solvers demand. The tries add up to 53 starts of
  // MINPACK's set, out of 29 * 3 = 87 cases returned.
  static const Entry entries[] = {
      {1, 5, 10, 1},  {1, 5, 50, 1},   {2, 5, 10, 1},  {2, 5, 50, 1},  {3, 5, 10, 1},  {3, 5, 50, 1},
      {4, 2, 2, 3},   {5, 3, 3, 3},    {6, 4, 4, 3},   {7, 2, 2, 3},   {8, 3, 15, 3},  {9, 4, 11, 3},
      {10, 3, 16, 2}, {11, 6, 31, 3},  {11, 9, 31, 3}, {11, 12, 31, 3}, {12, 3, 10, 1}, {13, 2, 10, 1},
      {14, 4, 20, 3}, {15, 1, 8, 3},   {15, 8, 8, 1},  {15, 9, 9, 1},  {15, 10, 10, 1}, {16, 10, 10, 3},
      {16, 30, 30, 1}, {16, 40, 40, 1}, {17, 5, 33, 1}, {18, 11, 65, 1}, {19, 6, 13, 0}};
  std::vector<Case> out;
  for (const Entry& e : entries) {
    int t = 0;
    // The flag compares the position of the factor with tries: for Meyer, with 2, the factors 1
    // and 10 are marked and 100 is not. Biggs EXP6 has 0, so none of its cases is marked.
    for (double factor : {1.0, 10.0, 100.0}) out.push_back({e.problem, e.n, e.m, factor, t++ < e.tries});
  }
  return out;
}

// The standard start times the factor (Watson's zero start becomes the factor itself).
inline std::vector<double> start(const Case& c) {
  // Sized by n for the starts that are filled by loop. The literal lists below replace the whole
  // vector, length included, so for those problems n must equal the length of the list.
  std::vector<double> x(static_cast<std::size_t>(c.n), 0.0);
  switch (c.problem) {
    case 1:
    case 2:
    case 3:
      for (double& v : x) v = 1.0;
      break;
    case 4: x = {-1.2, 1.0}; break;
    case 5: x = {-1.0, 0.0, 0.0}; break;
    case 6: x = {3.0, -1.0, 0.0, 1.0}; break;
    case 7: x = {0.5, -2.0}; break;
    case 8: x = {1.0, 1.0, 1.0}; break;
    case 9: x = {0.25, 0.39, 0.415, 0.39}; break;
    case 10: x = {0.02, 4000.0, 250.0}; break;
    case 11: break;
    case 12: x = {0.0, 10.0, 20.0}; break;
    case 13: x = {0.3, 0.4}; break;
    case 14: x = {25.0, 5.0, -5.0, -1.0}; break;
    case 15:
      // Spaces the points evenly inside (0, 1): n = 1 gives 0.5, and n = 9 gives 0.1 to 0.9. They
      // must differ, because equal points would give equal Jacobian columns.
      for (int j = 0; j < c.n; ++j) x[static_cast<std::size_t>(j)] = (j + 1.0) / (c.n + 1.0);
      break;
    case 16:
      for (double& v : x) v = 0.5;
      break;
    case 17: x = {0.5, 1.5, -1.0, 0.01, 0.02}; break;
    case 18: x = {1.3, 0.65, 0.65, 0.7, 0.6, 3.0, 5.0, 7.0, 2.0, 4.5, 5.5}; break;
    case 19: x = {1.0, 2.0, 1.0, 1.0, 1.0, 1.0}; break;
    default: break;
  }
  // Scaling zeros would repeat the same start, so Watson gets 10 or 100 in every component
  // instead. Zero components of other starts stay zero: the helical valley goes from (-1, 0, 0) to
  // (-10, 0, 0).
  if (c.factor != 1.0)
    for (double& v : x) v = c.problem == 11 ? c.factor : c.factor * v;
  return x;
}

namespace data {
inline const double bard[15] = {0.14, 0.18, 0.22, 0.25, 0.29, 0.32, 0.35, 0.39,
                                0.37, 0.58, 0.73, 0.96, 1.34, 2.10, 4.39};
// Read by the Jacobian of problem 9 as well as by its residuals.
inline const double kowalikV[11] = {4.0,   2.0,    1.0,   0.5,    0.25,  0.167,
                                    0.125, 0.1,    0.0833, 0.0714, 0.0625};
inline const double kowalikY[11] = {0.1957, 0.1947, 0.1735, 0.16,   0.0844, 0.0627,
                                    0.0456, 0.0342, 0.0323, 0.0235, 0.0246};
inline const double meyer[16] = {34780.0, 28610.0, 23650.0, 19630.0, 16370.0, 13720.0,
                                 11540.0, 9744.0,  8261.0,  7030.0,  6005.0,  5147.0,
                                 4427.0,  3820.0,  3307.0,  2872.0};
inline const double osborne1[33] = {0.844, 0.908, 0.932, 0.936, 0.925, 0.908, 0.881, 0.850, 0.818,
                                    0.784, 0.751, 0.718, 0.685, 0.658, 0.628, 0.603, 0.580, 0.558,
                                    0.538, 0.522, 0.506, 0.490, 0.478, 0.467, 0.457, 0.448, 0.438,
                                    0.431, 0.424, 0.420, 0.414, 0.411, 0.406};
inline const double osborne2[65] = {
    1.366, 1.191, 1.112, 1.013, 0.991, 0.885, 0.831, 0.847, 0.786, 0.725, 0.746, 0.679, 0.608,
    0.655, 0.616, 0.606, 0.602, 0.626, 0.651, 0.724, 0.649, 0.649, 0.694, 0.644, 0.624, 0.661,
    0.612, 0.558, 0.533, 0.495, 0.500, 0.423, 0.395, 0.375, 0.372, 0.391, 0.396, 0.405, 0.428,
    0.429, 0.523, 0.562, 0.607, 0.653, 0.672, 0.708, 0.633, 0.668, 0.645, 0.632, 0.591, 0.559,
    0.597, 0.625, 0.739, 0.710, 0.729, 0.720, 0.636, 0.581, 0.428, 0.292, 0.162, 0.098, 0.054};
}  // namespace data

// The variable t is the angle of (x[0], x[1]) in turns. The arctangent covers only half a circle,
// so negative x[0] adds half a turn, and x[0] = 0 keeps the quarter turn set first, which avoids
// the division. The start (-1, 0, 0) has t = 0.5 and residuals -50, 0 and 0.
inline void helicalResiduals(const double* x, double* f) {
  const double tpi = 8.0 * std::atan(1.0);
  double t = x[1] >= 0.0 ? 0.25 : -0.25;
  if (x[0] > 0.0) t = std::atan(x[1] / x[0]) / tpi;
  if (x[0] < 0.0) t = std::atan(x[1] / x[0]) / tpi + 0.5;
  f[0] = 10.0 * (x[2] - 10.0 * t);
  f[1] = 10.0 * (std::sqrt(x[0] * x[0] + x[1] * x[1]) - 1.0);
  f[2] = x[2];
}

// Treats x as polynomial coefficients: s1 is the derivative at div and s2 the value. Both sums run
// on powers of div, so dx must return to 1 between them. With x all zero, the first 29 residuals
// and the last are -1 and f[29] is 0.
inline void watsonResiduals(int n, const double* x, double* f) {
  for (int i = 0; i < 29; ++i) {
    const double div = (i + 1.0) / 29.0;
    double s1 = 0.0, dx = 1.0;
    for (int j = 1; j < n; ++j) {
      s1 += j * dx * x[j];
      dx *= div;
    }
    double s2 = 0.0;
    dx = 1.0;
    for (int j = 0; j < n; ++j) {
      s2 += dx * x[j];
      dx *= div;
    }
    f[i] = s1 - s2 * s2 - 1.0;
  }
  f[29] = x[0];
  f[30] = x[1] - x[0] * x[0] - 1.0;
}

// Sums the shifted Chebyshev polynomials of degree i + 1 over the points. The recurrence runs
// along the degree for one point at a time, so f has to be cleared first and can be averaged only
// after the last point.
inline void chebyquadResiduals(int m, int n, const double* x, double* f) {
  for (int i = 0; i < m; ++i) f[i] = 0.0;
  for (int j = 0; j < n; ++j) {
    double t0 = 1.0, t1 = 2.0 * x[j] - 1.0;
    const double two = 2.0 * t1;
    for (int i = 0; i < m; ++i) {
      f[i] += t1;
      const double t2 = two * t1 - t0;
      t0 = t1;
      t1 = t2;
    }
  }
  for (int i = 0; i < m; ++i) {
    f[i] /= n;
    // An odd i means an even degree k, whose mean over [0, 1] is -1 / (k^2 - 1); subtracting it
    // adds 1/3 at i = 1 and 1/15 at i = 3. Odd degrees have mean zero.
    if (i % 2 == 1) f[i] += 1.0 / ((i + 1.0) * (i + 1.0) - 1.0);
  }
}

// One decaying exponential plus three Gaussian peaks, sampled at t = 0 to 6.4 in steps of 0.1, one
// for each of the 65 data values.
inline void osborne2Residuals(const double* x, double* f) {
  for (int i = 0; i < 65; ++i) {
    const double t = i / 10.0;
    const double e1 = std::exp(-x[4] * t);
    const double e2 = std::exp(-x[5] * (t - x[8]) * (t - x[8]));
    const double e3 = std::exp(-x[6] * (t - x[9]) * (t - x[9]));
    const double e4 = std::exp(-x[7] * (t - x[10]) * (t - x[10]));
    f[i] = data::osborne2[i] - (x[0] * e1 + x[1] * e2 + x[2] * e3 + x[3] * e4);
  }
}

inline void linearResiduals(int problem, int m, int n, const double* x, double* f) {
  if (problem == 1) {
    double sum = 0.0;
    for (int j = 0; j < n; ++j) sum += x[j];
    const double t = 2.0 * sum / m + 1.0;
    // Rows from n on have no x of their own and hold just -t. With n = 5, m = 10 and x all 1, t is
    // 2, so five residuals are -1 and five are -2.
    for (int i = 0; i < m; ++i) f[i] = (i < n ? x[i] : 0.0) - t;
    return;
  }
  double sum = 0.0;  // problem 2: sum of j x_j; problem 3: over j = 2 .. n - 1
  // For n = 5 and x all 1, problem 2 sums 1 to 5 to 15, while problem 3 leaves out the first and
  // last component and gets 2 + 3 + 4 = 9.
  for (int j = problem == 2 ? 0 : 1; j < (problem == 2 ? n : n - 1); ++j) sum += (j + 1.0) * x[j];
  for (int i = 0; i < m; ++i) f[i] = (problem == 2 ? i + 1.0 : static_cast<double>(i)) * sum - 1.0;
  // Overwrites the last row so that it no longer depends on x; row 0 is already -1 because its
  // factor i is 0.
  if (problem == 3) f[m - 1] = -1.0;
}

inline void biggsResiduals(int m, const double* x, double* f) {
  for (int i = 0; i < m; ++i) {
    const double t = 0.1 * (i + 1.0);
    // This is the model itself at x = (1, 10, 1, 5, 4, 3), so the residuals vanish there.
    const double y = std::exp(-t) - 5.0 * std::exp(-10.0 * t) + 3.0 * std::exp(-4.0 * t);
    f[i] = x[2] * std::exp(-t * x[0]) - x[3] * std::exp(-t * x[1]) + x[5] * std::exp(-t * x[4]) - y;
  }
}

// Residuals f[0..m-1] of the problem at x.
inline void residuals(int problem, int m, int n, const double* x, double* f) {
  switch (problem) {
    case 1:
    case 2:
    case 3: linearResiduals(problem, m, n, x, f); return;
    case 4:
      f[0] = 10.0 * (x[1] - x[0] * x[0]);
      f[1] = 1.0 - x[0];
      return;
    case 5: helicalResiduals(x, f); return;
    case 6:
      f[0] = x[0] + 10.0 * x[1];
      f[1] = std::sqrt(5.0) * (x[2] - x[3]);
      f[2] = (x[1] - 2.0 * x[2]) * (x[1] - 2.0 * x[2]);
      f[3] = std::sqrt(10.0) * (x[0] - x[3]) * (x[0] - x[3]);
      return;
    case 7:
      // Both cubics are in nested form; at (5, 4) the two residuals are zero.
      f[0] = -13.0 + x[0] + ((5.0 - x[1]) * x[1] - 2.0) * x[1];
      f[1] = -29.0 + x[0] + ((1.0 + x[1]) * x[1] - 14.0) * x[1];
      return;
    case 8:
      for (int i = 0; i < 15; ++i) {
        // The weight w is the smaller of u and v, which meet at 8 when i = 7.
        const double u = i + 1.0, v = 15.0 - i, w = i < 8 ? u : v;
        f[i] = data::bard[i] - (x[0] + u / (x[1] * v + x[2] * w));
      }
      return;
    case 9:
      for (int i = 0; i < 11; ++i) {
        const double v = data::kowalikV[i];
        f[i] = data::kowalikY[i] - x[0] * (v * (v + x[1])) / (v * (v + x[2]) + x[3]);
      }
      return;
    case 10:
      for (int i = 0; i < 16; ++i)
        f[i] = x[0] * std::exp(x[1] / (5.0 * (i + 1) + 45.0 + x[2])) - data::meyer[i];
      return;
    case 11: watsonResiduals(n, x, f); return;
    case 12:
      for (int i = 0; i < m; ++i) {
        const double k = i + 1.0, t = k / 10.0;
        f[i] = std::exp(-t * x[0]) - std::exp(-t * x[1]) + (std::exp(-k) - std::exp(-t)) * x[2];
      }
      return;
    case 13:
      for (int i = 0; i < m; ++i) {
        const double k = i + 1.0;
        // Grows very fast from far starts: x[1] = 40 at k = 10 gives exp(400), about 5e173, which
        // is finite while its square is not.
        f[i] = 2.0 + 2.0 * k - std::exp(k * x[0]) - std::exp(k * x[1]);
      }
      return;
    case 14:
      for (int i = 0; i < m; ++i) {
        const double t = (i + 1.0) / 5.0;
        const double a = x[0] + t * x[1] - std::exp(t);
        const double b = x[2] + std::sin(t) * x[3] - std::cos(t);
        f[i] = a * a + b * b;
      }
      return;
    case 15: chebyquadResiduals(m, n, x, f); return;
    case 16: {
      // Starting at -(n + 1) makes x all 1 a solution: sum ends at -1, which cancels x[i], and the
      // product is 1.
      double sum = -(n + 1.0), prod = 1.0;
      for (int j = 0; j < n; ++j) {
        sum += x[j];
        prod *= x[j];
      }
      for (int i = 0; i < n - 1; ++i) f[i] = x[i] + sum;
      f[n - 1] = prod - 1.0;
      return;
    }
    case 17:
      for (int i = 0; i < 33; ++i) {
        const double t = 10.0 * i;
        f[i] = data::osborne1[i] -
               (x[0] + x[1] * std::exp(-x[3] * t) + x[2] * std::exp(-x[4] * t));
      }
      return;
    case 18: osborne2Residuals(x, f); return;
    case 19: biggsResiduals(m, x, f); return;
    default: return;
  }
}

}  // namespace mgh
