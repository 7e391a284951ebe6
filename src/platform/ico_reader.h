#pragma once
// Reader of ICO and CUR files: the directory and the image nearest to a wanted size. Bounded and
// refusing: a directory or image that does not fit the file, an image in PNG form (not read
// here) or a malformed bitmap gives false.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/bmp_reader.h"

namespace platform {

struct IconImage {
  Image color;
  std::vector<std::uint8_t> mask;  // 1: transparent
  POINT hotspot{};
  int bitsPerPixel = 0;
  bool isCursor = false;
};

struct IconDirectoryEntry {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  POINT hotspot{};  // cursors
  std::uint32_t offset = 0;
  std::uint32_t size = 0;
  bool png = false;
};

// The directory of an ICO (type 1) or CUR (type 2) file; false when malformed.
bool readIconDirectory(std::span<const std::uint8_t> bytes, std::vector<IconDirectoryEntry>& entries, bool& isCursor);

// Reads the image nearest to cx x cy (0, 0: the first image): nearest in width plus height, then
// the most bits per pixel. Icons get the centre as hot spot.
bool readIconFile(std::span<const std::uint8_t> bytes, int cx, int cy, IconImage& out);

}  // namespace platform
