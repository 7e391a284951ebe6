#pragma once
// Bitmaps, icons and cursors as objects behind checked handles. Pixels are 32-bit values
// 0xAARRGGBB (in memory: blue, green, red, alpha, as a 32-bit DIB holds them), rows top-down.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/geometry.h"
#include "platform/handle_table.h"

namespace platform {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // width * height, top row first

  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
};

struct BitmapObject {
  Image image;
  int bitsPerPixel = 32;     // depth of the source (1, 4, 8, 24 or 32)
  bool dibSection = false;   // LR_CREATEDIBSECTION
};

struct IconObject {
  Image color;                     // alpha 0 where the icon is transparent
  std::vector<std::uint8_t> mask;  // one byte per pixel: 1 where the AND mask keeps the screen
  POINT hotspot{};                 // cursors: the hot spot; icons: the centre
  bool isIcon = true;
  bool shared = false;             // system and LR_SHARED images: DestroyIcon leaves them alone
};

HBITMAP createBitmap(Image image, int bitsPerPixel, bool dibSection);
std::shared_ptr<BitmapObject> findBitmap(HBITMAP bitmap);
bool deleteBitmap(HBITMAP bitmap);

HICON createIcon(Image color, std::vector<std::uint8_t> mask, POINT hotspot, bool isIcon, bool shared);
std::shared_ptr<IconObject> findIcon(HICON icon);

std::size_t liveBitmapCount();
std::size_t liveIconCount();

}  // namespace platform

// FALSE for a dead handle or another kind; shared icons and cursors stay and answer TRUE.
BOOL DestroyIcon(HICON icon);
BOOL DestroyCursor(HCURSOR cursor);
