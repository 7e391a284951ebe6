// Paths: building, transforming, bounds and point tests.
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/gdi/draw_recorder.h"
#include "platform/gdiplus/gdiplus_objects.h"

using namespace platform;
using namespace platform::gdiplus;

namespace {

bool isFinite(REAL v) { return std::isfinite(v); }

// A pending newFigure overrides the type the caller passes, so the first point after a start or
// close is stored as Start. Two lines of two points on a fresh path give Start, Line, Line, Line.
// Points and types grow together here, and flatten relies on the two lists having equal length.
void addPoint(PathState& p, PointF point, BYTE type) {
  if (p.newFigure) {
    type = PathPointTypeStart;
    p.newFigure = false;
  }
  p.points.push_back(point);
  p.types.push_back(type);
}

// Lines continuing the current figure (a line joins them to its last point).
void addLines(PathState& p, const PointF* points, INT count) {
  for (INT i = 0; i < count; ++i) addPoint(p, points[i], PathPointTypeLine);
}

void closeFigure(PathState& p) {
  // The close flag is ORed in beside the point's kind, so closing twice leaves the same value.
  // With no points there is nothing to mark, and only the flag for the next figure is set.
  if (!p.types.empty()) p.types.back() |= PathPointTypeCloseSubpath;
  p.newFigure = true;
}

// A closed figure of its own.
template <typename Points>
void addFigure(PathState& p, const Points& points, bool curves) {
  // Without this the figure's first point would be joined by a line to a figure still open. That
  // earlier figure stays open; it gets no close flag.
  p.newFigure = true;
  // The first point is passed as Line but addPoint stores it as Start. With curves the others are
  // all Bezier points, so the list must hold one point plus a multiple of three, which is the
  // layout of ArcPoints.
  for (std::size_t i = 0; i < points.size(); ++i) addPoint(p, points[i], curves && i > 0 ? PathPointTypeBezier : PathPointTypeLine);
  closeFigure(p);
}

std::vector<PointF> toFloat(const GpPoint* points, INT count) {
  std::vector<PointF> out;
  for (INT i = 0; i < count; ++i) out.push_back(PointF{static_cast<REAL>(points[i].X), static_cast<REAL>(points[i].Y)});
  return out;
}

// Cubic Bezier in its Bernstein form, computed in double and narrowed once at the end. t = 0 gives
// a and t = 1 gives d; X values 0, 0, 8, 8 at t = 0.5 give 3 + 1 = 4.
PointF bezierAt(PointF a, PointF b, PointF c, PointF d, double t) {
  const double u = 1 - t;
  return PointF{static_cast<REAL>(u * u * u * a.X + 3 * u * u * t * b.X + 3 * u * t * t * c.X + t * t * t * d.X),
                static_cast<REAL>(u * u * u * a.Y + 3 * u * u * t * b.Y + 3 * u * t * t * c.Y + t * t * t * d.Y)};
}

// The figures of the path as polygons (curves in 16 straight steps), after `m`.
std::vector<std::vector<PointF>> flatten(const PathState& p, const Affine& m) {
  std::vector<std::vector<PointF>> figures;
  const std::size_t n = p.points.size();
  for (std::size_t i = 0; i < n; ++i) {
    // The mask drops the close flag and leaves the kind. Closing needs no extra point here, as
    // inside() joins the last point to the first itself and bounds() needs only the corners.
    const BYTE type = p.types[i] & PathPointTypePathTypeMask;
    // The second test keeps figures.back() valid even if the list did not begin with a Start.
    if (type == PathPointTypeStart || figures.empty()) figures.emplace_back();
    // A curve needs three points from i on and a point before them in the same figure. A cut-off
    // run of Bezier points, possible through GdipCreatePath2, falls to the other branch and is
    // joined by straight lines instead of reading past the end.
    if (type == PathPointTypeBezier && i + 2 < n && !figures.back().empty()) {
      const PointF a = p.points[i - 1];
      // k starts at 1 because the curve's start point is already in the polygon. The transform
      // goes on last, so `a` must be the untransformed path point, not the last one pushed. An
      // ellipse of four segments becomes 1 + 4 * 16 = 65 points.
      for (int k = 1; k <= 16; ++k) figures.back().push_back(m.apply(bezierAt(a, p.points[i], p.points[i + 1], p.points[i + 2], k / 16.0)));
      // Together with the loop's own step this passes all three points of the segment.
      i += 2;
    } else {
      figures.back().push_back(m.apply(p.points[i]));
    }
  }
  return figures;
}

// A handle that does not resolve to a matrix yields the identity, with no error. The world-bounds
// functions therefore refuse a bad non-null matrix before they call bounds().
Affine matrixOf(const GpMatrix* matrix) {
  auto m = find<MatrixState>(matrix);
  return m ? m->m : Affine{};
}

// Crossings of a ray from (x, y) towards +x: half-open on y, so left and top edges count as
// inside and right and bottom edges as outside.
bool inside(const std::vector<std::vector<PointF>>& figures, double x, double y, FillMode mode) {
  int crossings = 0;
  int winding = 0;
  for (const auto& f : figures) {
    const std::size_t n = f.size();
    for (std::size_t i = 0; i < n; ++i) {
      const PointF a = f[i];
      // The modulo adds the edge from last point to first, so open figures are tested as if
      // closed. A single point makes an edge to itself, which the next test skips.
      const PointF b = f[(i + 1) % n];
      // An edge counts only if exactly one end lies below y. A vertex shared by two edges is thus
      // not counted twice on the way through, and horizontal edges drop out, which keeps the
      // divisor below from being zero.
      if ((a.Y > y) == (b.Y > y)) continue;
      const double cross = a.X + (y - a.Y) * (b.X - a.X) / (b.Y - a.Y);
      // For a rectangle from 0 to 10, the point x = 0 misses the left edge (0 < 0 fails) but hits
      // the right one, so one crossing puts it inside. At x = 10 neither counts and it is outside.
      if (x < cross) {
        ++crossings;
        // Edges towards larger y add one and the others subtract one. Inside two nested rectangles
        // of the same direction there are 2 crossings and a winding of 2: outside for alternate
        // fill, inside for winding fill.
        winding += b.Y > a.Y ? 1 : -1;
      }
    }
  }
  return mode == FillModeAlternate ? (crossings % 2) == 1 : winding != 0;
}

// Serves both the float and the integer point test. Path and point both go through the world
// transform, so the rule about left and top edges applies to device space, which matters when the
// world flips or rotates. The clip of the graphics is not consulted, and a null graphics means no
// transform.
GpStatus visible(GpPath* path, double x, double y, GpGraphics* graphics, BOOL* result) {
  auto p = find<PathState>(path);
  if (!p || result == nullptr || !std::isfinite(x) || !std::isfinite(y)) return done(InvalidParameter);
  Affine m;
  if (graphics != nullptr) {
    auto g = find<GraphicsState>(graphics);
    if (!g) return done(InvalidParameter);
    m = g->world;
  }
  const PointF point = m.apply(PointF{static_cast<REAL>(x), static_cast<REAL>(y)});
  *result = inside(flatten(*p, m), point.X, point.Y, p->fillMode) ? TRUE : FALSE;
  return done(Ok);
}

// Bounds as floats; false for a path of fewer than two points.
bool bounds(const PathState& p, const GpMatrix* matrix, const GpPen* pen, double& l, double& t, double& r, double& b) {
  // The outputs are left untouched here; each caller chooses its own rectangle for this case.
  if (p.points.size() < 2) return false;
  // Limits beyond any float, so the first point replaces all four.
  l = t = 1e300;
  r = b = -1e300;
  // Curves contribute their sampled points, not their control points, so a control point far off
  // the curve does not widen the box.
  for (const auto& f : flatten(p, matrixOf(matrix))) {
    for (const PointF& q : f) {
      l = std::min<double>(l, q.X);
      t = std::min<double>(t, q.Y);
      r = std::max<double>(r, q.X);
      b = std::max<double>(b, q.Y);
    }
  }
  if (auto pn = find<PenState>(pen)) {
    // Half the stored width goes on each side, after the matrix has been applied: width 4 turns
    // 0..10 into -2..12.
    const double half = pn->width / 2.0;
    l -= half;
    t -= half;
    r += half;
    b += half;
  }
  return true;
}

}  // namespace

GpStatus GdipCreatePath(GpFillMode fillMode, GpPath** path) {
  if (path == nullptr || (fillMode != FillModeAlternate && fillMode != FillModeWinding)) return done(InvalidParameter);
  PathState p;
  p.fillMode = fillMode;
  return done(store(std::move(p), path));
}

GpStatus GdipCreatePath2(const PointF* points, const BYTE* types, INT count, GpFillMode fillMode, GpPath** path) {
  if (path == nullptr || count < 0 || (count > 0 && (points == nullptr || types == nullptr)) ||
      (fillMode != FillModeAlternate && fillMode != FillModeWinding)) {
    return done(InvalidParameter);
  }
  PathState p;
  p.fillMode = fillMode;
  // Points are checked while being copied into a local state, so a bad one ends the call before
  // any handle exists.
  for (INT i = 0; i < count; ++i) {
    if (!isFinite(points[i].X) || !isFinite(points[i].Y)) return done(InvalidParameter);
    p.points.push_back(points[i]);
    // The first point is forced to be a Start, keeping its flags. Later types are taken as given,
    // which is why flatten() guards its curve reads.
    p.types.push_back(i == 0 ? static_cast<BYTE>(types[i] & ~PathPointTypePathTypeMask) : types[i]);
  }
  // Points added later continue the last figure unless it was closed or there is none.
  p.newFigure = count == 0 || (p.types.back() & PathPointTypeCloseSubpath) != 0;
  return done(store(std::move(p), path));
}

GpStatus GdipCreatePath2I(const GpPoint* points, const BYTE* types, INT count, GpFillMode fillMode, GpPath** path) {
  // Only what toFloat() depends on is checked here; types, fill mode and the output pointer are
  // left to GdipCreatePath2. A count of zero is accepted and makes an empty path.
  if (count < 0 || (count > 0 && points == nullptr)) return done(InvalidParameter);
  const std::vector<PointF> f = toFloat(points, count);
  return GdipCreatePath2(f.data(), types, count, fillMode, path);
}

GpStatus GdipClonePath(GpPath* path, GpPath** clone) {
  auto p = find<PathState>(path);
  if (!p || clone == nullptr) return done(InvalidParameter);
  return done(store(*p, clone));
}

// erase() looks the handle up as a path first, so a handle of another kind is refused and its
// object stays.
GpStatus GdipDeletePath(GpPath* path) { return done(erase<PathState>(path)); }

GpStatus GdipResetPath(GpPath* path) {
  auto p = find<PathState>(path);
  if (!p) return done(InvalidParameter);
  // Assigning a fresh state would put the fill mode back to alternate, so it is carried across.
  // The fresh state also has newFigure set.
  const FillMode mode = p->fillMode;
  *p = PathState{};
  p->fillMode = mode;
  return done(Ok);
}

GpStatus GdipGetPointCount(GpPath* path, INT* count) {
  auto p = find<PathState>(path);
  if (!p || count == nullptr) return done(InvalidParameter);
  *count = static_cast<INT>(p->points.size());
  return done(Ok);
}

GpStatus GdipGetPathPoints(GpPath* path, PointF* points, INT count) {
  auto p = find<PathState>(path);
  // The count must match exactly; a larger buffer is refused too. Callers get the number from
  // GdipGetPointCount first.
  if (!p || points == nullptr || count != static_cast<INT>(p->points.size())) return done(InvalidParameter);
  std::copy(p->points.begin(), p->points.end(), points);
  return done(Ok);
}

GpStatus GdipGetPathTypes(GpPath* path, BYTE* types, INT count) {
  auto p = find<PathState>(path);
  if (!p || types == nullptr || count != static_cast<INT>(p->types.size())) return done(InvalidParameter);
  std::copy(p->types.begin(), p->types.end(), types);
  return done(Ok);
}

GpStatus GdipSetPathFillMode(GpPath* path, GpFillMode fillMode) {
  auto p = find<PathState>(path);
  if (!p || (fillMode != FillModeAlternate && fillMode != FillModeWinding)) return done(InvalidParameter);
  p->fillMode = fillMode;
  return done(Ok);
}

GpStatus GdipGetPathFillMode(GpPath* path, GpFillMode* fillMode) {
  auto p = find<PathState>(path);
  if (!p || fillMode == nullptr) return done(InvalidParameter);
  *fillMode = p->fillMode;
  return done(Ok);
}

GpStatus GdipStartPathFigure(GpPath* path) {
  auto p = find<PathState>(path);
  if (!p) return done(InvalidParameter);
  // Only the flag changes, so repeated calls leave no empty figures behind, and the previous
  // figure stays open.
  p->newFigure = true;
  return done(Ok);
}

GpStatus GdipClosePathFigure(GpPath* path) {
  auto p = find<PathState>(path);
  if (!p) return done(InvalidParameter);
  closeFigure(*p);
  return done(Ok);
}

GpStatus GdipClosePathFigures(GpPath* path) {
  auto p = find<PathState>(path);
  if (!p) return done(InvalidParameter);
  for (std::size_t i = 0; i < p->types.size(); ++i) {
    // A figure ends at the last point or just before the next Start. Types Start, Line, Start,
    // Line, Line get the close flag at indexes 1 and 4.
    if (i + 1 == p->types.size() || (p->types[i + 1] & PathPointTypePathTypeMask) == PathPointTypeStart) {
      p->types[i] |= PathPointTypeCloseSubpath;
    }
  }
  p->newFigure = true;
  return done(Ok);
}

GpStatus GdipAddPathLine(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2) {
  const PointF points[2] = {{x1, y1}, {x2, y2}};
  return GdipAddPathLine2(path, points, 2);
}

GpStatus GdipAddPathLineI(GpPath* path, INT x1, INT y1, INT x2, INT y2) {
  return GdipAddPathLine(path, static_cast<REAL>(x1), static_cast<REAL>(y1), static_cast<REAL>(x2), static_cast<REAL>(y2));
}

GpStatus GdipAddPathLine2(GpPath* path, const PointF* points, INT count) {
  auto p = find<PathState>(path);
  if (!p || points == nullptr || count < 1) return done(InvalidParameter);
  // All points are checked before the first is added, so a refused call leaves the path as it was.
  for (INT i = 0; i < count; ++i) {
    if (!isFinite(points[i].X) || !isFinite(points[i].Y)) return done(InvalidParameter);
  }
  addLines(*p, points, count);
  return done(Ok);
}

GpStatus GdipAddPathLine2I(GpPath* path, const GpPoint* points, INT count) {
  if (points == nullptr || count < 1) return done(InvalidParameter);
  const std::vector<PointF> f = toFloat(points, count);
  return GdipAddPathLine2(path, f.data(), count);
}

GpStatus GdipAddPathArc(GpPath* path, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle) {
  auto p = find<PathState>(path);
  // Written as !(width > 0) so that NaN is refused along with zero and negative sizes.
  if (!p || !(width > 0) || !(height > 0) || !isFinite(x) || !isFinite(y) || !isFinite(width) || !isFinite(height) ||
      !isFinite(startAngle) || !isFinite(sweepAngle)) {
    return done(InvalidParameter);
  }
  const ArcPoints arc = arcPoints(x, y, width, height, startAngle, sweepAngle);
  // Passed as Line, the arc's first point is joined to an open figure by a straight line; on a new
  // figure it becomes the Start. The figure is left open for more segments.
  addPoint(*p, arc[0], PathPointTypeLine);
  for (std::size_t i = 1; i < arc.size(); ++i) addPoint(*p, arc[i], PathPointTypeBezier);
  return done(Ok);
}

GpStatus GdipAddPathEllipse(GpPath* path, REAL x, REAL y, REAL width, REAL height) {
  auto p = find<PathState>(path);
  if (!p || !isFinite(x) || !isFinite(y) || !isFinite(width) || !isFinite(height)) return done(InvalidParameter);
  addFigure(*p, arcPoints(x, y, width, height, 0, 360), true);
  return done(Ok);
}

GpStatus GdipAddPathRectangle(GpPath* path, REAL x, REAL y, REAL width, REAL height) {
  auto p = find<PathState>(path);
  if (!p || !isFinite(x) || !isFinite(y) || !isFinite(width) || !isFinite(height)) return done(InvalidParameter);
  // For positive sizes the corners run clockwise on a y-down surface from the top left. The
  // direction counts when winding fill combines figures.
  addFigure(*p, std::array<PointF, 4>{{{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}}}, false);
  return done(Ok);
}

GpStatus GdipAddPathPolygon(GpPath* path, const PointF* points, INT count) {
  auto p = find<PathState>(path);
  if (!p || points == nullptr || count < 2) return done(InvalidParameter);
  // The copy gives addFigure a container with a size, and the check on it comes before the path is
  // changed.
  std::vector<PointF> figure(points, points + count);
  for (const PointF& q : figure) {
    if (!isFinite(q.X) || !isFinite(q.Y)) return done(InvalidParameter);
  }
  addFigure(*p, figure, false);
  return done(Ok);
}

GpStatus GdipAddPathPolygonI(GpPath* path, const GpPoint* points, INT count) {
  if (points == nullptr || count < 2) return done(InvalidParameter);
  const std::vector<PointF> f = toFloat(points, count);
  return GdipAddPathPolygon(path, f.data(), count);
}

GpStatus GdipTransformPath(GpPath* path, GpMatrix* matrix) {
  auto p = find<PathState>(path);
  if (!p) return done(InvalidParameter);
  // No matrix counts as success and leaves the path alone.
  if (matrix == nullptr) return done(Ok);
  auto m = find<MatrixState>(matrix);
  if (!m) return done(InvalidParameter);
  // Points are rewritten in place and the types stay valid. Points added afterwards are not
  // affected by this transform.
  for (PointF& q : p->points) q = m->m.apply(q);
  return done(Ok);
}

GpStatus GdipGetPathWorldBounds(GpPath* path, RectF* rect, const GpMatrix* matrix, const GpPen* pen) {
  auto p = find<PathState>(path);
  // bounds() would treat an unusable matrix or pen as absent, so non-null handles are verified
  // here first.
  if (!p || rect == nullptr || (matrix != nullptr && !find<MatrixState>(matrix)) || (pen != nullptr && !find<PenState>(pen))) {
    return done(InvalidParameter);
  }
  double l = 0, t = 0, r = 0, b = 0;
  if (!bounds(*p, matrix, pen, l, t, r, b)) {
    *rect = RectF{0, 0, 0, 0};
    return done(Ok);
  }
  *rect = RectF{static_cast<REAL>(l), static_cast<REAL>(t), static_cast<REAL>(r - l), static_cast<REAL>(b - t)};
  return done(Ok);
}

GpStatus GdipGetPathWorldBoundsI(GpPath* path, GpRect* rect, const GpMatrix* matrix, const GpPen* pen) {
  auto p = find<PathState>(path);
  if (!p || rect == nullptr || (matrix != nullptr && !find<MatrixState>(matrix)) || (pen != nullptr && !find<PenState>(pen))) {
    return done(InvalidParameter);
  }
  double l = 0, t = 0, r = 0, b = 0;
  // An empty integer result is 1 by 1, unlike the float version's all-zero rectangle.
  if (!bounds(*p, matrix, pen, l, t, r, b)) {
    *rect = GpRect{0, 0, 1, 1};
    return done(Ok);
  }
  // The clamp keeps the casts defined: the widest result is 2e9, which still fits a 32-bit INT.
  const double limit = 1e9;
  // Rounding goes outwards so the integer box covers the float one: 0.4 to 9.2 becomes left 0,
  // right 10.
  const double left = std::floor(std::clamp(l, -limit, limit));
  const double top = std::floor(std::clamp(t, -limit, limit));
  const double right = std::ceil(std::clamp(r, -limit, limit));
  const double bottom = std::ceil(std::clamp(b, -limit, limit));
  *rect = GpRect{static_cast<INT>(left), static_cast<INT>(top), static_cast<INT>(right - left), static_cast<INT>(bottom - top)};
  return done(Ok);
}

GpStatus GdipIsVisiblePathPoint(GpPath* path, REAL x, REAL y, GpGraphics* graphics, BOOL* result) {
  return visible(path, x, y, graphics, result);
}

GpStatus GdipIsVisiblePathPointI(GpPath* path, INT x, INT y, GpGraphics* graphics, BOOL* result) {
  return visible(path, x, y, graphics, result);
}
