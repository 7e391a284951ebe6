/*
 * Holds the nodes of a polyline or polygon and derives from them the GDI+ path, the node box and
 * the hit rectangle. Code that changes nodes has to call updateGeometry afterwards, since drawing,
 * hit testing and clamped moves read those derived values. One array entry past the last node
 * repeats node 0, which lets edge loops read i + 1 without wrapping. GDI+ drawing strokes the
 * stored path, while the scene builder receives the nodes themselves.
 */
#include "common/graphics/GO_Polygon.h"

#include <algorithm>
#include <cmath>

#include "common/graphics/GraphicCanvas.h"
#include "common/graphics/Geometry2D.h"
#include "common/graphics/SceneChain.h"
#include "common/graphics/SharedDrawingObjects.h"
#include "platform/gdiplus/gdiplus.h"

namespace {

constexpr std::int32_t kFar = 999;
constexpr std::int32_t kNodeAttraction = 5;
constexpr std::int32_t kInsideMost = 4;
constexpr std::int32_t kGrowth = 6;
constexpr std::int32_t kNodePick = 7;
constexpr std::int32_t kEdgePick = 5;
constexpr std::uint32_t kLight = 0xFFF0F0F0;
constexpr std::uint32_t kSceneHalo = 0xD0F0F0F0;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr float kDash = 3.0f;

// This rectangle is also what updateGeometry substitutes when GDI+ reports an error, so both cases
// take the same fallback.
bool isEmptyBounds(const Rect& r) { return r.X == 0 && r.Y == 0 && r.Width == 1 && r.Height == 1; }

Rect grown(const Rect& r, std::int32_t by) { return Rect{r.X - by, r.Y - by, r.Width + 2 * by, r.Height + 2 * by}; }

}  // namespace

GO_Polygon::GO_Polygon(const PointF* points, std::int32_t count, std::uint32_t baseColour, bool closed)
    : GraphicObject(Rect{}, baseColour), m_closed(closed ? 1 : 0) {
  // A null list gives a count of 0, which also makes the copy below an empty range.
  m_count = points != nullptr ? std::clamp(count, 0, kPolygonCapacity) : 0;
  std::copy(points, points + m_count, m_points);
  updateGeometry();
}

GO_Polygon::GO_Polygon(const GO_Polygon& other)
    : GraphicObject(other),
      m_fill(other.m_fill),
      m_dashed(other.m_dashed),
      m_halo(other.m_halo),
      m_closed(other.m_closed),
      m_capacity(other.m_capacity),
      m_count(other.m_count) {
  std::copy(other.m_points, other.m_points + kPolygonCapacity + 1, m_points);
  // The path is not copied: the new object builds its own here, because each destructor deletes
  // the path it holds.
  updateGeometry();
}

GO_Polygon::~GO_Polygon() {
  if (m_path != nullptr) GdipDeletePath(m_path);
}

std::unique_ptr<GraphicObject> GO_Polygon::clone() const { return std::unique_ptr<GraphicObject>(new GO_Polygon(*this)); }

void GO_Polygon::removeNode(std::int32_t i) {
  // The range includes the entry behind the last node, so the closing copy moves along. With 4
  // nodes and i = 1, entries 2 to 4 move to 1 to 3.
  std::copy(m_points + i + 1, m_points + m_count + 1, m_points + i);
  --m_count;
}

void GO_Polygon::insertAt(std::int32_t i, const PointF& p) {
  // Overwrites the closing copy, so updateGeometry must follow. The caller must have fewer than 16
  // nodes, or the next closing copy would fall outside the array.
  std::copy_backward(m_points + i, m_points + m_count, m_points + m_count + 1);
  m_points[i] = p;
  ++m_count;
}

// ---- Geometry ----

void GO_Polygon::updateGeometry() {
  // Without nodes only the path is released; the box and rectangle keep their former values, and a
  // null path makes draw return at once.
  if (m_count == 0) {
    if (m_path != nullptr) GdipDeletePath(m_path);
    m_path = nullptr;
    return;
  }
  m_points[m_count] = m_points[0];
  if (m_path != nullptr) GdipDeletePath(m_path);
  m_path = nullptr;
  GdipCreatePath(FillModeAlternate, &m_path);
  // Repeats are dropped while the path is being built. Nodes A, A, B, C become A, B, C; A, A, B
  // stays as it is, because removal stops at 3 nodes.
  for (std::int32_t i = 0; i < m_count - 1; ++i) {
    // Only a node with a successor of its own can lose it; the removals shorten the chain.
    while (i < m_count - 1 && m_count > 3 && samePoint(m_points[i], m_points[i + 1])) removeNode(i);
    // A removal may have made node i the last one: the chain has no edge after it.
    if (i < m_count - 1) {
      GdipAddPathLine(m_path, m_points[i].X, m_points[i].Y, m_points[i + 1].X, m_points[i + 1].Y);
    }
  }
  m_box[0] = m_box[2] = m_points[0].X;
  m_box[1] = m_box[3] = m_points[0].Y;
  for (std::int32_t i = 1; i < m_count; ++i) {
    m_box[0] = std::min(m_box[0], m_points[i].X);
    m_box[1] = std::min(m_box[1], m_points[i].Y);
    m_box[2] = std::max(m_box[2], m_points[i].X);
    m_box[3] = std::max(m_box[3], m_points[i].Y);
  }
  // Renewed because removals may have shortened the list, and the closing copy must sit directly
  // behind the last node.
  m_points[m_count] = m_points[0];
  if (m_closed != 0) GdipClosePathFigure(m_path);

  Rect bounds{};
  GpPen* pen = nullptr;
  // The pen exists only for measuring: passing it makes the bounds include the line's thickness.
  GdipCreatePen1(m_baseColour, m_lineWidth, UnitWorld, &pen);
  if (GdipGetPathWorldBoundsI(m_path, &bounds, nullptr, pen) != Ok) bounds = Rect{0, 0, 1, 1};
  if (pen != nullptr) GdipDeletePen(pen);
  // Falls back to the node box. Nodes (50, 40) and (60, 40) give (50, 40, 10, 0), grown to (44,
  // 34, 22, 12); an open line is grown once more below, to (38, 28, 34, 24).
  if (isEmptyBounds(bounds)) {
    const std::int32_t x = truncateToInt(m_box[0]);
    const std::int32_t y = truncateToInt(m_box[1]);
    bounds = grown(Rect{x, y, truncateToInt(m_box[2] - m_box[0]), truncateToInt(m_box[3] - m_box[1])}, kGrowth);
  }
  m_rect = m_closed != 0 ? bounds : grown(bounds, kGrowth);
}

PointF GO_Polygon::centroid() const {
  if (m_count <= 0) return PointF{0.0f, 0.0f};
  float x = 0.0f;
  float y = 0.0f;
  for (std::int32_t i = 0; i < m_count; ++i) {
    x += m_points[i].X;
    y += m_points[i].Y;
  }
  return PointF{x / static_cast<float>(m_count), y / static_cast<float>(m_count)};
}

bool GO_Polygon::replacePoints(const PointF* points, std::int32_t count) {
  // Since updateGeometry may drop repeated nodes, the count can shrink after a successful call,
  // and a caller must compare with the current count the next time.
  if (count != m_count || (count > 0 && points == nullptr)) return false;
  std::copy(points, points + count, m_points);
  updateGeometry();
  return true;
}

void GO_Polygon::pickNodeOrEdge(const PointF& q, bool edges, std::int32_t& node, std::int32_t& edge) const {
  node = -1;
  edge = -1;
  std::int32_t best = kNodePick;
  for (std::int32_t i = 0; i < m_count; ++i) {
    const std::int32_t d = pointDistance(q, m_points[i]);
    if (d < best) {
      best = d;
      node = i;
    }
  }
  if (node >= 0 || !edges) return;
  best = kEdgePick;
  for (std::int32_t i = 0; i < m_count; ++i) {
    // The modulo joins the last node to node 0 even on an open shape, unlike nearestEdgeDistance,
    // which covers drawn edges only.
    const std::int32_t d = segmentDistance(q, m_points[i], m_points[(i + 1) % m_count]);
    if (d < best) {
      best = d;
      edge = i;
    }
  }
}

std::int32_t GO_Polygon::drawnEdges() const { return m_closed != 0 ? m_count : std::max(m_count - 1, 0); }

std::int32_t GO_Polygon::nearestEdgeDistance(const PointF& p) const {
  std::int32_t best = kFar;
  // On a closed shape the last pass reads m_points[m_count], so the closing copy must be current.
  for (std::int32_t i = 0; i < drawnEdges(); ++i) best = std::min(best, segmentDistance(p, m_points[i], m_points[i + 1]));
  return best;
}

std::int32_t GO_Polygon::hitTest(float x, float y, std::int32_t* insideCount) {
  std::int32_t inRect = 0;
  // A positive distance from the base test means outside the rectangle. The local counter keeps a
  // mere rectangle hit out of the caller's inside count.
  if (GraphicObject::hitTest(x, y, &inRect) > 0) return kFar;
  const PointF p{x, y};
  std::int32_t nearest = kFar;
  for (std::int32_t i = 0; i < m_count; ++i) nearest = std::min(nearest, truncateToInt(squaredDistance(p, m_points[i])));
  // A node 3 across and 4 down has squared distance 25, hence 5 - 5 = 0; a point exactly on a node
  // gives -5. As the squared value starts at 999, the node term never exceeds 31 - 5 = 26.
  const std::int32_t nodeDistance = truncateToInt(std::sqrt(static_cast<float>(nearest))) - kNodeAttraction;
  const std::int32_t r = std::min(nearestEdgeDistance(p), nodeDistance);
  if (m_closed == 0 || m_path == nullptr) return r;
  BOOL inside = FALSE;
  GdipIsVisiblePathPoint(m_path, x, y, nullptr, &inside);
  if (inside == FALSE) return r;
  if (insideCount != nullptr) ++*insideCount;
  // The cap lets an interior hit compete with nearby outlines, while an edge or node closer than 4
  // keeps its smaller value.
  return std::min(r, kInsideMost);
}

void GO_Polygon::translate(float dx, float dy) {
  // With the box starting at x = 10, a move of -15 is cut to -10.
  if (dx < 0 && -dx > m_box[0]) dx = -m_box[0];
  if (dy < 0 && -dy > m_box[1]) dy = -m_box[1];
  if (m_canvas != nullptr) {
    const float w = static_cast<float>(m_canvas->logicalWidth());
    const float h = static_cast<float>(m_canvas->logicalHeight());
    // Checked after the left edge and so decisive: a shape wider than the area ends flush right.
    // With the box ending at 90 in a width of 100, a move of 15 becomes 10.
    if (m_box[2] + dx > w) dx = w - m_box[2];
    if (m_box[3] + dy > h) dy = h - m_box[3];
  }
  // Invalidated before and after the move, so that both the old and the new place are repainted.
  invalidate();
  for (std::int32_t i = 0; i < m_count; ++i) {
    m_points[i].X += dx;
    m_points[i].Y += dy;
  }
  updateGeometry();
  invalidate();
}

// ---- Drawing ----

std::uint32_t GO_Polygon::interiorColour() const {
  const std::uint32_t colour = (m_areaColour >> 24) != 0 ? m_areaColour : (m_baseColour & 0x00FFFFFFu);
  // The alpha bits are ORed in, not replaced: an area alpha of 0x80 becomes 0xC0 in the normal
  // state and 0xD0 otherwise, while 0 becomes 0x40 or 0x50.
  return colour | (m_state != kShapeNormal ? 0x50000000u : 0x40000000u);
}

void GO_Polygon::draw(GpGraphics* graphics) {
  if (m_path == nullptr) return;
  if (m_fill != 0) {
    GpSolidFill* brush = nullptr;
    GdipCreateSolidFill(interiorColour(), &brush);
    GdipFillPath(graphics, brush, m_path);
    if (brush != nullptr) GdipDeleteBrush(brush);
    if (m_state == kShapeSelected) GdipDrawPath(graphics, SharedDrawingObjects::polygonSelectionPen(m_lineWidth), m_path);
  }
  const float f = stateFactor();
  GpPen* pen = nullptr;
  GdipCreatePen1(m_baseColour, m_lineWidth * f, UnitWorld, &pen);
  if (m_dashed != 0) {
    // GDI+ measures dashes in pen widths, so dividing by the factor keeps their length when the
    // pen widens: 1.5 times the width times 2 equals 3 original widths.
    const REAL dashes[2] = {kDash / f, kDash / f};
    GdipSetPenDashArray(pen, dashes, 2);
  }
  // The halo is stroked before the outline so that it shows only as a rim on both sides.
  if (m_halo != 0) {
    GpPen* halo = nullptr;
    GdipCreatePen1(kLight, m_lineWidth * f * 3.0f, UnitWorld, &halo);
    GdipDrawPath(graphics, halo, m_path);
    if (halo != nullptr) GdipDeletePen(halo);
  }
  GdipDrawPath(graphics, pen, m_path);
  if (pen != nullptr) GdipDeletePen(pen);
}

void GO_Polygon::build(GpGraphics*, SG::Builder4* builder, HomoTransform*) {
  const std::int32_t n = m_count;
  // Coinciding last nodes can survive updateGeometry in shapes of up to 3 nodes; nothing is
  // emitted for them.
  if (builder == nullptr || n < 2 || samePoint(m_points[n - 1], m_points[n - 2])) return;
  SG::Builder4& b = *builder;
  // Takes n + 1 entries so that a closed outline can end on the copy of node 0; the fill uses just
  // the n nodes.
  const scene::Points<kPolygonCapacity + 1> pts(m_points, static_cast<std::size_t>(n + 1));
  const SG::PointF* first = pts.begin();
  // The closed outline repeats node 0.
  const SG::PointF* outlineEnd = first + (m_closed != 0 && n >= 3 ? n + 1 : n);
  const float f = stateFactor();
  if (m_fill != 0 && n > 2) b.addNode(b.fillPolygon(first, first + n, scene::fillStyle(b, interiorColour())));
  if (m_state == kShapeSelected && m_fill != 0) {
    b.addNode(b.polyline(first, outlineEnd, scene::lineStyle(b, kLight, m_lineWidth)));
  }
  if (m_halo != 0) b.addNode(b.polyline(first, outlineEnd, scene::lineStyle(b, kSceneHalo, m_lineWidth * f * 3.0f)));
  const bool twoPoints = n == 2;
  if (twoPoints && samePoint(m_points[0], m_points[1])) return;
  const auto outline = [&](const SG::NodeRef& style) {
    return twoPoints ? b.line(first[0], first[1], style) : b.polyline(first, outlineEnd, style);
  };
  if (m_dashed == 0) {
    b.addNode(outline(scene::lineStyle(b, m_baseColour, m_lineWidth * f)));
    return;
  }
  // The gaps of a dashed line show white.
  b.addNode(outline(scene::lineStyle(b, kWhite, m_lineWidth * f)));
  const float dashes[2] = {kDash / f, kDash / f};
  // Added after the solid white line so that the dashes lie on top of it.
  b.addNode(outline(b.dashPattern(0.0f, dashes, 2, scene::lineStyle(b, m_baseColour, m_lineWidth * f))));
}
