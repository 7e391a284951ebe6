/*
 * Wraps one bounded least-squares run: the input is checked, the start is moved into the box,
 * LMBoundedRun iterates, and the outcome is written back. m_control carries the settings in and
 * the results out. An evaluator has to be set first, otherwise the run ends as improper input. A
 * separate helper appends matrices to a text file.
 */
#include "plugin_ryl/calibration/LMSolver.h"

#include <algorithm>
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
  // The product is taken in 64 bits: n = 4 with maxcall = 100 gives 500 evaluations, and a maxcall
  // of zero or less is refused.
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
  // Preset so that the early return below reports improper input.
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
  // Any negative code from the run is folded into the one public outcome for a stop.
  if (info < 0) info = kLMStoppedByEvaluator;
  m_control.nfev = run.evaluations();
  m_control.fnorm = run.norm();
  m_control.info = info;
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
      // to_chars writes no terminator, so the length comes from result.ptr. The index is
      // column-major: with 3 rows, row 1 of column 2 is values[7].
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
