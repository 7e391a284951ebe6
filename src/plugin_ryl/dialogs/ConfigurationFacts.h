#pragma once
// Facts of the configuration that several settings pages ask: whether the algorithm is
// 3D-capable, the image-share unit of the areas, and whether the camera calibrates itself.

#include <cstdint>

class C_ZamConfigModel;

namespace configfacts {

// Class 0xD0000, or 0xA0000 from revision 8.
bool threeDCapable(std::uint32_t algorithm);
// A of the areas' base unit without calibration: image width x height / 10000 of tag 75.
float imageShareUnit(const C_ZamConfigModel& model);
// The use-calibration flag of tag 65.
bool useCalibrationFlag(const C_ZamConfigModel& model);
// Tag 76 is present with its first byte 0: the camera calibrates itself and the plug-in offers
// no calibration of its own.
bool cameraCalibratesItself(const C_ZamConfigModel& model);

}  // namespace configfacts
