// Units of configuration fields: 32-bit binary angles (2^32 per turn), 16.16 and 8.24 fixed
// point, and percentages in hundredths.
#pragma once

#include <cstdint>

// Wraps the angle into [0, 2*pi) (2*pi taken as a float) and scales it to 2^32 per turn,
// truncated; 90 gives 0x52EE0670.
std::uint32_t radiansToBinaryAngle(float radians);
// value * 65536, truncated (16.16 fixed point).
std::int32_t toFixed16_16(double value);
// value * 16777216, truncated (8.24 fixed point).
std::int32_t toFixed8_24(double value);
// (value + 0.005) * 100, truncated into 16 bits.
std::uint16_t percentToU16(double value);

// Camera scales (tag 0): the 8.24 scale of an image side (pixels) that a 16.16 focal value
// stands for, truncate(2^24 * side / (focal / 65536)) in double precision; 0 for a focal value
// of 0 and for one so small (up to 256 * side) that the quotient does not fit in 32 bits.
std::uint32_t zamScaleFromFocal(std::uint16_t side, std::uint32_t focal);
// The focal value that zamScaleFromFocal turns back into `scale`: 65536 * side / (scale / 2^24),
// truncated and computed exactly, or 2^32 - 1 when that does not fit and still gives `scale`.
// False for a scale beyond those that focal values give without passing 32 bits. A scale of 0
// gives the focal value 0.
bool zamFocalFromScale(std::uint16_t side, std::uint32_t scale, std::uint32_t& focal);
