// Bitmaps: creation from memory and from GDI bitmaps, pixels, locking and drawing.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/draw_recorder.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/window_pictures.h"
#include "platform/gdiplus/gdiplus_objects.h"

using namespace platform;
using namespace platform::gdiplus;

namespace {

// Creation and locking refuse other formats, so the helpers below can treat whatever is not 24-bit
// as four bytes a pixel.
bool knownFormat(PixelFormat f) {
  return f == PixelFormat24bppRGB || f == PixelFormat32bppRGB || f == PixelFormat32bppARGB || f == PixelFormat32bppPARGB;
}

int bytesPerPixel(PixelFormat f) { return f == PixelFormat24bppRGB ? 3 : 4; }

// Rounds a row up to a multiple of four bytes: 5 pixels at 24 bits take 15 bytes and get a stride
// of 16.
INT strideOf(INT width, PixelFormat f) { return (width * bytesPerPixel(f) + 3) / 4 * 4; }

// The parameters are long long so that INT arguments are widened before the multiplication; the
// side limits are tested before the product is formed.
bool validSize(long long width, long long height) {
  return width > 0 && height > 0 && width <= kMaxBitmapSide && height <= kMaxBitmapSide && width * height <= kMaxBitmapPixels;
}

// The size must have passed validSize or come from an existing picture. The store is 32-bit
// premultiplied whatever the format; the format decides the first fill and how pixels are
// converted on the way in and out.
BitmapState blankBitmap(INT width, INT height, PixelFormat format) {
  BitmapState b;
  b.width = width;
  b.height = height;
  b.format = format;
  b.pixels.width = width;
  b.pixels.height = height;
  // Formats without alpha start as opaque black, the others as fully transparent.
  const std::uint32_t fill = format == PixelFormat24bppRGB || format == PixelFormat32bppRGB ? 0xFF000000u : 0u;
  b.pixels.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
  return b;
}

// There is no bounds check here: callers test the coordinates or the lock rectangle first. Rows
// follow each other without padding, so the row length is the width.
std::uint32_t& pixelAt(BitmapState& b, INT x, INT y) {
  return b.pixels.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(b.width) + static_cast<std::size_t>(x)];
}

// One pixel between the premultiplied store and lock-record memory of `format`.
void packPixel(BYTE* p, PixelFormat format, std::uint32_t pixel) {
  // The bytes run blue, green, red. Exactly three are written, since a fourth would fall into the
  // next pixel or past the row.
  if (format == PixelFormat24bppRGB) {
    const ARGB c = unpremultiply(pixel);
    p[0] = static_cast<BYTE>(c);
    p[1] = static_cast<BYTE>(c >> 8);
    p[2] = static_cast<BYTE>(c >> 16);
    return;
  }
  std::uint32_t v = format == PixelFormat32bppPARGB ? pixel : unpremultiply(pixel);
  if (format == PixelFormat32bppRGB) v |= 0xFF000000u;
  // Copied with memcpy because a caller's lock buffer may have an address or stride that is not a
  // multiple of four.
  std::memcpy(p, &v, 4);
}

std::uint32_t unpackPixel(const BYTE* p, PixelFormat format) {
  if (format == PixelFormat24bppRGB) {
    return 0xFF000000u | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[0];
  }
  std::uint32_t v = 0;
  std::memcpy(&v, p, 4);
  // The fourth byte carries no alpha in this format, so whatever memory holds there is replaced by
  // 255.
  if (format == PixelFormat32bppRGB) return v | 0xFF000000u;
  return format == PixelFormat32bppPARGB ? v : premultiply(v);
}

// Runs f on the state behind the handle and passes its result through done() once, so the lambdas
// just return a status. An unknown handle, or one of another kind, ends here.
template <typename F>
GpStatus withBitmap(const void* image, F f) {
  auto b = find<BitmapState>(image);
  if (!b) return done(InvalidParameter);
  return done(f(*b));
}

// Common end of the three drawing calls. An empty or negative size paints nothing and still
// returns Ok.
GpStatus drawImage(GpGraphics* graphics, GpImage* image, double x, double y, double width, double height) {
  auto g = find<GraphicsState>(graphics);
  auto b = find<BitmapState>(image);
  if (!g || !b || b->locked) return done(InvalidParameter);
  // A bitmap cannot be drawn onto itself, as source and target would be the same pixel store.
  if (g->bitmap == reinterpret_cast<UINT_PTR>(image)) return done(InvalidParameter);
  // The surface is laid over the store, so changes the caller made in its own memory must be
  // brought in first.
  b->readExternal();
  cairo_surface_t* source = surfaceOver(b->pixels, CAIRO_FORMAT_ARGB32);
  if (source == nullptr) return done(Ok);
  {
    // The inner block ends the target before the source surface is released; the target's
    // destructor also copies a drawn bitmap back to the caller's memory.
    RenderTarget target(*g);
    if (target.ok() && width > 0 && height > 0) {
      cairo_t* cr = target.cr();
      target.keepNothing();  // the picture as the source stays with this call
      // The picture covers pixel edges, not centres.
      cairo_translate(cr, x - 0.5, y - 0.5);
      // From here one unit is one source pixel. A picture 10 wide drawn at x 20 with width 30 is
      // scaled by 3 and spans 19.5 to 49.5, which the target's own half-pixel shift turns into 20
      // to 50.
      cairo_scale(cr, width / b->width, height / b->height);
      // The pattern is made here rather than read back from the context: a context in error
      // answers every read of its source with a new pattern that nobody gives back.
      cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source);
      cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
      cairo_set_source(cr, pattern);
      // The context holds its own reference by now, so this gives up only the local one.
      cairo_pattern_destroy(pattern);
      cairo_rectangle(cr, 0, 0, b->width, b->height);
      cairo_fill(cr);
    }
  }
  cairo_surface_destroy(source);
  return done(Ok);
}

}  // namespace

GpStatus GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0, GpBitmap** bitmap) {
  if (bitmap == nullptr || !knownFormat(format)) return done(InvalidParameter);
  // A size that is zero or negative is a bad parameter; one that is merely too large is reported
  // as lack of memory.
  if (!validSize(width, height)) return done(width > 0 && height > 0 ? OutOfMemory : InvalidParameter);
  const long long rowBytes = static_cast<long long>(width) * bytesPerPixel(format);
  // A negative stride is accepted if its magnitude holds a row: 5 pixels at 24 bits need 15 bytes,
  // so 16 and -16 pass while 12 fails. Widening before the negation keeps the lowest INT from
  // overflowing. Without scan0 the stride is not looked at.
  if (scan0 != nullptr && (stride % 4 != 0 || (stride < 0 ? -static_cast<long long>(stride) : stride) < rowBytes)) {
    return done(InvalidParameter);
  }
  BitmapState b = blankBitmap(width, height, format);
  if (scan0 != nullptr) {
    // The bitmap stays tied to this memory without owning it: later calls read from it and write
    // back to it, so it has to outlive the bitmap.
    b.external = scan0;
    b.externalStride = stride;
    b.readExternal();
  }
  const GpStatus s = store(std::move(b), bitmap);
  // The handle is read only after a successful store, since *bitmap need not be set otherwise.
  recordCall("GdipCreateBitmapFromScan0", width, height, stride, format, s == Ok ? *bitmap : nullptr);
  return done(s);
}

// Takes a copy, so later drawing on the GDI bitmap does not show in the new one. The palette is
// ignored.
GpStatus GdipCreateBitmapFromHBITMAP(HBITMAP source, HPALETTE, GpBitmap** bitmap) {
  auto gdi = findBitmap(source);
  if (gdi == nullptr || bitmap == nullptr || gdi->image.width <= 0 || gdi->image.height <= 0) return done(InvalidParameter);
  BitmapState b = blankBitmap(gdi->image.width, gdi->image.height, PixelFormat32bppRGB);
  // The top byte of a GDI pixel is not taken as alpha. An opaque colour is the same premultiplied
  // or not, so no conversion is needed.
  for (std::size_t i = 0; i < b.pixels.pixels.size(); ++i) b.pixels.pixels[i] = 0xFF000000u | (gdi->image.pixels[i] & 0x00FFFFFFu);
  return done(store(std::move(b), bitmap));
}

GpStatus GdipDisposeImage(GpImage* image) {
  auto b = find<BitmapState>(image);
  if (!b) return done(InvalidParameter);
  recordCall("GdipDisposeImage", image);
  return done(erase<BitmapState>(image));
}

GpStatus GdipGetImageWidth(GpImage* image, UINT* width) {
  return withBitmap(image, [&](BitmapState& b) {
    if (width == nullptr) return InvalidParameter;
    *width = static_cast<UINT>(b.width);
    return Ok;
  });
}

GpStatus GdipGetImageHeight(GpImage* image, UINT* height) {
  return withBitmap(image, [&](BitmapState& b) {
    if (height == nullptr) return InvalidParameter;
    *height = static_cast<UINT>(b.height);
    return Ok;
  });
}

GpStatus GdipGetImagePixelFormat(GpImage* image, PixelFormat* format) {
  return withBitmap(image, [&](BitmapState& b) {
    if (format == nullptr) return InvalidParameter;
    *format = b.format;
    return Ok;
  });
}

// Allowed during a lock too; the answer then comes from the store, without what has been written
// to the lock's memory.
GpStatus GdipBitmapGetPixel(GpBitmap* bitmap, INT x, INT y, ARGB* color) {
  return withBitmap(bitmap, [&](BitmapState& b) {
    if (color == nullptr || x < 0 || y < 0 || x >= b.width || y >= b.height) return InvalidParameter;
    b.readExternal();
    *color = unpremultiply(pixelAt(b, x, y));
    return Ok;
  });
}

GpStatus GdipBitmapSetPixel(GpBitmap* bitmap, INT x, INT y, ARGB color) {
  return withBitmap(bitmap, [&](BitmapState& b) {
    if (x < 0 || y < 0 || x >= b.width || y >= b.height || b.locked) return InvalidParameter;
    // writeExternal copies the whole picture back, so without this read it would overwrite the
    // caller's newer pixels with old ones.
    b.readExternal();
    const bool opaqueFormat = b.format == PixelFormat24bppRGB || b.format == PixelFormat32bppRGB;
    pixelAt(b, x, y) = premultiply(opaqueFormat ? (color | 0xFF000000u) : color);
    b.writeExternal();
    return Ok;
  });
}

// Hands out a rectangle of the picture in the asked format, in the caller's buffer or in one the
// bitmap keeps until it is unlocked.
GpStatus GdipBitmapLockBits(GpBitmap* bitmap, const GpRect* rect, UINT flags, PixelFormat format, BitmapData* data) {
  return withBitmap(bitmap, [&](BitmapState& b) {
    if (data == nullptr || !knownFormat(format) || !(flags & (ImageLockModeRead | ImageLockModeWrite))) return InvalidParameter;
    if (b.locked) return WrongState;
    const GpRect r = rect != nullptr ? *rect : GpRect{0, 0, b.width, b.height};
    // Subtracting avoids the overflow that X + Width could have. In a bitmap 100 wide, a rectangle
    // 30 wide may start at 70 at most.
    if (r.X < 0 || r.Y < 0 || r.Width <= 0 || r.Height <= 0 || r.X > b.width - r.Width || r.Y > b.height - r.Height) {
      return InvalidParameter;
    }
    const bool userBuffer = (flags & ImageLockModeUserInputBuf) != 0;
    if (userBuffer && (data->Scan0 == nullptr || data->Stride < strideOf(r.Width, format))) return InvalidParameter;
    b.readExternal();
    const INT stride = userBuffer ? data->Stride : strideOf(r.Width, format);
    BYTE* memory = static_cast<BYTE*>(data->Scan0);
    if (!userBuffer) {
      // A lock without the read flag leaves these zeros in place, so its memory does not show the
      // current picture.
      b.lockBuffer.assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(r.Height), 0);
      memory = b.lockBuffer.data();
    }
    if (flags & ImageLockModeRead) {
      for (INT y = 0; y < r.Height; ++y) {
        for (INT x = 0; x < r.Width; ++x) {
          packPixel(memory + static_cast<std::ptrdiff_t>(y) * stride + x * bytesPerPixel(format), format, pixelAt(b, r.X + x, r.Y + y));
        }
      }
    }
    b.locked = true;
    // Unlocking takes the rectangle, flags and format from here rather than from the caller's
    // BitmapData.
    b.lockRect = r;
    b.lockFlags = flags;
    b.lockFormat = format;
    *data = BitmapData{static_cast<UINT>(r.Width), static_cast<UINT>(r.Height), stride, format, memory, 0};
    return Ok;
  });
}

GpStatus GdipBitmapUnlockBits(GpBitmap* bitmap, BitmapData* data) {
  return withBitmap(bitmap, [&](BitmapState& b) {
    if (data == nullptr) return InvalidParameter;
    if (!b.locked) return WrongState;
    // Changes made under a read-only lock are dropped. The address and stride come from the
    // caller's data, so these must still be as locking set them.
    if ((b.lockFlags & ImageLockModeWrite) && data->Scan0 != nullptr) {
      const auto* memory = static_cast<const BYTE*>(data->Scan0);
      const GpRect& r = b.lockRect;
      for (INT y = 0; y < r.Height; ++y) {
        for (INT x = 0; x < r.Width; ++x) {
          const std::uint32_t v =
              unpackPixel(memory + static_cast<std::ptrdiff_t>(y) * data->Stride + x * bytesPerPixel(b.lockFormat), b.lockFormat);
          const bool opaqueFormat = b.format == PixelFormat24bppRGB || b.format == PixelFormat32bppRGB;
          pixelAt(b, r.X + x, r.Y + y) = opaqueFormat ? (v | 0xFF000000u) : v;
        }
      }
      b.writeExternal();
    }
    b.locked = false;
    b.lockBuffer.clear();
    // Memory the bitmap handed out ends with the lock, and pointers into it with it.
    b.lockBuffer.shrink_to_fit();
    return Ok;
  });
}

GpStatus GdipDrawImageI(GpGraphics* graphics, GpImage* image, INT x, INT y) {
  auto b = find<BitmapState>(image);
  recordCall("GdipDrawImageI", graphics, image, x, y);
  if (!b) return done(InvalidParameter);
  return drawImage(graphics, image, x, y, b->width, b->height);
}

GpStatus GdipDrawImage(GpGraphics* graphics, GpImage* image, REAL x, REAL y) {
  auto b = find<BitmapState>(image);
  recordCall("GdipDrawImage", graphics, image, x, y);
  // NaN or infinity would give cairo a matrix it cannot use.
  if (!b || !std::isfinite(x) || !std::isfinite(y)) return done(InvalidParameter);
  return drawImage(graphics, image, x, y, b->width, b->height);
}

GpStatus GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width, INT height) {
  recordCall("GdipDrawImageRectI", graphics, image, x, y, width, height);
  return drawImage(graphics, image, x, y, width, height);
}

GpStatus platform::gdiplusPenDeviceWidth(GpGraphics* graphics, GpPen* pen, REAL* width) {
  auto g = find<GraphicsState>(graphics);
  auto p = find<PenState>(pen);
  if (!g || !p || width == nullptr) return done(InvalidParameter);
  *width = static_cast<REAL>(penDeviceWidth(*g, *p));
  return done(Ok);
}

// Gives straight, not premultiplied, colours in rows without padding. On an unknown handle the
// outputs are left as they were.
bool platform::gdiplusBitmapPixels(GpBitmap* bitmap, std::vector<std::uint32_t>& pixels, int& width, int& height) {
  auto b = find<BitmapState>(bitmap);
  if (!b) return false;
  b->readExternal();
  width = b->width;
  height = b->height;
  pixels.resize(b->pixels.pixels.size());
  std::transform(b->pixels.pixels.begin(), b->pixels.pixels.end(), pixels.begin(), unpremultiply);
  return true;
}

bool platform::saveGdiplusBitmapPng(GpBitmap* bitmap, const std::string& path) {
  Image image;
  if (!gdiplusBitmapPixels(bitmap, image.pixels, image.width, image.height)) return false;
  return writePng(image, path);
}
