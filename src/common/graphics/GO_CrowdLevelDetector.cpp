/*
 * Shows a crowd level as the brightness of a polygon's fill and passes changes of that polygon to
 * its owner. Moves, creation and node edits run in GO_EditablePolygon first, and the record is
 * then built from the resulting nodes. Both drawing paths stop while m_enabled is 0; otherwise
 * they work out the colours from level, usage and alarm state right before the polygon code runs,
 * so the level setter only has to store its value.
 */
#include "common/graphics/GO_CrowdLevelDetector.h"

#include "common/graphics/FieldOverlays.h"
#include "common/graphics/GraphicEditorI.h"

namespace {

// The highest step, not the number of steps: 0 to 5 makes six shades.
constexpr std::uint32_t kLevelSteps = 5;
constexpr std::uint32_t kFillAlpha = 0x40000000;
constexpr std::uint32_t kUnusedOutline = 0xFF1E5A5A;
constexpr std::uint32_t kHighlightOutline = 0xFFC80000;
constexpr std::uint32_t kAlarmOutline = 0xFFC80014;
constexpr std::uint32_t kNormalOutline = 0xFF00C814;
constexpr std::uint32_t kBlueTint = 0x14;

}  // namespace

GO_CrowdLevelDetector::GO_CrowdLevelDetector(const PointF* points, std::int32_t count, std::uint32_t baseColour,
                                             GraphicEditorI* owner, std::int32_t index)
    : GO_CrowdLevelDetector(points, count, baseColour, owner) {
  // Replaces the free index that init has just assigned.
  m_index = index;
}

GO_CrowdLevelDetector::GO_CrowdLevelDetector(const PointF* points, std::int32_t count, std::uint32_t baseColour,
                                             GraphicEditorI* owner)
    : GO_DetectorBase(points, count, baseColour, true) {
  m_owner = owner;
  init();
}

GO_CrowdLevelDetector::GO_CrowdLevelDetector(const GO_CrowdLevelDetector& other) : GO_DetectorBase(other) {
  m_owner = other.m_owner;
  init();
  // init resets level, alarm and debounce in the copy, but leaves m_enabled alone. That flag
  // starts at 0, so without this line a copy of a visible crowd field would not be drawn.
  m_enabled = other.m_enabled;
}

GO_CrowdLevelDetector::~GO_CrowdLevelDetector() {
  if (m_owner != nullptr) m_owner->refreshPageWindows();
  m_owner = nullptr;
  m_index = -1;
}

void GO_CrowdLevelDetector::init() {
  m_alarm = 0;
  m_level = 0;
  m_debounce = kDefaultDebounce;
  setCalibrationValues(0, 0, 0);
  m_lineWidth = 0.25f;
  m_fill = 1;
  m_dashed = 1;
  m_kind = overlaykind::CrowdField;
  assignFreeIndex();
}

std::unique_ptr<GraphicObject> GO_CrowdLevelDetector::clone() const {
  return std::unique_ptr<GraphicObject>(new GO_CrowdLevelDetector(*this));
}

std::uint32_t GO_CrowdLevelDetector::writeRuleText(char* buffer, std::uint32_t size) const {
  return writeAreaRuleText(m_index + 1, m_points, m_count, buffer, size);
}

GeometryRecord GO_CrowdLevelDetector::record() const {
  GeometryRecord r = newRecord();
  r.field.debounceTime = m_debounce;
  // Unlike a field's record, this one is not padded: pointCount is the real node count, up to the
  // limit of the arrays.
  fillAreaPart(r.field, m_points, m_count, false);
  return r;
}

// ---- Editing ----

void GO_CrowdLevelDetector::moveBy(std::int32_t dx, std::int32_t dy) {
  GO_EditablePolygon::moveBy(dx, dy);
  // As a field: a crowd field that is not simple is drawn but never stored.
  if (m_owner == nullptr || !isSimple()) return;
  const GeometryRecord r = record();
  m_owner->replaceGeometry(&r);
}

void GO_CrowdLevelDetector::hover(const PointF* point) {
  if (m_state == kShapeSelected) GO_EditablePolygon::hover(point);
}

bool GO_CrowdLevelDetector::editAt(std::uint32_t action, std::int32_t x, std::int32_t y) {
  const bool result = GO_EditablePolygon::editAt(action, x, y);
  if (action == kDetectorCreated || action == kEditDeleteNode || action == kEditInsertNode) {
    // A new crowd field is added whatever its shape, while a node edit is stored only if the
    // polygon is still simple.
    if (m_owner != nullptr && (action == kDetectorCreated || isSimple())) {
      GeometryRecord r = record();
      if (action == kDetectorCreated) {
        // record has filled in the current debounce; a new crowd field is stored with the default
        // instead.
        r.field.debounceTime = kDefaultDebounce;
        m_owner->addGeometry(&r);
      } else {
        m_owner->replaceGeometry(&r);
      }
    }
  } else if (action == kDetectorDeleted) {
    // Only the flag is cleared here: the owner is not called and the index stays, so
    // setEnabled(true) lets the item be drawn again.
    m_enabled = 0;
  }
  return result;
}

// ---- Drawing ----

std::uint32_t GO_CrowdLevelDetector::levelShade(std::int32_t level) {
  // Level 37 gives step 3 and 3 * 40 + 55 = 175. From level 50 on the step stays 5, which gives
  // 255, the most a colour byte can hold.
  std::int32_t step = level / 10;
  if (step > static_cast<std::int32_t>(kLevelSteps)) step = static_cast<std::int32_t>(kLevelSteps);
  return static_cast<std::uint32_t>(step * 40 + 55) & 0xFFu;
}

void GO_CrowdLevelDetector::applyLevelLook(bool highlighted) {
  const std::uint32_t v = levelShade(m_level);
  // The order sets the priority: unused wins over highlighted, and highlighted over alarm. Level
  // 20 gives v = 135 (0x87), so the fill is grey 0x40878787 when unused, 0x40870000 highlighted,
  // 0x40870014 in alarm and 0x40008714 normally.
  if (m_usage == 0) {
    m_areaColour = kFillAlpha | v << 16 | v << 8 | v;
    m_baseColour = kUnusedOutline;
  } else if (highlighted) {
    m_areaColour = kFillAlpha | v << 16;
    m_baseColour = kHighlightOutline;
  } else if (m_alarm != 0) {
    m_areaColour = kFillAlpha | v << 16 | kBlueTint;
    m_baseColour = kAlarmOutline;
  } else {
    m_areaColour = kFillAlpha | v << 8 | kBlueTint;
    m_baseColour = kNormalOutline;
  }
  updateColour();
  m_halo = 1;
}

void GO_CrowdLevelDetector::draw(GpGraphics* graphics) {
  if (m_enabled == 0) return;
  // The highlight depends on the countdown here, but on the stream time in build, so the two paths
  // can differ at the same moment.
  applyLevelLook(m_countdown > 0);
  GO_EditablePolygon::draw(graphics);
}

void GO_CrowdLevelDetector::build(GpGraphics*, SG::Builder4* builder, HomoTransform*) {
  if (m_enabled == 0 || builder == nullptr) return;
  applyLevelLook(streamTimeInAlarmWindow());
  // Only the builder is handed on; the graphics and transform arguments are not used.
  GO_EditablePolygon::build(nullptr, builder, nullptr);
}
