// Big-endian 16- and 32-bit fields read and written in place at a byte pointer, for edits inside
// a block where a C_VCDBitStreamReader/C_VCDBitStreamWriter cursor doesn't fit. Nothing here
// checks bounds: the caller guarantees that the 2 or 4 bytes exist.
#pragma once

#include <cstdint>

// The 16-bit value of p[0] (high byte) and p[1].
constexpr std::uint16_t vcdLoadU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

// The 32-bit value of p[0] (high byte) to p[3].
constexpr std::uint32_t vcdLoadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// Stores the low 16 bits of v at p[0] (high byte) and p[1].
constexpr void vcdStoreU16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 8);
  p[1] = static_cast<std::uint8_t>(v);
}

// Stores v at p[0] (high byte) to p[3].
constexpr void vcdStoreU32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}
