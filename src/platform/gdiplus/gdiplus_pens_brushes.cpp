// Pens, solid, hatch and linear-gradient brushes, and how they become cairo sources.
#include <algorithm>
#include <cmath>

#include "platform/gdi/draw_recorder.h"
#include "platform/gdiplus/gdiplus_objects.h"

using namespace platform;
using namespace platform::gdiplus;

namespace {

// NaN and infinity are refused. Zero is allowed, because applyPen raises the drawn width to at
// least one pixel.
bool validColorOrWidth(REAL width) { return std::isfinite(width) && width >= 0.0f && width < 1e6f; }

// Whether the hatch pattern sets pixel (x, y) of its 8 x 8 cell to the foreground colour.
bool hatchBit(HatchStyle style, int x, int y) {
  // Each threshold from 0 to 63 appears once, so comparing against a limit sets a predictable
  // number of the 64 pixels, spread over the cell.
  static const int bayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                                  {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                                  {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                                  {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};
  // Indexed by the distance from HatchStyle05Percent, so the order must follow the enum. The 25
  // and 50 entries are not read, as those styles have cases of their own, but they keep the later
  // entries in place.
  static const int percent[] = {5, 10, 20, 25, 30, 40, 50, 60, 70, 75, 80, 90};
  // Adding 8 before the second remainder keeps the result in 0..7: x = 0, y = 1 gives -1, then 7.
  const int down = ((x - y) % 8 + 8) % 8;  // 0 on the diagonal from top left to bottom right
  const int up = (x + y) % 8;
  switch (style) {
    case HatchStyleHorizontal: return y == 0;
    case HatchStyleVertical: return x == 0;
    case HatchStyleForwardDiagonal: return down == 0;
    case HatchStyleBackwardDiagonal: return up == 7;
    case HatchStyleCross: return x == 0 || y == 0;
    case HatchStyleDiagonalCross: return down == 0 || up == 7;
    // Every other row, every other pixel, shifted by one between the rows used: even x in row 0,
    // odd x in row 2. That sets 16 of 64 pixels.
    case HatchStyle25Percent: return y % 2 == 0 && (x + y / 2) % 2 == 0;
    case HatchStyle50Percent: return (x + y) % 2 == 0;
    case HatchStyleLightDownwardDiagonal: return down % 4 == 0;
    case HatchStyleLightUpwardDiagonal: return up % 4 == 3;
    case HatchStyleDarkDownwardDiagonal: return down % 4 < 2;
    case HatchStyleDarkUpwardDiagonal: return up % 4 >= 2;
    case HatchStyleWideDownwardDiagonal: return down < 3;
    case HatchStyleWideUpwardDiagonal: return up >= 5;
    case HatchStyleLightVertical: return x % 4 == 0;
    case HatchStyleLightHorizontal: return y % 4 == 0;
    case HatchStyleNarrowVertical: return x % 2 == 0;
    case HatchStyleNarrowHorizontal: return y % 2 == 0;
    case HatchStyleDarkVertical: return x % 4 < 2;
    case HatchStyleDarkHorizontal: return y % 4 < 2;
    case HatchStyleZigZag: {
      // Over x = 0..7 the crest runs 0, 1, 2, 3, 3, 2, 1, 0, and y % 4 repeats it in both halves
      // of the cell.
      const int crest = x % 8 < 4 ? x % 4 : 7 - x % 8;
      return y % 4 == crest;
    }
    default:
      if (style >= HatchStyle05Percent && style <= HatchStyle90Percent) {
        // Both sides are scaled to stay in integers. For 5 percent the limit is 320, so thresholds
        // 0 to 3 pass and 4 pixels are set; for 90 percent 58 are.
        return bayer[y][x] * 100 < percent[style - HatchStyle05Percent] * 64;
      }
      // Styles without a case of their own are drawn as an even checkerboard.
      return (x + y) % 2 == 0;
  }
}

// Builds a new cell on each call and hands the pattern to the caller, who must destroy it.
cairo_pattern_t* hatchPattern(const BrushState& b) {
  cairo_surface_t* cell = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(cell));
  // The stride is in bytes, while data is indexed in 32-bit pixels.
  const int stride = cairo_image_surface_get_stride(cell) / 4;
  for (int y = 0; y < 8; ++y) {
    // Cairo's ARGB32 format holds premultiplied colour, so both colours are converted before they
    // are written.
    for (int x = 0; x < 8; ++x) data[y * stride + x] = premultiply(hatchBit(b.hatch, x, y) ? b.foreground : b.background);
  }
  // Cairo must be told about pixels written directly to the surface's memory.
  cairo_surface_mark_dirty(cell);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(cell);
  // The pattern holds its own reference, so the surface lives on until the pattern goes.
  cairo_surface_destroy(cell);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  // Without nearest sampling, cairo could blend neighbouring pixels of the cell and soften the
  // hatch.
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  return pattern;
}

// Cairo takes straight, not premultiplied, components from 0 to 1 here: 0x80FF0000 becomes red 1,
// green and blue 0, alpha 128 / 255.
void addStop(cairo_pattern_t* p, double at, ARGB c) {
  cairo_pattern_add_color_stop_rgba(p, at, ((c >> 16) & 0xFFu) / 255.0, ((c >> 8) & 0xFFu) / 255.0, (c & 0xFFu) / 255.0,
                                    ((c >> 24) & 0xFFu) / 255.0);
}

}  // namespace

namespace platform::gdiplus {

bool setBrushSource(RenderTarget& target, const void* brush) {
  // The result holds a shared reference, so the brush state stays alive until the function
  // returns.
  auto b = find<BrushState>(brush);
  if (!b) return false;
  cairo_t* cr = target.cr();
  switch (b->kind) {
    case BrushState::Kind::Solid:
      setSourceColor(cr, b->color);
      return true;
    case BrushState::Kind::Hatch: {
      cairo_pattern_t* pattern = hatchPattern(*b);
      // Pattern space is device space: the cell sits on the device origin whatever the transform.
      const cairo_matrix_t m = target.device();
      // A pattern's matrix maps user space to pattern space. Giving it the world transform makes
      // one pattern unit one device pixel, so the hatch neither scales nor rotates with the
      // drawing.
      cairo_pattern_set_matrix(pattern, &m);
      cairo_set_source(cr, pattern);
      // The context keeps its own reference once the source is set, so only ours is dropped.
      cairo_pattern_destroy(pattern);
      return true;
    }
    case BrushState::Kind::Line: {
      // The end points are in user space, so unlike the hatch the gradient follows the world
      // transform.
      cairo_pattern_t* pattern = cairo_pattern_create_linear(b->from.X, b->from.Y, b->to.X, b->to.Y);
      addStop(pattern, 0.0, b->fromColor);
      addStop(pattern, 1.0, b->toColor);
      // Clamp extends the end colours, tile starts the gradient over, and the remaining flip modes
      // all mirror it.
      cairo_pattern_set_extend(pattern, b->wrap == WrapModeClamp ? CAIRO_EXTEND_PAD
                                        : b->wrap == WrapModeTile ? CAIRO_EXTEND_REPEAT
                                                                   : CAIRO_EXTEND_REFLECT);
      cairo_set_source(cr, pattern);
      cairo_pattern_destroy(pattern);
      return true;
    }
  }
  return false;
}

double penDeviceWidth(const GraphicsState& g, const PenState& pen) {
  if (pen.unit == UnitPixel || pen.unit == UnitDisplay) return pen.width;
  // World units: the width scales with the transform (the mean of the axis scales; without
  // rotation or shear those are the diagonal's).
  const bool axisAligned = g.world.m12 == 0 && g.world.m21 == 0;
  const double sx = axisAligned ? std::fabs(g.world.m11) : std::hypot(g.world.m11, g.world.m12);
  const double sy = axisAligned ? std::fabs(g.world.m22) : std::hypot(g.world.m21, g.world.m22);
  const double unit = pen.unit == UnitPoint ? 96.0 / 72.0 : 1.0;
  // A pen 3 points wide under a world scale of 2 by 4 gives 3 * 96 / 72 * (2 + 4) / 2 = 12 pixels.
  return pen.width * unit * (sx + sy) / 2.0;
}

// Width and dashes are worked out in device pixels, but cairo reads them through the transform in
// force at the stroke. The caller must therefore stroke with one that does not scale them again.
bool applyPen(RenderTarget& target, const GraphicsState& g, const void* handle) {
  auto pen = find<PenState>(handle);
  if (!pen) return false;
  cairo_t* cr = target.cr();
  setSourceColor(cr, pen->color);
  // A pen narrower than a device pixel draws a line one pixel wide, as GDI+'s nominal pens do.
  const double width = std::max(penDeviceWidth(g, *pen), 1.0);
  cairo_set_line_width(cr, width);
  // The context may be kept between calls, so cap and join are set each time instead of relying on
  // defaults.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  std::vector<double> dashes;
  // Dashes are multiples of the widened width: a 0.2 pixel pen with a dash of 3 draws at width 1
  // with dashes of 3 pixels.
  for (REAL d : pen->dashes) dashes.push_back(std::max(0.0, d * width));
  // An empty list turns dashing off, which also clears what an earlier pen left on a kept context.
  cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), pen->dashOffset * width);
  return true;
}

}  // namespace platform::gdiplus

GpStatus GdipCreatePen1(ARGB color, REAL width, GpUnit unit, GpPen** pen) {
  if (pen == nullptr || !validColorOrWidth(width) || unit < UnitWorld || unit > UnitMillimeter) return done(InvalidParameter);
  PenState state;
  state.color = color;
  state.width = width;
  state.unit = unit;
  // The call is recorded even if the table is full, then with a null handle. Refused arguments
  // return before this and are not recorded.
  const GpStatus s = store(std::move(state), pen);
  recordCall("GdipCreatePen1", color, width, static_cast<int>(unit), s == Ok ? *pen : nullptr);
  return done(s);
}

GpStatus GdipClonePen(GpPen* pen, GpPen** clone) {
  auto p = find<PenState>(pen);
  if (!p || clone == nullptr) return done(InvalidParameter);
  // The state is copied, dashes included, so later changes to either pen do not reach the other.
  return done(store(*p, clone));
}

GpStatus GdipDeletePen(GpPen* pen) { return done(erase<PenState>(pen)); }

GpStatus GdipSetPenColor(GpPen* pen, ARGB color) {
  auto p = find<PenState>(pen);
  if (!p) return done(InvalidParameter);
  p->color = color;
  return done(Ok);
}

GpStatus GdipGetPenColor(GpPen* pen, ARGB* color) {
  auto p = find<PenState>(pen);
  if (!p || color == nullptr) return done(InvalidParameter);
  *color = p->color;
  return done(Ok);
}

GpStatus GdipSetPenWidth(GpPen* pen, REAL width) {
  auto p = find<PenState>(pen);
  if (!p || !validColorOrWidth(width)) return done(InvalidParameter);
  p->width = width;
  return done(Ok);
}

GpStatus GdipGetPenWidth(GpPen* pen, REAL* width) {
  auto p = find<PenState>(pen);
  if (!p || width == nullptr) return done(InvalidParameter);
  *width = p->width;
  return done(Ok);
}

GpStatus GdipGetPenUnit(GpPen* pen, GpUnit* unit) {
  auto p = find<PenState>(pen);
  if (!p || unit == nullptr) return done(InvalidParameter);
  *unit = p->unit;
  return done(Ok);
}

GpStatus GdipSetPenDashArray(GpPen* pen, const REAL* dashes, INT count) {
  auto p = find<PenState>(pen);
  if (!p || dashes == nullptr || count <= 0 || count > 1024) return done(InvalidParameter);
  // Every length must be finite and above zero, and all are checked before the old dashes are
  // replaced, so a refused call changes nothing.
  for (INT i = 0; i < count; ++i) {
    if (!std::isfinite(dashes[i]) || dashes[i] <= 0.0f) return done(InvalidParameter);
  }
  p->dashes.assign(dashes, dashes + count);
  recordCall("GdipSetPenDashArray", pen, count);
  return done(Ok);
}

GpStatus GdipGetPenDashCount(GpPen* pen, INT* count) {
  auto p = find<PenState>(pen);
  if (!p || count == nullptr) return done(InvalidParameter);
  *count = static_cast<INT>(p->dashes.size());
  return done(Ok);
}

GpStatus GdipGetPenDashArray(GpPen* pen, REAL* dashes, INT count) {
  auto p = find<PenState>(pen);
  // The count must equal GdipGetPenDashCount exactly; for a pen without dashes that is zero.
  if (!p || dashes == nullptr || count != static_cast<INT>(p->dashes.size())) return done(InvalidParameter);
  std::copy(p->dashes.begin(), p->dashes.end(), dashes);
  return done(Ok);
}

GpStatus GdipSetPenDashOffset(GpPen* pen, REAL offset) {
  auto p = find<PenState>(pen);
  if (!p || !std::isfinite(offset)) return done(InvalidParameter);
  // Counted in pen widths like the dashes; applyPen multiplies it by the drawn width. Negative
  // offsets are accepted.
  p->dashOffset = offset;
  return done(Ok);
}

GpStatus GdipGetPenDashOffset(GpPen* pen, REAL* offset) {
  auto p = find<PenState>(pen);
  if (!p || offset == nullptr) return done(InvalidParameter);
  *offset = p->dashOffset;
  return done(Ok);
}

GpStatus GdipCreateSolidFill(ARGB color, GpSolidFill** brush) {
  if (brush == nullptr) return done(InvalidParameter);
  // A new state is a solid brush by default, so only the colour needs setting.
  BrushState b;
  b.color = color;
  const GpStatus s = store(b, brush);
  recordCall("GdipCreateSolidFill", color, s == Ok ? *brush : nullptr);
  return done(s);
}

GpStatus GdipSetSolidFillColor(GpSolidFill* brush, ARGB color) {
  auto b = find<BrushState>(brush);
  // All brush kinds share one state type, so find() also succeeds for hatch and gradient brushes;
  // the kind has to be tested separately.
  if (!b || b->kind != BrushState::Kind::Solid) return done(InvalidParameter);
  b->color = color;
  recordCall("GdipSetSolidFillColor", brush, color);
  return done(Ok);
}

GpStatus GdipGetSolidFillColor(GpSolidFill* brush, ARGB* color) {
  auto b = find<BrushState>(brush);
  if (!b || b->kind != BrushState::Kind::Solid || color == nullptr) return done(InvalidParameter);
  *color = b->color;
  return done(Ok);
}

GpStatus GdipCreateHatchBrush(HatchStyle style, ARGB foreground, ARGB background, GpHatch** brush) {
  if (brush == nullptr || style < HatchStyleHorizontal || style >= HatchStyleTotal) return done(InvalidParameter);
  BrushState b;
  b.kind = BrushState::Kind::Hatch;
  b.hatch = style;
  b.foreground = foreground;
  b.background = background;
  const GpStatus s = store(b, brush);
  recordCall("GdipCreateHatchBrush", static_cast<int>(style), foreground, background, s == Ok ? *brush : nullptr);
  return done(s);
}

GpStatus GdipCreateLineBrush(const PointF* point1, const PointF* point2, ARGB color1, ARGB color2, GpWrapMode wrapMode,
                             GpLineGradient** brush) {
  // Coinciding end points are refused because they give the gradient no direction.
  if (point1 == nullptr || point2 == nullptr || brush == nullptr || wrapMode < WrapModeTile || wrapMode > WrapModeClamp ||
      (point1->X == point2->X && point1->Y == point2->Y)) {
    return done(InvalidParameter);
  }
  BrushState b;
  b.kind = BrushState::Kind::Line;
  // The points are copied, so the caller's need not outlive the call.
  b.from = *point1;
  b.to = *point2;
  b.fromColor = color1;
  b.toColor = color2;
  b.wrap = wrapMode;
  const GpStatus s = store(b, brush);
  recordCall("GdipCreateLineBrush", point1->X, point1->Y, point2->X, point2->Y, color1, color2, static_cast<int>(wrapMode));
  return done(s);
}

GpStatus GdipCloneBrush(GpBrush* brush, GpBrush** clone) {
  auto b = find<BrushState>(brush);
  if (!b || clone == nullptr) return done(InvalidParameter);
  // One copy serves solid, hatch and gradient brushes alike, since the kind travels inside the
  // state.
  return done(store(*b, clone));
}

GpStatus GdipDeleteBrush(GpBrush* brush) { return done(erase<BrushState>(brush)); }
