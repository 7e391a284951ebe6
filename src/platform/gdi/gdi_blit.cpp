// BitBlt, StretchBlt and TransparentBlt between device contexts.
#include "platform/gdi/draw_recorder.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_paint.h"
#include "platform/gdi/raster.h"

using namespace platform;

namespace {

// The third byte of the code is a truth table indexed by pattern, source and destination bits,
// with the source as bit 1 of the index. Shifting by two lines up the source-set entries with the
// source-clear ones, and any difference means the source matters. SRCCOPY (0xCC) gives 0x33
// against 0, so true; PATCOPY (0xF0) gives 0x30 on both sides, so false.
bool ropUsesSource(DWORD rop) {
  const auto code = static_cast<std::uint8_t>(rop >> 16);
  return ((code >> 2) & 0x33u) != (code & 0x33u);
}

// Fills the request from both contexts; false when a needed context is bad.
bool prepare(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
             int sourceWidth, int sourceHeight, DWORD rop, DrawTarget& dst, DrawTarget& src, raster::BlitRequest& r) {
  if (!resolveTarget(destination, dst)) return false;
  const bool needsSource = ropUsesSource(rop);
  // The source handle is looked up only when the operation reads it, so a pattern fill may pass a
  // null source.
  if (needsSource && !resolveTarget(source, src)) return false;
  // A negative destination extent mirrors like a negative source extent.
  if (width < 0) {
    // Moves the start to the other edge and flips both signs: x 50, width -10, source 0 to 20
    // becomes x 40, width 10, source start 20, extent -20. When both extents are negative the
    // flips cancel and nothing is mirrored.
    x += width;
    width = -width;
    sourceX += sourceWidth;
    sourceWidth = -sourceWidth;
  }
  if (height < 0) {
    y += height;
    height = -height;
    sourceY += sourceHeight;
    sourceHeight = -sourceHeight;
  }
  const RECT logical{x, y, x + width, y + height};
  r.destination = dst.toImage(logical);
  r.rop = rop;
  const BrushPaint brush = brushPaint(dst.state->brush, dst.monochrome);
  r.pattern = brush.valid && !brush.hollow ? brush.pixel : 0;
  // A source context without an image leaves r.source null, which the callers treat as success
  // with nothing drawn.
  if (needsSource && src.image != nullptr) {
    const POINT s = src.toImage(POINT{sourceX, sourceY});
    r.source = src.image.get();
    r.sourceX = s.x;
    r.sourceY = s.y;
    r.sourceWidth = sourceWidth;
    r.sourceHeight = sourceHeight;
    r.conversion.sourceMonochrome = src.monochrome;
    r.conversion.destinationMonochrome = dst.monochrome;
    r.conversion.destinationNearest = dst.monochromeDib;
    r.conversion.sourceBackground = raster::pixelOf(src.dc->backgroundColor);
    r.conversion.textPixel = raster::pixelOf(dst.dc->textColor);
    r.conversion.backgroundPixel = raster::pixelOf(dst.dc->backgroundColor);
  }
  return true;
}

}  // namespace

BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop) {
  recordCall("StretchBlt", destination, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight, rop);
  DrawTarget dst;
  DrawTarget src;
  raster::BlitRequest request;
  if (!prepare(destination, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight, rop, dst, src, request)) {
    return FALSE;
  }
  if (dst.image == nullptr || (ropUsesSource(rop) && request.source == nullptr)) return TRUE;
  // Blitting an image onto itself reads a copy, so overlapping areas come out as if moved.
  Image copy;
  // The copy is declared outside this block because the request keeps a pointer to it until the
  // blit is done.
  if (request.source == dst.image.get()) {
    copy = *dst.image;
    request.source = &copy;
  }
  const Region clip = dst.clipInImage();
  raster::blit(*dst.image, &clip, request);
  return TRUE;
}

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop) {
  // The same extents on both sides mean no scaling, and the call is recorded under the name
  // StretchBlt.
  return StretchBlt(destination, x, y, width, height, source, sourceX, sourceY, width, height, rop);
}

BOOL TransparentBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                    int sourceWidth, int sourceHeight, UINT transparent) {
  recordCall("TransparentBlt", destination, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight,
             transparent);
  // Mirroring is refused here, so the sign flips in prepare never run for this call; zero extents
  // pass.
  if (width < 0 || height < 0 || sourceWidth < 0 || sourceHeight < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DrawTarget dst;
  DrawTarget src;
  raster::BlitRequest request;
  // SRCCOPY makes prepare demand a valid source context.
  if (!prepare(destination, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight, SRCCOPY, dst, src,
               request)) {
    return FALSE;
  }
  if (dst.image == nullptr || request.source == nullptr) return TRUE;
  Image copy;
  if (request.source == dst.image.get()) {
    copy = *dst.image;
    request.source = &copy;
  }
  const Region clip = dst.clipInImage();
  raster::transparentBlit(*dst.image, &clip, request, raster::pixelOf(transparent));
  return TRUE;
}
