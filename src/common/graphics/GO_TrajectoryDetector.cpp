/*
 * Keeps a route, the corridor around it and the record handed to the editor in step. An edit
 * changes points or widths, writes them into a RouteGeometry and passes that to buildCorridor,
 * where m_track computes the two borders that become the ring of m_corridor. When no corridor
 * results, setPoints refuses, an inserted or deleted node is undone from a record saved
 * beforehand, and submit sends nothing. The widths sit in an array parallel to the points, so a
 * change of the node count has to shift both. Drawing copies the route's current colours into the
 * corridor before either is drawn.
 */
#include "common/graphics/GO_TrajectoryDetector.h"

#include <algorithm>

#include "common/graphics/DirectionMarks.h"
#include "common/graphics/GraphicCanvas.h"
#include "common/graphics/GraphicEditorI.h"
#include "common/graphics/Geometry2D.h"
#include "platform/gdiplus/gdiplus.h"

namespace {

constexpr std::uint32_t kCorridorColour = 0xFF006400;
constexpr std::int32_t kNoCorridorHit = 65535;
constexpr std::int32_t kWidthMargin = 4;

// Drops the fraction toward zero, then keeps the low 16 bits, the size of a record's coordinate:
// 12.9 is stored as 12.
std::uint16_t coordinate(float v) { return static_cast<std::uint16_t>(truncateToInt(v)); }

}  // namespace

// ---- The corridor polygon ----

GO_TrajectoryArea::GO_TrajectoryArea(const PointF* points, std::int32_t count, std::uint32_t baseColour)
    : GO_EditablePolygon(points, count, baseColour, true) {
  m_lineWidth = 0.25f;
  m_fill = 1;
  m_dashed = 1;
  setHandleShape(1);
  setEdgesPickable(true);
  updateGeometry();
}

// The node's truncated position goes to clampDelta, which may change dx and dy before they are
// applied. The shape is invalidated on both sides of the change, so that its old place is redrawn
// as well as its new one.
void GO_TrajectoryArea::moveBy(std::int32_t dx, std::int32_t dy) {
  const std::int32_t k = activeNode();
  if (k < 0 || k >= m_count) return;
  clampDelta(truncateToInt(m_points[k].X), truncateToInt(m_points[k].Y), &dx, &dy);
  invalidate();
  m_points[k].X += static_cast<float>(dx);
  m_points[k].Y += static_cast<float>(dy);
  updateGeometry();
  invalidate();
}

// ---- The route ----

GO_TrajectoryDetector::GO_TrajectoryDetector(const PointF* points, std::int32_t count, std::uint32_t baseColour,
                                             GraphicEditorI* owner, std::int32_t index)
    : GO_DetectorBase(points, count, baseColour, false) {
  // init resets the direction, the widths and the corridor, so whatever a constructor sets itself
  // has to come after it.
  init();
  m_corridorValid = 1;
  m_alarmBuilt = 0;
  setEditor(owner);
  m_index = index;
  m_capacity = kMaxRoutePoints;
}

GO_TrajectoryDetector::GO_TrajectoryDetector(const PointF* points, std::int32_t count, std::uint32_t baseColour,
                                             GraphicEditorI* owner)
    : GO_TrajectoryDetector(points, count, baseColour, owner, -1) {
  // The delegated constructor stored -1, the mark for no index; a free one replaces it here, once
  // the editor is set.
  assignFreeIndex();
}

// The corridor and m_track are not copied: a clone has no corridor until buildCorridor runs for
// it. The direction, gap, percentage and widths are copied after init, which would otherwise reset
// the direction and the widths.
GO_TrajectoryDetector::GO_TrajectoryDetector(const GO_TrajectoryDetector& other) : GO_DetectorBase(other) {
  init();
  setEditor(other.m_owner);
  m_corridorValid = 1;
  m_alarmBuilt = 0;
  assignFreeIndex();
  m_direction = other.m_direction;
  m_maxGap = other.m_maxGap;
  m_minPercentage = other.m_minPercentage;
  std::copy(other.m_widths, other.m_widths + kMaxRoutePoints, m_widths);
}

// The editor is cleared before the delete edit runs, so that edit only drops the index and does
// not call removeGeometry. The qualified call names this class's editAt, since virtual dispatch no
// longer reaches a derived class in a destructor.
GO_TrajectoryDetector::~GO_TrajectoryDetector() {
  m_corridor.reset();
  setEditor(nullptr);
  GO_TrajectoryDetector::editAt(kDetectorDeleted, 0, 0);
}

void GO_TrajectoryDetector::init() {
  m_lineWidth = 0.75f;
  m_alarm = 0;
  m_direction = 0;
  m_corridor.reset();
  m_kind = overlaykind::Route;
  std::fill(m_widths, m_widths + kMaxRoutePoints, 0);
  m_closed = 0;
}

std::unique_ptr<GraphicObject> GO_TrajectoryDetector::clone() const {
  return std::unique_ptr<GraphicObject>(new GO_TrajectoryDetector(*this));
}

// Only stores the width; the shown corridor follows at the next buildCorridor. An index outside 0
// to 7 is ignored.
void GO_TrajectoryDetector::setCorridorWidth(std::int32_t i, std::int32_t width) {
  if (i >= 0 && i < kMaxRoutePoints) m_widths[i] = width;
}

// ---- Records and the corridor ----

void GO_TrajectoryDetector::toRouteRecord(RouteGeometry& part, const PointF* points, const std::uint32_t* widths,
                                          std::int32_t count) const {
  const bool own = points == nullptr || widths == nullptr || count == 0;
  // The count is held to the eight entries of the arrays, whichever source is used.
  const std::int32_t n = std::clamp(own ? m_count : count, 0, kMaxRoutePoints);
  // Starting from a fresh record keeps entries past the last point from carrying over values of an
  // earlier use of part.
  part = RouteGeometry{};
  part.idCopy = id();
  part.debounceTime = 0;
  part.direction = static_cast<std::uint8_t>(m_direction & 0xFF);
  part.minPercentage = static_cast<std::uint8_t>(m_minPercentage);
  part.maxGap = static_cast<std::uint8_t>(m_maxGap);
  part.pointCount = static_cast<std::uint8_t>(n);
  for (std::int32_t i = 0; i < n; ++i) {
    const PointF& p = own ? m_points[i] : points[i];
    part.x[i] = coordinate(p.X);
    part.y[i] = coordinate(p.Y);
    part.distance[i] = static_cast<std::uint16_t>(own ? static_cast<std::uint32_t>(m_widths[i]) : widths[i]);
  }
  for (int i = 0; i < 3; ++i) part.colour[i] = static_cast<std::int32_t>(m_calibration[i]);
}

GeometryRecord GO_TrajectoryDetector::record() const {
  GeometryRecord r = newRecord();
  toRouteRecord(r.route);
  return r;
}

void GO_TrajectoryDetector::fromRouteRecord(const RouteGeometry& part) {
  // The record's id is one above the index, so id 3 gives index 2; editAt adds the 1 again when it
  // removes the geometry.
  m_index = static_cast<std::int32_t>(part.idCopy) - 1;
  m_debounce = part.debounceTime;
  for (int i = 0; i < 3; ++i) m_calibration[i] = static_cast<std::uint32_t>(part.colour[i]);
  m_direction = part.direction;
  m_maxGap = part.maxGap;
  m_minPercentage = part.minPercentage;
  // A record may claim more points than the arrays hold; the surplus is dropped.
  const std::int32_t n = std::min<std::int32_t>(part.pointCount, kMaxRoutePoints);
  m_count = n;
  for (std::int32_t i = 0; i < n; ++i) {
    m_points[i] = PointF{static_cast<float>(part.x[i]), static_cast<float>(part.y[i])};
    m_widths[i] = part.distance[i];
  }
  updateGeometry();
  buildCorridor(part);
}

// m_track does the computing and the polygon is rebuilt from its corners. On failure the function
// returns before it touches the polygon or m_rect, so the last good corridor stays on show.
bool GO_TrajectoryDetector::buildCorridor(const RouteGeometry& part) {
  RouteCorridor::Route route;
  route.id = part.idCopy;
  route.direction = part.direction;
  route.minPercentage = part.minPercentage;
  route.maxGap = part.maxGap;
  route.count = part.pointCount;
  route.x = part.x;
  route.y = part.y;
  route.widths = part.distance;
  if (!m_track.build(route)) return false;
  const auto n = static_cast<std::int32_t>(std::min<std::uint32_t>(m_track.pointCount(), kMaxRoutePoints));
  PointF ring[2 * kMaxRoutePoints];
  // The ring runs along the left border and back along the right one. With n = 3, entries 0, 1, 2
  // are left corners 0, 1, 2 and entries 3, 4, 5 are right corners 2, 1, 0. dragTo relies on this
  // order to find the route point of a corridor node.
  for (std::int32_t i = 0; i < n; ++i) {
    const RouteCorridor::Corner l = m_track.left(static_cast<std::uint32_t>(i));
    const RouteCorridor::Corner r = m_track.right(static_cast<std::uint32_t>(n - 1 - i));
    ring[i] = PointF{static_cast<float>(l.x), static_cast<float>(l.y)};
    ring[n + i] = PointF{static_cast<float>(r.x), static_cast<float>(r.y)};
  }
  // An existing polygon is refilled in place, which keeps pointers from corridor() valid; a new
  // one is made only when there is none or it refuses the points.
  if (!m_corridor || !m_corridor->replacePoints(ring, 2 * n)) {
    m_corridor = std::make_unique<GO_TrajectoryArea>(ring, 2 * n, kCorridorColour);
  }
  m_corridor->setCanvas(m_canvas);
  // The polygon's constructor turns edge picking on, so it is turned off here after every build.
  m_corridor->setEdgesPickable(false);
  takeCorridorRect();
  return true;
}

void GO_TrajectoryDetector::takeCorridorRect() {
  // The route takes over the rectangle of its corridor in place of the one around its own points.
  if (m_corridor) m_rect = m_corridor->rect();
}

// Relies on m_count already including the new node. Widths 10, 20, 30 with a node inserted at 1
// first become 10, 20, 20, 30, and entry 1 is then the mean of its neighbours, (20 + 10) / 2 = 15.
void GO_TrajectoryDetector::insertWidth(std::int32_t i) {
  const std::int32_t count = std::min(m_count, kMaxRoutePoints);
  if (i < 0 || i >= kMaxRoutePoints) return;
  // Runs from the back, so that each width is copied before it is overwritten.
  for (std::int32_t j = count - 1; j > i; --j) m_widths[j] = m_widths[j - 1];
  if (i >= count) {
    m_widths[i] = i > 0 ? m_widths[i - 1] : m_widths[i];
  } else if (i > 0) {
    m_widths[i] = i + 1 < kMaxRoutePoints ? (m_widths[i + 1] + m_widths[i - 1]) / 2 : m_widths[i - 1];
  } else {
    // A new first node has no predecessor and takes the width of the former first node, now at 1.
    m_widths[0] = m_widths[1];
  }
}

void GO_TrajectoryDetector::removeWidth(std::int32_t i) {
  if (i < 0) return;
  // The cap of 7 keeps the read at j + 1 inside the array. Removing node 1 from widths 10, 20, 30,
  // with m_count already 2, leaves 10, 30.
  const std::int32_t count = std::min(m_count, kMaxRoutePoints - 1);
  for (std::int32_t j = i; j < count; ++j) m_widths[j] = m_widths[j + 1];
}

void GO_TrajectoryDetector::submit() {
  const GeometryRecord r = record();
  m_corridorValid = buildCorridor(r.route) ? 1 : 0;
  // The record is a local, so the pointer is valid only during the call.
  if (m_corridorValid != 0 && m_owner != nullptr) m_owner->replaceGeometry(&r);
}

// ---- Editing ----

void GO_TrajectoryDetector::setState(std::uint32_t state) {
  GO_EditablePolygon::setState(state);
  if (m_corridor) m_corridor->setState(state);
}

std::int32_t GO_TrajectoryDetector::hitTest(float x, float y, std::int32_t* insideCount) {
  return m_corridor ? m_corridor->hitTest(x, y, insideCount) : kNoCorridorHit;
}

// Not a pure query: it rebuilds the shown corridor from the current points and updates
// m_corridorValid.
bool GO_TrajectoryDetector::isValid() {
  RouteGeometry part;
  toRouteRecord(part);
  m_corridorValid = buildCorridor(part) ? 1 : 0;
  return m_corridorValid != 0;
}

void GO_TrajectoryDetector::moveBy(std::int32_t dx, std::int32_t dy) {
  if (!m_corridor) {
    GO_EditablePolygon::moveBy(dx, dy);
    return;
  }
  if (m_corridor->activeNode() >= 0) return;
  GO_EditablePolygon::moveBy(dx, dy);
  // Puts the corridor's rectangle back after the base class has moved the route.
  takeCorridorRect();
  if (m_owner == nullptr) return;
  // submit rebuilds the corridor, so the outline is invalidated before it for the old place and
  // after it for the new one.
  m_corridor->invalidate();
  submit();
  m_corridor->invalidate();
}

void GO_TrajectoryDetector::dragTo(std::int32_t x, std::int32_t y) {
  const std::int32_t k = m_corridor ? m_corridor->activeNode() : -1;
  const std::int32_t n = m_count;
  if (k >= 0 && n > 0 && k < 2 * n) {
    // Maps a ring entry back to its route point. With n = 3, node 4 lies on the right border and
    // gives 6 - 4 - 1 = 1, the point whose left corner is node 1.
    const std::int32_t i = k < n ? k : 2 * n - k - 1;
    const std::int32_t w = m_canvas != nullptr ? m_canvas->logicalWidth() : 0;
    const std::int32_t h = m_canvas != nullptr ? m_canvas->logicalHeight() : 0;
    const std::int32_t minimum = m_canvas != nullptr ? kWidthMargin : 0;
    // With a canvas of 640 by 480 the bounds passed are 4 to 636 and 4 to 476; without a canvas
    // they are all 0. The result is stored before submit, which builds the corridor from m_widths.
    m_widths[i] = m_track.adjustWidth(static_cast<std::uint32_t>(i), x, y, minimum, minimum,
                                      m_canvas != nullptr ? w - kWidthMargin : 0,
                                      m_canvas != nullptr ? h - kWidthMargin : 0);
  }
  if (m_owner == nullptr) return;
  invalidate();
  submit();
  invalidate();
}

// Both shapes pick a node for the point, then the farther one is cleared, so that a drag moves
// either the route or a border. Distances of 3 to the route node and 5 to the corridor node keep
// the route node; at equal distances the corridor node stays.
void GO_TrajectoryDetector::hover(const PointF* point) {
  if (m_state != kShapeSelected || point == nullptr) return;
  if (!m_corridor) {
    GO_EditablePolygon::hover(point);
    return;
  }
  m_corridor->hover(point);
  const std::int32_t dc = m_corridor->distanceToActiveNode(point);
  GO_EditablePolygon::hover(point);
  const std::int32_t dr = distanceToActiveNode(point);
  if (dr < 0) return;
  if (dc < 0 || dr < dc) {
    m_corridor->clearActive();
  } else {
    clearActive();
  }
}

bool GO_TrajectoryDetector::deleteNodeAt(std::int32_t x, std::int32_t y) {
  // Taken before any change, as the way back if the shorter route has no corridor. Points restored
  // from it are whole units, as the record stores them.
  RouteGeometry saved;
  toRouteRecord(saved);
  const PointF p{static_cast<float>(x), static_cast<float>(y)};
  hover(&p);
  // At a point only the route node under it goes, as for a field: on a segment, on a corridor
  // node or on empty ground nothing changes. Without a point (the editor's (-1, -1) while a
  // route is drawn) the active node goes, else the last one: the rubber-band node.
  if (x >= 0 && y >= 0 && activeNode() < 0) return true;
  invalidate();
  const std::int32_t removed = deleteNode(-1);
  // deleteNode has already lowered m_count, which removeWidth expects.
  if (removed >= 0) removeWidth(removed);
  RouteGeometry now;
  toRouteRecord(now);
  if (!buildCorridor(now)) fromRouteRecord(saved);
  updateGeometry();
  // Comes after updateGeometry, so that the corridor's rectangle is the one that remains.
  takeCorridorRect();
  invalidate();
  if (m_owner != nullptr) submit();
  return true;
}

bool GO_TrajectoryDetector::insertNodeAt(std::int32_t x, std::int32_t y) {
  invalidate();
  // A negative result means no edge was found near the point; the edit then counts as handled and
  // nothing changes.
  const std::int32_t e = nearestEdge(x, y);
  if (e < 0) return true;
  RouteGeometry saved;
  toRouteRecord(saved);
  if (!insertNode(e, static_cast<float>(x), static_cast<float>(y))) return false;
  // Follows insertNode, because insertWidth works with the raised count.
  insertWidth(e);
  updateGeometry();
  RouteGeometry now;
  toRouteRecord(now);
  if (!buildCorridor(now)) {
    fromRouteRecord(saved);
  } else {
    takeCorridorRect();
    invalidate();
  }
  return true;
}

bool GO_TrajectoryDetector::editAt(std::uint32_t action, std::int32_t x, std::int32_t y) {
  switch (action) {
    case kDetectorCreated:
      if (m_owner != nullptr) {
        const GeometryRecord r = record();
        // A new route reaches the editor only when its corridor can be built.
        m_corridorValid = buildCorridor(r.route) ? 1 : 0;
        if (m_corridorValid != 0) m_owner->addGeometry(&r);
      }
      return true;
    case kEditDeleteNode:
      return deleteNodeAt(x, y);
    case kEditInsertNode:
      return insertNodeAt(x, y);
    case kDetectorDeleted:
      // The index doubles as the mark of a live route: once it is -1, a second delete does not
      // call removeGeometry again.
      if (m_index != -1) {
        if (m_owner != nullptr) m_owner->removeGeometry(static_cast<std::uint32_t>(m_index + 1), overlaykind::Route);
        m_index = -1;
      }
      return true;
    default:
      return true;
  }
}

bool GO_TrajectoryDetector::appendNode() {
  // The route drawn so far must yield a corridor before another point is accepted.
  RouteGeometry part;
  toRouteRecord(part);
  m_corridorValid = buildCorridor(part) ? 1 : 0;
  if (m_corridorValid == 0) return false;
  if (!GO_EditablePolygon::appendNode()) return false;
  // The new last point starts with the width of the point before it.
  if (m_count >= 2 && m_count <= kMaxRoutePoints) m_widths[m_count - 1] = m_widths[m_count - 2];
  // Built a second time so that the corridor includes the new point; m_corridorValid keeps the
  // result of the check above.
  toRouteRecord(part);
  buildCorridor(part);
  return true;
}

bool GO_TrajectoryDetector::setPoints(const PointF* points, std::int32_t count) {
  if (count < 0 || count > kMaxRoutePoints || (count > 0 && points == nullptr)) return false;
  // The new points are tried with the current widths before the route takes them, so a refusal
  // here leaves the route's points alone.
  std::uint32_t widths[kMaxRoutePoints];
  for (std::int32_t i = 0; i < kMaxRoutePoints; ++i) widths[i] = static_cast<std::uint32_t>(m_widths[i]);
  RouteGeometry part;
  toRouteRecord(part, points, widths, count);
  m_corridorValid = buildCorridor(part) ? 1 : 0;
  if (m_corridorValid == 0) return false;
  if (!GO_EditablePolygon::setPoints(points, count)) return false;
  // Computed again from the route's own points and widths, now that the base class has taken the
  // new ones.
  toRouteRecord(part);
  m_corridorValid = buildCorridor(part) ? 1 : 0;
  return m_corridorValid != 0;
}

// ---- Drawing ----

void GO_TrajectoryDetector::prepareCorridor() {
  takeCorridorRect();
  if (!m_corridor) return;
  m_corridor->setCanvas(m_canvas);
  m_corridor->setAreaColour(m_areaColour);
  m_corridor->setBaseColour(m_baseColour);
  // Comes after the colours are set, so that it works from the new ones.
  m_corridor->updateColour();
}

void GO_TrajectoryDetector::draw(GpGraphics* graphics) {
  // The look is applied first, because prepareCorridor copies the colours that are current at that
  // moment. The corridor is drawn next, so the marks and the route lie on top of it.
  applyLook(showsAlarmLook(), true);
  prepareCorridor();
  if (m_corridor) m_corridor->draw(graphics);
  if (m_direction == 1 || m_direction == 2) {
    GpSolidFill* brush = nullptr;
    GdipCreateSolidFill(m_baseColour, &brush);
    // One mark at most per segment: n points have n - 1 segments, and a route with fewer than two
    // points has none.
    for (std::int32_t i = 0; i + 1 < m_count; ++i) {
      DirectionMark mark{};
      if (alongMark(m_points[i], m_points[i + 1], m_direction, mark)) drawMark(graphics, brush, mark);
    }
    if (brush != nullptr) GdipDeleteBrush(brush);
  }
  GO_EditablePolygon::draw(graphics);
}

void GO_TrajectoryDetector::build(GpGraphics* graphics, SG::Builder4* builder, HomoTransform* transform) {
  buildWithAlarmLook(graphics, builder, transform, ScenePlacement::NormalShortAfter);
}

// The scene counterpart of draw, with the same order of corridor, marks and route. The look comes
// from the alarm argument instead of showsAlarmLook.
void GO_TrajectoryDetector::buildLook(GpGraphics* graphics, SG::Builder4& builder, HomoTransform* transform,
                                      bool alarm) {
  applyLook(alarm, true);
  prepareCorridor();
  if (m_corridor) m_corridor->build(nullptr, &builder, nullptr);
  for (std::int32_t i = 0; i + 1 < m_count; ++i) {
    DirectionMark mark{};
    if (alongMark(m_points[i], m_points[i + 1], m_direction, mark)) buildMark(builder, mark, m_baseColour);
  }
  GO_EditablePolygon::build(graphics, &builder, transform);
}
