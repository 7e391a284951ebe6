// The rating of a fit: each free parameter is pushed up and down in turn, the others are fitted
// again, and the smallest worsening of the residual norm is the rating (999 when no parameter
// could be pushed, -1 when a fit failed or too few elements are drawn).

#include <algorithm>
#include <cmath>

#include "plugin_ryl/calibration/CalibrationLimits.h"
#include "plugin_ryl/calibration/CameraMath.h"
#include "plugin_ryl/calibration/SimpleCalibEditor.h"

namespace {

// Count of the RatingDepth objects alive, so how many calibrateAndRate calls are now nested; as a
// file-level variable it is shared by all editors.
int g_ratingDepth = 0;

// The nesting of the rating: it restarts itself from a better camera it finds, at most 3 deep.
class RatingDepth {
 public:
  RatingDepth() { ++g_ratingDepth; }
  ~RatingDepth() { --g_ratingDepth; }
  RatingDepth(const RatingDepth&) = delete;
  RatingDepth& operator=(const RatingDepth&) = delete;
  static int depth() { return g_ratingDepth; }
};

}  // namespace

// The push is measured from this editor's camera and written into trial. It returns false when the
// limits leave too small a step to tell anything; with held false the value is not limited.
bool SimpleCalibEditor::pushParameter(int i, bool up, V3D& trial, bool held) const {
  Matrix4x4 m = trial.viewMatrix();
  const float b = viewMatrix().angleX();
  const auto hold = [held](float v, float lower, float upper) { return held ? std::clamp(v, lower, upper) : v; };
  switch (i) {
    case kParamTilt: {
      // At an angle of -83 the downward push to -88 is held at -85, a step of 2 and so skipped,
      // while the upward push reaches -78 and counts.
      const float pushed = hold(up ? b + 5.0f : b - 5.0f, -85.0f, 0.0f);
      if (std::fabs(b - pushed) < 3.0f) return false;
      m.setAngleX(pushed);
      trial.setViewMatrix(m);
      // The distance changes along with the angle so that cos(angle) times distance stays the
      // same. From -45 degrees and 14.14 to -40 degrees it becomes 14.14 * 0.7071 / 0.7660 =
      // 13.05.
      trial.setDistance(static_cast<float>(std::cos(calib::radians(b)) * m_d / std::cos(calib::radians(pushed))));
      return true;
    }
    case kParamRoll: {
      const float r = viewMatrix().angleY();
      const float pushed = hold(up ? r + 5.0f : r - 5.0f, -20.0f, 20.0f);
      if (std::fabs(r - pushed) < 3.0f) return false;
      m.setAngleY(pushed);
      trial.setViewMatrix(m);
      return true;
    }
    case kParamHeight: {
      const float c = static_cast<float>(std::cos(calib::radians(m.angleX())));
      const float pushed = hold(up ? 1.3f * m_d : 0.7f * m_d, 0.1f * c, 1000.0f * c);
      if (m_d == 0.0f || (pushed / m_d > 0.8f && pushed / m_d < 1.2f)) return false;
      trial.setDistance(pushed);
      return true;
    }
    case kParamFocalLength: {
      const float pushed = hold(up ? 1.3f * m_f : 0.7f * m_f, calib::kMinFocalLength, calib::kMaxFocalLength);
      // The zero test comes first because the ratio divides by m_f. At 90000 the upward push is
      // held at 100000, a ratio of 1.11, and is skipped; at 80000 the ratio is 1.25 and it counts.
      if (m_f == 0.0f || (pushed / m_f > 0.8f && pushed / m_f < 1.2f)) return false;
      trial.setFocalLength(pushed);
      return true;
    }
    default: {
      const float pushed = hold(up ? 1.2f * m_a : 0.75f * m_a, 0.2f, 5.0f);
      if (m_a == 0.0f || (pushed / m_a > 0.85f && pushed / m_a < 1.1f)) return false;
      trial.setAspect(pushed);
      return true;
    }
  }
}

// Each push starts afresh from the editor's camera, so pushes do not add up. The caller gets the
// refitted free values in x and their count in n; after kSkipped neither has been written.
SimpleCalibEditor::Push SimpleCalibEditor::pushAndRefit(int i, bool up, bool held, V3D& trial, double* x, int& n,
                                                         double& norm) {
  trial.copyCamera(*this);
  // Fixing the pushed parameter keeps it out of the vector, so the refit cannot simply move it
  // back.
  trial.setParameterFixed(i, true);
  if (!pushParameter(i, up, trial, held)) return Push::kSkipped;
  double lower[kParameterCount], upper[kParameterCount];
  getParameterVector(trial, n, x, lower, upper);
  // Nothing else is free to make up for the push, so the pushed camera's own norm counts.
  if (n < 1) {
    norm = residualNorm(&trial);
    return Push::kFitted;
  }
  return runsFrom(trial, x, lower, upper, n, norm) ? Push::kFitted : Push::kFailed;
}

// Calls itself through rate() when a push finds a better camera; both outputs then come from the
// innermost run.
void SimpleCalibEditor::calibrateAndRate(float& fitNorm, float& rating) {
  // Held as an object so that every return path lowers the count again.
  const RatingDepth depth;
  rating = 999.0f;
  V3D trial;
  trial.copyCamera(*this);
  double x[kParameterCount], lower[kParameterCount], upper[kParameterCount];
  int n = 0;
  getParameterVector(trial, n, x, lower, upper);
  if (n == 0) {
    fitNorm = residualNorm(this);
    return;
  }
  if (m_constraintCount < n) {
    fitNorm = residualNorm(this);
    rating = -1.0f;
    return;
  }
  // Collects the constraint elements once for all evaluations below, so it has to live until
  // rate() has returned.
  const FitScope elements(*this);
  double norm = 0.0;
  fitNorm = fit(trial, x, lower, upper, n, norm) ? static_cast<float>(norm) : residualNorm(this);
  rate(fitNorm, rating);
}

void SimpleCalibEditor::rate(float& fitNorm, float& rating) {
  V3D trial;
  for (int i = 0; i < kParameterCount; ++i) {
    if (O3D::isParameterFixed(i)) continue;
    for (bool up : {true, false}) {
      double x[kParameterCount];
      double norm = 0.0;
      int n = 0;
      const Push push = pushAndRefit(i, up, true, trial, x, n, norm);
      if (push == Push::kSkipped) continue;
      if (push == Push::kFailed) {
        // No push with a diff of zero or more can replace -1, so a failure outlasts the later
        // successful pushes of this pass.
        rating = -1.0f;
        continue;
      }
      // The 0.001 is a margin against solver noise: with a fit of 2.000, a refit of 1.9995 gives
      // 0.0005 and counts as a rating, while 1.9 gives -0.099 and restarts the fit.
      const double diff = norm - fitNorm + 0.001;
      if (diff < 0.0 && RatingDepth::depth() < 3) {
        // The pushed camera fits better: start again from it.
        if (n >= 1) applyParameters(x, trial);
        // The parameter was fixed for the push only, so it is freed before the camera goes back
        // into the editor.
        trial.setParameterFixed(i, false);
        copyCamera(trial);
        refreshImageRecord();
        calibrateAndRate(fitNorm, rating);
        // The remaining pushes would compare with a camera that has been replaced, so this pass
        // ends here.
        return;
      }
      if (diff < rating) rating = static_cast<float>(diff);
    }
  }
}

// Leaves the editor's camera alone: pushes are not held to the limits and a better camera causes
// no restart, so a refit that beats the present norm by more than 0.001 gives a negative result.
float SimpleCalibEditor::ratingWithoutFit() {
  int free = 0;
  for (int i = 0; i < kParameterCount; ++i) free += O3D::isParameterFixed(i) ? 0 : 1;
  if (free == 0) return 999.0f;
  if (m_constraintCount < free) return -1.0f;
  const FitScope elements(*this);
  const double fitNorm = residualNorm(this);
  float rating = 999.0f;
  bool failed = false;
  V3D trial;
  for (int i = 0; i < kParameterCount; ++i) {
    if (O3D::isParameterFixed(i)) continue;
    for (bool up : {true, false}) {
      double x[kParameterCount];
      double norm = 0.0;
      int n = 0;
      const Push push = pushAndRefit(i, up, false, trial, x, n, norm);
      if (push == Push::kFailed) failed = true;
      if (push == Push::kFitted) rating = std::min(rating, static_cast<float>(norm - fitNorm + 0.001));
    }
  }
  return failed ? -1.0f : rating;
}
