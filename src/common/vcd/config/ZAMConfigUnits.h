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
