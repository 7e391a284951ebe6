// Drawing and filling of lines, rectangles, ellipses, arcs, pies, polygons and paths.
#include <cmath>
#include <optional>
#include <vector>

#include "platform/gdi/draw_recorder.h"
#include "platform/gdiplus/gdiplus_objects.h"

using namespace platform;
using namespace platform::gdiplus;

namespace {

// Draws and fills figures on a GDI+ graphics through cairo. An entry point checks its arguments,
// hands the call to the draw recorder and passes a small path-building function to stroke() or
// fill(); these look up the handles, open a RenderTarget, run the builder, apply the pen or brush
// and paint. The integer entry points convert to REAL and forward to their float twins, so that
// recording happens once, under the float name. Only GdipDrawPath gives stroke() its path state,
// which lets a repeated stroke on a bitmap be blended from the coverage kept with that path.
bool isFinite(REAL v) { return std::isfinite(v); }
// Peels off one value at a time until the overload above takes the last. A single infinity or NaN
// makes the whole answer false, and the entry points then refuse the call before it is recorded.
template <typename... R>
bool isFinite(REAL v, R... rest) {
  return std::isfinite(v) && isFinite(rest...);
}

// The points as floats, in the thread's room for them (kept from call to call, so that drawing
// allocates nothing once it has drawn its largest figure).
const std::vector<PointF>& toFloat(const GpPoint* points, INT count) {
  // One vector per thread serves every call, so the returned reference holds its points only until
  // the next toFloat on the same thread. The callers here use it at once and do not keep it.
  thread_local std::vector<PointF> out;
  out.clear();
  // A float holds whole numbers exactly up to 16777216; beyond that a coordinate may be rounded,
  // 16777217 becoming 16777216.
  for (INT i = 0; i < count; ++i) out.push_back(PointF{static_cast<REAL>(points[i].X), static_cast<REAL>(points[i].Y)});
  return out;
}

// Writes the handles, the count and then the coordinates pair by pair, because recordCall takes a
// fixed list of arguments. Three points give nine arguments: graphics, tool, 3 and six
// coordinates.
void recordPoints(const char* name, const void* graphics, const void* tool, const PointF* points, INT count) {
  // Leaves before the argument list is built, so that a long polyline costs nothing here while no
  // recording runs.
  if (!drawRecorderActive()) return;
  DrawCall call{name, {}};
  detail::appendArg(call.args, graphics);
  detail::appendArg(call.args, tool);
  detail::appendArg(call.args, count);
  for (INT i = 0; i < count; ++i) {
    detail::appendArg(call.args, points[i].X);
    detail::appendArg(call.args, points[i].Y);
  }
  detail::appendDrawCall(std::move(call));
}

// The graphics' clip in whole pixels; nothing when it has none, false when it cuts pixels (or
// runs backwards).
bool wholePixelClip(const GraphicsState& g, std::optional<GpRect>& clip) {
  // Cleared first, so that neither a graphics without a clip nor a false answer leaves an earlier
  // rectangle with the caller.
  clip.reset();
  if (!g.clip.has_value()) return true;
  const RectF& c = *g.clip;
  // Below 2^24 a float holds every whole number exactly, so the casts to INT further down lose
  // nothing.
  constexpr REAL kLimit = 1 << 24;
  for (REAL v : {c.X, c.Y, c.Width, c.Height}) {
    // The comparison is written as a negation so that NaN fails it as well. An edge at 10.5
    // differs from its floor of 10 and is refused, since it would cover part of a pixel.
    if (!(std::fabs(v) < kLimit) || v != std::floor(v)) return false;
  }
  // A width or height of zero passes: an empty clip is still a clip and must not be mistaken for
  // having none.
  if (c.Width < 0 || c.Height < 0) return false;
  clip = GpRect{static_cast<INT>(c.X), static_cast<INT>(c.Y), static_cast<INT>(c.Width), static_cast<INT>(c.Height)};
  return true;
}

// Strokes the context's path (device coordinates by now) through the path's kept coverage when
// it has one for this set-up, keeping it on the path's second drawing; false when the stroke is
// left to cairo (a first drawing, a window's pixels, a clip that cuts pixels, copy compositing).
bool strokeKept(RenderTarget& target, const PenState& pen, PathState& path, const StrokeSetup& setup,
                const std::optional<GpRect>& clip) {
  bool keepNow = false;
  // The points are compared in user space; where they land on the image is told by the matrix
  // inside the set-up.
  std::shared_ptr<const Coverage> coverage = path.kept.find(path.points, path.types, setup, keepNow);
  if (keepNow) {
    // The coverage is computed from the context's current path, so this has to run while the built
    // path is still there.
    coverage = path.kept.keep(path.points, path.types, setup,
                              Coverage::ofStroke(target.cr(), setup.width, setup.height, clip));
  }
  // Nothing has been painted at this point, so the caller can go on to cairo_stroke without
  // drawing the figure twice.
  if (coverage == nullptr) return false;
  cairo_surface_t* surface = cairo_get_target(target.cr());
  // Cairo may hold back drawing of its own; the flush brings it into the pixels before they are
  // read and written directly.
  cairo_surface_flush(surface);
  auto* pixels = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface));
  // Cairo gives the stride in bytes while the blending counts 32-bit pixels: a stride of 400 bytes
  // is 100 pixels.
  coverage->blendOver(pixels, cairo_image_surface_get_stride(surface) / 4, pen.color);
  const GpRect b = coverage->bounds();
  // Tells cairo which pixels changed behind its back. A stroke that lies wholly outside the image
  // or the clip has empty bounds and changed none.
  if (b.Width > 0) cairo_surface_mark_dirty_rectangle(surface, b.X, b.Y, b.Width, b.Height);
  // cairo_stroke would have emptied the path; here it is done by hand, so that the figure does not
  // linger in the context and join the next one.
  cairo_new_path(target.cr());
  return true;
}

// Common course of all outlines. The builder adds its points under the world transform, and cairo
// turns them into device coordinates as they are added, so the later change to the identity matrix
// affects the pen but leaves the figure where it is. Figures without a path state leave `path`
// null and go straight to cairo.
template <typename Build>
GpStatus stroke(GpGraphics* graphics, GpPen* pen, Build build, PathState* path = nullptr) {
  auto g = find<GraphicsState>(graphics);
  auto p = find<PenState>(pen);
  if (!g || !p) return done(InvalidParameter);
  RenderTarget target(*g);
  // A graphics with nothing to draw on is no error for the caller: the call succeeds and paints
  // nothing.
  if (!target.ok()) return done(Ok);
  build(target.cr());
  applyPen(target, *g, pen);
  // A path of the caller's, drawn with source-over on a bitmap, may have its coverage kept.
  std::optional<GpRect> clip;
  std::optional<StrokeSetup> setup;
  // Each condition guards the direct blending: it needs a path to keep the coverage with, a
  // bitmap's pixels, the source-over rule that blendOver reproduces, a context without errors, and
  // a clip that includes or excludes pixels whole.
  if (path != nullptr && target.onBitmap() && g->compositing == CompositingModeSourceOver &&
      cairo_status(target.cr()) == CAIRO_STATUS_SUCCESS && wholePixelClip(*g, clip)) {
    cairo_surface_t* surface = cairo_get_target(target.cr());
    // blendOver works on premultiplied 32-bit ARGB, so a surface of another format is left to
    // cairo.
    if (cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32) {
      // Taken before the matrix is reset, because the world transform is part of the key. The same
      // points drawn once in place and once moved by 50 pixels must not share a coverage; after
      // the reset both would look alike.
      setup = StrokeSetup::of(target.cr(), cairo_image_surface_get_width(surface),
                              cairo_image_surface_get_height(surface), clip);
    }
  }
  // Width and dashes are device pixels by now.
  cairo_identity_matrix(target.cr());
  // Comes after the identity matrix, which Coverage::ofStroke requires. On false the path is
  // stroked by cairo as usual.
  if (setup.has_value() && strokeKept(target, *p, *path, *setup, clip)) return done(Ok);
  target.touchPath(true);
  cairo_stroke(target.cr());
  return done(Ok);
}

// Common course of all filled figures, the counterpart of stroke() without kept coverage. The
// brush is looked up only to refuse an unknown handle; setBrushSource receives the handle itself.
template <typename Build>
GpStatus fill(GpGraphics* graphics, const GpBrush* brush, FillMode mode, Build build) {
  auto g = find<GraphicsState>(graphics);
  if (!g || !find<BrushState>(brush)) return done(InvalidParameter);
  RenderTarget target(*g);
  if (!target.ok()) return done(Ok);
  // The rule decides about overlaps. Of two nested squares drawn in the same direction, winding
  // fills the inner one too, while even-odd leaves it as a hole.
  cairo_set_fill_rule(target.cr(), mode == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  build(target.cr());
  setBrushSource(target, brush);
  target.touchPath(false);
  cairo_fill(target.cr());
  return done(Ok);
}

// Needs no cairo_move_to: on a context without a current point, cairo treats the first
// cairo_line_to as one.
void polyline(cairo_t* cr, const PointF* points, INT count, bool close) {
  for (INT i = 0; i < count; ++i) cairo_line_to(cr, points[i].X, points[i].Y);
  // Closing adds the edge back to the first point and makes cairo join the two ends there instead
  // of capping them.
  if (close) cairo_close_path(cr);
}

// Builds the arc from the Bézier points of arcPoints: a start point followed by groups of three. A
// pie begins at the centre of the bounding rectangle, runs out to the start point, and is closed
// back to the centre; a plain arc begins at the start point and stays open.
void arc(cairo_t* cr, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep, bool pie) {
  const ArcPoints p = arcPoints(x, y, w, h, start, sweep);
  if (pie) {
    cairo_move_to(cr, x + w / 2.0, y + h / 2.0);
    cairo_line_to(cr, p[0].X, p[0].Y);
  } else {
    cairo_move_to(cr, p[0].X, p[0].Y);
  }
  // Each step takes two control points and an end point. With 13 points, i runs over 1, 4, 7 and
  // 10, giving four curves; the bound stops before an incomplete group.
  for (std::size_t i = 1; i + 2 < p.size(); i += 3) {
    cairo_curve_to(cr, p[i].X, p[i].Y, p[i + 1].X, p[i + 1].Y, p[i + 2].X, p[i + 2].Y);
  }
  if (pie) cairo_close_path(cr);
}

// A full turn ends where it began, but only closing it makes cairo draw a join there rather than
// two line caps.
void ellipse(cairo_t* cr, REAL x, REAL y, REAL w, REAL h) {
  arc(cr, x, y, w, h, 0, 360, false);
  cairo_close_path(cr);
}

}  // namespace

GpStatus GdipDrawLine(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
  // Checked before recording, so the record holds no call with non-finite coordinates. The handles
  // are checked later, in stroke(), so a call with an unknown pen has already been handed to the
  // recorder.
  if (!isFinite(x1, y1, x2, y2)) return done(InvalidParameter);
  recordCall("GdipDrawLine", graphics, pen, x1, y1, x2, y2);
  return stroke(graphics, pen, [&](cairo_t* cr) {
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
  });
}

GpStatus GdipDrawLineI(GpGraphics* graphics, GpPen* pen, INT x1, INT y1, INT x2, INT y2) {
  return GdipDrawLine(graphics, pen, static_cast<REAL>(x1), static_cast<REAL>(y1), static_cast<REAL>(x2), static_cast<REAL>(y2));
}

GpStatus GdipDrawLines(GpGraphics* graphics, GpPen* pen, const PointF* points, INT count) {
  if (points == nullptr || count < 2) return done(InvalidParameter);
  recordPoints("GdipDrawLines", graphics, pen, points, count);
  return stroke(graphics, pen, [&](cairo_t* cr) { polyline(cr, points, count, false); });
}

GpStatus GdipDrawLinesI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, INT count) {
  // Repeats the test of GdipDrawLines because toFloat reads the points before that function gets
  // to see them.
  if (points == nullptr || count < 2) return done(InvalidParameter);
  const std::vector<PointF>& f = toFloat(points, count);
  return GdipDrawLines(graphics, pen, f.data(), count);
}

GpStatus GdipDrawRectangle(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height) {
  if (!isFinite(x, y, width, height)) return done(InvalidParameter);
  recordCall("GdipDrawRectangle", graphics, pen, x, y, width, height);
  return stroke(graphics, pen, [&](cairo_t* cr) { cairo_rectangle(cr, x, y, width, height); });
}

GpStatus GdipDrawRectangleI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height) {
  return GdipDrawRectangle(graphics, pen, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(width),
                           static_cast<REAL>(height));
}

GpStatus GdipDrawEllipse(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height) {
  if (!isFinite(x, y, width, height)) return done(InvalidParameter);
  recordCall("GdipDrawEllipse", graphics, pen, x, y, width, height);
  return stroke(graphics, pen, [&](cairo_t* cr) { ellipse(cr, x, y, width, height); });
}

GpStatus GdipDrawEllipseI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height) {
  return GdipDrawEllipse(graphics, pen, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(width),
                         static_cast<REAL>(height));
}

GpStatus GdipDrawArc(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                     REAL sweepAngle) {
  if (!isFinite(x, y, width, height, startAngle, sweepAngle)) return done(InvalidParameter);
  recordCall("GdipDrawArc", graphics, pen, x, y, width, height, startAngle, sweepAngle);
  return stroke(graphics, pen, [&](cairo_t* cr) { arc(cr, x, y, width, height, startAngle, sweepAngle, false); });
}

GpStatus GdipDrawArcI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height, REAL startAngle,
                      REAL sweepAngle) {
  return GdipDrawArc(graphics, pen, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(width),
                     static_cast<REAL>(height), startAngle, sweepAngle);
}

GpStatus GdipDrawPie(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                     REAL sweepAngle) {
  if (!isFinite(x, y, width, height, startAngle, sweepAngle)) return done(InvalidParameter);
  recordCall("GdipDrawPie", graphics, pen, x, y, width, height, startAngle, sweepAngle);
  return stroke(graphics, pen, [&](cairo_t* cr) { arc(cr, x, y, width, height, startAngle, sweepAngle, true); });
}

// Two points are enough: the outline then runs to the second point and back.
GpStatus GdipDrawPolygon(GpGraphics* graphics, GpPen* pen, const PointF* points, INT count) {
  if (points == nullptr || count < 2) return done(InvalidParameter);
  recordPoints("GdipDrawPolygon", graphics, pen, points, count);
  return stroke(graphics, pen, [&](cairo_t* cr) { polyline(cr, points, count, true); });
}

GpStatus GdipDrawPolygonI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, INT count) {
  if (points == nullptr || count < 2) return done(InvalidParameter);
  const std::vector<PointF>& f = toFloat(points, count);
  return GdipDrawPolygon(graphics, pen, f.data(), count);
}

GpStatus GdipDrawPath(GpGraphics* graphics, GpPen* pen, GpPath* path) {
  // Looked up ahead of the recording, which notes the number of points as well as the handle.
  auto p = find<PathState>(path);
  if (!p) return done(InvalidParameter);
  recordCall("GdipDrawPath", graphics, pen, path, static_cast<int>(p->points.size()));
  // Handing over the path state lets the second and later drawings with an unchanged set-up use
  // its kept coverage.
  return stroke(
      graphics, pen, [&](cairo_t* cr) {
        // A path of fewer than two points adds nothing to the context; the call still succeeds.
        if (p->points.size() >= 2) appendPath(cr, *p);
      },
      &*p);
}

GpStatus GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width, REAL height) {
  if (!isFinite(x, y, width, height)) return done(InvalidParameter);
  recordCall("GdipFillRectangle", graphics, brush, x, y, width, height);
  // A rectangle's outline does not cross itself, so either fill mode would give the same pixels.
  return fill(graphics, brush, FillModeAlternate, [&](cairo_t* cr) { cairo_rectangle(cr, x, y, width, height); });
}

GpStatus GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height) {
  return GdipFillRectangle(graphics, brush, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(width),
                           static_cast<REAL>(height));
}

GpStatus GdipFillEllipse(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width, REAL height) {
  if (!isFinite(x, y, width, height)) return done(InvalidParameter);
  recordCall("GdipFillEllipse", graphics, brush, x, y, width, height);
  return fill(graphics, brush, FillModeAlternate, [&](cairo_t* cr) { ellipse(cr, x, y, width, height); });
}

GpStatus GdipFillEllipseI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height) {
  return GdipFillEllipse(graphics, brush, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(width),
                         static_cast<REAL>(height));
}

GpStatus GdipFillPie(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                     REAL sweepAngle) {
  if (!isFinite(x, y, width, height, startAngle, sweepAngle)) return done(InvalidParameter);
  recordCall("GdipFillPie", graphics, brush, x, y, width, height, startAngle, sweepAngle);
  return fill(graphics, brush, FillModeAlternate, [&](cairo_t* cr) { arc(cr, x, y, width, height, startAngle, sweepAngle, true); });
}

GpStatus GdipFillPieI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height, REAL startAngle,
                      REAL sweepAngle) {
  return GdipFillPie(graphics, brush, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(width),
                     static_cast<REAL>(height), startAngle, sweepAngle);
}

GpStatus GdipFillPolygon(GpGraphics* graphics, GpBrush* brush, const PointF* points, INT count, GpFillMode fillMode) {
  // The fill mode comes from the caller and is refused here when unknown, since fill() would take
  // anything but winding as even-odd.
  if (points == nullptr || count < 2 || (fillMode != FillModeAlternate && fillMode != FillModeWinding)) {
    return done(InvalidParameter);
  }
  recordPoints("GdipFillPolygon", graphics, brush, points, count);
  return fill(graphics, brush, fillMode, [&](cairo_t* cr) { polyline(cr, points, count, true); });
}

GpStatus GdipFillPolygonI(GpGraphics* graphics, GpBrush* brush, const GpPoint* points, INT count, GpFillMode fillMode) {
  // Only what toFloat relies on is tested here; the fill mode is left to GdipFillPolygon.
  if (points == nullptr || count < 2) return done(InvalidParameter);
  const std::vector<PointF>& f = toFloat(points, count);
  return GdipFillPolygon(graphics, brush, f.data(), count, fillMode);
}

GpStatus GdipFillPolygon2(GpGraphics* graphics, GpBrush* brush, const PointF* points, INT count) {
  return GdipFillPolygon(graphics, brush, points, count, FillModeAlternate);
}

GpStatus GdipFillPath(GpGraphics* graphics, GpBrush* brush, GpPath* path) {
  auto p = find<PathState>(path);
  if (!p) return done(InvalidParameter);
  recordCall("GdipFillPath", graphics, brush, path, static_cast<int>(p->points.size()));
  // The path brings its own fill mode. Figures left open need no closing, as cairo_fill closes
  // each subpath for the filling.
  return fill(graphics, brush, p->fillMode, [&](cairo_t* cr) {
    if (p->points.size() >= 2) appendPath(cr, *p);
  });
}
