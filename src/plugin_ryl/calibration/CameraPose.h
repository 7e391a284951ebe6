#pragma once
// The camera pose of the calibration as the user sees it (tilt and roll in degrees, tilt 90
// looking straight down, roll turning the camera about its viewing direction) and the view
// matrix that holds it.

#include "common/graphics/Matrix4x4.h"

namespace calib {

// sin(tilt) as a float, kept at least 0.01 away from zero with its sign.
float tiltSine(float tiltDegrees);
// A copy of the current view matrix with the rotation of tilt and roll
// (setRotationDegrees(roll, tilt - 90, 0)), its x and y translation kept, element 11 and the
// perspective row cleared, element 15 set to 1.
Matrix4x4 viewFromTiltRoll(const Matrix4x4& current, float tilt, float roll);
// The tilt and roll of a view matrix: atan2(m6, m10) + 90 and atan2(-m2, sqrt(m0^2 + m1^2)).
float tiltOf(const Matrix4x4& view);
float rollOf(const Matrix4x4& view);

}  // namespace calib
