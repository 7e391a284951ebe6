// Splits a fuzz input into RTP packets: records of a big-endian u16 length and that many bytes
// (the raw packet file format of the sample generator and the dump tool); a record longer than
// the rest of the input takes the rest.
#pragma once

#include <cstddef>
#include <cstdint>

template <typename Handler>
void forEachFuzzPacket(const std::uint8_t* data, std::size_t size, Handler&& handle) {
  std::size_t at = 0;
  while (at + 2 <= size) {
    std::size_t n = static_cast<std::size_t>(data[at] << 8 | data[at + 1]);
    at += 2;
    if (n > size - at) n = size - at;
    handle(data + at, static_cast<std::uint32_t>(n));
    at += n;
  }
}
