// Builders of raw configuration blocks for the tests of the configuration codec.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "support/byte_builder.h"

namespace zamtest {

using testbytes::appendU16;
using testbytes::appendU32;
using testbytes::Bytes;

// One whole entry: u16 tag, u16 payload length, payload.
inline Bytes entry(std::uint16_t tag, const Bytes& payload) {
  Bytes out;
  appendU16(out, tag);
  appendU16(out, static_cast<std::uint32_t>(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

// A block: version, the entries, the end entry; padded with zeros to `size` when given.
inline Bytes block(std::uint32_t version, std::initializer_list<Bytes> entries,
                   std::size_t size = 0) {
  Bytes out;
  appendU32(out, version);
  for (const Bytes& e : entries) out.insert(out.end(), e.begin(), e.end());
  appendU32(out, 0);
  if (out.size() < size) out.resize(size, 0);
  return out;
}

// A tag 16 entry (sub-type 0) holding a whole block.
inline Bytes nested(const Bytes& inner) {
  Bytes payload = {0};
  payload.insert(payload.end(), inner.begin(), inner.end());
  return entry(16, payload);
}

// A block of the given version filled with one raw entry up to `size` bytes in all.
inline Bytes blockOfSize(std::uint32_t version, std::size_t size) {
  return block(version, {entry(7, Bytes(size - 12, 0x11))});
}

// The tags of a block's entries in order, walking by the length fields up to the end entry.
inline std::vector<std::uint16_t> tagsOf(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint16_t> tags;
  for (std::size_t at = 4; at + 4 <= size;) {
    const std::uint16_t tag = static_cast<std::uint16_t>(data[at] << 8 | data[at + 1]);
    const std::uint16_t length = static_cast<std::uint16_t>(data[at + 2] << 8 | data[at + 3]);
    if (tag == 0 && length == 0) break;
    tags.push_back(tag);
    at += 4u + length;
  }
  return tags;
}

}  // namespace zamtest
