/*
 * Converts between the user's tilt and roll and a view matrix: viewFromTiltRoll subtracts 90
 * degrees from the tilt, and tiltOf adds them back.
 */
#include "plugin_ryl/calibration/CameraPose.h"

#include <cmath>

#include "plugin_ryl/calibration/CameraMath.h"

namespace calib {

float tiltSine(float tiltDegrees) {
  float s = static_cast<float>(std::sin(radians(tiltDegrees)));
  // A sine of exactly 0 takes this branch and becomes +0.01, so dividing by the result stays
  // finite.
  if (s >= 0.0f && s < 0.01f) s = 0.01f;
  if (s < 0.0f && s > -0.01f) s = -0.01f;
  return s;
}

Matrix4x4 viewFromTiltRoll(const Matrix4x4& current, float tilt, float roll) {
  Matrix4x4 m = current;
  m.set(2, 3, 0.0f);
  m.set(3, 0, 0.0f);
  m.set(3, 1, 0.0f);
  m.set(3, 2, 0.0f);
  m.set(3, 3, 1.0f);
  m.setRotationDegrees(roll, tilt - 90.0f, 0.0f);
  return m;
}

float tiltOf(const Matrix4x4& view) { return view.angleX() + 90.0f; }

float rollOf(const Matrix4x4& view) { return view.angleY(); }

}  // namespace calib
