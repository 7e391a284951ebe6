// Graphics objects, their state (modes, clip, world transform), matrices and point transforms.
#include <algorithm>
#include <cmath>

#include "platform/gdi/draw_recorder.h"
#include "platform/gdiplus/gdiplus_objects.h"
#include "platform/window.h"

using namespace platform;
using namespace platform::gdiplus;

namespace {

// Keeps the state that drawing reads from a graphics (its device context or bitmap, clip, world
// transform and modes) and does the matrix arithmetic behind it. Most entry points go through
// withGraphics() or withMatrix(), which turn the handle into its state, run a lambda that checks
// the other arguments before changing anything, and pass its status to done(). The clip is kept in
// device space: setting it applies the world transform of that moment, and reading it back applies
// the inverse of the current one. Matrices are copied between handles and graphics, not shared.
bool isFinite(double v) { return std::isfinite(v); }

// Gives the lambda the graphics' own state by reference, so that what it assigns lasts beyond the
// call. An unknown handle is answered with InvalidParameter and the lambda does not run.
template <typename F>
GpStatus withGraphics(GpGraphics* graphics, F f) {
  auto g = find<GraphicsState>(graphics);
  if (!g) return done(InvalidParameter);
  return done(f(*g));
}

// The same for a matrix handle; the lambda sees only the Affine inside. The handle may be const
// because it merely names the state, which the lambda can still change.
template <typename F>
GpStatus withMatrix(const GpMatrix* matrix, F f) {
  auto m = find<MatrixState>(matrix);
  if (!m) return done(InvalidParameter);
  return done(f(m->m));
}

// Callers test the order before combining, so that a value outside the two does not reach
// Affine::combine.
bool validOrder(MatrixOrder order) { return order == MatrixOrderPrepend || order == MatrixOrderAppend; }

// The mapping between two coordinate spaces of the graphics (page space is device space).
bool spaceMap(const GraphicsState& g, GpCoordinateSpace to, GpCoordinateSpace from, Affine& map) {
  auto valid = [](GpCoordinateSpace s) { return s >= CoordinateSpaceWorld && s <= CoordinateSpaceDevice; };
  if (!valid(to) || !valid(from)) return false;
  const bool fromWorld = from == CoordinateSpaceWorld;
  const bool toWorld = to == CoordinateSpaceWorld;
  // Stays as it is when both spaces are the same, and also between page and device, which coincide
  // here. Only a step into or out of world space needs the world transform.
  map = Affine{};
  if (fromWorld && !toWorld) map = g.world;
  if (!fromWorld && toWorld) {
    // Going back to world space takes the inverse, which a transform that flattens the plane, such
    // as a scale by (2, 0), does not have.
    if (!g.world.invertible()) return false;
    map = g.world.inverse();
  }
  return true;
}

// Halves go upwards: 2.5 becomes 3 and -2.5 becomes -2. The clamp comes before the cast because
// converting a double outside the INT range is undefined; at the upper end, 2147483647.5 is
// floored back to 2147483647.
INT roundToNearest(double v) { return static_cast<INT>(std::floor(std::clamp(v, -2147483648.0, 2147483647.0) + 0.5)); }

}  // namespace

GpStatus GdipCreateFromHDC(HDC dc, GpGraphics** graphics) {
  if (graphics == nullptr || findDeviceContext(dc) == nullptr) return done(InvalidParameter);
  GraphicsState g;
  // Only the context is noted and `window` is left unset, which tells GdipDeleteGraphics that the
  // DC belongs to the caller and is not to be released.
  g.dc = dc;
  const GpStatus s = store(g, graphics);
  recordCall("GdipCreateFromHDC", dc, s == Ok ? *graphics : nullptr);
  return done(s);
}

GpStatus GdipCreateFromHWND(HWND window, GpGraphics** graphics) {
  if (graphics == nullptr || window == nullptr) return done(InvalidParameter);
  const HDC dc = GetDC(window);
  if (dc == nullptr) return done(InvalidParameter);
  GraphicsState g;
  g.dc = dc;
  // Remembering the window marks the DC as obtained here: GdipDeleteGraphics gives it back with
  // ReleaseDC, which needs both.
  g.window = window;
  const GpStatus s = store(g, graphics);
  // Without a stored graphics there is nothing left that could release the DC later, so it is
  // given back at once.
  if (s != Ok) ReleaseDC(window, dc);
  return done(s);
}

GpStatus GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics) {
  if (graphics == nullptr || !find<BitmapState>(image)) return done(InvalidParameter);
  GraphicsState g;
  // The image is remembered by its handle, not by a pointer to its state.
  g.bitmap = reinterpret_cast<UINT_PTR>(image);
  const GpStatus s = store(g, graphics);
  recordCall("GdipGetImageGraphicsContext", image, s == Ok ? *graphics : nullptr);
  return done(s);
}

GpStatus GdipDeleteGraphics(GpGraphics* graphics) {
  auto g = find<GraphicsState>(graphics);
  if (!g) return done(InvalidParameter);
  recordCall("GdipDeleteGraphics", graphics);
  // Has to come before the erase, since the window and the DC are read from the state that it
  // removes.
  if (g->window != nullptr) ReleaseDC(g->window, g->dc);
  return done(erase<GraphicsState>(graphics));
}

GpStatus GdipGraphicsClear(GpGraphics* graphics, ARGB color) {
  return withGraphics(graphics, [&](GraphicsState& g) {
    recordCall("GdipGraphicsClear", graphics, color);
    RenderTarget target(g);
    if (!target.ok()) return Ok;
    // The source operator replaces the pixels, alpha included. With cairo's default of blending
    // over, clearing to a transparent colour would change nothing.
    cairo_set_operator(target.cr(), CAIRO_OPERATOR_SOURCE);
    setSourceColor(target.cr(), color);
    cairo_paint(target.cr());
    return Ok;
  });
}

GpStatus GdipSetCompositingMode(GpGraphics* graphics, CompositingMode mode) {
  return withGraphics(graphics, [&](GraphicsState& g) {
    // Other values are refused because drawing relies on the mode: an outline uses a path's kept
    // coverage only under source-over.
    if (mode != CompositingModeSourceOver && mode != CompositingModeSourceCopy) return InvalidParameter;
    recordCall("GdipSetCompositingMode", graphics, static_cast<int>(mode));
    g.compositing = mode;
    return Ok;
  });
}

GpStatus GdipGetCompositingMode(GpGraphics* graphics, CompositingMode* mode) {
  return withGraphics(graphics, [&](GraphicsState& g) {
    if (mode == nullptr) return InvalidParameter;
    *mode = g.compositing;
    return Ok;
  });
}

GpStatus GdipSetSmoothingMode(GpGraphics* graphics, SmoothingMode mode) {
  return withGraphics(graphics, [&](GraphicsState& g) {
    // A range test suffices as the modes are consecutive; it also turns away negative values.
    if (mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias8x8) return InvalidParameter;
    recordCall("GdipSetSmoothingMode", graphics, static_cast<int>(mode));
    g.smoothing = mode;
    return Ok;
  });
}

GpStatus GdipGetSmoothingMode(GpGraphics* graphics, SmoothingMode* mode) {
  return withGraphics(graphics, [&](GraphicsState& g) {
    if (mode == nullptr) return InvalidParameter;
    *mode = g.smoothing;
    return Ok;
  });
}

// Moves the rectangle into device space, combines it with the present clip and keeps the result.
// Later changes of the world transform therefore do not move a clip already set.
GpStatus GdipSetClipRect(GpGraphics* graphics, REAL x, REAL y, REAL width, REAL height, CombineMode mode) {
  return withGraphics(graphics, [&](GraphicsState& g) {
    if (!isFinite(x) || !isFinite(y) || !isFinite(width) || !isFinite(height) || mode < CombineModeReplace ||
        mode > CombineModeComplement) {
      return InvalidParameter;
    }
    recordCall("GdipSetClipRect", graphics, x, y, width, height, static_cast<int>(mode));
    // All four corners are needed because a rotation can make any of them the outermost. With a
    // world transform that scales by 2 and then shifts by 10, the rectangle (5, 5, 20, 10) reaches
    // from (20, 20) to (60, 40) and is kept as (20, 20, 40, 20).
    const PointF corners[4] = {g.world.apply({x, y}), g.world.apply({x + width, y}), g.world.apply({x, y + height}),
                               g.world.apply({x + width, y + height})};
    // Starting from the first corner and widening also puts a rectangle of negative width or
    // height the right way round, so the kept sizes are not negative.
    double l = corners[0].X, t = corners[0].Y, r = l, b = t;
    for (const PointF& c : corners) {
      l = std::min<double>(l, c.X);
      t = std::min<double>(t, c.Y);
      r = std::max<double>(r, c.X);
      b = std::max<double>(b, c.Y);
    }
    RectF next{static_cast<REAL>(l), static_cast<REAL>(t), static_cast<REAL>(r - l), static_cast<REAL>(b - t)};
    // Without a clip so far the whole plane is visible, and the intersection is simply the new
    // rectangle.
    if (mode == CombineModeIntersect && g.clip.has_value()) {
      const double il = std::max<double>(l, g.clip->X), it = std::max<double>(t, g.clip->Y);
      const double ir = std::min<double>(r, g.clip->X + g.clip->Width), ib = std::min<double>(b, g.clip->Y + g.clip->Height);
      // Rectangles that do not meet would give a negative size: 0 to 100 against 150 to 200 leaves
      // 100 - 150 = -50, which becomes 0. The result is an empty clip that hides everything,
      // unlike no clip at all.
      next = RectF{static_cast<REAL>(il), static_cast<REAL>(it), static_cast<REAL>(std::max(0.0, ir - il)),
                   static_cast<REAL>(std::max(0.0, ib - it))};
    } else if (mode != CombineModeReplace && mode != CombineModeIntersect) {
      // Only rectangular clips are kept: other combinations keep the bounding rectangle.
      if (g.clip.has_value() && mode == CombineModeUnion) {
        // The box around both, including what lies between them: 0 to 10 joined with 20 to 30
        // gives 0 to 30.
        const double ul = std::min<double>(l, g.clip->X), ut = std::min<double>(t, g.clip->Y);
        const double ur = std::max<double>(r, g.clip->X + g.clip->Width), ub = std::max<double>(b, g.clip->Y + g.clip->Height);
        next = RectF{static_cast<REAL>(ul), static_cast<REAL>(ut), static_cast<REAL>(ur - ul), static_cast<REAL>(ub - ut)};
      }
    }
    g.clip = next;
    return Ok;
  });
}

GpStatus GdipSetClipRectI(GpGraphics* graphics, INT x, INT y, INT width, INT height, CombineMode mode) {
  return GdipSetClipRect(graphics, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(width),
                         static_cast<REAL>(height), mode);
}

GpStatus GdipResetClip(GpGraphics* graphics) {
  return withGraphics(graphics, [&](GraphicsState& g) {
    // No value means unlimited drawing, which an empty rectangle would turn into its opposite.
    g.clip.reset();
    return Ok;
  });
}

GpStatus GdipGetClipBounds(GpGraphics* graphics, RectF* rect) {
  return withGraphics(graphics, [&](GraphicsState& g) {
    if (rect == nullptr) return InvalidParameter;
    // Without a clip the answer is a fixed, very large rectangle centred on the origin, given as
    // it stands whatever the world transform.
    if (!g.clip.has_value()) {
      *rect = RectF{-4194304.0f, -4194304.0f, 8388608.0f, 8388608.0f};
      return Ok;
    }
    // The clip is held in device space but the caller asks in world space, so the transform has to
    // be undone.
    if (!g.world.invertible()) return InvalidParameter;
    const Affine back = g.world.inverse();
    // A mirroring transform swaps the corners, hence the minimum and the absolute difference
    // below. Under a scale of -1 a clip from 10 to 30 gives -10 and -30, reported as -30 with a
    // width of 20.
    const PointF a = back.apply({g.clip->X, g.clip->Y});
    const PointF b = back.apply({g.clip->X + g.clip->Width, g.clip->Y + g.clip->Height});
    *rect = RectF{std::min(a.X, b.X), std::min(a.Y, b.Y), std::fabs(b.X - a.X), std::fabs(b.Y - a.Y)};
    return Ok;
  });
}

GpStatus GdipResetWorldTransform(GpGraphics* graphics) {
  return withGraphics(graphics, [&](GraphicsState& g) {
    recordCall("GdipResetWorldTransform", graphics);
    g.world = Affine{};
    return Ok;
  });
}

GpStatus GdipSetWorldTransform(GpGraphics* graphics, GpMatrix* matrix) {
  // Looked up outside the lambda but tested inside, so an unknown graphics and an unknown matrix
  // give the same status.
  auto m = find<MatrixState>(matrix);
  return withGraphics(graphics, [&](GraphicsState& g) {
    if (!m) return InvalidParameter;
    // A copy: changing or deleting the matrix afterwards leaves the graphics alone. A matrix
    // without an inverse is accepted too, and fails only where the way back to world space is
    // needed.
    g.world = m->m;
    return Ok;
  });
}

GpStatus GdipGetWorldTransform(GpGraphics* graphics, GpMatrix* matrix) {
  auto m = find<MatrixState>(matrix);
  return withGraphics(graphics, [&](GraphicsState& g) {
    if (!m) return InvalidParameter;
    // Writes into the caller's existing matrix, which has to be created beforehand; no new handle
    // is made.
    m->m = g.world;
    return Ok;
  });
}

GpStatus GdipMultiplyWorldTransform(GpGraphics* graphics, GpMatrix* matrix, MatrixOrder order) {
  auto m = find<MatrixState>(matrix);
  return withGraphics(graphics, [&](GraphicsState& g) {
    if (!m || !validOrder(order)) return InvalidParameter;
    g.world.combine(m->m, order);
    return Ok;
  });
}

GpStatus GdipScaleWorldTransform(GpGraphics* graphics, REAL sx, REAL sy, MatrixOrder order) {
  return withGraphics(graphics, [&](GraphicsState& g) {
    // A non-finite factor would stay in the world transform and spoil each later point, so it is
    // refused before it is combined.
    if (!validOrder(order) || !isFinite(sx) || !isFinite(sy)) return InvalidParameter;
    recordCall("GdipScaleWorldTransform", graphics, sx, sy, static_cast<int>(order));
    g.world.combine(Affine::scale(sx, sy), order);
    return Ok;
  });
}

GpStatus GdipTranslateWorldTransform(GpGraphics* graphics, REAL dx, REAL dy, MatrixOrder order) {
  return withGraphics(graphics, [&](GraphicsState& g) {
    if (!validOrder(order) || !isFinite(dx) || !isFinite(dy)) return InvalidParameter;
    recordCall("GdipTranslateWorldTransform", graphics, dx, dy, static_cast<int>(order));
    g.world.combine(Affine::translation(dx, dy), order);
    return Ok;
  });
}

GpStatus GdipRotateWorldTransform(GpGraphics* graphics, REAL angle, MatrixOrder order) {
  return withGraphics(graphics, [&](GraphicsState& g) {
    if (!validOrder(order) || !isFinite(angle)) return InvalidParameter;
    g.world.combine(Affine::rotation(angle), order);
    return Ok;
  });
}

GpStatus GdipTransformPoints(GpGraphics* graphics, GpCoordinateSpace destination, GpCoordinateSpace source,
                             PointF* points, INT count) {
  return withGraphics(graphics, [&](GraphicsState& g) {
    Affine map;
    // The map is worked out once, ahead of the loop, so a failing call leaves the points as they
    // were.
    if (points == nullptr || count <= 0 || !spaceMap(g, destination, source, map)) return InvalidParameter;
    for (INT i = 0; i < count; ++i) points[i] = map.apply(points[i]);
    return Ok;
  });
}

// Computes in double instead of going through PointF, whose floats could not hold each integer
// beyond 16777216.
GpStatus GdipTransformPointsI(GpGraphics* graphics, GpCoordinateSpace destination, GpCoordinateSpace source,
                              GpPoint* points, INT count) {
  return withGraphics(graphics, [&](GraphicsState& g) {
    Affine map;
    if (points == nullptr || count <= 0 || !spaceMap(g, destination, source, map)) return InvalidParameter;
    for (INT i = 0; i < count; ++i) {
      // Both coordinates are read first because the new X overwrites the old one, which the new Y
      // still needs.
      const double x = points[i].X;
      const double y = points[i].Y;
      // With m11 = 0.5 and no other part in X, 5 becomes 2.5 and is stored as 3.
      points[i].X = roundToNearest(x * map.m11 + y * map.m21 + map.dx);
      points[i].Y = roundToNearest(x * map.m12 + y * map.m22 + map.dy);
    }
    return Ok;
  });
}

GpStatus GdipCreateMatrix(GpMatrix** matrix) {
  if (matrix == nullptr) return done(InvalidParameter);
  return done(store(MatrixState{}, matrix));
}

GpStatus GdipCreateMatrix2(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy, GpMatrix** matrix) {
  if (matrix == nullptr) return done(InvalidParameter);
  MatrixState m;
  m.m = Affine{m11, m12, m21, m22, dx, dy};
  return done(store(m, matrix));
}

GpStatus GdipCloneMatrix(GpMatrix* matrix, GpMatrix** clone) {
  auto m = find<MatrixState>(matrix);
  if (!m || clone == nullptr) return done(InvalidParameter);
  // The clone gets a handle of its own with the present elements; later changes to either do not
  // show in the other.
  return done(store(*m, clone));
}

GpStatus GdipDeleteMatrix(GpMatrix* matrix) { return done(erase<MatrixState>(matrix)); }

GpStatus GdipSetMatrixElements(GpMatrix* matrix, REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy) {
  return withMatrix(matrix, [&](Affine& m) {
    // Replaces all six elements together. They need not describe an invertible matrix; that is
    // tested when an inverse is asked for.
    m = Affine{m11, m12, m21, m22, dx, dy};
    return Ok;
  });
}

GpStatus GdipGetMatrixElements(const GpMatrix* matrix, REAL* e) {
  return withMatrix(matrix, [&](Affine& m) {
    if (e == nullptr) return InvalidParameter;
    // The order is that of the parameters of GdipSetMatrixElements. The caller's array needs room
    // for six values, and each is narrowed from double to REAL.
    const double v[6] = {m.m11, m.m12, m.m21, m.m22, m.dx, m.dy};
    for (int i = 0; i < 6; ++i) e[i] = static_cast<REAL>(v[i]);
    return Ok;
  });
}

GpStatus GdipTranslateMatrix(GpMatrix* matrix, REAL dx, REAL dy, MatrixOrder order) {
  return withMatrix(matrix, [&](Affine& m) {
    if (!validOrder(order)) return InvalidParameter;
    m.combine(Affine::translation(dx, dy), order);
    return Ok;
  });
}

GpStatus GdipScaleMatrix(GpMatrix* matrix, REAL sx, REAL sy, MatrixOrder order) {
  return withMatrix(matrix, [&](Affine& m) {
    if (!validOrder(order)) return InvalidParameter;
    m.combine(Affine::scale(sx, sy), order);
    return Ok;
  });
}

GpStatus GdipRotateMatrix(GpMatrix* matrix, REAL angle, MatrixOrder order) {
  return withMatrix(matrix, [&](Affine& m) {
    if (!validOrder(order)) return InvalidParameter;
    m.combine(Affine::rotation(angle), order);
    return Ok;
  });
}

GpStatus GdipMultiplyMatrix(GpMatrix* matrix, GpMatrix* other, MatrixOrder order) {
  auto o = find<MatrixState>(other);
  return withMatrix(matrix, [&](Affine& m) {
    // The second matrix is tested here because withMatrix vouches only for the first, which is the
    // one that receives the product.
    if (!o || !validOrder(order)) return InvalidParameter;
    m.combine(o->m, order);
    return Ok;
  });
}

GpStatus GdipInvertMatrix(GpMatrix* matrix) {
  return withMatrix(matrix, [&](Affine& m) {
    // A matrix without an inverse is refused and keeps its elements.
    if (!m.invertible()) return InvalidParameter;
    m = m.inverse();
    return Ok;
  });
}

GpStatus GdipTransformMatrixPoints(GpMatrix* matrix, PointF* points, INT count) {
  return withMatrix(matrix, [&](Affine& m) {
    // An empty list counts as an error here, as it does in GdipTransformPoints. The points are
    // otherwise replaced in place.
    if (points == nullptr || count <= 0) return InvalidParameter;
    for (INT i = 0; i < count; ++i) points[i] = m.apply(points[i]);
    return Ok;
  });
}
