// Bit lengths of numbers, the one copy that the coders and the coordinate scaler share.
#pragma once

#include <bit>
#include <cstdint>

// Significant bits of v, 0 for 0.
constexpr std::uint32_t bitLength(std::uint32_t v) { return static_cast<std::uint32_t>(std::bit_width(v)); }

// Position of the highest set bit, 0 for v < 2.
constexpr std::uint32_t floorLog2(std::uint32_t v) { return v < 2 ? 0 : bitLength(v) - 1; }

// 1 + the significant bits of |v| (1 for 0): the width that holds v in two's complement.
constexpr std::uint32_t signedBitLength(std::int32_t v) {
  return 1 + bitLength(v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v));
}

// Hexadecimal digits of v, 0 for 0.
constexpr std::uint32_t hexDigitCount(std::uint32_t v) { return (bitLength(v) + 3) / 4; }
