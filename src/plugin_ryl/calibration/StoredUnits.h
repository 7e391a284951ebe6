#pragma once
// The units in which the calibration elements of configuration tag 32 are stored: points as
// quarter pixels or as 15-bit normalised coordinates, lengths in metres as 16.16 fixed point,
// angles as unsigned 32-bit fractions of a full turn. Every value is clamped into its field.

#include <cstdint>

#include "common/vcd/stream/VCDImageFormat.h"

namespace calib {

// An image coordinate as stored: trunc(4 v + 0.5) in quarter pixels, or trunc(v + 0.5)
// normalised through the format when it stores normalised coordinates (and has a size).
std::uint16_t storeCoordinate(float v, bool xAxis, const C_VCDImageFormat& format);
// The reverse: v / 4, or the denormalised value.
float loadCoordinate(std::uint16_t v, bool xAxis, const C_VCDImageFormat& format);

// trunc(metres * 65536) into [0, 2^32 - 1]; and back.
std::uint32_t storeLength(float metres);
float loadLength(std::uint32_t stored);

// Degrees to radians as a float, brought into [0, 2 pi) with 2 pi as a float, times the float
// nearest 2^32 / (2 pi), truncated into [0, 2^32 - 1]; and back (degrees in [0, 360)).
std::uint32_t storeAngle(float degrees);
float loadAngle(std::uint32_t stored);

}  // namespace calib
