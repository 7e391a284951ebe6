// Builders of big-endian byte sequences for test fixtures: packets, tag fragments, blocks.
#pragma once

#include <cstdint>
#include <vector>

namespace testbytes {

using Bytes = std::vector<std::uint8_t>;

// Appends the low 16 bits of v, high byte first.
// (The bytes are written into room made first: pushed one by one, g++ 12 warns falsely of
// bounds where fixtures inline many of these.)
inline void appendU16(Bytes& out, std::uint32_t v) {
  const std::size_t at = out.size();
  out.resize(at + 2);
  out[at] = static_cast<std::uint8_t>(v >> 8);
  out[at + 1] = static_cast<std::uint8_t>(v);
}

// Appends v, high byte first.
inline void appendU32(Bytes& out, std::uint32_t v) {
  const std::size_t at = out.size();
  out.resize(at + 4);
  for (std::size_t i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// Appends the bytes of more.
inline void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

}  // namespace testbytes
