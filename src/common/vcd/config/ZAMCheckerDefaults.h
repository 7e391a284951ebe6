// Compile-time construction of the checker's default entries: a whole configuration entry
// (u16 tag, u16 length, payload) built field by field, big-endian, as the tag table lays the
// payloads out. Used by the checker tables; every builder is checked to fill its entry exactly.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

template <std::size_t N>
struct ZamEntryBytes {
  std::array<std::uint8_t, N> bytes{};
  std::size_t used = 0;

  constexpr ZamEntryBytes& u8(std::uint32_t v) {
    bytes[used++] = static_cast<std::uint8_t>(v);
    return *this;
  }
  constexpr ZamEntryBytes& u16(std::uint32_t v) { return u8(v >> 8).u8(v & 0xFF); }
  constexpr ZamEntryBytes& u32(std::uint32_t v) { return u16(v >> 16).u16(v & 0xFFFF); }
  // The six header bytes of a cell mask.
  constexpr ZamEntryBytes& grid(std::uint8_t columns, std::uint8_t rows, std::uint8_t cellWidth,
                                std::uint8_t cellHeight, std::uint8_t offsetX, std::uint8_t offsetY) {
    return u8(columns).u8(rows).u8(cellWidth).u8(cellHeight).u8(offsetX).u8(offsetY);
  }
  // `count` set cell bits, most significant bit first, padded with zero bits to a whole byte.
  constexpr ZamEntryBytes& setCells(std::uint32_t count) {
    for (; count >= 8; count -= 8) u8(0xFF);
    if (count) u8(0xFF00u >> count);
    return *this;
  }
};

// Starts an entry of N bytes in all: the header carries the tag and N - 4.
template <std::size_t N>
constexpr ZamEntryBytes<N> zamEntryBytes(std::uint16_t tag) {
  static_assert(N >= 4 && N - 4 <= 0xFFFF);
  ZamEntryBytes<N> entry;
  entry.u16(tag).u16(static_cast<std::uint32_t>(N - 4));
  return entry;
}
