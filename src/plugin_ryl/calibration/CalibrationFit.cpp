// The calibration fit: the free camera parameters of a view as a bounded vector, the residuals
// of the constraint elements under a trial camera, the fit by grid search and bounded
// Levenberg-Marquardt runs, and its rating by pushing each free parameter away.

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/graphics/GraphicCanvas.h"
#include "plugin_ryl/calibration/CalibrationLimits.h"
#include "plugin_ryl/calibration/CameraMath.h"
#include "plugin_ryl/calibration/O3D_CalibrationElement.h"
#include "plugin_ryl/calibration/O3D_Grid.h"
#include "plugin_ryl/calibration/SimpleCalibEditor.h"
#include "plugin_ryl/calibration/TrialCamera.h"

namespace {

struct Bound {
  double lower, upper;
};
const Bound kBounds[kParameterCount] = {
    {-85.0, 0.0}, {-20.0, 20.0}, {0.1, 1000.0}, {calib::kMinFocalLength, calib::kMaxFocalLength}, {0.2f, 5.0}};

// The most bounded runs of one fit. A run that lowers the residual norm by less than this share
// of the norm it started from ends the fit: the next would find nothing more.
constexpr int kMaxRuns = 20;
constexpr double kClearImprovement = 0.01;
// The evaluations per parameter of the short run that tries a start.
constexpr int kScreeningCalls = 20;

// The fixed flags of a view, as the vector leaves them out.
void fixedFlags(const V3D& view, bool (&fixed)[kParameterCount]) {
  for (int i = 0; i < kParameterCount; ++i) fixed[i] = view.isParameterFixed(i);
}

double cameraValue(const V3D& view, int i) {
  switch (i) {
    case kParamTilt: return view.viewMatrix().angleX();
    case kParamRoll: return view.viewMatrix().angleY();
    case kParamHeight: return view.distance();
    case kParamFocalLength: return view.focalLength();
    default: return view.aspect();
  }
}

}  // namespace

void SimpleCalibEditor::getParameterVector(const V3D& view, int& n, double* values, double* lower,
                                           double* upper) const {
  n = 0;
  for (int i = 0; i < kParameterCount; ++i) {
    if (view.isParameterFixed(i)) continue;
    values[n] = cameraValue(view, i);
    lower[n] = kBounds[i].lower;
    upper[n] = kBounds[i].upper;
    ++n;
  }
}

bool SimpleCalibEditor::applyParameters(const double* values, V3D& view) const {
  bool fixed[kParameterCount];
  fixedFlags(view, fixed);
  calib::TrialCamera camera = calib::TrialCamera::of(view);
  camera.apply(values, fixed);
  camera.storeInto(view);
  return true;
}

void SimpleCalibEditor::evaluate(const double* parameters, int m, double* residuals, int* info, void* userData) {
  const auto* trial = static_cast<const V3D*>(userData);
  if (trial == nullptr) return;
  // The vector is applied in double precision to the trial view's camera, which stays as it is.
  bool fixed[kParameterCount];
  fixedFlags(*trial, fixed);
  calib::TrialCamera camera = calib::TrialCamera::of(*trial);
  camera.apply(parameters, fixed);
  int k = 0;
  const auto residualOf = [&](O3D_CalibrationElement* e) {
    if (k >= m) {
      *info = -2;  // more elements than the solver expects
      return false;
    }
    const double r = e->residual(camera);
    residuals[k++] = std::isfinite(r) ? r : O3D_CalibrationElement::kUnexplained;
    return true;
  };
  if (m_fitElementCount >= 0) {
    for (int i = 0; i < m_fitElementCount; ++i)
      if (!residualOf(m_fitElements[i])) return;
  } else {
    for (std::size_t i = 0; i < elementNodeCount(); ++i) {
      O3D_CalibrationElement* e = asCalibrationElement(elementNode(i));
      if (e != nullptr && e->isConstraint() && !residualOf(e)) return;
    }
  }
  for (; k < m; ++k) residuals[k] = 0.0;
}

float SimpleCalibEditor::residualNorm(V3D* view) {
  if (view == nullptr) return -2.0f;
  const calib::TrialCamera camera = calib::TrialCamera::of(*view);
  double sum = 0.0;
  for (std::size_t i = 0; i < elementNodeCount(); ++i) {
    O3D_CalibrationElement* e = asCalibrationElement(elementNode(i));
    if (e == nullptr || !e->isConstraint()) continue;
    double r = e->residual(camera);
    if (!std::isfinite(r)) r = O3D_CalibrationElement::kUnexplained;
    sum += r * r;
  }
  return static_cast<float>(std::sqrt(sum));
}

SimpleCalibEditor::FitScope::FitScope(SimpleCalibEditor& editor) : m_editor(editor), m_outer(editor.m_fitElementCount) {
  int count = 0;
  for (std::size_t i = 0; i < editor.elementNodeCount(); ++i) {
    O3D_CalibrationElement* e = asCalibrationElement(editor.elementNode(i));
    if (e != nullptr && e->isConstraint() && count < kMaxElements) editor.m_fitElements[count++] = e;
  }
  editor.m_fitElementCount = count;
}

SimpleCalibEditor::FitScope::~FitScope() { m_editor.m_fitElementCount = m_outer; }

bool SimpleCalibEditor::runsFrom(V3D& trial, double* x, const double* lower, const double* upper, int n,
                                 double& norm) {
  bool gave = false;
  double last = std::numeric_limits<double>::infinity();
  for (int run = 0; run < kMaxRuns; ++run) {
    if (!lmGavePoint(m_solver.minimizeBounded(m_constraintCount, n, x, lower, upper, &trial))) break;
    gave = true;
    norm = m_solver.control().fnorm;
    if (!(norm < (1.0 - kClearImprovement) * last)) break;
    last = norm;
  }
  if (!gave) norm = m_solver.control().fnorm;
  return gave;
}

bool SimpleCalibEditor::fit(V3D& trial, double* x, const double* lower, const double* upper, int n, double& norm) {
  // Starts: the grid's best point (or the camera, when it fits within a norm of 5), the camera
  // itself and the grid's other local minima. A short run from each finds the basin it lies in;
  // the runs then go on from the lowest of them.
  double camera[kParameterCount];
  std::copy(x, x + n, camera);
  LMGridStarts starts;
  m_solver.gridSearch(m_constraintCount, n, x, lower, upper, &trial, &starts);
  if (starts.count > 1 || (starts.count == 1 && !std::equal(x, x + n, camera))) {
    LMControl screening = m_control;
    screening.maxcall = kScreeningCalls;
    m_solver.setControl(&screening);
    double best[kParameterCount];
    double bestNorm = std::numeric_limits<double>::infinity();
    const auto screen = [&](const double* start) {
      double y[kParameterCount];
      std::copy(start, start + n, y);
      const int info = m_solver.minimizeBounded(m_constraintCount, n, y, lower, upper, &trial);
      const double yNorm = m_solver.control().fnorm;
      if (!lmGavePoint(info) || !(yNorm < bestNorm)) return;
      bestNorm = yNorm;
      std::copy(y, y + n, best);
    };
    screen(x);
    screen(camera);
    for (int i = 1; i < starts.count; ++i) screen(starts.points[i]);
    m_solver.setControl(&m_control);
    if (std::isfinite(bestNorm)) std::copy(best, best + n, x);
  }
  if (!runsFrom(trial, x, lower, upper, n, norm)) return false;
  applyParameters(x, trial);
  copyCamera(trial);
  refreshImageRecord();
  invalidateCanvas();
  return true;
}

float SimpleCalibEditor::calibrate() {
  V3D trial;
  trial.copyCamera(*this);
  double x[kParameterCount], lower[kParameterCount], upper[kParameterCount];
  int n = 0;
  getParameterVector(trial, n, x, lower, upper);
  if (n == 0 || m_constraintCount < n) return residualNorm(this);
  const FitScope elements(*this);
  double norm = 0.0;
  // The norm of the camera the editor keeps: the fitted one, or its own.
  if (fit(trial, x, lower, upper, n, norm)) return static_cast<float>(norm);
  return residualNorm(this);
}

void SimpleCalibEditor::updateConstraintElements() {
  for (std::size_t i = 0; i < elementNodeCount(); ++i) {
    O3D_CalibrationElement* e = asCalibrationElement(elementNode(i));
    if (e == nullptr || !e->isConstraint()) continue;
    e->invalidateTransforms();
    const Matrix4x4 view = viewMatrix();
    e->deriveModel(&view);  // the model of the current camera
    e->updateImagePoints();
  }
  invalidateCanvas();
}
