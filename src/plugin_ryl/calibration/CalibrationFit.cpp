// The calibration fit: the free camera parameters of a view as a bounded vector, the residuals
// of the constraint elements under a trial camera, the fit by grid search and bounded
// Levenberg-Marquardt runs, and its rating by pushing each free parameter away.

#include <algorithm>
#include <cmath>

#include "common/graphics/GraphicCanvas.h"
#include "plugin_ryl/calibration/CalibrationLimits.h"
#include "plugin_ryl/calibration/CameraMath.h"
#include "plugin_ryl/calibration/O3D_CalibrationElement.h"
#include "plugin_ryl/calibration/O3D_Grid.h"
#include "plugin_ryl/calibration/SimpleCalibEditor.h"

namespace {

struct Bound {
  double lower, upper;
};
const Bound kBounds[kParameterCount] = {
    {-85.0, 0.0}, {-20.0, 20.0}, {0.1, 1000.0}, {calib::kMinFocalLength, calib::kMaxFocalLength}, {0.2f, 5.0}};

// The most bounded runs of one fit; a run that ends on the parameters' tolerance stops early.
constexpr int kMaxRuns = 20;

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
  Matrix4x4 m = view.viewMatrix();
  int k = 0;
  bool tiltSet = false, distanceSet = false;
  float oldTilt = 0.0f, newTilt = 0.0f;
  for (int i = 0; i < kParameterCount; ++i) {
    if (view.isParameterFixed(i)) continue;
    const auto v = static_cast<float>(values[k++]);
    switch (i) {
      case kParamTilt:
        oldTilt = m.angleX();
        m.setAngleX(v);
        newTilt = m.angleX();
        tiltSet = true;
        break;
      case kParamRoll: m.setAngleY(v); break;
      case kParamHeight:
        view.setDistance(v);
        distanceSet = true;
        break;
      case kParamFocalLength: view.setFocalLength(v); break;
      default: view.setAspect(v); break;
    }
  }
  if (tiltSet && !distanceSet) {
    // The height stays: d cos(b) is kept.
    const double c = std::cos(calib::radians(newTilt));
    if (c != 0.0)
      view.setDistance(static_cast<float>(view.distance() * std::cos(calib::radians(oldTilt)) / c));
  }
  view.setViewMatrix(m);
  return true;
}

void SimpleCalibEditor::evaluate(const double* parameters, int m, double* residuals, int* info, void* userData) {
  auto* trial = static_cast<V3D*>(userData);
  if (trial == nullptr) return;
  applyParameters(parameters, *trial);
  int k = 0;
  for (std::size_t i = 0; i < m_grid->childCount(); ++i) {
    O3D_CalibrationElement* e = asCalibrationElement(m_grid->child(i));
    if (e == nullptr || !e->isConstraint()) continue;
    if (k >= m) {
      *info = -2;  // more elements than the solver expects
      return;
    }
    const double r = e->residual(trial);
    residuals[k++] = std::isfinite(r) ? r : O3D_CalibrationElement::kUnexplained;
  }
  for (; k < m; ++k) residuals[k] = 0.0;
}

float SimpleCalibEditor::residualNorm(V3D* view) {
  if (view == nullptr) return -2.0f;
  double sum = 0.0;
  for (std::size_t i = 0; i < m_grid->childCount(); ++i) {
    O3D_CalibrationElement* e = asCalibrationElement(m_grid->child(i));
    if (e == nullptr || !e->isConstraint()) continue;
    double r = e->residual(view);
    if (!std::isfinite(r)) r = O3D_CalibrationElement::kUnexplained;
    sum += r * r;
  }
  return static_cast<float>(std::sqrt(sum));
}

bool SimpleCalibEditor::fit(V3D& trial, double* x, const double* lower, const double* upper, int n, double& norm) {
  const int m = m_constraintCount;
  m_solver.gridSearch(m, n, x, lower, upper, &trial);
  int info = kLMImproperInput;
  for (int run = 0; run < kMaxRuns; ++run) {
    info = m_solver.minimizeBounded(m, n, x, lower, upper, &trial);
    if (info == kLMParametersConverged) break;
  }
  norm = m_solver.control().fnorm;
  if (!lmConverged(info)) return false;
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
  double norm = 0.0;
  // The norm of the camera the editor keeps: the fitted one, or its own.
  if (fit(trial, x, lower, upper, n, norm)) return static_cast<float>(norm);
  return residualNorm(this);
}

void SimpleCalibEditor::updateConstraintElements() {
  for (std::size_t i = 0; i < m_grid->childCount(); ++i) {
    O3D_CalibrationElement* e = asCalibrationElement(m_grid->child(i));
    if (e == nullptr || !e->isConstraint()) continue;
    e->invalidateTransforms();
    const Matrix4x4 view = viewMatrix();
    e->deriveModel(&view);  // the model of the current camera
    e->updateImagePoints();
  }
  invalidateCanvas();
}
