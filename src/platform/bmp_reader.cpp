/*
 * Decodes BMP files and the bitmaps inside icons into 32-bit pixels, alpha in the top byte, then
 * red, green and blue, with the top row first. Both entry points read and check the header and
 * then call decode, which settles the colour masks, reads the palette and runs decodeRows or
 * decodeRle. The order matters: validHeader bounds the dimensions before any pixels are allocated,
 * and masks and palette must be passed to find where an icon's pixels begin. The byte cursor does
 * not check its reads, so callers test the range first. On failure the caller's outputs stay
 * unchanged.
 */
#include "platform/bmp_reader.h"

#include <array>
#include <optional>

#include "platform/bmp_format.h"

namespace platform {

namespace {

// A bounded little-endian cursor over bytes.
class Bytes {
 public:
  explicit Bytes(std::span<const std::uint8_t> data) : m_data(data) {}
  bool has(std::size_t offset, std::size_t count) const {
    // Subtracting after the first test, instead of adding offset and count, keeps a huge count
    // from wrapping around and passing.
    return offset <= m_data.size() && count <= m_data.size() - offset;
  }
  std::uint16_t u16(std::size_t at) const { return static_cast<std::uint16_t>(m_data[at] | (m_data[at + 1] << 8)); }
  std::uint32_t u32(std::size_t at) const {
    return static_cast<std::uint32_t>(m_data[at]) | (static_cast<std::uint32_t>(m_data[at + 1]) << 8) |
           (static_cast<std::uint32_t>(m_data[at + 2]) << 16) | (static_cast<std::uint32_t>(m_data[at + 3]) << 24);
  }
  std::int32_t i32(std::size_t at) const { return static_cast<std::int32_t>(u32(at)); }
  std::uint8_t u8(std::size_t at) const { return m_data[at]; }
  std::size_t size() const { return m_data.size(); }
  std::span<const std::uint8_t> from(std::size_t offset) const { return m_data.subspan(offset); }

 private:
  std::span<const std::uint8_t> m_data;
};

// Filled by readHeader, then completed by settleMasks, which may replace the masks. The dimensions
// are 64-bit so that products such as width * height can be checked without overflow.
struct Header {
  std::uint32_t size = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;  // rows of the image (positive)
  bool topDown = false;
  int bitsPerPixel = 0;
  std::uint32_t compression = bmp::kRgb;
  std::uint32_t colorsUsed = 0;
  std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha
  bool hasAlphaMask = false;
  std::size_t paletteEntrySize = 4;
};

// One colour's bits within a pixel value: 0x03E0 gives shift 5 and maximum 31. A zero mask means
// that the channel is absent.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t maximum = 0;
};

Channel channelOf(std::uint32_t mask) {
  Channel c;
  c.mask = mask;
  // Without this return the loop below would never find a set bit to stop at.
  if (mask == 0) return c;
  while (((mask >> c.shift) & 1u) == 0) ++c.shift;
  c.maximum = mask >> c.shift;
  return c;
}

std::uint32_t scaled(const Channel& c, std::uint32_t value) {
  if (c.mask == 0) return 0;
  const std::uint32_t v = (value & c.mask) >> c.shift;
  // Adding half the maximum rounds to the nearest value: 16 of 31 gives (4080 + 15) / 31 = 132.
  // The 64-bit product leaves room for masks up to 32 bits wide.
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(v) * 255 + c.maximum / 2) / c.maximum);
}

bool contiguous(std::uint32_t mask) {
  if (mask == 0) return true;
  while ((mask & 1u) == 0) mask >>= 1;
  // With the low zeros gone, a single run of ones shares no bit with its successor: 0x1F & 0x20 is
  // 0, while 0x5 & 0x6 is 4 and is refused. scaled relies on this, as it takes the shifted mask as
  // the channel's largest value.
  return (mask & (mask + 1)) == 0;
}

// Reads the info header at `at`; `remaining` are the bytes from there to the end.
bool readHeader(const Bytes& b, std::size_t at, Header& h) {
  if (!b.has(at, 4)) return false;
  h.size = b.u32(at);
  // The 12-byte header has unsigned 16-bit dimensions and 3-byte palette entries, and no
  // compression field, so the defaults of Header stand for the rest.
  if (h.size == bmp::kCoreHeaderSize) {
    if (!b.has(at, h.size)) return false;
    h.width = b.u16(at + 4);
    h.height = b.u16(at + 6);
    if (b.u16(at + 8) != 1) return false;
    h.bitsPerPixel = b.u16(at + 10);
    h.paletteEntrySize = 3;
    return true;
  }
  if (h.size != bmp::kInfoHeaderSize && h.size != bmp::kV2HeaderSize && h.size != bmp::kV3HeaderSize &&
      h.size != bmp::kV4HeaderSize && h.size != bmp::kV5HeaderSize) {
    return false;
  }
  if (!b.has(at, h.size)) return false;
  h.width = b.i32(at + 4);
  // Widened before it is negated, because the lowest 32-bit value has no positive counterpart in
  // 32 bits.
  const std::int64_t height = b.i32(at + 8);
  if (b.u16(at + 12) != 1) return false;
  h.bitsPerPixel = b.u16(at + 14);
  h.compression = b.u32(at + 16);
  h.colorsUsed = b.u32(at + 32);
  h.topDown = height < 0;
  h.height = height < 0 ? -height : height;
  // From this size on the masks lie inside the header, so settleMasks does not look for them
  // behind it.
  if (h.size >= bmp::kV2HeaderSize) {
    h.masks = {b.u32(at + 40), b.u32(at + 44), b.u32(at + 48), 0};
  }
  if (h.size >= bmp::kV3HeaderSize) {
    h.masks[3] = b.u32(at + 52);
    h.hasAlphaMask = true;
  }
  return true;
}

bool validHeader(const Header& h) {
  // The single limits are tested first, so the product is at most 16384 * 16384 and cannot
  // overflow.
  if (h.width <= 0 || h.height <= 0 || h.width > bmp::kMaxDimension || h.height > bmp::kMaxDimension ||
      h.width * h.height > bmp::kMaxPixels) {
    return false;
  }
  switch (h.bitsPerPixel) {
    case 1:
    case 24:
      if (h.compression != bmp::kRgb) return false;
      break;
    case 4:
      if (h.compression != bmp::kRgb && h.compression != bmp::kRle4) return false;
      break;
    case 8:
      if (h.compression != bmp::kRgb && h.compression != bmp::kRle8) return false;
      break;
    case 16:
    case 32:
      if (h.compression != bmp::kRgb && h.compression != bmp::kBitFields && h.compression != bmp::kAlphaBitFields) {
        return false;
      }
      break;
    default:
      return false;
  }
  if (h.topDown && (h.compression == bmp::kRle4 || h.compression == bmp::kRle8)) return false;
  // A palette may be shorter than the depth allows but not longer: at most 16 entries for 4 bits.
  // This also bounds what readPalette allocates.
  if (h.bitsPerPixel <= 8 && h.colorsUsed > (1u << h.bitsPerPixel)) return false;
  return true;
}

std::size_t rowStride(const Header& h) {
  // Rows are padded to whole 4-byte units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 is 4
  // units, so 16 bytes.
  return static_cast<std::size_t>((h.width * h.bitsPerPixel + 31) / 32 * 4);
}

// Masks given after a 40-byte header (bit fields) and defaults for the plain formats.
bool settleMasks(const Bytes& b, std::size_t& at, Header& h) {
  if (h.compression == bmp::kBitFields || h.compression == bmp::kAlphaBitFields) {
    if (h.size == bmp::kInfoHeaderSize) {
      const std::size_t count = h.compression == bmp::kAlphaBitFields ? 4 : 3;
      if (!b.has(at, count * 4)) return false;
      for (std::size_t i = 0; i < count; ++i) h.masks[i] = b.u32(at + 4 * i);
      h.hasAlphaMask = count == 4;
      // Moves the caller's position past the masks, to where the palette or an icon's pixels
      // follow.
      at += count * 4;
    }
    for (std::uint32_t m : h.masks) {
      if (!contiguous(m)) return false;
    }
    return h.masks[0] != 0 || h.masks[1] != 0 || h.masks[2] != 0;
  }
  if (h.bitsPerPixel == 16) {
    h.masks = {0x7C00, 0x03E0, 0x001F, 0};
    h.hasAlphaMask = false;
  } else if (h.bitsPerPixel == 32) {
    // The top byte is taken as alpha for now; decodeRows turns the image opaque if that byte is
    // zero in every pixel.
    h.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    h.hasAlphaMask = true;
  }
  return true;
}

bool readPalette(const Bytes& b, std::size_t at, const Header& h, std::vector<std::uint32_t>& palette) {
  if (h.bitsPerPixel > 8) return true;
  // A count of zero stands for the full palette, such as 256 entries for 8 bits.
  const std::size_t count = h.colorsUsed != 0 ? h.colorsUsed : (std::size_t{1} << h.bitsPerPixel);
  if (!b.has(at, count * h.paletteEntrySize)) return false;
  palette.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t p = at + i * h.paletteEntrySize;
    palette[i] = 0xFF000000u | (static_cast<std::uint32_t>(b.u8(p + 2)) << 16) |
                 (static_cast<std::uint32_t>(b.u8(p + 1)) << 8) | b.u8(p);
  }
  return true;
}

std::uint32_t fromPalette(const std::vector<std::uint32_t>& palette, std::size_t index) {
  return index < palette.size() ? palette[index] : 0xFF000000u;  // outside the palette: black
}

// Uncompressed rows; `bits` holds at least height * stride bytes.
void decodeRows(std::span<const std::uint8_t> bits, const Header& h, const std::vector<std::uint32_t>& palette,
                Image& image) {
  const std::size_t stride = rowStride(h);
  const Channel channels[4] = {channelOf(h.masks[0]), channelOf(h.masks[1]), channelOf(h.masks[2]),
                               channelOf(h.hasAlphaMask ? h.masks[3] : 0)};
  bool anyAlpha = false;
  for (std::int64_t row = 0; row < h.height; ++row) {
    const std::uint8_t* src = bits.data() + static_cast<std::size_t>(row) * stride;
    // Rows are stored bottom-up unless the height was negative, so file row 0 normally lands in
    // the last image row.
    const std::int64_t y = h.topDown ? row : h.height - 1 - row;
    std::uint32_t* dst = image.pixels.data() + static_cast<std::size_t>(y * h.width);
    for (std::int64_t x = 0; x < h.width; ++x) {
      const auto ux = static_cast<std::size_t>(x);
      std::uint32_t pixel = 0;
      switch (h.bitsPerPixel) {
        // The leftmost pixel sits in the highest bit: pixel 10 is bit 5 of byte 1.
        case 1: pixel = fromPalette(palette, (src[ux / 8] >> (7 - ux % 8)) & 1u); break;
        case 4: pixel = fromPalette(palette, (src[ux / 2] >> (ux % 2 == 0 ? 4 : 0)) & 0xFu); break;
        case 8: pixel = fromPalette(palette, src[ux]); break;
        case 24:
          pixel = 0xFF000000u | (static_cast<std::uint32_t>(src[ux * 3 + 2]) << 16) |
                  (static_cast<std::uint32_t>(src[ux * 3 + 1]) << 8) | src[ux * 3];
          break;
        // validHeader lets just 16 and 32 bits get here; both go through the channel masks.
        default: {
          const std::uint32_t v = h.bitsPerPixel == 16
                                      ? static_cast<std::uint32_t>(src[ux * 2] | (src[ux * 2 + 1] << 8))
                                      : static_cast<std::uint32_t>(src[ux * 4]) | (static_cast<std::uint32_t>(src[ux * 4 + 1]) << 8) |
                                            (static_cast<std::uint32_t>(src[ux * 4 + 2]) << 16) |
                                            (static_cast<std::uint32_t>(src[ux * 4 + 3]) << 24);
          // Without an alpha mask the pixel is opaque.
          const std::uint32_t alpha = channels[3].mask != 0 ? scaled(channels[3], v) : 255;
          anyAlpha = anyAlpha || alpha != 0;
          pixel = (alpha << 24) | (scaled(channels[0], v) << 16) | (scaled(channels[1], v) << 8) | scaled(channels[2], v);
        }
      }
      dst[ux] = pixel;
    }
  }
  // A 32-bit file whose alpha bytes are all zero keeps them unused: it is opaque.
  if (h.bitsPerPixel > 8 && channels[3].mask != 0 && !anyAlpha) {
    for (std::uint32_t& p : image.pixels) p |= 0xFF000000u;
  }
}

// RLE4 and RLE8: runs and escapes, bottom-up; pixels outside the image are dropped, pixels no
// run reaches keep palette entry 0. A run that would read past the data is refused.
bool decodeRle(std::span<const std::uint8_t> data, const Header& h, const std::vector<std::uint32_t>& palette,
               Image& image) {
  const bool four = h.compression == bmp::kRle4;
  std::fill(image.pixels.begin(), image.pixels.end(), fromPalette(palette, 0));
  std::int64_t x = 0;
  std::int64_t row = 0;  // from the bottom
  // Advances x even when the pixel is dropped, so a run that is too long stays beyond the right
  // edge until an end of line or the end of the picture.
  auto put = [&](std::size_t index) {
    if (x < h.width && row < h.height) {
      image.pixels[static_cast<std::size_t>((h.height - 1 - row) * h.width + x)] = fromPalette(palette, index);
    }
    ++x;
  };
  std::size_t i = 0;
  while (i + 1 < data.size()) {
    const std::uint8_t count = data[i];
    const std::uint8_t value = data[i + 1];
    i += 2;
    if (count > 0) {
      // In RLE4 the byte holds two palette indexes that alternate, high half first: count 3 with
      // value 0x12 gives 1, 2, 1.
      for (int k = 0; k < count; ++k) put(four ? ((k % 2 == 0) ? value >> 4 : value & 0xFu) : value);
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++row;
    } else if (value == 1) {  // end of bitmap
      return true;
    } else if (value == 2) {  // delta
      if (i + 2 > data.size()) return false;
      // The delta moves right and up from the current position; the skipped pixels keep the fill
      // colour.
      x += data[i];
      row += data[i + 1];
      i += 2;
    } else {  // absolute run of `value` pixels, padded to a 16-bit boundary
      const std::size_t bytes = four ? (value + 1u) / 2 : value;
      if (bytes > data.size() - i) return false;
      for (int k = 0; k < value; ++k) {
        const std::uint8_t b = data[i + static_cast<std::size_t>(four ? k / 2 : k)];
        put(four ? ((k % 2 == 0) ? b >> 4 : b & 0xFu) : b);
      }
      // Five RLE4 pixels take 3 bytes and are padded to 4. The step may pass the end of the data
      // when the padding is absent, and the loop condition then stops the reading.
      i += (bytes + 1) / 2 * 2;
    }
    // Rows only go up, so nothing that follows could reach the image any more.
    if (row >= h.height) return true;
  }
  return true;  // a missing end-of-bitmap mark ends the picture where the data ends
}

// Expects a header that validHeader accepted. A given bitsAt places the pixels; without it they
// follow the palette directly, as in icons.
bool decode(const Bytes& b, std::size_t headerAt, std::optional<std::size_t> bitsAt, Header& h, bool icon,
            DecodedImage& out, std::vector<std::uint8_t>* mask) {
  std::size_t at = headerAt + h.size;
  if (!settleMasks(b, at, h)) return false;
  std::vector<std::uint32_t> palette;
  if (!readPalette(b, at, h, palette)) return false;
  if (h.bitsPerPixel <= 8) {
    at += palette.size() * h.paletteEntrySize;
  }
  const std::size_t start = bitsAt.value_or(at);
  if (start > b.size()) return false;
  const std::span<const std::uint8_t> bits = b.from(start);
  Image image;
  image.width = static_cast<int>(h.width);
  image.height = static_cast<int>(h.height);
  image.pixels.assign(static_cast<std::size_t>(h.width * h.height), 0);
  const std::size_t stride = rowStride(h);
  if (h.compression == bmp::kRle4 || h.compression == bmp::kRle8) {
    if (!decodeRle(bits, h, palette, image)) return false;
  } else {
    // decodeRows reads without checks, so all rows must be present here.
    if (stride * static_cast<std::size_t>(h.height) > bits.size()) return false;
    decodeRows(bits, h, palette, image);
  }
  if (icon && mask != nullptr) {
    // The mask has one bit per pixel with the same 4-byte row padding: a width of 48 takes 8
    // bytes.
    const std::size_t maskStride = static_cast<std::size_t>((h.width + 31) / 32 * 4);
    const std::size_t maskAt = stride * static_cast<std::size_t>(h.height);
    mask->assign(image.pixels.size(), 0);
    // The first comparison must come first, as the subtraction would wrap around if the colour
    // rows ended past the data.
    const bool hasMask = maskAt <= bits.size() && maskStride * static_cast<std::size_t>(h.height) <= bits.size() - maskAt;
    // A 32-bit icon can do without a mask because it may carry its own alpha; for other depths the
    // mask is required.
    if (!hasMask && h.bitsPerPixel != 32) return false;
    bool alphaUsed = false;
    if (h.bitsPerPixel == 32) {
      // Any pixel that is not fully opaque means that the alpha is in use. An image whose alpha
      // was zero throughout has already been made opaque, so it counts as unused and the mask
      // decides.
      for (std::uint32_t p : image.pixels) alphaUsed = alphaUsed || (p >> 24) != 0xFF;
    }
    for (std::int64_t row = 0; row < h.height && hasMask; ++row) {
      const std::uint8_t* src = bits.data() + maskAt + static_cast<std::size_t>(row) * maskStride;
      const std::int64_t y = h.height - 1 - row;
      for (std::int64_t x = 0; x < h.width; ++x) {
        const auto ux = static_cast<std::size_t>(x);
        const std::size_t p = static_cast<std::size_t>(y * h.width + x);
        (*mask)[p] = (src[ux / 8] >> (7 - ux % 8)) & 1u;
        // Clears the alpha but keeps the colour under a masked pixel, which a caller may still
        // need when it combines both.
        if (!alphaUsed && (*mask)[p]) image.pixels[p] &= 0x00FFFFFFu;
      }
    }
    if (alphaUsed) {
      // With real alpha the pixels stay as they are, and the mask is extended to cover each fully
      // transparent one.
      for (std::size_t p = 0; p < image.pixels.size(); ++p) (*mask)[p] = (image.pixels[p] >> 24) == 0 ? 1 : (*mask)[p];
    }
  }
  out.image = std::move(image);
  out.bitsPerPixel = h.bitsPerPixel;
  return true;
}

}  // namespace

bool readBmpFile(std::span<const std::uint8_t> bytes, DecodedImage& out) {
  const Bytes b(bytes);
  if (bytes.size() > bmp::kMaxFileBytes || !b.has(0, bmp::kFileHeaderSize) || b.u16(0) != bmp::kFileMagic) return false;
  const std::uint32_t bitsOffset = b.u32(10);
  Header h;
  if (!readHeader(b, bmp::kFileHeaderSize, h) || !validHeader(h)) return false;
  // The pixels must not start inside the headers or past the end of the file. The offset counts
  // from the start of the file, which is also where the cursor starts.
  if (bitsOffset < bmp::kFileHeaderSize + h.size || bitsOffset > bytes.size()) return false;
  DecodedImage decoded;
  if (!decode(b, bmp::kFileHeaderSize, bitsOffset, h, false, decoded, nullptr)) return false;
  out = std::move(decoded);
  return true;
}

bool readIconDib(std::span<const std::uint8_t> bytes, DecodedImage& out, std::vector<std::uint8_t>& mask) {
  const Bytes b(bytes);
  Header h;
  if (!readHeader(b, 0, h) || h.size == bmp::kCoreHeaderSize || h.topDown) return false;
  if (h.height % 2 != 0) return false;
  // Halved before validHeader, so the limits apply to the visible picture: a stored height of 64
  // means 32 rows.
  h.height /= 2;  // colour rows, then as many mask rows
  if (!validHeader(h) || h.compression == bmp::kRle4 || h.compression == bmp::kRle8) return false;
  DecodedImage decoded;
  std::vector<std::uint8_t> decodedMask;
  if (!decode(b, 0, std::nullopt, h, true, decoded, &decodedMask)) return false;
  out = std::move(decoded);
  mask = std::move(decodedMask);
  return true;
}

}  // namespace platform
