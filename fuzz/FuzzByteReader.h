// Reads a fuzz input byte by byte: zero past its end, so that a target can draw as many
// choices as it likes from any input.
#pragma once

#include <cstddef>
#include <cstdint>

struct FuzzByteReader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;

  std::uint8_t next() { return at < size ? data[at++] : 0; }
  bool more() const { return at < size; }
  // Four bytes, big-endian, as a signed number.
  int wide() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | next();
    return static_cast<int>(v);
  }
};
