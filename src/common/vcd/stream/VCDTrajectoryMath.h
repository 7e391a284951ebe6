// Small integer helpers of the trajectory coders: rounded scaling and sign extension (the bit
// lengths they use are in common/util/BitLength.h).
#pragma once

#include <cstdint>

#include "common/util/BitLength.h"

// (v * num + den / 2) / den, truncating toward zero.
std::int32_t scaleRounded(std::int32_t v, std::uint32_t num, std::uint32_t den);
// (v * num + den - 1) / den, truncating toward zero.
std::int32_t scaleUp(std::int32_t v, std::uint32_t num, std::uint32_t den);
// floor(a * b / c + 0.5) in double precision, the three taken as unsigned 32-bit numbers.
std::uint32_t mulDivRounded(std::uint32_t a, std::uint32_t b, std::uint32_t c);
// For n < 16 with bit n - 1 set: v with bits n to 15 set; otherwise v unchanged.
std::uint16_t signExtend(std::uint16_t v, std::uint32_t n);
// The smallest integral value not less than x.
float ceilFloat(float x);
// A 16-bit value in hundredths as a float.
float hundredthsToFloat(std::uint16_t v);
// A 16-bit angle in units of 2 pi / 65536 as radians.
float angle16ToRadians(std::uint16_t v);
