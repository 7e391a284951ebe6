/*
 * Parses the directory of an icon or cursor file, picks the entry that suits the wanted size best
 * and has its bitmap decoded by readIconDib. readIconDirectory checks each entry's range against
 * the file, and readIconFile relies on that when it cuts out the chosen image.
 */
#include "platform/ico_reader.h"

#include <cstdlib>
#include <cstring>

#include "platform/bmp_format.h"

namespace platform {

namespace {

// Little-endian: the bytes 20 01 (hex) give 0x0120. The caller must have checked that the bytes
// exist.
std::uint16_t u16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

}  // namespace

bool readIconDirectory(std::span<const std::uint8_t> bytes, std::vector<IconDirectoryEntry>& entries, bool& isCursor) {
  if (bytes.size() < ico::kDirectoryHeaderSize || bytes.size() > bmp::kMaxFileBytes) return false;
  const std::uint16_t type = u16(bytes, 2);
  const std::uint16_t count = u16(bytes, 4);
  if (u16(bytes, 0) != 0 || (type != ico::kTypeIcon && type != ico::kTypeCursor) || count == 0) return false;
  // Ensures that the whole entry table lies within the file before the loop reads from it.
  if (count > (bytes.size() - ico::kDirectoryHeaderSize) / ico::kDirectoryEntrySize) return false;
  isCursor = type == ico::kTypeCursor;
  std::vector<IconDirectoryEntry> out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = ico::kDirectoryHeaderSize + i * ico::kDirectoryEntrySize;
    IconDirectoryEntry e;
    // One byte cannot hold 256, so the format stores that size as 0.
    e.width = bytes[at] == 0 ? 256 : bytes[at];
    e.height = bytes[at + 1] == 0 ? 256 : bytes[at + 1];
    // The same two words hold the hot spot in a cursor file, and the planes and bit count in an
    // icon file. A cursor entry's bitsPerPixel therefore stays 0.
    if (isCursor) {
      e.hotspot = POINT{u16(bytes, at + 4), u16(bytes, at + 6)};
    } else {
      e.bitsPerPixel = u16(bytes, at + 6);
    }
    e.size = u32(bytes, at + 8);
    e.offset = u32(bytes, at + 12);
    // Testing the offset first keeps the subtraction from wrapping. In a 1000-byte file, offset
    // 900 allows a size of 100 but not 101. The minimum of 4 lets the signature be compared within
    // the entry.
    if (e.offset > bytes.size() || e.size > bytes.size() - e.offset || e.size < 4) return false;
    e.png = e.size >= 4 && std::memcmp(bytes.data() + e.offset, ico::kPngMagic, 4) == 0;
    out.push_back(e);
  }
  // Assigned only after every entry has passed, so a refused file leaves the caller's list as it
  // was.
  entries = std::move(out);
  return true;
}

bool readIconFile(std::span<const std::uint8_t> bytes, int cx, int cy, IconImage& out) {
  std::vector<IconDirectoryEntry> entries;
  bool isCursor = false;
  if (!readIconDirectory(bytes, entries, isCursor)) return false;
  const IconDirectoryEntry* best = nullptr;
  long bestDistance = 0;
  for (const IconDirectoryEntry& e : entries) {
    if (e.png) continue;
    const long distance = (cx == 0 && cy == 0) ? 0 : std::labs(e.width - cx) + std::labs(e.height - cy);
    // For a wanted 32 x 32, entries of 16 x 16 and 48 x 48 both have distance 32 and the deeper
    // one wins; on a full tie the earlier entry stays.
    if (best == nullptr || distance < bestDistance || (distance == bestDistance && e.bitsPerPixel > best->bitsPerPixel)) {
      best = &e;
      bestDistance = distance;
    }
    // Reached only for an entry not in PNG form, so size 0, 0 takes the first one that can be
    // decoded here.
    if (cx == 0 && cy == 0) break;
  }
  if (best == nullptr) return false;
  DecodedImage decoded;
  std::vector<std::uint8_t> mask;
  // Decoding into locals leaves `out` untouched when the bitmap is refused.
  if (!readIconDib(bytes.subspan(best->offset, best->size), decoded, mask)) return false;
  out.color = std::move(decoded.image);
  out.mask = std::move(mask);
  out.bitsPerPixel = decoded.bitsPerPixel;
  out.isCursor = isCursor;
  out.hotspot = isCursor ? best->hotspot : POINT{out.color.width / 2, out.color.height / 2};
  return true;
}

}  // namespace platform
