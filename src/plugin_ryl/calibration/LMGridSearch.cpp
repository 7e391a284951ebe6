// The solver's coarse grid search over the box, the start of the calibration fit: every
// parameter takes 20 / n + 1 values, and the grid's local minima are further starts.

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "plugin_ryl/calibration/LMSolver.h"

namespace {

// The grid of one parameter: k + 1 values from the lower bound, stepped linearly or, for a wide
// box of positive values, geometrically by (upper - lower)^(1/k). Each value is computed from
// its index, so that no rounding piles up: a value within a few ulps of 0 is 0 in a box that
// holds 0.
struct GridAxis {
  double lower = 0.0;
  double upper = 0.0;
  double step = 0.0;
  bool geometric = false;

  double value(int i) const {
    double v = geometric ? lower * std::pow(step, i) : lower + i * step;
    const double scale = std::max(std::fabs(lower), std::fabs(upper));
    if (lower <= 0.0 && upper >= 0.0 && std::fabs(v) <= 4.0 * std::numeric_limits<double>::epsilon() * scale) v = 0.0;
    return std::clamp(v, lower, upper);
  }
};

bool makeAxes(int n, int k, const double* lower, const double* upper, GridAxis* axes) {
  if (lower == nullptr || upper == nullptr) return false;
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(lower[i]) || !std::isfinite(upper[i]) || lower[i] > upper[i]) return false;
    GridAxis& a = axes[i];
    a.lower = lower[i];
    a.upper = upper[i];
    a.step = (upper[i] - lower[i]) / k;
    if (!std::isfinite(a.step)) return false;
    if (a.step > 5.0 && lower[i] > 0.0) {
      a.geometric = true;
      a.step = std::pow(upper[i] - lower[i], 1.0 / k);
    }
  }
  return true;
}

// The largest grid whose norms are kept to find its local minima.
constexpr long kMaxKeptNorms = 65536;

// The grid points (by their odometer index) whose norm is finite and lower than that of each
// neighbour along every parameter, best first.
std::vector<long> localMinima(const std::vector<double>& norms, int n, int k) {
  std::vector<long> minima;
  const long size = static_cast<long>(norms.size());
  for (long index = 0; index < size; ++index) {
    const double v = norms[static_cast<std::size_t>(index)];
    if (!std::isfinite(v)) continue;
    bool lowest = true;
    long stride = 1;
    for (int i = 0; i < n && lowest; ++i, stride *= k + 1) {
      const long step = (index / stride) % (k + 1);
      if (step > 0 && norms[static_cast<std::size_t>(index - stride)] <= v) lowest = false;
      if (step < k && norms[static_cast<std::size_t>(index + stride)] < v) lowest = false;
    }
    if (lowest) minima.push_back(index);
  }
  std::stable_sort(minima.begin(), minima.end(), [&norms](long a, long b) {
    return norms[static_cast<std::size_t>(a)] < norms[static_cast<std::size_t>(b)];
  });
  return minima;
}

}  // namespace

int LMSolver::gridSearch(int m, int n, double* x, const double* lower, const double* upper,
                         void* userData, LMGridStarts* starts) {
  if (starts != nullptr) starts->count = 0;
  if (m_evaluator == nullptr) return -1;
  if (n <= 0 || x == nullptr) return 0;
  m_control.n = n;
  if (m < 0) m = 0;
  const std::size_t size = static_cast<std::size_t>(m) + 1;
  std::unique_ptr<double[]> residuals(new (std::nothrow) double[size]);
  std::unique_ptr<double[]> trial(new (std::nothrow) double[static_cast<std::size_t>(n)]);
  std::unique_ptr<GridAxis[]> axes(new (std::nothrow) GridAxis[static_cast<std::size_t>(n)]);
  std::unique_ptr<int[]> steps(new (std::nothrow) int[static_cast<std::size_t>(n)]());
  if (!residuals || !trial || !axes || !steps) return kLMOutOfMemory;

  auto normAt = [&](const double* p, int* info) {
    *info = 0;
    m_evaluator->evaluate(p, m, residuals.get(), info, userData);
    const double norm = enorm(m, residuals.get());
    // A point whose evaluation stopped or gave no finite norm is never the best.
    return *info < 0 || !std::isfinite(norm) ? std::numeric_limits<double>::infinity() : norm;
  };
  int info = 0;
  double best = normAt(x, &info);
  if (!std::isfinite(best)) best = 9999.0;
  if (best <= 5.0 || n > kLMGridMaxParameters) return info;
  const int k = kLMGridMaxParameters / n;
  if (!makeAxes(n, k, lower, upper, axes.get())) return info;

  long points = 1;
  for (int i = 0; i < n && points <= kMaxKeptNorms; ++i) points *= k + 1;
  std::vector<double> norms;
  if (starts != nullptr && points <= kMaxKeptNorms) norms.reserve(static_cast<std::size_t>(points));
  std::unique_ptr<double[]> bestPoint(new (std::nothrow) double[static_cast<std::size_t>(n)]);
  if (!bestPoint) return kLMOutOfMemory;
  bool found = false;
  for (int i = 0; i < n; ++i) trial[i] = axes[i].value(0);
  for (;;) {
    const double norm = normAt(trial.get(), &info);
    if (norms.capacity() != 0) norms.push_back(norm);
    if (norm < best) {
      best = norm;
      found = true;
      for (int i = 0; i < n; ++i) bestPoint[i] = trial[i];
    }
    int i = 0;
    while (i < n && ++steps[i] > k) {  // odometer: reset and carry into the next parameter
      steps[i] = 0;
      trial[i] = axes[i].value(0);
      ++i;
    }
    if (i == n) break;
    trial[i] = axes[i].value(steps[i]);
  }
  if (found)
    for (int i = 0; i < n; ++i) x[i] = bestPoint[i];
  if (!norms.empty()) {
    for (long index : localMinima(norms, n, k)) {
      if (starts->count == LMGridStarts::kMax) break;
      long rest = index;
      for (int i = 0; i < n; ++i, rest /= k + 1)
        starts->points[starts->count][i] = axes[i].value(static_cast<int>(rest % (k + 1)));
      starts->norms[starts->count++] = norms[static_cast<std::size_t>(index)];
    }
  }
  return info;
}
