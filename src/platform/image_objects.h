#pragma once
// Bitmaps, icons and cursors as objects behind checked handles. Pixels are 32-bit values
// 0xAARRGGBB (in memory: blue, green, red, alpha, as a 32-bit DIB holds them), rows top-down.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/geometry.h"
#include "platform/handle_table.h"

namespace platform {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // width * height, top row first
  // Where cairo has drawn since the top bytes were last cleared (image coordinates, empty when
  // nowhere): cairo writes the top byte that GDI leaves 0, and raster::settleAlpha clears it
  // once, before anything outside the drawing reads the pixels, instead of after every call.
  RECT alphaPending{};
  // Pixels that the program reads in place (DIB sections) or that came with top bytes of their
  // own: drawing clears the top byte at once, over exactly the pixels it drew.
  bool alphaAtOnce = false;

  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
};

// The memory of a DIB section whose rows are not the image's own: bottom-up rows (a positive
// height) or packed 1-bit rows (bit 7 leftmost, rows padded to 32 bits). The caller reads and
// writes it directly; the drawing layer works on the image, which takes the memory's pixels when
// the first user looks the bitmap up and gives them back when the last one is done with it.
struct DibMemory {
  std::vector<std::uint32_t> words;  // the rows, 32-bit aligned
  std::size_t stride = 0;            // bytes per row
  int bitCount = 32;                 // 1 or 32
  bool bottomUp = false;
  bool whiteIsOne = true;  // 1-bit: the colour-table entry of bit 1 is the lighter one
  std::mutex mutex;
  int users = 0;
};

struct BitmapObject {
  Image image;
  int bitsPerPixel = 32;     // depth of the source (1, 4, 8, 24 or 32)
  bool dibSection = false;   // LR_CREATEDIBSECTION or CreateDIBSection
  std::unique_ptr<DibMemory> memory;  // null: a DIB section's memory is the image's pixels
};

struct IconObject {
  Image color;                     // alpha 0 where the icon is transparent
  std::vector<std::uint8_t> mask;  // one byte per pixel: 1 where the AND mask keeps the screen
  POINT hotspot{};                 // cursors: the hot spot; icons: the centre
  bool isIcon = true;
  bool shared = false;             // system and LR_SHARED images: DestroyIcon leaves them alone
};

// `blank`: the pixels are all 0, so that none carries a top byte and none is looked at.
HBITMAP createBitmap(Image image, int bitsPerPixel, bool dibSection, bool blank = false);
// A DIB section with its own memory layout (see DibMemory) unless it is 32-bit top-down; the
// size must have been checked.
HBITMAP createDibSection(int width, int height, int bitCount, bool bottomUp, bool whiteIsOne);
// The memory a DIB section's caller works in (the image's pixels or its own rows); null for
// another bitmap.
void* dibSectionBits(const BitmapObject& bitmap);
// Looks the bitmap up. For a DIB section with its own memory, the image holds the memory's
// pixels while the result (or a copy of it) is alive, and the memory gets the image's pixels
// back when the last one goes. The pixels are settled (raster::settleAlpha) for the reader.
std::shared_ptr<BitmapObject> findBitmap(HBITMAP bitmap);
// The same for the drawing calls themselves, which leave the top bytes to be settled later.
std::shared_ptr<BitmapObject> findBitmapToDraw(HBITMAP bitmap);
bool deleteBitmap(HBITMAP bitmap);

HICON createIcon(Image color, std::vector<std::uint8_t> mask, POINT hotspot, bool isIcon, bool shared);
std::shared_ptr<IconObject> findIcon(HICON icon);

std::size_t liveBitmapCount();
std::size_t liveIconCount();

}  // namespace platform

// FALSE for a dead handle or another kind; shared icons and cursors stay and answer TRUE.
BOOL DestroyIcon(HICON icon);
BOOL DestroyCursor(HCURSOR cursor);
