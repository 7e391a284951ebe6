#pragma once
// The limits that the calibration's camera keeps, wherever it is changed: by the fit, by zooming
// with the ground grid and by pulling a reference cube's corner.

namespace calib {

// The focal length in pixels: the fit's bounds, and the cap of every drag.
constexpr float kMinFocalLength = 1.0f;
constexpr float kMaxFocalLength = 100000.0f;

}  // namespace calib

namespace calib {

// The camera as the pages show it and the fit may reach: tilt and roll (degrees), height
// (metres) and pixel aspect.
constexpr float kMinTilt = 0.0f;
constexpr float kMaxTilt = 90.0f;
constexpr float kMinRoll = -20.0f;
constexpr float kMaxRoll = 20.0f;
constexpr float kMinHeight = 0.1f;
constexpr float kMaxHeight = 1000.0f;
constexpr float kMinAspect = 0.2f;
constexpr float kMaxAspect = 5.0f;
// A known element size or cube size (m), or an angle (degrees).
constexpr float kMinElementValue = 0.01f;
constexpr float kMaxElementValue = 1000.0f;

}  // namespace calib
