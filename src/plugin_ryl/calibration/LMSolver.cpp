#include "plugin_ryl/calibration/LMSolver.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <new>

#include "plugin_ryl/calibration/LMBoundedRun.h"

void LMEvaluate::evaluate(const double*, int, double*, int* info, void*) {
  if (info != nullptr) *info = -1;
}

LMSolver::LMSolver() { setControl(nullptr); }

bool LMSolver::setControl(const LMControl* control) {
  m_control = control != nullptr ? *control : LMControl{};
  return true;
}

namespace {

bool nonNegative(double v) { return v >= 0.0; }  // false for NaN too

bool properInput(const LMControl& c, int m, int n, const double* x, const LMBox& box) {
  if (n < 1 || m < n) return false;
  if (!nonNegative(c.ftol) || !nonNegative(c.xtol) || !nonNegative(c.gtol)) return false;
  if (!std::isfinite(c.epsilon) || !std::isfinite(c.stepbound) || c.stepbound <= 0.0) return false;
  if (static_cast<long long>(n + 1) * c.maxcall < 1) return false;
  if (!box.valid(n)) return false;
  for (int j = 0; j < n; ++j)
    if (!std::isfinite(x[j])) return false;
  return true;
}

}  // namespace

int LMSolver::minimizeBounded(int m, int n, double* x, const double* lower, const double* upper,
                              void* userData) {
  m_control.n = n;
  m_control.nfev = 0;
  m_control.info = kLMImproperInput;
  const LMBox box{lower, upper};
  if (m_evaluator == nullptr || x == nullptr || !properInput(m_control, m, n, x, box)) {
    m_control.fnorm = std::numeric_limits<double>::quiet_NaN();
    return m_control.info;
  }
  LMBoundedRun run(*m_evaluator, m_control, m, n, box, userData);
  if (!run.allocate()) {
    m_control.info = kLMOutOfMemory;
    return m_control.info;
  }
  for (int j = 0; j < n; ++j) x[j] = box.clamp(j, x[j]);
  int info = run.run(x);
  // Every accepted iterate lies in the box already; the clamp only guards rounding.
  for (int j = 0; j < n; ++j) x[j] = box.clamp(j, x[j]);
  if (info < 0) info = kLMStoppedByEvaluator;
  m_control.nfev = run.evaluations();
  m_control.fnorm = run.norm();
  m_control.info = info;
  return info;
}

namespace {

// The grid of one parameter: k + 1 values from the lower bound, stepped linearly or, for a wide
// box of positive values, geometrically by (upper - lower)^(1/k).
struct GridAxis {
  double lower = 0.0;
  double upper = 0.0;
  double step = 0.0;
  bool geometric = false;

  double next(double v) const {
    const double w = geometric ? v * step : v + step;
    return w > upper ? upper : w;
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

}  // namespace

int LMSolver::gridSearch(int m, int n, double* x, const double* lower, const double* upper,
                         void* userData) {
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

  std::unique_ptr<double[]> bestPoint(new (std::nothrow) double[static_cast<std::size_t>(n)]);
  if (!bestPoint) return kLMOutOfMemory;
  bool found = false;
  for (int i = 0; i < n; ++i) trial[i] = axes[i].lower;
  for (;;) {
    const double norm = normAt(trial.get(), &info);
    if (norm < best) {
      best = norm;
      found = true;
      for (int i = 0; i < n; ++i) bestPoint[i] = trial[i];
    }
    int i = 0;
    while (i < n && ++steps[i] > k) {  // odometer: reset and carry into the next parameter
      steps[i] = 0;
      trial[i] = axes[i].lower;
      ++i;
    }
    if (i == n) break;
    trial[i] = axes[i].next(trial[i]);
  }
  if (found)
    for (int i = 0; i < n; ++i) x[i] = bestPoint[i];
  return info;
}

void LMSolver::dumpMatrix(int rows, int columns, const char* title, const double* values) {
  std::FILE* file = std::fopen(kLMDumpFile, "a");
  if (file == nullptr) return;
  std::fputs(title != nullptr ? title : "", file);
  if (rows > 1) std::fputc('\n', file);
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      char text[32];
      const auto result = std::to_chars(text, text + sizeof text,
                                        values[i + static_cast<long>(j) * rows]);
      std::fwrite(text, 1, static_cast<std::size_t>(result.ptr - text), file);
      std::fputc(' ', file);
    }
    std::fputc('\n', file);
  }
  std::fputc('\n', file);
  std::fclose(file);
}
