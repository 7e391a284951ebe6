#pragma once
// Exact integer pixel work of the drawing layer on 32-bit images: solid fills, ternary raster
// operations, stretching, colour-keyed copies and the conversions between colour and
// monochrome pixels. Pixels written by GDI are 0x00RRGGBB: the top byte is always 0, as GDI
// leaves it on 32-bit bitmaps.

#include <cstdint>

#include "platform/color.h"
#include "platform/image_objects.h"
#include "platform/region.h"

namespace platform::raster {

constexpr std::uint32_t kColorBits = 0x00FFFFFFu;
constexpr std::uint32_t kWhite = 0x00FFFFFFu;
constexpr std::uint32_t kBlack = 0;
// A pixel of a window's surface that no drawing has touched yet: white to whoever reads it, but
// left out when the window is composed over its parent (so a window that does not paint part
// of itself shows what lies below, as on the screen). Every GDI write clears the top byte.
constexpr std::uint32_t kUnpainted = 0x01FFFFFFu;

// COLORREF 0x00BBGGRR to pixel 0x00RRGGBB and back.
constexpr std::uint32_t pixelOf(COLORREF c) {
  return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
constexpr COLORREF colorOf(std::uint32_t p) {
  return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}
// The monochrome value of a colour: white when its luminance is at least half, else black.
std::uint32_t monochromeOf(std::uint32_t pixel);
// The nearer of black and white to the pixel's colour (the smaller sum of squared channel
// differences), as a colour maps into a two-colour table.
std::uint32_t nearestMonochrome(std::uint32_t pixel);

// The parts of `area` (image coordinates) that lie inside the image and the clip (image
// coordinates; null: no clip), one rectangle at a time.
template <typename F>
void forEachClipped(const Image& image, const RECT& area, const Region* clip, F f) {
  const RECT inImage = intersection(area, RECT{0, 0, image.width, image.height});
  if (isEmpty(inImage)) return;
  if (clip == nullptr) {
    f(inImage);
    return;
  }
  for (const RECT& r : clip->rects()) {
    const RECT part = intersection(inImage, r);
    if (!isEmpty(part)) f(part);
  }
}

void fillRect(Image& image, const RECT& area, const Region* clip, std::uint32_t pixel);
// Clears the top byte of every pixel of the area (inside the clip) but the unpainted ones.
void clearTopBytes(Image& image, const RECT& area, const Region* clip);
// Adds the area to what the image has left to clear (Image::alphaPending).
void deferTopBytes(Image& image, const RECT& area);
// Clears what is left to clear; the image is then as GDI alone would have left it.
void settleAlpha(Image& image);
// Whether some pixel has a top byte other than 0 and that of an unpainted pixel.
bool carriesTopBytes(const Image& image);
// XOR of the colour bits with `mask` (DSTINVERT with kWhite).
void invertRect(Image& image, const RECT& area, const Region* clip, std::uint32_t mask);

// Result of a ternary raster operation (the high word of a ROP code) on 32-bit values.
std::uint32_t applyRop3(std::uint8_t rop, std::uint32_t pattern, std::uint32_t source, std::uint32_t destination);

// How source pixels become destination pixels in a blit.
struct SourceConversion {
  bool sourceMonochrome = false;
  bool destinationMonochrome = false;
  bool destinationNearest = false;          // colour to mono: the nearer of black and white
  std::uint32_t sourceBackground = kWhite;  // colour to mono otherwise: this colour becomes white
  std::uint32_t textPixel = kBlack;         // mono to colour: black becomes the text colour
  std::uint32_t backgroundPixel = kWhite;   // mono to colour: white becomes the background colour
};

struct BlitRequest {
  RECT destination{};       // image coordinates of the destination
  const Image* source = nullptr;  // null for pattern-only operations
  // Source rectangle; its size differs from the destination's for a stretch, a negative
  // width or height mirrors.
  LONG sourceX = 0;
  LONG sourceY = 0;
  LONG sourceWidth = 0;
  LONG sourceHeight = 0;
  std::uint32_t pattern = 0;
  DWORD rop = 0;
  SourceConversion conversion;
};

// Any ternary raster operation, with nearest-pixel stretching; source pixels outside the
// source image are left out (the destination keeps them).
void blit(Image& destination, const Region* clip, const BlitRequest& request);

// Copies the source, leaving the destination alone where the source's colour bits equal `key`.
void transparentBlit(Image& destination, const Region* clip, const BlitRequest& request, std::uint32_t key);

}  // namespace platform::raster
