// Field helpers of the settings pages on configuration records, beside the units of
// ZAMConfigUnits.h (binary angles, 16.16 and 8.24 fixed point, percentages).
#pragma once

#include <cstdint>

#include "common/vcd/config/ZAMConfigRecords.h"

// The 8.24 camera scale of an image side and a focal length in pixels: (size / focal) * 2^24,
// truncated; 0 when the focal length is not positive or the scale does not fit.
std::uint32_t cameraScaleFromFocalLength(double size, double focal);

// The mask-present bit (bit 7) of the camera record's flags.
bool hasCameraMask(const ZamCameraParameters& camera);
void setCameraMask(ZamCameraParameters& camera, bool present);

// Single bits of a byte, most significant bit first (bit 0 is 0x80); bits beyond 7 read false
// and change nothing.
bool byteBit(std::uint8_t value, unsigned int bit);
std::uint8_t withByteBit(std::uint8_t value, unsigned int bit, bool on);
