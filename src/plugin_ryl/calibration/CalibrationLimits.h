#pragma once
// The limits that the calibration's camera keeps, wherever it is changed: by the fit, by zooming
// with the ground grid and by pulling a reference cube's corner.

namespace calib {

// The focal length in pixels: the fit's bounds, and the cap of every drag.
constexpr float kMinFocalLength = 1.0f;
constexpr float kMaxFocalLength = 100000.0f;

}  // namespace calib
