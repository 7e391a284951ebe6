/*
 * Keeps bitmaps and icons in handle tables and converts between the 32-bit image that drawing uses
 * and the memory layout a DIB section shows to its owner. Where the two layouts differ, a bitmap
 * carries both: findBitmapToDraw loads the image from memory for the first user and writes it back
 * when the last user lets go. Callers must therefore hold the returned pointer for as long as they
 * work on the image, and release it before reading the result through dibSectionBits.
 */
#include "platform/image_objects.h"

#include <cstring>

#include "platform/gdi/raster.h"

namespace platform {

namespace {

HandleTable<BitmapObject>& bitmapTable() {
  static HandleTable<BitmapObject> table(HandleKind::Bitmap);
  return table;
}

HandleTable<IconObject>& iconTable() {
  static HandleTable<IconObject> table(HandleKind::Icon);
  return table;
}

// The memory row that holds image row y.
unsigned char* memoryRow(DibMemory& m, int height, int y) {
  // Bottom-up memory starts with the lowest image row: with height 10, image row 0 is memory row
  // 9.
  const int row = m.bottomUp ? height - 1 - y : y;
  return reinterpret_cast<unsigned char*>(m.words.data()) + static_cast<std::size_t>(row) * m.stride;
}

void memoryToImage(DibMemory& m, Image& image) {
  for (int y = 0; y < image.height; ++y) {
    const unsigned char* row = memoryRow(m, image.height, y);
    std::uint32_t* out = image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width);
    // Both sides use 4 bytes a pixel, so the row is copied whole. Any other bit count is read
    // below as one bit a pixel.
    if (m.bitCount == 32) {
      std::memcpy(out, row, static_cast<std::size_t>(image.width) * 4);
      continue;
    }
    for (int x = 0; x < image.width; ++x) {
      // The leftmost pixel is the highest bit of its byte: x = 10 is bit 5 of byte 1.
      const bool one = ((row[x / 8] >> (7 - x % 8)) & 1u) != 0;
      // Equal values mean white, so a set bit is white when whiteIsOne holds and black when it
      // does not.
      out[x] = one == m.whiteIsOne ? raster::kWhite : raster::kBlack;
    }
  }
}

void imageToMemory(const Image& image, DibMemory& m) {
  for (int y = 0; y < image.height; ++y) {
    unsigned char* row = memoryRow(m, image.height, y);
    const std::uint32_t* in = image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width);
    if (m.bitCount == 32) {
      std::memcpy(row, in, static_cast<std::size_t>(image.width) * 4);
      continue;
    }
    // The loop only sets bits, so the old ones must be cleared first; this also zeroes the padding
    // at the end of the row.
    std::memset(row, 0, m.stride);
    for (int x = 0; x < image.width; ++x) {
      if ((raster::monochromeOf(in[x]) == raster::kWhite) == m.whiteIsOne) row[x / 8] = static_cast<unsigned char>(row[x / 8] | (0x80u >> (x % 8)));
    }
  }
}

}  // namespace

HBITMAP createBitmap(Image image, int bitsPerPixel, bool dibSection, bool blank) {
  auto bitmap = std::make_shared<BitmapObject>();
  bitmap->image = std::move(image);
  // For a blank bitmap that is no DIB section the pixels are not examined at all and the flag
  // stays false.
  bitmap->image.alphaAtOnce = dibSection || (!blank && raster::carriesTopBytes(bitmap->image));
  bitmap->bitsPerPixel = bitsPerPixel;
  bitmap->dibSection = dibSection;
  const UINT_PTR value = bitmapTable().insert(bitmap);
  // The table reports failure as 0, which becomes the returned handle value, with the reason in
  // the last error.
  if (value == 0) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return handleFromValue<HBITMAP>(value);
}

HBITMAP createDibSection(int width, int height, int bitCount, bool bottomUp, bool whiteIsOne) {
  Image image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  auto bitmap = std::make_shared<BitmapObject>();
  bitmap->image = std::move(image);
  bitmap->bitsPerPixel = bitCount;
  bitmap->dibSection = true;
  bitmap->image.alphaAtOnce = true;
  // A top-down 32-bit section has the same layout as the image, so its owner works on the image's
  // pixels directly and needs no second copy.
  if (bitCount != 32 || bottomUp) {
    auto memory = std::make_unique<DibMemory>();
    // Rows are padded to whole 32-bit words: at one bit a pixel, width 10 takes 4 bytes and width
    // 33 takes 8.
    memory->stride = (static_cast<std::size_t>(width) * static_cast<std::size_t>(bitCount) + 31) / 32 * 4;
    memory->words.assign(memory->stride / 4 * static_cast<std::size_t>(height), 0);
    memory->bitCount = bitCount;
    memory->bottomUp = bottomUp;
    memory->whiteIsOne = whiteIsOne;
    // Zeroed memory is not always black: with whiteIsOne false, zero bits mean white, so the image
    // has to be derived from the memory.
    memoryToImage(*memory, bitmap->image);
    bitmap->memory = std::move(memory);
  }
  const UINT_PTR value = bitmapTable().insert(bitmap);
  if (value == 0) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return handleFromValue<HBITMAP>(value);
}

// The pointer refers to storage owned by the bitmap object and must not be used after that object
// is gone.
void* dibSectionBits(const BitmapObject& bitmap) {
  if (!bitmap.dibSection) return nullptr;
  if (bitmap.memory != nullptr) return bitmap.memory->words.data();
  return const_cast<std::uint32_t*>(bitmap.image.pixels.data());
}

std::shared_ptr<BitmapObject> findBitmap(HBITMAP bitmap) {
  std::shared_ptr<BitmapObject> found = findBitmapToDraw(bitmap);
  // Only this lookup settles the alpha; findBitmapToDraw hands out the image without that step.
  if (found != nullptr) raster::settleAlpha(found->image);
  return found;
}

std::shared_ptr<BitmapObject> findBitmapToDraw(HBITMAP bitmap) {
  std::shared_ptr<BitmapObject> found = bitmapTable().find(handleValue(bitmap));
  if (found == nullptr || found->memory == nullptr) return found;
  {
    std::lock_guard<std::mutex> lock(found->memory->mutex);
    // Only the first user loads the image. Loading it again for a nested lookup would discard what
    // has been drawn but not yet written back.
    if (found->memory->users++ == 0) memoryToImage(*found->memory, found->image);
  }
  // Read before `found` is moved into the deleter, which leaves it empty.
  BitmapObject* object = found.get();
  // The returned pointer has its own count, and its deleter frees nothing: it stores the image
  // back when the last user ends. The captured owner keeps the object alive until then, even if
  // deleteBitmap has removed the handle meanwhile, and outlasts the lock on the mutex inside the
  // object.
  return std::shared_ptr<BitmapObject>(object, [keep = std::move(found)](BitmapObject* b) {
    std::lock_guard<std::mutex> lock(b->memory->mutex);
    if (--b->memory->users == 0) imageToMemory(b->image, *b->memory);
  });
}

// Only the table's reference is dropped here, so code that still holds the bitmap can finish with
// it.
bool deleteBitmap(HBITMAP bitmap) { return bitmapTable().erase(handleValue(bitmap)) != nullptr; }

HICON createIcon(Image color, std::vector<std::uint8_t> mask, POINT hotspot, bool isIcon, bool shared) {
  auto icon = std::make_shared<IconObject>();
  icon->color = std::move(color);
  icon->mask = std::move(mask);
  icon->hotspot = hotspot;
  icon->isIcon = isIcon;
  icon->shared = shared;
  const UINT_PTR value = iconTable().insert(icon);
  if (value == 0) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return handleFromValue<HICON>(value);
}

std::shared_ptr<IconObject> findIcon(HICON icon) { return iconTable().find(handleValue(icon)); }

std::size_t liveBitmapCount() { return bitmapTable().size(); }
std::size_t liveIconCount() { return iconTable().size(); }

}  // namespace platform

BOOL DestroyIcon(HICON icon) {
  auto found = platform::findIcon(icon);
  if (found == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // A shared icon stays in the table and its handle stays valid, yet the call reports success.
  if (!found->shared) platform::iconTable().erase(platform::handleValue(icon));
  return TRUE;
}

// Cursors live in the same table as icons, told apart by isIcon, so one function removes both.
BOOL DestroyCursor(HCURSOR cursor) { return DestroyIcon(cursor); }
