#pragma once
// Readers of BMP files and of the device-independent bitmaps inside ICO and CUR files. Every
// read is bounded by the bytes given; a malformed or unsupported file is refused (false), never
// read past. Supported: 1, 4, 8, 16, 24 and 32 bits per pixel, uncompressed, RLE8, RLE4 and bit
// fields; core, info, V4 and V5 headers; bottom-up and top-down rows.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/image_objects.h"

namespace platform {

struct DecodedImage {
  Image image;
  int bitsPerPixel = 0;
};

bool readBmpFile(std::span<const std::uint8_t> bytes, DecodedImage& out);

// A DIB as an icon or cursor image holds it: the header's height counts the colour rows and the
// AND-mask rows. `mask` gets one byte per pixel (1: transparent).
bool readIconDib(std::span<const std::uint8_t> bytes, DecodedImage& out, std::vector<std::uint8_t>& mask);

}  // namespace platform
