/*
 * Keeps a polygon on the screen and its stored field record in step. Moves and node edits run in
 * GO_EditablePolygon first; submit then builds a whole record from the resulting nodes and has the
 * owner replace the stored one. Creation and deletion go through addGeometry and removeGeometry
 * instead. The owner is borrowed and may be null, in which case edits change the shape only.
 */
#include "common/graphics/GO_AreaDetector.h"

#include "common/graphics/FieldOverlays.h"
#include "common/graphics/GraphicEditorI.h"

GO_AreaDetector::GO_AreaDetector(const PointF* points, std::int32_t count, std::uint32_t baseColour,
                                 GraphicEditorI* owner, std::int32_t index)
    : GO_AreaDetector(points, count, baseColour, owner) {
  // The delegated constructor has already assigned a free index through init; the caller's index
  // replaces it.
  m_index = index;
}

GO_AreaDetector::GO_AreaDetector(const PointF* points, std::int32_t count, std::uint32_t baseColour,
                                 GraphicEditorI* owner)
    : GO_DetectorBase(points, count, baseColour, true) {
  m_owner = owner;
  init();
}

GO_AreaDetector::GO_AreaDetector(const GO_AreaDetector& other) : GO_DetectorBase(other) {
  m_owner = other.m_owner;
  init();
  // init gives the copy default debounce, cleared alarm and calibration, and an index of its own.
  // The flags belong to this class and would stay 0 without this line.
  m_fieldFlags = other.m_fieldFlags;
}

GO_AreaDetector::~GO_AreaDetector() {
  if (m_owner != nullptr) m_owner->refreshPageWindows();
  m_owner = nullptr;
  m_index = -1;
}

void GO_AreaDetector::init() {
  m_alarm = 0;
  m_debounce = kDefaultDebounce;
  setCalibrationValues(0, 0, 0);
  m_lineWidth = 0.25f;
  m_halo = 0;
  m_kind = overlaykind::Field;
  // The index is sought among the owner's fields, so m_owner must be stored before init is called.
  assignFreeIndex();
  m_alarmBuilt = 0;
  m_fill = 1;
  m_dashed = 1;
}

std::unique_ptr<GraphicObject> GO_AreaDetector::clone() const {
  return std::unique_ptr<GraphicObject>(new GO_AreaDetector(*this));
}

std::uint32_t GO_AreaDetector::writeRuleText(char* buffer, std::uint32_t size) const {
  // Indices count from 0 and rule ids from 1: index 0 is written as "Field #1". The removal in
  // editAt applies the same offset.
  return writeAreaRuleText(m_index + 1, m_points, m_count, buffer, size);
}

GeometryRecord GO_AreaDetector::record() const {
  GeometryRecord r = newRecord();
  FieldGeometry& field = r.field;
  field.debounceTime = m_debounce;
  field.flags = m_fieldFlags;
  fillAreaPart(field, m_points, m_count, true);
  for (int i = 0; i < 3; ++i) field.colour[i] = static_cast<std::int32_t>(m_calibration[i]);
  return r;
}

void GO_AreaDetector::submit() {
  // Only a simple field is stored: a drag step or an edit that leaves it otherwise is drawn but
  // never reaches the script.
  if (m_owner == nullptr || !isSimple()) return;
  const GeometryRecord r = record();
  m_owner->replaceGeometry(&r);
}

// ---- Editing ----

void GO_AreaDetector::moveBy(std::int32_t dx, std::int32_t dy) {
  // The polygon moves first, so that the submitted record holds the new positions.
  GO_EditablePolygon::moveBy(dx, dy);
  submit();
}

void GO_AreaDetector::hover(const PointF* point) {
  if (m_state == kShapeSelected) GO_EditablePolygon::hover(point);
}

bool GO_AreaDetector::editAt(std::uint32_t action, std::int32_t x, std::int32_t y) {
  // The polygon applies the action before any record is built, and its result is returned whether
  // or not something was submitted.
  const bool result = GO_EditablePolygon::editAt(action, x, y);
  switch (action) {
    case kDetectorCreated:
      if (m_owner != nullptr) {
        // A new field does not go through submit: it is added without the isSimple test, with the
        // default debounce and without padding to three points.
        GeometryRecord r = newRecord();
        r.field.debounceTime = kDefaultDebounce;
        fillAreaPart(r.field, m_points, m_count, false);
        m_owner->addGeometry(&r);
      }
      break;
    case kEditDeleteNode:
    case kEditInsertNode:
    case kEditAddDrawingPoint:
      submit();
      break;
    case kDetectorDeleted:
      // An index of -1 marks a field already removed, so a second delete does not reach the owner.
      if (m_index != -1) {
        if (m_owner != nullptr) {
          m_owner->removeGeometry(static_cast<std::uint32_t>(m_index + 1), overlaykind::Field);
          m_owner->refreshPageWindows();
        }
        m_index = -1;
      }
      break;
    default:
      break;
  }
  return result;
}

// ---- Drawing ----

void GO_AreaDetector::draw(GpGraphics* graphics) {
  // The look is chosen anew on each draw, because the alarm state can change between two draws
  // without any edit.
  applyLook(showsAlarmLook(), true);
  GO_EditablePolygon::draw(graphics);
}

void GO_AreaDetector::build(GpGraphics* graphics, SG::Builder4* builder, HomoTransform* transform) {
  buildWithAlarmLook(graphics, builder, transform, ScenePlacement::NormalAfterAlarm);
}

void GO_AreaDetector::buildLook(GpGraphics* graphics, SG::Builder4& builder, HomoTransform* transform, bool alarm) {
  applyLook(alarm, true);
  GO_EditablePolygon::build(graphics, &builder, transform);
}
