/*
 * Sets up a mask polygon whose fill colour follows its sensitivity, leaving geometry and rendering
 * to the base classes. Both constructors run init, which resets the flag and the look, so anything
 * carried over from a source has to be set afterwards. The fill colour is computed when the
 * sensitivity is set and then stored.
 */
#include "common/graphics/GO_SensitivePolygon.h"

#include "common/controls/ColorScheme.h"
#include "common/graphics/GraphicEditorI.h"
#include "common/graphics/SharedDrawingObjects.h"

GO_SensitivePolygon::GO_SensitivePolygon(std::uint32_t colour, GraphicEditorI* owner)
    : GO_DetectorBase(nullptr, 0, colour, true) {
  m_owner = owner;
  init();
}

GO_SensitivePolygon::GO_SensitivePolygon(const GO_SensitivePolygon& other) : GO_DetectorBase(other) {
  init();
  m_sensitive = other.m_sensitive;
  // Recomputes the fill for the copied flag, since init has just chosen the insensitive colour.
  setSensitive(m_sensitive != 0);
  m_owner = other.m_owner;
}

GO_SensitivePolygon::~GO_SensitivePolygon() {
  if (m_owner != nullptr) m_owner->refreshPageWindows();
  m_owner = nullptr;
  m_index = -1;
}

void GO_SensitivePolygon::init() {
  m_alarm = 0;
  m_debounce = kDefaultDebounce;
  setCalibrationValues(0, 0, 0);
  setSensitive(false);
  m_lineWidth = 0.25f;
  m_baseColour = kMaskOutline;
  updateColour();
  m_dashed = 1;
  m_fill = 1;
  m_kind = overlaykind::Mask;
  assignFreeIndex();
}

std::unique_ptr<GraphicObject> GO_SensitivePolygon::clone() const {
  return std::unique_ptr<GraphicObject>(new GO_SensitivePolygon(*this));
}

std::uint32_t insensitiveAreaColour() {
  return (SharedDrawingObjects::schemeColour(kPenGraphicFillInsensitive) & 0x00FFFFFFu) | 0x80000000u;
}

void GO_SensitivePolygon::setSensitive(bool sensitive) {
  m_sensitive = sensitive ? 1 : 0;
  if (!sensitive) {
    m_areaColour = insensitiveAreaColour();
    return;
  }
  // The non-zero alpha makes GO_Polygon::interiorColour use this colour instead of the outline's;
  // its OR raises 0x3F to 0x7F.
  m_areaColour = (SharedDrawingObjects::schemeColour(kForeGraphicMotion) & 0x00FFFFFFu) | 0x3F000000u;
}

void GO_SensitivePolygon::build(GpGraphics*, SG::Builder4* builder, HomoTransform*) {
  GO_EditablePolygon::build(nullptr, builder, nullptr);
}

void GO_SensitivePolygon::hover(const PointF* point) {
  if (m_state == kShapeSelected) GO_EditablePolygon::hover(point);
}
