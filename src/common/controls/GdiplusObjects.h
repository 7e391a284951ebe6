#pragma once
// Owners of the GDI+ objects that the controls draw with: each deletes its object with the
// call of its kind when it goes.

#include <memory>

#include "platform/gdiplus/gdiplus.h"

namespace gdiplus {

struct GraphicsDelete {
  void operator()(GpGraphics* graphics) const { GdipDeleteGraphics(graphics); }
};
struct BrushDelete {
  void operator()(GpBrush* brush) const { GdipDeleteBrush(brush); }
};
struct PenDelete {
  void operator()(GpPen* pen) const { GdipDeletePen(pen); }
};
struct ImageDispose {
  void operator()(GpImage* image) const { GdipDisposeImage(image); }
};

using Graphics = std::unique_ptr<GpGraphics, GraphicsDelete>;
using Brush = std::unique_ptr<GpBrush, BrushDelete>;
using Pen = std::unique_ptr<GpPen, PenDelete>;
using Bitmap = std::unique_ptr<GpImage, ImageDispose>;

// The graphics of a device context; null when it cannot be made.
inline Graphics graphicsOf(HDC dc) {
  GpGraphics* graphics = nullptr;
  if (GdipCreateFromHDC(dc, &graphics) != Ok) return nullptr;
  return Graphics(graphics);
}
inline Brush solidBrush(ARGB color) {
  GpSolidFill* brush = nullptr;
  if (GdipCreateSolidFill(color, &brush) != Ok) return nullptr;
  return Brush(brush);
}
inline Pen pen(ARGB color, REAL width) {
  GpPen* pen = nullptr;
  if (GdipCreatePen1(color, width, UnitPixel, &pen) != Ok) return nullptr;
  return Pen(pen);
}

}  // namespace gdiplus
