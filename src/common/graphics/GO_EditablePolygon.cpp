/*
 * Adds handles and pointer editing to a polygon: hover picks a node or an edge, draw and build
 * highlight the pick while the shape is selected, and moveBy moves that node, that edge or, with
 * no pick, the whole shape. Node and edge moves are worked out on a trial copy, so a refused move
 * leaves the points untouched. Under the rectangle lock, neighbouring corners are adjusted so that
 * the sides stay parallel to the axes. This relies on the corner order, with even edges horizontal
 * and odd ones vertical.
 */
#include "common/graphics/GO_EditablePolygon.h"

#include <algorithm>
#include <initializer_list>

#include "common/graphics/Geometry2D.h"
#include "common/graphics/SceneChain.h"
#include "platform/gdiplus/gdiplus.h"

namespace {

// Two of the nodes are equal: under the rectangle lock a drag that would make two corners meet
// is refused, as the rectangle would lose a corner.
bool anyNodesMeet(const PointF* p, std::int32_t n) {
  // Compares each pair once, neighbours or not.
  for (std::int32_t i = 0; i < n; ++i) {
    for (std::int32_t j = i + 1; j < n; ++j) {
      if (samePoint(p[i], p[j])) return true;
    }
  }
  return false;
}

}  // namespace

GO_EditablePolygon::GO_EditablePolygon(const PointF* points, std::int32_t count, std::uint32_t baseColour,
                                       bool closed)
    : GO_Polygon(points, count, baseColour, closed) {}

GO_EditablePolygon::GO_EditablePolygon(const GO_EditablePolygon& other)
    : GO_Polygon(other),
      m_handleShape(other.m_handleShape),
      m_edgesPickable(other.m_edgesPickable),
      m_rectangleLock(other.m_rectangleLock) {}

std::unique_ptr<GraphicObject> GO_EditablePolygon::clone() const {
  return std::unique_ptr<GraphicObject>(new GO_EditablePolygon(*this));
}

void GO_EditablePolygon::setState(std::uint32_t state) { GO_Polygon::setState(state); }

// Dragging has no effect through this call; the shape is edited through moveBy.
void GO_EditablePolygon::dragTo(std::int32_t, std::int32_t) {}

std::int32_t GO_EditablePolygon::minimumNodes() const {
  if (m_closed == 0) return 2;
  return m_rectangleLock != 0 ? 4 : 3;
}

// ---- Drawing ----

void GO_EditablePolygon::draw(GpGraphics* graphics) {
  GO_Polygon::draw(graphics);
  if (m_state != kShapeSelected) return;
  // The pick is checked against the node count each time it is used, as -1 stands for none.
  if (m_activeEdge >= 0 && m_activeEdge < m_count) {
    GpPen* pen = nullptr;
    GdipCreatePen1(m_baseColour, 2.0f * m_lineWidth, UnitWorld, &pen);
    const PointF& a = m_points[m_activeEdge];
    // For the last edge the index passed is m_count, which stands for the first node of the closed
    // outline.
    const PointF& b = at(m_activeEdge + 1);
    GdipDrawLine(graphics, pen, a.X, a.Y, b.X, b.Y);
    if (pen != nullptr) GdipDeletePen(pen);
  }
  // Handles come after the edge so that they lie on top of it.
  for (std::int32_t i = 0; i < m_count; ++i) {
    drawHandle(graphics, m_points[i].X, m_points[i].Y, m_handleShape, i == m_activeNode, nullptr, nullptr, nullptr);
  }
}

void GO_EditablePolygon::build(GpGraphics* graphics, SG::Builder4* builder, HomoTransform* transform) {
  GO_Polygon::build(graphics, builder, transform);
  // The base class is called first even with a null builder; only the additions here need one.
  if (builder == nullptr || m_state != kShapeSelected) return;
  SG::Builder4& b = *builder;
  if (m_activeEdge >= 0 && m_activeEdge < m_count) {
    const PointF& from = m_points[m_activeEdge];
    const PointF& to = at(m_activeEdge + 1);
    // An edge between two equal points has no length and gets no node.
    if (!samePoint(from, to)) {
      b.addNode(b.line(scene::point(from), scene::point(to), scene::lineStyle(b, m_baseColour, 2.0f * m_lineWidth)));
    }
  }
  for (std::int32_t i = 0; i < m_count; ++i) {
    buildHandle(builder, m_points[i].X, m_points[i].Y, m_handleShape, i == m_activeNode, 0, 0.0f, 0, 0);
  }
}

// ---- Pointer ----

void GO_EditablePolygon::hover(const PointF* point) {
  if (point == nullptr) return;
  std::int32_t node = -1;
  std::int32_t edge = -1;
  // Only a closed polygon has an active edge.
  pickNodeOrEdge(*point, m_edgesPickable != 0 && m_closed != 0, node, edge);
  // Compared before the old picks are overwritten, so that a pointer moving within the same node
  // or edge causes no redraw.
  if (node != m_activeNode || edge != m_activeEdge) invalidate();
  m_activeNode = node;
  m_activeEdge = edge;
}

void GO_EditablePolygon::moveBy(std::int32_t dx, std::int32_t dy) {
  if (m_activeNode >= 0 && m_activeNode < m_count) {
    moveActiveNode(dx, dy);
  } else if (m_activeEdge >= 0 && m_activeEdge < m_count) {
    moveActiveEdge(dx, dy);
  } else {
    translate(static_cast<float>(dx), static_cast<float>(dy));
  }
}

void GO_EditablePolygon::moveActiveNode(std::int32_t dx, std::int32_t dy) {
  const std::int32_t k = m_activeNode;
  // The step is limited before anything is derived from it, so the neighbours adjusted below move
  // by the same limited amounts.
  clampDelta(truncateToInt(m_points[k].X), truncateToInt(m_points[k].Y), &dx, &dy);
  const PointF moved{m_points[k].X + static_cast<float>(dx), m_points[k].Y + static_cast<float>(dy)};
  const bool closed = m_closed != 0;
  // The end nodes of an open line have one neighbour each, so the missing one is not compared.
  const bool hasPrevious = closed || k > 0;
  const bool hasNext = closed || k < m_count - 1;
  // A node never lands on a neighbour.
  if ((hasPrevious && samePoint(moved, at(k - 1))) || (hasNext && samePoint(moved, at(k + 1)))) return;
  PointF trial[kPolygonCapacity + 1];
  std::copy(m_points, m_points + m_count, trial);
  trial[k] = moved;
  const bool locked = m_rectangleLock != 0 && m_count >= 4;
  if (locked) {
    PointF& next = trial[(k + 1) % m_count];
    PointF& previous = trial[(k + m_count - 1) % m_count];
    // With corners (0,0), (100,0), (100,50), (0,50), moving node 0 by (5,3) gives the next corner
    // y = 3 and the previous one x = 5. For odd nodes the two axes swap roles.
    if (k % 2 == 0) {
      next.Y += static_cast<float>(dy);
      previous.X += static_cast<float>(dx);
    } else {
      next.X += static_cast<float>(dx);
      previous.Y += static_cast<float>(dy);
    }
    // Needed besides the neighbour test above, which compares with the old positions: moving node
    // 0 of that rectangle by (100,3) takes node 1 to (100,3) as well, and only the trial copy
    // shows that they meet.
    if (anyNodesMeet(trial, m_count)) return;
  }
  // Requested around the change, once for the old outline and once for the new; updateGeometry has
  // to run after the points are stored.
  invalidate();
  std::copy(trial, trial + m_count, m_points);
  updateGeometry();
  invalidate();
}

void GO_EditablePolygon::moveActiveEdge(std::int32_t dx, std::int32_t dy) {
  const std::int32_t s = m_activeEdge;
  const std::int32_t e = (s + 1) % m_count;
  invalidate();
  // The step is limited for both ends in turn, so the edge moves as one piece and keeps its length
  // and direction.
  clampDelta(truncateToInt(m_points[s].X), truncateToInt(m_points[s].Y), &dx, &dy);
  clampDelta(truncateToInt(m_points[e].X), truncateToInt(m_points[e].Y), &dx, &dy);
  PointF trial[kPolygonCapacity + 1];
  std::copy(m_points, m_points + m_count, trial);
  if (m_rectangleLock != 0) {
    // The top and bottom edges move up and down, the sides left and right.
    if (s % 2 == 0) {
      dx = 0;
    } else {
      dy = 0;
    }
  }
  for (std::int32_t i : {s, e}) {
    if (i == e && e == s) break;
    trial[i].X += static_cast<float>(dx);
    trial[i].Y += static_cast<float>(dy);
  }
  // Pushing a locked edge exactly onto the opposite one would make corners meet, so the whole step
  // is dropped. Without the lock such a move is accepted.
  if (m_rectangleLock != 0 && anyNodesMeet(trial, m_count)) return;
  std::copy(trial, trial + m_count, m_points);
  updateGeometry();
  invalidate();
}

std::int32_t GO_EditablePolygon::distanceToActiveNode(const PointF* point) const {
  // -1 means that there is no point or no active node, which keeps it apart from a distance of 0.
  if (point == nullptr || m_activeNode < 0 || m_activeNode >= m_count) return -1;
  return pointDistance(*point, m_points[m_activeNode]);
}
