#pragma once
// The external self-calibration library: "SelfCalibrationLib.dll" in the plug-in folder with the
// entry point doSelfCalibration, which fits the camera's calibration to the camera's image. The
// plug-in only finds the library and hands out the entry point; the calibration pages call it.

#include <string>

#include "plugin_ryl/calibration/SelfCalibrationData.h"

inline constexpr char kSelfCalibrationLibrary[] = "SelfCalibrationLib.dll";
inline constexpr char kSelfCalibrationEntryPoint[] = "doSelfCalibration";

// The entry point, loaded from `folder` on the first call that has an image URL and kept for the
// whole process; null without an image URL (nothing is loaded, a later call tries again) and
// when the library or its entry point is missing (a later call tries again).
DoSelfCalibrationFn loadSelfCalibration(const std::string& folder, bool hasImageUrl);
