// Memory contexts, bitmaps, DIB rows, origins, device capabilities and clipping.
#include <algorithm>
#include <cstring>

#include "platform/gdi/draw_recorder.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_paint.h"
#include "platform/gdi/raster.h"
#include "platform/system_params.h"

using namespace platform;

namespace {

// The sides are tested before the product, and the wide type lets callers pass a negated 32-bit
// height. 8192 x 8192 is exactly the pixel limit and passes, while 8193 x 8192 fails.
bool validSize(long long width, long long height) {
  return width > 0 && height > 0 && width <= kMaxBitmapSide && height <= kMaxBitmapSide && width * height <= kMaxBitmapPixels;
}

// The size is checked before any memory is taken. Every pixel occupies 32 bits here, even in a
// 1-bit bitmap, and starts at 0, which is black.
HBITMAP newBitmap(int width, int height, int bitsPerPixel, bool dib) {
  if (!validSize(width, height)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Image image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  return createBitmap(std::move(image), bitsPerPixel, dib, true);
}

// Bytes per row of DIB memory for the bit count.
std::size_t dibStride(LONG width, WORD bitCount) {
  // Rounds the row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, so (120 + 31) / 32
  // = 4 words, or 16 bytes.
  return (static_cast<std::size_t>(width) * bitCount + 31) / 32 * 4;
}

// Whether bit 1 of a 1-bit DIB shows white: its colour table is black, white unless the
// first entry is the light one.
bool bitOneIsWhite(const BITMAPINFO& info) {
  const RGBQUAD& zero = info.bmiColors[0];
  const std::uint32_t pixel = (static_cast<std::uint32_t>(zero.rgbRed) << 16) | (static_cast<std::uint32_t>(zero.rgbGreen) << 8) | zero.rgbBlue;
  return raster::monochromeOf(pixel) != raster::kWhite;
}

// False also for a context that cannot be resolved, so callers that must report a bad handle check
// it separately first.
bool monochromeContext(HDC dc) {
  DrawTarget t;
  return resolveTarget(dc, t) && t.monochrome;
}

// Region type returned by the clip functions after a change. Without a clip the bounds of the
// target stand in for it.
int clipResult(const DrawTarget& t) {
  Region visible = t.state->clip.has_value() ? *t.state->clip : Region(t.bounds);
  return regionType(visible);
}

}  // namespace

HDC CreateCompatibleDC(HDC dc) {
  // Null is accepted as a reference context; any other handle must name a live one. The reference
  // is only checked and does not shape the new context.
  if (dc != nullptr && findDeviceContext(dc) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const HDC memory = createDeviceContext(DeviceContextObject::Kind::Memory, nullptr);
  recordCall("CreateCompatibleDC", dc, memory);
  return memory;
}

BOOL DeleteDC(HDC dc) {
  auto d = findDeviceContext(dc);
  // Window contexts are refused as invalid handles, so only memory contexts can be destroyed here.
  if (d == nullptr || d->kind != DeviceContextObject::Kind::Memory) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  recordCall("DeleteDC", dc);
  return deleteDeviceContext(dc) ? TRUE : FALSE;
}

int GetDeviceCaps(HDC dc, int index) {
  if (findDeviceContext(dc) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return kScreenDpi;
    // The depth follows the bitmap now selected, so the answer for one memory context can change
    // after SelectObject.
    case BITSPIXEL: return monochromeContext(dc) ? 1 : 32;
    case PLANES: return 1;
    case RASTERCAPS: return RC_BITBLT | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT;
    case HORZRES: return GetSystemMetrics(SM_CXSCREEN);
    case VERTRES: return GetSystemMetrics(SM_CYSCREEN);
    case NUMCOLORS: return -1;
    default: return 0;
  }
}

HPALETTE SelectPalette(HDC, HPALETTE, BOOL) { return nullptr; }
UINT RealizePalette(HDC) { return 0; }

int Escape(HDC, int, int, LPCSTR, LPVOID) { return 0; }

BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous) {
  // The member pointer picks which origin the shared helper changes; the window and viewport pairs
  // differ in nothing else.
  return setStatePoint(dc, &DrawingState::windowOrigin, x, y, previous);
}

BOOL GetWindowOrgEx(HDC dc, LPPOINT origin) { return getStatePoint(dc, &DrawingState::windowOrigin, origin); }

BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous) {
  return setStatePoint(dc, &DrawingState::viewportOrigin, x, y, previous);
}

BOOL GetViewportOrgEx(HDC dc, LPPOINT origin) { return getStatePoint(dc, &DrawingState::viewportOrigin, origin); }

BOOL PtVisible(HDC dc, int x, int y) {
  DrawTarget t;
  if (!resolveTarget(dc, t) || t.image == nullptr) return FALSE;
  // The point is logical and the clip is in image coordinates, so the point is converted before
  // the test.
  return t.clipInImage().contains(t.toImage(POINT{x, y})) ? TRUE : FALSE;
}

BOOL RectVisible(HDC dc, const RECT* rect) {
  DrawTarget t;
  if (rect == nullptr || !resolveTarget(dc, t) || t.image == nullptr) return FALSE;
  return t.clipInImage().intersects(t.toImage(*rect)) ? TRUE : FALSE;
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  if (findDeviceContext(dc) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const HBITMAP bitmap = newBitmap(width, height, monochromeContext(dc) ? 1 : 32, false);
  recordCall("CreateCompatibleBitmap", dc, width, height, bitmap);
  return bitmap;
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const HBITMAP bitmap = newBitmap(width, height, static_cast<int>(bitsPerPixel), false);
  auto b = findBitmap(bitmap);
  // Covers two cases: creation failed and the null handle is passed on, or there are no initial
  // bits and the bitmap stays black.
  if (b == nullptr || bits == nullptr) return bitmap;
  const auto* bytes = static_cast<const unsigned char*>(bits);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint32_t& p = b->image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
      if (bitsPerPixel == 1) {
        // Rows here are padded to 16 bits, unlike the 32 bits of dibStride: 17 pixels take (17 +
        // 15) / 16 * 2 = 4 bytes.
        const std::size_t stride = (static_cast<std::size_t>(width) + 15) / 16 * 2;
        const unsigned char byte = bytes[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) / 8];
        // The highest bit of a byte is the leftmost pixel: x = 10 reads byte 1 of the row, shifted
        // right by 5.
        p = ((byte >> (7 - x % 8)) & 1u) ? raster::kWhite : raster::kBlack;
      } else {
        std::memcpy(&p, bytes + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4, 4);
      }
    }
  }
  // Top bytes of the caller's (an icon's alpha) are kept where drawing does not touch them.
  if (bitsPerPixel == 32) b->image.alphaAtOnce = b->image.alphaAtOnce || raster::carriesTopBytes(b->image);
  return bitmap;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD) {
  // Cleared before any check, so the caller sees null on every failure path.
  if (bits != nullptr) *bits = nullptr;
  if (info == nullptr || info->bmiHeader.biCompression != BI_RGB ||
      (info->bmiHeader.biBitCount != 32 && info->bmiHeader.biBitCount != 1) || info->bmiHeader.biPlanes != 1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const LONG height = info->bmiHeader.biHeight;
  // Widened before negating, because the lowest 32-bit height has no positive counterpart in 32
  // bits.
  const long long rows = height < 0 ? -static_cast<long long>(height) : height;
  if (!validSize(info->bmiHeader.biWidth, rows)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The sign of the height survives only as the bottom-up flag, since the row count is already
  // positive. The colour table is read only for 1-bit sections.
  const HBITMAP bitmap = createDibSection(info->bmiHeader.biWidth, static_cast<int>(rows), info->bmiHeader.biBitCount,
                                         height > 0, info->bmiHeader.biBitCount == 1 && bitOneIsWhite(*info));
  auto b = findBitmap(bitmap);
  if (b != nullptr && bits != nullptr) *bits = dibSectionBits(*b);
  recordCall("CreateDIBSection", info->bmiHeader.biWidth, height, info->bmiHeader.biBitCount, bitmap);
  return bitmap;
}

namespace {

// Runs `copy(imageRow, dibRow)` for the rows [start, start + lines) of DIB memory as the header
// lays them out; returns the number of rows.
template <typename F>
int forDibRows(const BitmapObject& b, const BITMAPINFOHEADER& h, UINT start, UINT lines, F copy) {
  const bool bottomUp = h.biHeight > 0;
  const long long rows = bottomUp ? h.biHeight : -static_cast<long long>(h.biHeight);
  int done = 0;
  // The sum is taken in 64 bits so that a large start plus lines cannot wrap around and end the
  // loop early.
  for (long long i = start; i < static_cast<long long>(start) + lines && i < rows; ++i) {
    const long long imageRow = bottomUp ? rows - 1 - i : i;
    // The header may claim more rows than the bitmap has. Those rows are skipped and not counted,
    // and their place in the buffer is left untouched.
    if (imageRow < 0 || imageRow >= b.image.height) continue;
    copy(static_cast<int>(imageRow), static_cast<std::size_t>(i - start));
    ++done;
  }
  return done;
}

// The width must equal the bitmap's because the row loops run over the image width while the
// stride comes from the header.
bool dibHeaderUsable(const BITMAPINFOHEADER& h, const BitmapObject& b) {
  return (h.biBitCount == 32 || h.biBitCount == 24) && h.biCompression == BI_RGB && h.biWidth == b.image.width;
}

}  // namespace

int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT) {
  auto b = findBitmap(bitmap);
  if (findDeviceContext(dc) == nullptr || b == nullptr || info == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  BITMAPINFOHEADER& h = info->bmiHeader;
  // With no buffer this is a query: the header is overwritten with a 32-bit bottom-up description
  // of the bitmap, and the full height is returned though no row is copied.
  if (bits == nullptr) {
    h.biWidth = b->image.width;
    h.biHeight = b->image.height;
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(dibStride(h.biWidth, 32) * static_cast<std::size_t>(b->image.height));
    return b->image.height;
  }
  if (!dibHeaderUsable(h, *b)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::size_t stride = dibStride(h.biWidth, h.biBitCount);
  auto* out = static_cast<unsigned char*>(bits);
  return forDibRows(*b, h, start, lines, [&](int imageRow, std::size_t dibRow) {
    unsigned char* row = out + dibRow * stride;
    for (int x = 0; x < b->image.width; ++x) {
      // The top byte is masked off, so any alpha held in the bitmap does not reach the caller.
      const std::uint32_t p = b->image.at(x, imageRow) & raster::kColorBits;
      if (h.biBitCount == 32) {
        std::memcpy(row + static_cast<std::size_t>(x) * 4, &p, 4);
      } else {
        // 24-bit pixels are stored blue, green, red: 0x00112233 becomes the bytes 33, 22, 11.
        row[x * 3] = static_cast<unsigned char>(p);
        row[x * 3 + 1] = static_cast<unsigned char>(p >> 8);
        row[x * 3 + 2] = static_cast<unsigned char>(p >> 16);
      }
    }
  });
}

int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT) {
  auto b = findBitmap(bitmap);
  if (findDeviceContext(dc) == nullptr || b == nullptr || info == nullptr || bits == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (!dibHeaderUsable(h, *b)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::size_t stride = dibStride(h.biWidth, h.biBitCount);
  const auto* in = static_cast<const unsigned char*>(bits);
  // A 1-bit bitmap must hold only black or white pixels, so each incoming colour is reduced to one
  // of them before it is stored.
  const bool mono = b->bitsPerPixel == 1;
  return forDibRows(*b, h, start, lines, [&](int imageRow, std::size_t dibRow) {
    const unsigned char* row = in + dibRow * stride;
    for (int x = 0; x < b->image.width; ++x) {
      std::uint32_t p = 0;
      if (h.biBitCount == 32) {
        std::memcpy(&p, row + static_cast<std::size_t>(x) * 4, 4);
      } else {
        p = static_cast<std::uint32_t>(row[x * 3]) | (static_cast<std::uint32_t>(row[x * 3 + 1]) << 8) |
            (static_cast<std::uint32_t>(row[x * 3 + 2]) << 16);
      }
      // Drops the fourth byte of 32-bit input, so alpha cannot be brought in through this call.
      p &= raster::kColorBits;
      b->image.pixels[static_cast<std::size_t>(imageRow) * static_cast<std::size_t>(b->image.width) + static_cast<std::size_t>(x)] =
          mono ? raster::monochromeOf(p) : p;
    }
  });
}

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush) {
  auto r = findRegion(region);
  DrawTarget t;
  if (r == nullptr || !resolveTarget(dc, t)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  recordCall("FillRgn", dc, region, brush);
  const BrushPaint paint = brushPaint(brush, t.monochrome);
  if (!paint.valid) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // A hollow brush or a context without an image counts as success with nothing painted; an
  // invalid brush has already failed above.
  if (t.image == nullptr || paint.hollow) return TRUE;
  const Region clip = t.clipInImage();
  // The region is in logical coordinates here, so each of its rectangles is converted to image
  // coordinates, then limited by the clip.
  for (const RECT& part : r->region.rects()) raster::fillRect(*t.image, t.toImage(part), &clip, paint.pixel);
  return TRUE;
}

int SelectClipRgn(HDC dc, HRGN region) {
  DrawTarget t;
  if (!resolveTarget(dc, t)) return RGN_ERROR;
  if (region == nullptr) {
    // An empty optional means no clip at all, which differs from an empty region, where nothing
    // would be visible.
    t.state->clip.reset();
    return clipResult(t);
  }
  auto r = findRegion(region);
  if (r == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return RGN_ERROR;
  }
  // The context takes its own copy, so later changes to the region object do not move the clip. No
  // conversion is done because the region is already in device coordinates.
  t.state->clip = r->region;
  return clipResult(t);
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  DrawTarget t;
  if (!resolveTarget(dc, t)) return RGN_ERROR;
  // Starts from the whole target when no clip is set. The result is always stored as an explicit
  // clip, even if the rectangle covers everything.
  Region clip = t.state->clip.has_value() ? *t.state->clip : Region(t.bounds);
  clip.clip(t.toDevice(RECT{left, top, right, bottom}));
  t.state->clip = std::move(clip);
  return clipResult(t);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  DrawTarget t;
  if (!resolveTarget(dc, t)) return RGN_ERROR;
  Region clip = t.state->clip.has_value() ? *t.state->clip : Region(t.bounds);
  // Subtracting needs a region to cut from, hence the bounds as the starting point. The logical
  // rectangle is converted first because clips are kept in device coordinates.
  clip.subtract(t.toDevice(RECT{left, top, right, bottom}));
  t.state->clip = std::move(clip);
  return clipResult(t);
}

int GetClipBox(HDC dc, LPRECT rect) {
  DrawTarget t;
  if (rect == nullptr || !resolveTarget(dc, t)) return RGN_ERROR;
  Region visible = t.state->clip.has_value() ? *t.state->clip : Region(t.bounds);
  const RECT box = visible.bounds();
  // The clip is in device coordinates but the caller gets logical ones, so the origins are applied
  // in reverse. With viewport origin x 10 and window origin x 0 the shift is -10, and a device box
  // from 0 to 100 is reported as -10 to 90.
  const POINT shift{t.state->windowOrigin.x - t.state->viewportOrigin.x, t.state->windowOrigin.y - t.state->viewportOrigin.y};
  *rect = offsetBy(box, shift.x, shift.y);
  return regionType(visible);
}
