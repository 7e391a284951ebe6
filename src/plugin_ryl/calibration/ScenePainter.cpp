/*
 * Draws simple figures to one of two targets: a scene builder that collects nodes, or a GDI+
 * graphics object that paints at once. The constructor picks the target, and the drawing methods
 * test the builder first, then the graphics, and do nothing when neither is there. Builder calls
 * make a style and hand the node to add; GDI+ calls create a pen or brush and delete it before
 * returning. The two targets differ in places, such as the order of marker layers and the
 * gradient.
 */
#include "plugin_ryl/calibration/ScenePainter.h"

#include "common/graphics/GraphicCanvas.h"
#include "common/graphics/GraphicObject.h"
#include "common/graphics/SceneChain.h"
#include "platform/gdiplus/gdiplus.h"
#include "plugin_ryl/calibration/V3D.h"

namespace {

// The most points of one figure (cube edges, grid rows and marker polygons are far fewer).
constexpr int kMaxPoints = 64;

bool same(PointF a, PointF b) { return a.X == b.X && a.Y == b.Y; }

}  // namespace

ScenePainter::ScenePainter(const V3D* view) {
  if (view == nullptr) return;
  const GraphicCanvas* canvas = view->canvas();
  // The builder takes precedence, and the graphics object is fetched only without one. The choice
  // is made once, so a painter does not notice a builder that the canvas gets later.
  if (canvas != nullptr && canvas->builder() != nullptr)
    m_builder = canvas->builder();
  else
    m_graphics = view->graphics();
}

// Dereferences m_builder, so it may be called only on the builder path; the same holds for add.
SG::NodeRef ScenePainter::lineStyle(const ScenePen& pen) const {
  SG::NodeRef style = scene::lineStyle(*m_builder, pen.argb, pen.width);
  // The dash pattern wraps the plain style, so colour and width still come from the inner node.
  // The 2 counts one dash length and one gap length.
  if (pen.dashed) style = m_builder->dashPattern(pen.dashOffset, pen.dash, 2, style);
  return style;
}

// The caller owns the pen and must release it with GdipDeletePen. The width is in world units, so
// it scales with the transform of the graphics.
GpPen* ScenePainter::createPen(const ScenePen& pen) const {
  GpPen* p = nullptr;
  if (GdipCreatePen1(pen.argb, pen.width, UnitWorld, &p) != Ok) return nullptr;
  if (pen.dashed) {
    GdipSetPenDashArray(p, pen.dash, 2);
    GdipSetPenDashOffset(p, pen.dashOffset);
  }
  return p;
}

void ScenePainter::add(const SG::NodeRef& node) const {
  if (node) m_builder->addNode(node);
}

void ScenePainter::line(PointF a, PointF b, const ScenePen& pen) {
  if (m_builder != nullptr) {
    // A line without length is left out of the scene.
    if (!same(a, b)) add(m_builder->line(scene::point(a), scene::point(b), lineStyle(pen)));
    return;
  }
  if (m_graphics == nullptr) return;
  GpPen* p = createPen(pen);
  GdipDrawLine(m_graphics, p, a.X, a.Y, b.X, b.Y);
  GdipDeletePen(p);
}

void ScenePainter::outline(const PointF* points, int count, const ScenePen& pen) {
  // The limit is one lower than in path because the closing point needs a slot: 63 points and the
  // repeated first one fill the array of 64. A larger figure is dropped whole, not cut short.
  if (count < 2 || count >= kMaxPoints) return;
  if (m_builder != nullptr) {
    SG::PointF closed[kMaxPoints];
    for (int i = 0; i < count; ++i) closed[i] = scene::point(points[i]);
    closed[count] = closed[0];
    add(m_builder->polyline(closed, closed + count + 1, lineStyle(pen)));
    return;
  }
  if (m_graphics == nullptr) return;
  GpPen* p = createPen(pen);
  // GDI+ joins the last point to the first itself, so no closing point is passed.
  GdipDrawPolygon(m_graphics, p, points, count);
  GdipDeletePen(p);
}

// The figure stays open, so all 64 slots can hold points of the caller.
void ScenePainter::path(const PointF* points, int count, const ScenePen& pen) {
  if (count < 2 || count > kMaxPoints) return;
  if (m_builder != nullptr) {
    const scene::Points<kMaxPoints> pts(points, static_cast<std::size_t>(count));
    add(m_builder->polyline(pts.begin(), pts.end(), lineStyle(pen)));
    return;
  }
  if (m_graphics == nullptr) return;
  GpPen* p = createPen(pen);
  GdipDrawLines(m_graphics, p, points, count);
  GdipDeletePen(p);
}

void ScenePainter::fill(const PointF* points, int count, std::uint32_t argb) {
  if (count < 3 || count > kMaxPoints) return;
  if (m_builder != nullptr) {
    const scene::Points<kMaxPoints> pts(points, static_cast<std::size_t>(count));
    add(m_builder->fillPolygon(pts.begin(), pts.end(), scene::fillStyle(*m_builder, argb)));
    return;
  }
  if (m_graphics == nullptr) return;
  GpSolidFill* brush = nullptr;
  GdipCreateSolidFill(argb, &brush);
  // In the alternate mode, areas that a self-crossing outline encloses twice stay empty.
  GdipFillPolygon(m_graphics, brush, points, count, FillModeAlternate);
  GdipDeleteBrush(brush);
}

// A fill colour of 0 means no fill. The scene gets the fill first and the outline on top; GDI+
// gets the outline first, so the fill covers the inner part of its stroke.
void ScenePainter::marker(const PointF* points, int count, const ScenePen& pen, std::uint32_t fillArgb) {
  if (count < 3) return;
  // Reading points[2] relies on the count check above. A marker whose first corners coincide is
  // degenerate and stays out of the scene.
  if (m_builder != nullptr && (same(points[0], points[1]) || same(points[1], points[2]))) return;
  if (m_builder != nullptr) {
    if (fillArgb != 0) fill(points, count, fillArgb);
    outline(points, count, pen);
    return;
  }
  outline(points, count, pen);
  if (fillArgb != 0) fill(points, count, fillArgb);
}

void ScenePainter::fillEllipse(const RectF& box, std::uint32_t argb) {
  if (m_builder != nullptr) {
    // On the scene path an ellipse is a pie with a full sweep, so it is also skipped when the box
    // has neither width nor height.
    pie(box, 0.0f, 360.0f, argb);
    return;
  }
  if (m_graphics == nullptr) return;
  GpSolidFill* brush = nullptr;
  GdipCreateSolidFill(argb, &brush);
  GdipFillEllipse(m_graphics, brush, box.X, box.Y, box.Width, box.Height);
  GdipDeleteBrush(brush);
}

void ScenePainter::arc(const RectF& box, float startDegrees, float sweepDegrees, const ScenePen& pen) {
  if (m_builder != nullptr) {
    if (box.Width == 0.0f && box.Height == 0.0f) return;
    // Written as a negation so that a NaN sweep is rejected along with zero and negative ones.
    if (!(sweepDegrees > 0.0f)) return;
    // The builder takes two opposite corners instead of a size: a box at (10, 20) of 30 by 40
    // becomes (10, 20) and (40, 60).
    const SG::PointF a = scene::point(box.X, box.Y), b = scene::point(box.X + box.Width, box.Y + box.Height);
    add(m_builder->arc(a, b, 0.0f, startDegrees, sweepDegrees, lineStyle(pen)));
    return;
  }
  if (m_graphics == nullptr) return;
  GpPen* p = createPen(pen);
  GdipDrawArc(m_graphics, p, box.X, box.Y, box.Width, box.Height, startDegrees, sweepDegrees);
  GdipDeletePen(p);
}

void ScenePainter::pie(const RectF& box, float startDegrees, float sweepDegrees, std::uint32_t argb) {
  if (m_builder != nullptr) {
    if (box.Width == 0.0f && box.Height == 0.0f) return;
    if (!(sweepDegrees > 0.0f)) return;
    const SG::PointF a = scene::point(box.X, box.Y), b = scene::point(box.X + box.Width, box.Y + box.Height);
    add(m_builder->filledArc(a, b, 0.0f, startDegrees, sweepDegrees, scene::fillStyle(*m_builder, argb)));
    return;
  }
  if (m_graphics == nullptr) return;
  GpSolidFill* brush = nullptr;
  GdipCreateSolidFill(argb, &brush);
  GdipFillPie(m_graphics, brush, box.X, box.Y, box.Width, box.Height, startDegrees, sweepDegrees);
  GdipDeleteBrush(brush);
}

// The scene path ignores both points and both end colours and fills evenly with flatArgb; only
// GDI+ shades from one point to the other.
void ScenePainter::gradientFill(const PointF* points, int count, PointF from, PointF to, std::uint32_t fromArgb,
                                std::uint32_t toArgb, std::uint32_t flatArgb) {
  if (m_builder != nullptr) {
    fill(points, count, flatArgb);
    return;
  }
  if (m_graphics == nullptr || count < 3) return;
  GpLineGradient* brush = nullptr;
  // The tile mode repeats the gradient outside the stretch between the two points. If the brush
  // cannot be created, nothing is painted.
  if (GdipCreateLineBrush(&from, &to, fromArgb, toArgb, WrapModeTile, &brush) != Ok) return;
  GdipFillPolygon(m_graphics, brush, points, count, FillModeAlternate);
  GdipDeleteBrush(brush);
}

void ScenePainter::handle(PointF p, int shape, bool active, std::uint32_t outlineArgb, float outlineWidth,
                          std::uint32_t fillArgb, std::uint32_t activeFillArgb) {
  // Every shape other than 0 becomes 1.
  const std::uint32_t circle = shape == 0 ? 0u : 1u;
  if (m_builder != nullptr) {
    GraphicObject::buildHandle(m_builder, p.X, p.Y, circle, active, outlineArgb, outlineWidth, fillArgb,
                               activeFillArgb);
    return;
  }
  if (m_graphics == nullptr) return;
  GpPen* pen = nullptr;
  GpSolidFill* normal = nullptr;
  GpSolidFill* activeFill = nullptr;
  // A width or colour of zero leaves its pointer null, and drawHandle receives it that way. Only
  // what was created is deleted afterwards.
  if (outlineWidth > 0.0f) GdipCreatePen1(outlineArgb, outlineWidth, UnitWorld, &pen);
  if (fillArgb != 0) GdipCreateSolidFill(fillArgb, &normal);
  if (activeFillArgb != 0) GdipCreateSolidFill(activeFillArgb, &activeFill);
  GraphicObject::drawHandle(m_graphics, p.X, p.Y, circle, active, pen, normal, activeFill);
  if (pen != nullptr) GdipDeletePen(pen);
  if (normal != nullptr) GdipDeleteBrush(normal);
  if (activeFill != nullptr) GdipDeleteBrush(activeFill);
}
