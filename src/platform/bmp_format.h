#pragma once
// Constants of the BMP and ICO/CUR file formats.

#include <cstddef>
#include <cstdint>

namespace platform::bmp {

constexpr std::uint16_t kFileMagic = 0x4D42;  // "BM"
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kV2HeaderSize = 52;   // with red, green and blue masks
constexpr std::uint32_t kV3HeaderSize = 56;   // with the alpha mask
constexpr std::uint32_t kV4HeaderSize = 108;
constexpr std::uint32_t kV5HeaderSize = 124;

constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;

// Limits of what the readers accept.
constexpr std::int64_t kMaxDimension = 16384;
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 24;
constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

}  // namespace platform::bmp

namespace platform::ico {

constexpr std::uint16_t kTypeIcon = 1;
constexpr std::uint16_t kTypeCursor = 2;
constexpr std::size_t kDirectoryHeaderSize = 6;
constexpr std::size_t kDirectoryEntrySize = 16;
constexpr std::uint8_t kPngMagic[4] = {0x89, 'P', 'N', 'G'};

}  // namespace platform::ico
