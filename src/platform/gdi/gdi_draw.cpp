// Lines, rectangles, shapes, pixels, focus rectangles and pattern blits.
#include <algorithm>
#include <cmath>

#include "platform/gdi/draw_recorder.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_paint.h"
#include "platform/gdi/raster.h"

using namespace platform;

namespace {
// Implements the drawing calls for lines, outlined shapes, fills, inversions, pattern blits and
// single pixels. Each drawing call resolves the device context to a DrawTarget, converts logical
// coordinates to image coordinates, and paints through the raster helpers, cairo or direct pixel
// access, limited by the target's clip region. Brush, pen and current position come from the
// drawing state of the context. A context without an image is not an error for the drawing calls:
// they succeed without painting, while the two pixel calls answer CLR_INVALID.
constexpr double kPi = 3.14159265358979323846;
}  // namespace

namespace {

// Orders the corners so that callers may pass them either way round: (20, 5, 10, 15) becomes left
// 10, top 5, right 20, bottom 15.
RECT normalized(int left, int top, int right, int bottom) {
  return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

// Returns FALSE, which is also the 0 that FillRect and FrameRect use as their failure result.
BOOL invalidParameter() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

// Rectangle, RoundRect and Ellipse: the brush fills the inside, a one-pixel pen draws the
// outermost pixels of left <= x < right, top <= y < bottom.
template <typename F>
BOOL shape(HDC dc, const RECT& logical, F path) {
  DrawTarget t;
  if (!resolveTarget(dc, t)) return FALSE;
  // With no image there is nothing to paint, yet the call counts as done. This test must precede
  // any use of t.image.
  if (t.image == nullptr) return TRUE;
  const RECT r = t.toImage(logical);
  if (isEmpty(r)) return TRUE;
  const Region clip = t.clipInImage();
  const BrushPaint brush = brushPaint(t.state->brush, t.monochrome);
  const PenPaint pen = penPaint(t.state->pen, t.monochrome);
  // The callback receives a rectangle already in image coordinates and must not convert it again.
  path(t, clip, r, brush, pen);
  return TRUE;
}

}  // namespace

// The position stored here is where the next LineTo starts.
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous) { return setStatePoint(dc, &DrawingState::position, x, y, previous); }

BOOL GetCurrentPositionEx(HDC dc, LPPOINT position) { return getStatePoint(dc, &DrawingState::position, position); }

BOOL LineTo(HDC dc, int x, int y) {
  DrawTarget t;
  if (!resolveTarget(dc, t)) return FALSE;
  recordCall("LineTo", dc, t.state->position, x, y);
  // The old position is the start of the line, so it has to be copied before the state is
  // overwritten. The state moves on even when there is no image, which keeps a chain of LineTo
  // calls consistent.
  const POINT from = t.state->position;
  t.state->position = POINT{x, y};
  if (t.image == nullptr) return TRUE;
  strokeLine(t, t.clipInImage(), penPaint(t.state->pen, t.monochrome), t.toImage(from), t.toImage(POINT{x, y}));
  return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
  if (points == nullptr || count < 2) return invalidParameter();
  DrawTarget t;
  if (!resolveTarget(dc, t)) return FALSE;
  recordCall("Polyline", dc, count);
  if (t.image == nullptr) return TRUE;
  const Region clip = t.clipInImage();
  const PenPaint pen = penPaint(t.state->pen, t.monochrome);
  // Joins neighbouring points, so n points give n - 1 segments and the figure stays open. The
  // current position is neither read nor changed.
  for (int i = 1; i < count; ++i) strokeLine(t, clip, pen, t.toImage(points[i - 1]), t.toImage(points[i]));
  return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
  if (points == nullptr || count < 2) return invalidParameter();
  DrawTarget t;
  if (!resolveTarget(dc, t)) return FALSE;
  recordCall("Polygon", dc, count);
  if (t.image == nullptr) return TRUE;
  const Region clip = t.clipInImage();
  const BrushPaint brush = brushPaint(t.state->brush, t.monochrome);
  // The inside is filled before the outline is stroked, so the pen ends up on top of the fill. A
  // hollow or invalid brush skips just the fill.
  if (brush.valid && !brush.hollow) {
    CairoCanvas canvas(*t.image, clip);
    if (canvas.ok()) {
      // Even-odd leaves areas unfilled where a self-crossing outline encloses them twice.
      cairo_set_fill_rule(canvas.cr(), CAIRO_FILL_RULE_EVEN_ODD);
      for (int i = 0; i < count; ++i) {
        const POINT p = t.toImage(points[i]);
        // Half a pixel is added because cairo's integer coordinates lie on pixel corners, while a
        // point here means the pixel's centre. The first cairo_line_to has no current point and
        // therefore acts as a move.
        cairo_line_to(canvas.cr(), p.x + 0.5, p.y + 0.5);
      }
      cairo_close_path(canvas.cr());
      canvas.setColor(brush.pixel);
      cairo_fill(canvas.cr());
    }
  }
  const PenPaint pen = penPaint(t.state->pen, t.monochrome);
  for (int i = 0; i < count; ++i) {
    // The modulo closes the figure: three points give the segments 0-1, 1-2 and 2-0.
    strokeLine(t, clip, pen, t.toImage(points[i]), t.toImage(points[(i + 1) % count]));
  }
  return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  if (rect == nullptr) return invalidParameter();
  DrawTarget t;
  if (!resolveTarget(dc, t)) return 0;
  recordCall("FillRect", dc, *rect, brush);
  const BrushPaint paint = brushPaint(brush, t.monochrome);
  // A bad brush is reported even when there is no image, so this check comes before the early
  // success below.
  if (!paint.valid) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (t.image == nullptr || paint.hollow) return 1;
  const Region clip = t.clipInImage();
  raster::fillRect(*t.image, t.toImage(*rect), &clip, paint.pixel);
  return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  if (rect == nullptr) return invalidParameter();
  DrawTarget t;
  if (!resolveTarget(dc, t)) return 0;
  recordCall("FrameRect", dc, *rect, brush);
  const BrushPaint paint = brushPaint(brush, t.monochrome);
  if (!paint.valid) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  const RECT r = t.toImage(*rect);
  if (t.image == nullptr || paint.hollow || isEmpty(r)) return 1;
  const Region clip = t.clipInImage();
  // Four one-pixel strips inside the rectangle. For (10, 10, 20, 15) they are rows 10 and 14 and
  // columns 10 and 19, as right and bottom are exclusive. The corners lie in two strips, which
  // does no harm because both write the same colour.
  const RECT sides[4] = {{r.left, r.top, r.right, r.top + 1},
                         {r.left, r.bottom - 1, r.right, r.bottom},
                         {r.left, r.top, r.left + 1, r.bottom},
                         {r.right - 1, r.top, r.right, r.bottom}};
  for (const RECT& side : sides) raster::fillRect(*t.image, side, &clip, paint.pixel);
  return 1;
}

BOOL InvertRect(HDC dc, const RECT* rect) {
  if (rect == nullptr) return invalidParameter();
  DrawTarget t;
  if (!resolveTarget(dc, t)) return FALSE;
  recordCall("InvertRect", dc, *rect);
  if (t.image == nullptr) return TRUE;
  const Region clip = t.clipInImage();
  // Works by inverting what is there, so a second call with the same rectangle and clip brings the
  // colours back.
  raster::invertRect(*t.image, t.toImage(*rect), &clip, raster::kWhite);
  return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  recordCall("Rectangle", dc, left, top, right, bottom);
  return shape(dc, normalized(left, top, right, bottom),
               [](const DrawTarget& t, const Region& clip, const RECT& r, const BrushPaint& brush, const PenPaint& pen) {
                 // Decides both how far the fill reaches and whether anything is drawn after it.
                 const bool outline = pen.valid && !pen.none;
                 if (brush.valid && !brush.hollow) {
                   // Without a pen the fill still leaves out the right column and bottom row.
                   const RECT inside = outline ? RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}
                                               : RECT{r.left, r.top, r.right - 1, r.bottom - 1};
                   raster::fillRect(*t.image, inside, &clip, brush.pixel);
                 }
                 if (!outline) return;
                 // A thin solid pen is drawn as exact pixel strips; wide or patterned pens go
                 // through strokeLine instead.
                 if (pen.width <= 1 && pen.style == PS_SOLID) {
                   const RECT sides[4] = {{r.left, r.top, r.right, r.top + 1},
                                          {r.left, r.bottom - 1, r.right, r.bottom},
                                          {r.left, r.top, r.left + 1, r.bottom},
                                          {r.right - 1, r.top, r.right, r.bottom}};
                   for (const RECT& side : sides) raster::fillRect(*t.image, side, &clip, pen.pixel);
                   return;
                 }
                 // The corners are the outermost pixels themselves, hence the - 1: a box (0, 0,
                 // 10, 5) is stroked through (0, 0), (9, 0), (9, 4) and (0, 4).
                 const POINT corners[4] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
                 for (int i = 0; i < 4; ++i) strokeLine(t, clip, pen, corners[i], corners[(i + 1) % 4]);
               });
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height) {
  recordCall("RoundRect", dc, left, top, right, bottom, width, height);
  return shape(dc, normalized(left, top, right, bottom),
               [&](const DrawTarget& t, const Region& clip, const RECT& r, const BrushPaint& brush, const PenPaint& pen) {
                 // The arguments are full corner diameters, capped at the box and then halved: a
                 // width of 8 gives a radius of 4, and 50 in a box 20 wide gives 10.
                 const double rx = std::min(std::abs(width), static_cast<int>(r.right - r.left)) / 2.0;
                 const double ry = std::min(std::abs(height), static_cast<int>(r.bottom - r.top)) / 2.0;
                 // The path runs through the centres of the border pixels, half a pixel inside the
                 // box.
                 const double l = r.left + 0.5, tp = r.top + 0.5, rt = r.right - 0.5, b = r.bottom - 0.5;
                 paintShape(t, clip, brush, pen, r, [&](cairo_t* cr) {
                   // Square corners take a separate path, since scaling by a zero radius would put
                   // the cairo context into an error state.
                   if (rx <= 0 || ry <= 0) {
                     cairo_rectangle(cr, l, tp, rt - l, b - tp);
                     return;
                   }
                   // Adds a quarter ellipse as a scaled unit circle. The restore drops the scaling
                   // but keeps the path, so later coordinates are unscaled again.
                   auto corner = [&](double cx, double cy, double a0) {
                     cairo_save(cr);
                     cairo_translate(cr, cx, cy);
                     cairo_scale(cr, rx, ry);
                     cairo_arc(cr, 0, 0, 1, a0, a0 + kPi / 2);
                     cairo_restore(cr);
                   };
                   // The order is top right, bottom right, bottom left, top left. cairo_arc draws
                   // a line from the current point to the start of its arc, and these lines form
                   // the straight sides, so the order matters.
                   corner(rt - rx, tp + ry, -kPi / 2);
                   corner(rt - rx, b - ry, 0);
                   corner(l + rx, b - ry, kPi / 2);
                   corner(l + rx, tp + ry, kPi);
                   cairo_close_path(cr);
                 });
               });
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  recordCall("Ellipse", dc, left, top, right, bottom);
  return shape(dc, normalized(left, top, right, bottom),
               [](const DrawTarget& t, const Region& clip, const RECT& r, const BrushPaint& brush, const PenPaint& pen) {
                 paintShape(t, clip, brush, pen, r, [&](cairo_t* cr) {
                   // The radius is one pixel short of the full box so that the curve passes
                   // through the outer pixel centres: with left 0 and right 11, rx is 5 and the
                   // curve spans 0.5 to 10.5. A box one pixel wide or high gets no path.
                   const double rx = (r.right - r.left - 1) / 2.0;
                   const double ry = (r.bottom - r.top - 1) / 2.0;
                   if (rx <= 0 || ry <= 0) return;
                   cairo_save(cr);
                   cairo_translate(cr, r.left + 0.5 + rx, r.top + 0.5 + ry);
                   cairo_scale(cr, rx, ry);
                   cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
                   cairo_restore(cr);
                 });
               });
}

BOOL DrawFocusRect(HDC dc, const RECT* rect) {
  if (rect == nullptr) return invalidParameter();
  DrawTarget t;
  if (!resolveTarget(dc, t)) return FALSE;
  recordCall("DrawFocusRect", dc, *rect);
  if (t.image == nullptr) return TRUE;
  const RECT r = t.toImage(*rect);
  const Region clip = t.clipInImage();
  // Inverts one pixel if it belongs to the dotted pattern. Drawing the same rectangle again flips
  // the same pixels back, which is how a focus rectangle is removed.
  auto flip = [&](LONG x, LONG y) {
    // The pixel array is written directly below, so the bounds have to be checked here.
    if (x < 0 || y < 0 || x >= t.image->width || y >= t.image->height || !clip.contains(POINT{x, y})) return;
    // The dots sit where the device coordinates sum to an even number.
    if (((x - t.offset.x) + (y - t.offset.y)) % 2 != 0) return;
    std::uint32_t& p = t.image->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(t.image->width) + static_cast<std::size_t>(x)];
    p = (p ^ raster::kWhite) & raster::kColorBits;
  };
  if (isEmpty(r)) return TRUE;
  for (LONG x = r.left; x < r.right; ++x) {
    flip(x, r.top);
    // A rectangle one pixel high has the same top and bottom row; flipping it twice would erase
    // it.
    if (r.bottom - 1 != r.top) flip(x, r.bottom - 1);
  }
  // The corners were already flipped with the rows, so the columns leave them out.
  for (LONG y = r.top + 1; y < r.bottom - 1; ++y) {
    flip(r.left, y);
    if (r.right - 1 != r.left) flip(r.right - 1, y);
  }
  return TRUE;
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  DrawTarget t;
  if (!resolveTarget(dc, t)) return FALSE;
  recordCall("PatBlt", dc, x, y, width, height, rop);
  if (t.image == nullptr) return TRUE;
  const BrushPaint brush = brushPaint(t.state->brush, t.monochrome);
  raster::BlitRequest request;
  // Negative extents reach to the left or upwards: x 10 with width -4 covers columns 6 to 9.
  request.destination = t.toImage(normalized(x, y, x + width, y + height));
  // A hollow or invalid brush supplies a zero pattern instead of stopping the call, so the raster
  // operation still runs.
  request.pattern = brush.valid && !brush.hollow ? brush.pixel : 0;
  request.rop = rop;
  const Region clip = t.clipInImage();
  raster::blit(*t.image, &clip, request);
  return TRUE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  DrawTarget t;
  if (!resolveTarget(dc, t)) return CLR_INVALID;
  recordCall("SetPixel", dc, x, y, color);
  if (t.image == nullptr) return CLR_INVALID;
  const POINT p = t.toImage(POINT{x, y});
  // The point is tested before it is turned into an array index; outside the clip nothing is
  // written.
  if (!t.clipInImage().contains(p)) return CLR_INVALID;
  const std::uint32_t pixel = t.monochrome ? raster::monochromeOf(raster::pixelOf(color)) : raster::pixelOf(color);
  t.image->pixels[static_cast<std::size_t>(p.y) * static_cast<std::size_t>(t.image->width) + static_cast<std::size_t>(p.x)] = pixel;
  // Returns the colour actually stored, which on a monochrome target can differ from the one
  // requested.
  return raster::colorOf(pixel);
}

COLORREF GetPixel(HDC dc, int x, int y) {
  DrawTarget t;
  if (!resolveTarget(dc, t) || t.image == nullptr) return CLR_INVALID;
  const POINT p = t.toImage(POINT{x, y});
  if (!t.clipInImage().contains(p)) return CLR_INVALID;
  // The top byte of the pixel is not part of the colour and is masked off before the conversion.
  return raster::colorOf(t.image->at(p.x, p.y) & raster::kColorBits);
}
