#pragma once
// Facts of the configuration that several settings pages ask: whether the algorithm is
// 3D-capable, the image-share unit of the areas, whether the camera calibrates itself, and
// whether a tag that the configuration lacks may be added to it.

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
// Whether the analysis block of `algorithm` may hold `tag`: its version's checker table allows
// the tag there, or no table of the version is known (nothing says it may not).
bool versionHoldsTag(std::uint32_t algorithm, std::uint16_t tag);

}  // namespace configfacts
