// Builders of big-endian byte sequences for test fixtures: packets, tag fragments, blocks.
#pragma once

#include <cstdint>
#include <vector>

namespace testbytes {

using Bytes = std::vector<std::uint8_t>;

// Appends the low 16 bits of v, high byte first.
// (Whole fields are inserted at once: byte by byte, g++ 12 warns falsely of bounds in the
// fixtures that inline many of them.)
inline void appendU16(Bytes& out, std::uint32_t v) {
  const std::uint8_t field[2] = {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
  out.insert(out.end(), field, field + 2);
}

// Appends v, high byte first.
inline void appendU32(Bytes& out, std::uint32_t v) {
  const std::uint8_t field[4] = {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                                 static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
  out.insert(out.end(), field, field + 4);
}

// Appends the bytes of more.
inline void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

}  // namespace testbytes
