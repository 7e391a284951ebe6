/*
 * Represents a two-point counting line as an editable overlay and reports its changes to the
 * owning editor as geometry records. Creation adds a record, a move replaces it and deletion
 * withdraws it by index; without an owner the shape still changes, but nothing is submitted. Both
 * drawing paths first apply the look, then let the polygon base render the line, and finally put a
 * direction mark on the segment.
 */
#include "common/graphics/GO_LineDetector.h"

#include "common/graphics/DirectionMarks.h"
#include "common/graphics/GraphicEditorI.h"
#include "common/graphics/Geometry2D.h"
#include "platform/gdiplus/gdiplus.h"

namespace {

constexpr std::uint32_t kMarkOutline = 0xFFFFFFFF;
constexpr std::uint32_t kNoCalibration[3] = {0, 0, 0};

// Only the low 16 bits survive the cast, so record coordinates are meant to lie between 0 and
// 65535; 12.9 is stored as 12.
std::uint16_t coordinate(float v) { return static_cast<std::uint16_t>(truncateToInt(v)); }

}  // namespace

GO_LineDetector::GO_LineDetector(const PointF* points, std::int32_t count, std::uint32_t baseColour,
                                 GraphicEditorI* owner, std::int32_t index)
    : GO_DetectorBase(points, count, baseColour, false) {
  init();
  setEditor(owner);
  m_index = index;
}

GO_LineDetector::GO_LineDetector(const PointF* points, std::int32_t count, std::uint32_t baseColour,
                                 GraphicEditorI* owner)
    : GO_LineDetector(points, count, baseColour, owner, -1) {
  // Comes after the delegated constructor because the search for a free index needs the owner,
  // which is set there.
  assignFreeIndex();
}

GO_LineDetector::GO_LineDetector(const GO_LineDetector& other) : GO_DetectorBase(other) {
  // Puts debounce, calibration, alarm and direction back to their defaults after the base copy,
  // which is why the direction is taken from the source only afterwards.
  init();
  setEditor(other.m_owner);
  assignFreeIndex();
  m_direction = other.m_direction;
}

GO_LineDetector::~GO_LineDetector() {
  // Dropping the owner first makes the deletion below clear the index without withdrawing the
  // record, so destroying the object leaves the owner's geometry as it is.
  setEditor(nullptr);
  GO_LineDetector::editAt(kDetectorDeleted, 0, 0);
}

void GO_LineDetector::init() {
  m_kind = overlaykind::Line;
  m_closed = 0;
  m_capacity = static_cast<std::int32_t>(kLinePoints);
  m_dashed = 1;
  m_fill = 0;
  m_halo = 0;
  m_debounce = kDefaultDebounce;
  setCalibrationValues(0, 0, 0);
  m_alarm = 0;
  m_direction = 0;
  m_alarmBuilt = 0;
}

std::unique_ptr<GraphicObject> GO_LineDetector::clone() const {
  return std::unique_ptr<GraphicObject>(new GO_LineDetector(*this));
}

GeometryRecord GO_LineDetector::record(std::uint32_t debounce, const std::uint32_t* calibration) const {
  GeometryRecord r = newRecord();
  LineGeometry& line = r.line;
  line.debounceTime = debounce;
  line.direction = static_cast<std::uint8_t>(m_direction & 0xFF);
  line.pointCount = static_cast<std::uint8_t>(kLinePoints);
  for (unsigned i = 0; i < kLinePoints; ++i) {
    line.x[i] = coordinate(m_points[i].X);
    line.y[i] = coordinate(m_points[i].Y);
  }
  for (int i = 0; i < 3; ++i) line.colour[i] = static_cast<std::int32_t>(calibration[i]);
  return r;
}

// ---- Editing ----

void GO_LineDetector::moveBy(std::int32_t dx, std::int32_t dy) {
  // The base moves the points first so that the record built below carries the new position.
  GO_EditablePolygon::moveBy(dx, dy);
  if (m_owner == nullptr) return;
  const GeometryRecord r = record(m_debounce, m_calibration);
  m_owner->replaceGeometry(&r);
}

void GO_LineDetector::hover(const PointF* point) {
  if (m_state == kShapeSelected) GO_EditablePolygon::hover(point);
}

bool GO_LineDetector::editAt(std::uint32_t action, std::int32_t x, std::int32_t y) {
  if (action == kEditDeleteNode) return false;
  const bool result = GO_EditablePolygon::editAt(action, x, y);
  if (action == kDetectorCreated && m_owner != nullptr) {
    // A new line is submitted with the default debounce and zero calibration, whereas a move sends
    // the values currently stored in the object.
    const GeometryRecord r = record(kDefaultDebounce, kNoCalibration);
    m_owner->addGeometry(&r);
  } else if (action == kDetectorDeleted && m_index != -1) {
    // Removal takes a number one above the index, so index 0 is withdrawn as 1. The index then
    // becomes -1, which keeps a repeated deletion from withdrawing anything again.
    if (m_owner != nullptr) m_owner->removeGeometry(static_cast<std::uint32_t>(m_index + 1), overlaykind::Line);
    m_index = -1;
  }
  return result;
}

std::uint32_t GO_LineDetector::editCapabilities(std::int32_t, std::int32_t) { return 0; }

// ---- Drawing ----

void GO_LineDetector::draw(GpGraphics* graphics) {
  applyLook(showsAlarmLook(), false);
  GO_EditablePolygon::draw(graphics);
  if (m_direction != 1 && m_direction != 2) return;
  GpSolidFill* brush = nullptr;
  GdipCreateSolidFill(m_baseColour, &brush);
  // Two points give one pass and so one mark; fewer than two give none.
  for (std::int32_t i = 0; i + 1 < m_count; ++i) {
    DirectionMark mark{};
    if (acrossMark(m_points[i], m_points[i + 1], m_direction, mark)) drawMark(graphics, brush, mark);
  }
  if (brush != nullptr) GdipDeleteBrush(brush);
}

void GO_LineDetector::build(GpGraphics* graphics, SG::Builder4* builder, HomoTransform* transform) {
  buildWithAlarmLook(graphics, builder, transform, ScenePlacement::NormalBeneath);
}

void GO_LineDetector::buildLook(GpGraphics* graphics, SG::Builder4& builder, HomoTransform* transform, bool alarm) {
  applyLook(alarm, false);
  GO_EditablePolygon::build(graphics, &builder, transform);
  for (std::int32_t i = 0; i + 1 < m_count; ++i) {
    DirectionMark mark{};
    if (!acrossMark(m_points[i], m_points[i + 1], m_direction, mark)) continue;
    buildMark(builder, mark, m_baseColour);
    // The normal look outlines its marks in white.
    if (!alarm) buildMarkOutline(builder, mark, kMarkOutline, m_lineWidth);
  }
}
