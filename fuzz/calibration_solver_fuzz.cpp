// Fuzzes the calibration's least-squares solver with arbitrary sizes, tolerances, bounds, starts
// and residuals: linear and quadratic residuals with input coefficients, values straight from
// the input (NaN and infinities among them), and evaluators that stop. A bounded run must keep
// a finite start finite and inside a valid box, and stay within its evaluation budget; the grid
// search must return a start or a grid point.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "plugin_ryl/calibration/LMSolver.h"

namespace {

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  std::uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
  double number() {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = (bits << 8) | byte();
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }
  // A value of moderate size, from a byte.
  double small() { return (static_cast<int>(byte()) - 128) / 16.0; }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_at = 0;
};

class FuzzEvaluator : public LMEvaluate {
 public:
  FuzzEvaluator(Input& in, int m, int n) : m_m(m), m_n(n), m_mode(in.byte() % 4), m_stopAt(in.byte()) {
    for (int i = 0; i < m * n; ++i) m_a.push_back(in.small());
    for (int i = 0; i < m; ++i) m_b.push_back(m_mode == 2 ? in.number() : in.small());
  }
  void evaluate(const double* x, int m, double* r, int* info, void*) override {
    if (m != m_m) std::abort();
    ++calls;
    for (int i = 0; i < m_m; ++i) {
      double v = m_b[static_cast<std::size_t>(i)];
      for (int j = 0; j < m_n; ++j) {
        const double t = m_a[static_cast<std::size_t>(i * m_n + j)] * x[j];
        v += m_mode == 1 ? t * x[j] : t;
      }
      r[i] = v;
    }
    if (m_mode == 3 && m_stopAt != 0 && calls == m_stopAt) *info = -1;
  }
  int calls = 0;

 private:
  int m_m, m_n, m_mode, m_stopAt;
  std::vector<double> m_a, m_b;
};

bool inBox(double v, const double* lower, const double* upper, int j) {
  return (lower == nullptr || v >= lower[j]) && (upper == nullptr || v <= upper[j]);
}

bool validBox(int n, const double* lower, const double* upper) {
  if (lower != nullptr && upper == nullptr) return false;
  for (int j = 0; j < n; ++j) {
    const double lo = lower != nullptr ? lower[j] : -INFINITY;
    const double hi = upper != nullptr ? upper[j] : INFINITY;
    if (std::isnan(lo) || std::isnan(hi) || lo == INFINITY || hi == -INFINITY || lo > hi) return false;
    if (std::isfinite(lo) && !std::isfinite(hi)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  const int n = 1 + in.byte() % 6;
  const int m = n + in.byte() % 5;
  const bool grid = (in.byte() & 1) != 0;
  LMControl control;
  control.maxcall = in.byte() % 40;
  control.ftol = (in.byte() & 1) ? in.number() : 1e-10;
  control.xtol = (in.byte() & 1) ? in.number() : 1e-10;
  control.gtol = (in.byte() & 1) ? in.number() : 1e-10;
  control.epsilon = (in.byte() & 1) ? in.number() : 1e-7;
  control.stepbound = (in.byte() & 1) ? in.number() : 100.0;
  const std::uint8_t boundsMode = in.byte() % 4;  // none, both, upper only, lower only
  std::vector<double> x(static_cast<std::size_t>(n)), lower(x.size()), upper(x.size());
  for (int j = 0; j < n; ++j) {
    x[static_cast<std::size_t>(j)] = (in.byte() & 1) ? in.number() : in.small();
    const double a = (in.byte() & 1) ? in.number() : in.small();
    const double b = (in.byte() & 1) ? in.number() : in.small() + 8.0;
    lower[static_cast<std::size_t>(j)] = a;
    upper[static_cast<std::size_t>(j)] = b;
  }
  const double* lo = boundsMode == 1 || boundsMode == 3 ? lower.data() : nullptr;
  const double* hi = boundsMode == 1 || boundsMode == 2 ? upper.data() : nullptr;
  FuzzEvaluator evaluator(in, m, n);
  LMSolver solver;
  solver.setControl(&control);
  solver.setEvaluator(&evaluator);

  const std::vector<double> start = x;
  bool finiteStart = true;
  for (double v : start) finiteStart = finiteStart && std::isfinite(v);
  if (grid) {
    LMGridStarts starts;
    solver.gridSearch(m, n, x.data(), lo, hi, nullptr, &starts);
    // Either the start, or a grid point inside a box of finite bounds; so is every further
    // start, best first.
    if (std::memcmp(x.data(), start.data(), x.size() * sizeof(double)) != 0)
      for (int j = 0; j < n; ++j)
        if (!std::isfinite(x[static_cast<std::size_t>(j)]) || !inBox(x[static_cast<std::size_t>(j)], lo, hi, j)) std::abort();
    if (starts.count < 0 || starts.count > LMGridStarts::kMax) std::abort();
    for (int s = 0; s < starts.count; ++s) {
      if (s > 0 && !(starts.norms[s - 1] <= starts.norms[s])) std::abort();
      for (int j = 0; j < n; ++j)
        if (!std::isfinite(starts.points[s][j]) || !inBox(starts.points[s][j], lo, hi, j)) std::abort();
    }
    return 0;
  }
  const int info = solver.minimizeBounded(m, n, x.data(), lo, hi, nullptr);
  const long budget = static_cast<long>(n + 1) * control.maxcall;
  if (evaluator.calls > (budget > 0 ? budget : 0) || solver.control().nfev != evaluator.calls) std::abort();
  if (info < 0 || info > 10) std::abort();
  if (info != kLMImproperInput && finiteStart && validBox(n, lo, hi)) {
    for (int j = 0; j < n; ++j) {
      const double v = x[static_cast<std::size_t>(j)];
      if (!std::isfinite(v) || !inBox(v, lo, hi, j)) std::abort();
    }
  }
  return 0;
}
