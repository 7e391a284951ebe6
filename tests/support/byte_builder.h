// Builders of big-endian byte sequences for test fixtures: packets, tag fragments, blocks.
#pragma once

#include <cstdint>
#include <vector>

namespace testbytes {

using Bytes = std::vector<std::uint8_t>;

// Appends the low 16 bits of v, high byte first.
inline void appendU16(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

// Appends v, high byte first.
inline void appendU32(Bytes& out, std::uint32_t v) {
  appendU16(out, v >> 16);
  appendU16(out, v & 0xFFFF);
}

// Appends the bytes of more.
inline void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

}  // namespace testbytes
