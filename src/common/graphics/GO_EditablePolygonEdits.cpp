// The node edits of the editable polygon: the validity rules, inserting and deleting nodes, and
// drawing a new polygon click by click.
#include <cmath>

#include "common/graphics/GO_EditablePolygon.h"
#include "common/graphics/Geometry2D.h"

namespace {

// Reached distances are compared with a strict less-than: an edge at a truncated distance of 19
// counts, one at 20 does not.
constexpr std::int32_t kEdgeReach = 20;
constexpr std::int32_t kCloseClick = 6;
constexpr float kNudge = 0.1f;
constexpr std::uint32_t kAlwaysCapable = 0x11;

// Points are tested before they are stored, because a NaN fails each less-than test and would slip
// past the distance checks.
bool isFinite(const PointF& p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

}  // namespace

// ---- Validity ----

bool GO_EditablePolygon::nodeBreaksPolygon(std::int32_t i) const {
  // Just the two edges at node i are tested, against each edge and node of the closed ring. The
  // index wraps: for node 0 the previous node is m_count - 1.
  const PointF& c = m_points[i];
  const PointF& prev = at(i - 1);
  const PointF& next = at(i + 1);
  for (std::int32_t j = 0; j < m_count; ++j) {
    const PointF& q = m_points[j];
    const PointF& r = at(j + 1);
    // The loop also meets the node's own two edges, so a polygon can pass only because shared ends
    // count neither as a crossing nor as lying strictly on a segment.
    if (segmentsCross(prev, c, q, r) || segmentsCross(c, next, q, r) || (j != i && sameStoredPoint(q, c)) ||
        strictlyOnSegment(c, q, r) || strictlyOnSegment(q, prev, c) || strictlyOnSegment(q, c, next)) {
      return true;
    }
  }
  return false;
}

// Moving edge s shifts both its ends and so changes three edges: the one before it, the edge
// itself and the one after it. All three are tested in one pass.
bool GO_EditablePolygon::edgeBreaksPolygon(std::int32_t s) const {
  const PointF& a = m_points[s];
  const PointF& b = at(s + 1);
  const PointF& prev = at(s - 1);
  const PointF& next = at(s + 2);
  for (std::int32_t j = 0; j < m_count; ++j) {
    const PointF& q = m_points[j];
    const PointF& r = at(j + 1);
    // Node a is compared with the start of edge j and node b with its end, so skipping j == s
    // leaves out just a against itself and b against itself.
    if (segmentsCross(prev, a, q, r) || segmentsCross(a, b, q, r) || segmentsCross(b, next, q, r) ||
        (j != s && sameStoredPoint(q, a)) || (j != s && sameStoredPoint(r, b)) || strictlyOnSegment(a, q, r) ||
        strictlyOnSegment(b, q, r) || strictlyOnSegment(q, prev, a) || strictlyOnSegment(q, a, b) ||
        strictlyOnSegment(q, b, next)) {
      return true;
    }
  }
  return false;
}

bool GO_EditablePolygon::isValid() {
  if (m_closed == 0 || m_count == 0) return true;
  // An active node limits the test to its two edges. With node -1, as clearActive leaves it, the
  // full test runs, even while an edge is active.
  if (m_activeNode >= 0 && m_activeNode < m_count) return !nodeBreaksPolygon(m_activeNode);
  if (m_activeNode < -1) return m_activeEdge < 0 || m_activeEdge >= m_count || !edgeBreaksPolygon(m_activeEdge);
  return !anyNodeBreaksPolygon();
}

bool GO_EditablePolygon::anyNodeBreaksPolygon() const {
  for (std::int32_t i = 0; i < m_count; ++i) {
    if (nodeBreaksPolygon(i)) return true;
  }
  return false;
}

// Unlike isValid this ignores the active node and edge, and it rejects a closed shape of fewer
// than three nodes, even an empty one.
bool GO_EditablePolygon::isSimple() const { return m_closed == 0 || (m_count >= 3 && !anyNodeBreaksPolygon()); }

// ---- Inserting and deleting ----

bool GO_EditablePolygon::insertNode(std::int32_t index, float x, float y) {
  // The index names the end node of the edge to split, which is what nearestEdge returns. Index 0
  // means the closing edge, from the last node to node 0.
  if (index < 0 || index >= m_count || (m_closed == 0 && index == 0)) return false;
  const PointF cur = m_points[index];
  const std::int32_t prevIndex = (m_count + index - 1) % m_count;
  const PointF prev = m_points[prevIndex];
  const PointF d{prev.X - cur.X, prev.Y - cur.Y};
  const float l = d.X * d.X + d.Y * d.Y;
  if (l == 0.0f) return false;
  // u runs from 0 at cur to 1 at prev. With cur (10, 0), prev (0, 0) and a click at (3, 4), d is
  // (-10, 0), l is 100 and u is 0.7, so the new node lands on (3, 0).
  const float u = ((x - cur.X) * d.X + (y - cur.Y) * d.Y) / l;
  // The new node goes on the edge: a projection at or beyond one of its ends would fold the
  // polygon back over that end, which the truncated tests below do not always see.
  if (!(u > 0.0f && u < 1.0f)) return false;
  const PointF p{cur.X + u * d.X, cur.Y + u * d.Y};
  if (m_count >= m_capacity || !isFinite(p)) return false;
  // An open polyline has one edge fewer, so the new node is not tested against a closing edge that
  // does not exist.
  const std::int32_t edges = m_count - 1 + (m_closed != 0 ? 1 : 0);
  for (std::int32_t j = 0; j < edges; ++j) {
    const PointF& q = m_points[j];
    const PointF& r = at(j + 1);
    if (j == prevIndex) {
      // The edge being split gives way to prev-P and P-cur, but its start node stays and is
      // tested like every other node: P must not round onto it, nor P-cur run over it.
      if (sameStoredPoint(q, p) || strictlyOnSegment(q, p, cur)) return false;
      continue;
    }
    if (segmentsCross(prev, p, q, r) || segmentsCross(p, cur, q, r) || sameStoredPoint(q, p) ||
        strictlyOnSegment(p, q, r) || strictlyOnSegment(q, prev, p) || strictlyOnSegment(q, p, cur)) {
      return false;
    }
  }
  // Nothing has been written up to this point, so a refusal above leaves the nodes as they were.
  insertAt(index, p);
  return true;
}

std::int32_t GO_EditablePolygon::deleteNode(std::int32_t index) {
  std::int32_t i = index;
  if (i < 0) i = m_activeNode;
  if (i < 0) i = m_count - 1;
  const bool closed = m_closed != 0;
  // The limits apply to the count before removal: a locked closed polygon keeps at least four
  // nodes, another closed one three and an open one two.
  if ((closed && m_rectangleLock != 0 && m_count < 5) || (closed && m_count < 4) || m_count < 3) return -1;
  if (i >= m_count) return -1;
  // Removing an end of an open polyline creates no new edge, so there is no shape to test.
  const bool openEnd = !closed && (i == 0 || i == m_count - 1);
  if (!openEnd) {
    // The edge prev-next that replaces the two edges at node i must not break the polygon.
    const PointF& prev = at(i - 1);
    const PointF& next = at(i + 1);
    for (std::int32_t j = 0; j < m_count; ++j) {
      // Both edges at node i disappear with it and must not block their own replacement.
      if (j == i || (j + 1) % m_count == i) continue;
      const PointF& q = m_points[j];
      if (strictlyOnSegment(q, prev, next) || segmentsCross(prev, next, q, at(j + 1))) return -1;
    }
  }
  removeNode(i);
  return i;
}

std::int32_t GO_EditablePolygon::nearestEdge(std::int32_t x, std::int32_t y) const {
  if (m_count < 1) return -1;
  const PointF p{static_cast<float>(x), static_cast<float>(y)};
  std::int32_t edge = -1;
  std::int32_t best = kEdgeReach;
  // An open polyline has no closing edge to offer.
  const std::int32_t edges = m_closed != 0 ? m_count : m_count - 1;
  for (std::int32_t i = 0; i < edges; ++i) {
    const std::int32_t d = segmentDistance(p, m_points[i], at(i + 1));
    // Strictly less, so of two equally near edges the one with the lower index wins.
    if (d < best) {
      best = d;
      edge = i;
    }
  }
  // Converts the edge's start to its end node for insertNode. In a closed polygon of four nodes
  // edge 3 gives 0.
  return edge < 0 ? -1 : (edge + 1) % m_count;
}

// ---- Edit actions ----

bool GO_EditablePolygon::editAt(std::uint32_t action, std::int32_t x, std::int32_t y) {
  if (m_rectangleLock != 0) return true;
  bool result = true;
  const PointF p{static_cast<float>(x), static_cast<float>(y)};
  if (action == kEditDeleteNode) {
    // Picks again at the given point, so that the node deleted is the one there and not one left
    // active from earlier.
    hover(&p);
    if (m_activeNode >= 0) deleteNode(m_activeNode);
  } else if (action == kEditInsertNode) {
    // An active node turns the insertion down with false, while a point with no edge in reach
    // changes nothing and still returns true.
    if (m_activeNode < 0) {
      const std::int32_t e = nearestEdge(x, y);
      if (e >= 0) result = insertNode(e, p.X, p.Y);
    } else {
      result = false;
    }
  } else if (action == kEditAddDrawingPoint) {
    result = addDrawingPoint(&p);
  }
  invalidate();
  updateGeometry();
  invalidate();
  return result;
}

std::uint32_t GO_EditablePolygon::editCapabilities(std::int32_t x, std::int32_t y) {
  std::uint32_t result = kAlwaysCapable;
  const bool roomForNode = m_count < m_capacity;
  // More than the minimum is needed, because the deletion itself takes one node away.
  const bool nodeToSpare = m_count > minimumNodes();
  if (x < 0 || y < 0) {
    if (roomForNode) result |= kCanInsertNode;
    if (nodeToSpare) result |= kCanDeleteNode;
    return result;
  }
  const std::int32_t d = nearestEdgeDistance(PointF{static_cast<float>(x), static_cast<float>(y)});
  if (m_activeNode >= 0 && nodeToSpare) result |= kCanDeleteNode;
  if (d < kEdgeReach && roomForNode) result |= kCanInsertNode;
  return result;
}

// ---- Drawing a new polygon ----

bool GO_EditablePolygon::addDrawingPoint(const PointF* point) {
  if (point == nullptr || !isFinite(*point)) return false;
  const PointF q = *point;
  const std::int32_t n = m_count;
  // Node n - 1 is the rubber-band node and n - 2 the last fixed one. With the fixed node at (100,
  // 0), the rubber-band node at (102, 1) and a click there, both distances are below 6 and the
  // drawing ends.
  if (n > 2 && ((pointDistance(q, m_points[n - 2]) < kCloseClick && pointDistance(q, m_points[n - 1]) < kCloseClick) ||
                pointDistance(q, m_points[0]) < kCloseClick)) {
    // A click on the last fixed node or on the first node: the rubber-band node goes.
    --m_activeNode;
    --m_count;
    return false;
  }
  if (m_count < m_capacity) {
    // The former rubber-band node becomes fixed where it stands, and the new last node takes over
    // its part. A full closed polygon skips this and has its last node overwritten instead.
    ++m_count;
    ++m_activeNode;
  } else if (m_closed == 0) {
    return false;
  }
  PointF& last = m_points[m_count - 1];
  last = q;
  // Keeps the new node from coinciding with its predecessor: a repeated click at x 50 is stored as
  // 50.1.
  if (m_count >= 2 && samePoint(last, m_points[m_count - 2])) last.X += kNudge;
  // Repeats the first node behind the last one. With m_count equal to m_capacity this writes
  // m_points[m_capacity], so the storage needs one element more than the capacity.
  if (m_closed != 0) m_points[m_count] = m_points[0];
  return true;
}

bool GO_EditablePolygon::appendNode() {
  if (m_count < 1 || m_count >= m_capacity) return false;
  // The copy coincides with its predecessor, so a closed polygon fails the full validity test
  // until the new node is moved.
  m_points[m_count] = m_points[m_count - 1];
  ++m_count;
  return true;
}

bool GO_EditablePolygon::moveLastNode(const PointF* point) {
  if (point == nullptr || m_count < 1 || !isFinite(*point)) return false;
  invalidate();
  const PointF before = m_points[m_count - 1];
  m_points[m_count - 1] = *point;
  if (isValid()) {
    updateGeometry();
    invalidate();
    return true;
  }
  // The geometry has not been updated yet, so putting the point back is enough to undo the move.
  m_points[m_count - 1] = before;
  return false;
}

bool GO_EditablePolygon::setPoints(const PointF* points, std::int32_t count) {
  if (count < 0 || count > m_capacity || (count > 0 && points == nullptr)) return false;
  m_count = count;
  return replacePoints(points, count);
}

bool GO_EditablePolygon::finishDrawing() {
  // Without this, isValid would look at the active node's edges alone and could miss a crossing
  // elsewhere.
  m_activeNode = -1;
  bool dropped = false;
  while (m_closed != 0 && m_count > 1 && !isValid()) {
    --m_count;
    dropped = true;
  }
  if (dropped) updateGeometry();
  const std::int32_t n = m_count;
  if (n < 2 || (n == 2 && m_closed != 0)) return false;
  // Two or three nodes need their first side to be at least 6 long; (0, 0), (5, 0), (0, 50) is
  // dropped because its first side is 5.
  if (n <= 3 && pointDistance(m_points[0], m_points[1]) < kCloseClick) return false;
  if (n == 2) return true;
  return pointDistance(m_points[1], m_points[2]) >= kCloseClick && pointDistance(m_points[0], m_points[2]) >= kCloseClick;
}
