/*
 * Lets the pointer resize or move a rectangle of four corners and paints it with its handles. The
 * hover step stores the active corner or edge, and translate reads that choice to drag a corner,
 * drag an edge or move the whole shape, so hover has to run before a drag. Each drag changes the
 * corner points in place, keeps the sides parallel to the axes and then refreshes the geometry.
 * Drawing exists twice, for GDI+ and for a scene builder, and both highlight the same active
 * corner and edge.
 */
#include "common/graphics/GO_EditableRectangle.h"

#include <cmath>
#include <utility>

#include "common/graphics/Geometry2D.h"
#include "common/graphics/SceneChain.h"
#include "platform/gdiplus/gdiplus.h"

namespace {

constexpr float kSmallest = 4.0f;
constexpr std::uint32_t kEdgeColour = 0xFFF4F409;
constexpr std::int32_t kCorners = 4;

void shift(PointF& p, float dx, float dy) {
  p.X += dx;
  p.Y += dy;
}

}  // namespace

GO_EditableRectangle::GO_EditableRectangle(GraphicCanvas* canvas, const PointF* points, std::int32_t count,
                                           std::uint32_t baseColour, bool closed)
    : GO_Polygon(points, count, baseColour, closed) {
  m_canvas = canvas;
}

// The active corner and edge are not copied, so a copy starts with neither.
GO_EditableRectangle::GO_EditableRectangle(const GO_EditableRectangle& other) : GO_Polygon(other) {}

std::unique_ptr<GraphicObject> GO_EditableRectangle::clone() const {
  return std::unique_ptr<GraphicObject>(new GO_EditableRectangle(*this));
}

void GO_EditableRectangle::setState(std::uint32_t state) { GO_Polygon::setState(state); }

void GO_EditableRectangle::setCorners(const PointF* points, std::int32_t count) {
  if (count == kCorners) replacePoints(points, kCorners);
}

void GO_EditableRectangle::setBounds(float left, float right, float top, float bottom) {
  if (!isRectangle()) return;
  // Called before and after the change so that both the old and the new area are repainted.
  invalidate();
  // The arguments are stored as given, without sorting: a left greater than right gives a mirrored
  // rectangle.
  m_points[0] = PointF{left, top};
  m_points[1] = PointF{right, top};
  m_points[2] = PointF{right, bottom};
  m_points[3] = PointF{left, bottom};
  updateGeometry();
  invalidate();
}

void GO_EditableRectangle::setBounds(std::int32_t left, std::int32_t right, std::int32_t top, std::int32_t bottom) {
  setBounds(static_cast<float>(left), static_cast<float>(right), static_cast<float>(top),
            static_cast<float>(bottom));
}

float GO_EditableRectangle::width() const { return isRectangle() ? std::fabs(m_points[1].X - m_points[0].X) : 0.0f; }

float GO_EditableRectangle::height() const { return isRectangle() ? std::fabs(m_points[3].Y - m_points[0].Y) : 0.0f; }

PointF GO_EditableRectangle::centre() const {
  // Adds positive half sizes to corner 0, so the result is the centre only while corner 0 is the
  // top-left one.
  return PointF{m_points[0].X + width() * 0.5f, m_points[0].Y + height() * 0.5f};
}

void GO_EditableRectangle::refresh() {
  updateGeometry();
  invalidate();
}

std::int32_t GO_EditableRectangle::distanceToActiveCorner(const PointF* point) const {
  if (point == nullptr || m_activeCorner < 0 || m_activeCorner >= m_count) return -1;
  return pointDistance(*point, m_points[m_activeCorner]);
}

// ---- Pointer ----

void GO_EditableRectangle::hover(const PointF* point) {
  if (point == nullptr) return;
  std::int32_t corner = -1;
  std::int32_t edge = -1;
  pickNodeOrEdge(*point, m_closed != 0, corner, edge);
  // Hovering repaints only when the pick changes, not on each pointer move.
  if (m_canvas != nullptr && (corner != m_activeCorner || edge != m_activeEdge)) invalidate();
  m_activeCorner = corner;
  m_activeEdge = edge;
}

void GO_EditableRectangle::translate(float dx, float dy) {
  // A corner takes precedence over an edge, and without four corners the shape can only be moved
  // as a whole.
  if (isRectangle() && m_activeCorner >= 0 && m_activeCorner < kCorners) {
    dragCorner(dx, dy);
  } else if (isRectangle() && m_activeEdge >= 0 && m_activeEdge < kCorners) {
    dragEdge(dx, dy);
  } else {
    invalidate();
    GO_Polygon::translate(dx, dy);
    invalidate();
  }
}

void GO_EditableRectangle::dragCorner(float dx, float dy) {
  const std::int32_t k = m_activeCorner;
  PointF& corner = m_points[k];
  // The diagonal corner stays fixed during the drag and is the reference for the smallest size.
  const PointF& opposite = m_points[(k + 2) % kCorners];
  // The neighbour on k's row shares its y; the other one its x.
  std::int32_t horizontal = (k + 1) % kCorners;
  std::int32_t vertical = (k + 3) % kCorners;
  // For corner 0 the guess holds, as corner 1 is on its row. For corner 1 the guess is corner 2,
  // which shares its x, so the two swap and corner 0 becomes the horizontal neighbour.
  if (m_points[horizontal].X == corner.X) std::swap(horizontal, vertical);
  PointF& h = m_points[horizontal];
  PointF& v = m_points[vertical];
  float spare = 0.0f;
  // The deltas are narrowed by all three moving corners before any is shifted, so they stay
  // aligned. spare fills the axis on which a neighbour is not dragged.
  clampDeltaF(corner.X, corner.Y, &dx, &dy);
  clampDeltaF(h.X, h.Y, &spare, &dy);
  clampDeltaF(v.X, v.Y, &dx, &spare);
  invalidate();
  // Each axis is refused on its own. With the corner at x 100, the opposite one at 60 and dx -38,
  // the width would be 2, so dx becomes 0 while dy may still apply.
  if (std::fabs(corner.X + dx - opposite.X) < kSmallest) dx = 0.0f;
  if (std::fabs(corner.Y + dy - opposite.Y) < kSmallest) dy = 0.0f;
  shift(corner, dx, dy);
  shift(h, spare, dy);
  shift(v, dx, spare);
  updateGeometry();
  invalidate();
}

void GO_EditableRectangle::dragEdge(float dx, float dy) {
  const std::int32_t s = m_activeEdge;
  PointF& a = m_points[s];
  PointF& b = m_points[(s + 1) % kCorners];
  // Two corners on from the edge's start lies on the opposite side, so it gives the distance
  // between the two sides.
  const PointF& opposite = m_points[(s + 2) % kCorners];
  invalidate();
  // A side moves left and right, the top and the bottom up and down.
  if (a.X == b.X) {
    dy = 0.0f;
  } else {
    dx = 0.0f;
  }
  // Both ends narrow the same delta and then move by it, which keeps their shared coordinate
  // exactly equal for the comparison above on the next drag.
  clampDeltaF(a.X, a.Y, &dx, &dy);
  clampDeltaF(b.X, b.Y, &dx, &dy);
  if (std::fabs(a.X + dx - opposite.X) < kSmallest) dx = 0.0f;
  if (std::fabs(a.Y + dy - opposite.Y) < kSmallest) dy = 0.0f;
  shift(a, dx, dy);
  shift(b, dx, dy);
  updateGeometry();
  invalidate();
}

// ---- Drawing ----

void GO_EditableRectangle::draw(GpGraphics* graphics) {
  // The base shape goes first so that the highlighted edge and the handles lie on top of it.
  GO_Polygon::draw(graphics);
  if (m_state != kShapeSelected) return;
  if (m_activeEdge >= 0 && m_activeEdge < m_count) {
    GpPen* pen = nullptr;
    GdipCreatePen1(kEdgeColour, m_lineWidth * 1.5f, UnitWorld, &pen);
    const PointF& a = m_points[m_activeEdge];
    const PointF& b = m_points[(m_activeEdge + 1) % m_count];
    GdipDrawLine(graphics, pen, a.X, a.Y, b.X, b.Y);
    if (pen != nullptr) GdipDeletePen(pen);
  }
  for (std::int32_t i = 0; i < m_count; ++i) {
    drawHandle(graphics, m_points[i].X, m_points[i].Y, 0, i == m_activeCorner, nullptr, nullptr, nullptr);
  }
}

void GO_EditableRectangle::build(GpGraphics* graphics, SG::Builder4* builder, HomoTransform*) {
  GO_Polygon::build(graphics, builder, nullptr);
  if (builder == nullptr || m_state != kShapeSelected) return;
  SG::Builder4& b = *builder;
  if (m_activeEdge >= 0 && m_activeEdge < m_count) {
    const PointF& from = m_points[m_activeEdge];
    const PointF& to = m_points[(m_activeEdge + 1) % m_count];
    // An edge without length gets no line node.
    if (!samePoint(from, to)) {
      b.addNode(b.line(scene::point(from), scene::point(to), scene::lineStyle(b, kEdgeColour, m_lineWidth * 1.5f)));
    }
  }
  for (std::int32_t i = 0; i < m_count; ++i) {
    buildHandle(builder, m_points[i].X, m_points[i].Y, 0, i == m_activeCorner, 0, 0.0f, 0, 0);
  }
}
