/*
 * Resolves pen and brush handles into plain paint values and draws straight lines into an image
 * through a clip region. brushPaint and penPaint do the handle lookup and the monochrome
 * conversion up front, so strokeLine works only with final pixel values. strokeLine then picks the
 * route: clipped rectangle fills for solid one-pixel horizontals and verticals, stepLine for other
 * one-pixel lines, a cairo stroke for wider pens.
 */
#include "platform/gdi/gdi_paint.h"

#include <cstdlib>

#include "platform/gdi/raster.h"
#include "platform/system_params.h"

namespace platform {

namespace {

// Dash patterns of one-pixel pens, in pixels on and off.
const std::vector<int>& dashPattern(int style) {
  // The empty pattern means an unbroken line; strokeLine and stepLine test for it with empty().
  // The other patterns have an even number of entries, so even indexes stay "on" after wrapping.
  static const std::vector<int> solid;
  static const std::vector<int> dash{18, 6};
  static const std::vector<int> dot{3, 3};
  static const std::vector<int> dashDot{9, 6, 3, 6};
  static const std::vector<int> dashDotDot{9, 3, 3, 3, 3, 3};
  switch (style) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashDot;
    case PS_DASHDOTDOT: return dashDotDot;
    default: return solid;
  }
}

void plot(Image& image, const Region& clip, LONG x, LONG y, std::uint32_t pixel) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height || !clip.contains(POINT{x, y})) return;
  image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)] = pixel;
}

// Bresenham steps from a towards b, every pixel but b's.
void stepLine(const DrawTarget& t, const Region& clip, const PenPaint& pen, POINT a, POINT b) {
  const std::vector<int>& dashes = dashPattern(pen.style);
  const bool opaqueGaps = t.dc->backgroundMode == OPAQUE;
  const std::uint32_t gap = t.monochrome ? raster::monochromeOf(raster::pixelOf(t.dc->backgroundColor))
                                         : raster::pixelOf(t.dc->backgroundColor);
  // dy is kept negative, so err starts as the difference of the two lengths. From (0,0) to (4,2)
  // dx is 4, dy is -2 and err is 2, which plots (0,0), (1,1), (2,1) and (3,2).
  const long long dx = std::llabs(static_cast<long long>(b.x) - a.x);
  const long long dy = -std::llabs(static_cast<long long>(b.y) - a.y);
  const int sx = a.x < b.x ? 1 : -1;
  const int sy = a.y < b.y ? 1 : -1;
  long long err = dx + dy;
  LONG x = a.x;
  LONG y = a.y;
  std::size_t dash = 0;
  int left = dashes.empty() ? 0 : dashes[0];
  const long long steps = std::max(dx, -dy);
  for (long long i = 0; i < steps; ++i) {
    const bool on = dashes.empty() || dash % 2 == 0;
    if (on) {
      plot(*t.image, clip, x, y, pen.pixel);
    } else if (opaqueGaps) {
      plot(*t.image, clip, x, y, gap);
    }
    if (!dashes.empty() && --left == 0) {
      dash = (dash + 1) % dashes.size();
      left = dashes[dash];
    }
    const long long e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

}  // namespace

BrushPaint brushPaint(HBRUSH brush, bool monochrome) {
  BrushPaint paint;
  const UINT_PTR value = handleValue(brush);
  COLORREF color = 0;
  // Small values are colour numbers rather than handles and are tested before the brush table:
  // value 1 means system colour 0.
  if (value >= 1 && value <= static_cast<UINT_PTR>(kSystemColorCount)) {
    color = GetSysColor(static_cast<int>(value - 1));
  } else if (auto b = findBrush(brush)) {
    paint.hollow = b->style == BS_NULL;
    color = b->color;
  } else {
    return paint;
  }
  paint.valid = true;
  paint.pixel = monochrome ? raster::monochromeOf(raster::pixelOf(color)) : raster::pixelOf(color);
  return paint;
}

PenPaint penPaint(HPEN pen, bool monochrome) {
  PenPaint paint;
  auto p = findPen(pen);
  if (p == nullptr) return paint;
  paint.valid = true;
  paint.none = p->style == PS_NULL;
  paint.style = p->style;
  // A width of 0, as the stock pens have, is drawn as one pixel.
  paint.width = std::max(1, p->width);
  paint.pixel = monochrome ? raster::monochromeOf(raster::pixelOf(p->color)) : raster::pixelOf(p->color);
  return paint;
}

void strokeLine(const DrawTarget& t, const Region& clip, const PenPaint& pen, POINT a, POINT b) {
  if (t.image == nullptr || !pen.valid || pen.none || (a.x == b.x && a.y == b.y)) return;
  if (pen.width <= 1) {
    if (a.y == b.y && dashPattern(pen.style).empty()) {
      // Going leftwards, the span is shifted by one so that b is still the pixel left out: from x
      // 5 to x 2 gives l = 3 and r = 6, covering 3, 4 and 5.
      const LONG l = a.x < b.x ? a.x : b.x + 1;
      const LONG r = a.x < b.x ? b.x : a.x + 1;
      raster::fillRect(*t.image, RECT{l, a.y, r, a.y + 1}, &clip, pen.pixel);
    } else if (a.x == b.x && dashPattern(pen.style).empty()) {
      const LONG top = a.y < b.y ? a.y : b.y + 1;
      const LONG bottom = a.y < b.y ? b.y : a.y + 1;
      raster::fillRect(*t.image, RECT{a.x, top, a.x + 1, bottom}, &clip, pen.pixel);
    } else {
      stepLine(t, clip, pen, a, b);
    }
    return;
  }
  CairoCanvas canvas(*t.image, clip);
  if (!canvas.ok()) return;
  const LONG w = pen.width;
  canvas.touch(RECT{std::min(a.x, b.x) - w, std::min(a.y, b.y) - w, std::max(a.x, b.x) + w + 1, std::max(a.y, b.y) + w + 1});
  canvas.setColor(pen.pixel);
  cairo_set_line_width(canvas.cr(), w);
  cairo_set_line_cap(canvas.cr(), CAIRO_LINE_CAP_ROUND);
  // The half-unit offset puts the path on pixel centres. The round cap reaches past b, so a wide
  // line does cover its end pixel.
  cairo_move_to(canvas.cr(), a.x + 0.5, a.y + 0.5);
  cairo_line_to(canvas.cr(), b.x + 0.5, b.y + 0.5);
  cairo_stroke(canvas.cr());
}

}  // namespace platform
