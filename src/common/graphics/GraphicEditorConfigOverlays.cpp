// The task-geometry editor's overlays of the configuration (crowd fields and masks), the dome
// position at which the geometry was drawn, the drawing of all overlays and the edit modes of
// the pages.
#include <algorithm>

#include "common/graphics/BlockEditor.h"
#include "common/graphics/EditorOwnerIfc.h"
#include "common/graphics/GO_CrowdLevelDetector.h"
#include "common/graphics/GO_SensitivePolygon.h"
#include "common/graphics/GraphicCanvas.h"
#include "common/graphics/GraphicEditorBase.h"
#include "common/util/MessageIds.h"
#include "common/config_model/ZamConfigModel.h"
#include "platform/gdiplus/gdiplus.h"

namespace {

constexpr std::uint32_t kOverlayColour = 0xFF7F007F;
constexpr float kMaskUnits = 32768.0f;
// The kinds in their drawing order, bottom first.
constexpr std::int32_t kDrawingOrder[] = {overlaykind::Mask,  overlaykind::CrowdField, overlaykind::Field,
                                          overlaykind::Route, overlaykind::Line,       overlaykind::Counter};
constexpr std::uint32_t kDrawnForPages = 0xEF;

}  // namespace

// ---- Crowd fields and masks of the configuration ----

void GraphicEditorBase::updateCrowdFieldOverlays(const ZamCrowdDensityEstimatorSettings& configuration) {
  if (m_owner == nullptr) return;
  std::uint32_t ids[kZamCrowdMaxFields] = {};
  std::int32_t found = static_cast<std::int32_t>(kZamCrowdMaxFields);
  getOverlayIds(overlaykind::CrowdField, ids, &found);
  for (std::int32_t k = 0; k < found; ++k) {
    GO_DetectorBase* old = findDetector(overlaykind::CrowdField, ids[k]);
    if (old == nullptr) continue;
    old->invalidate();
    removeOverlay(old);
    old->editAt(kDetectorDeleted, -1, -1);
    discardOverlay(old);
  }
  const bool normalised = isNormalisedVariant();
  const C_VCDImageFormat& format = m_owner->model().imageFormat();
  const std::uint32_t count = std::min<std::uint32_t>(configuration.count, kZamCrowdMaxFields);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (configuration.enabled[i] == 0) continue;
    PointF points[kZamCrowdFieldMaxPoints];
    // A count beyond the record's room is held to it.
    const std::uint32_t n = std::min<std::uint32_t>(configuration.pointCount[i], kZamCrowdFieldMaxPoints);
    for (std::uint32_t j = 0; j < n; ++j) {
      std::int32_t x = configuration.x[i][j];
      std::int32_t y = configuration.y[i][j];
      if (normalised) {
        x = format.denormalizeX(x);
        y = format.denormalizeY(y);
      }
      points[j] = PointF{static_cast<float>(x), static_cast<float>(y)};
    }
    auto* crowd = new GO_CrowdLevelDetector(points, static_cast<std::int32_t>(n), kOverlayColour, this,
                                            static_cast<std::int32_t>(i));
    crowd->setEnabled(true);
    addOverlay(crowd);
  }
}

void GraphicEditorBase::updateMaskOverlays(const ZamPolygonList& configuration) {
  if (m_owner == nullptr) return;
  std::uint32_t ids[kZamMaxPolygons] = {};
  std::int32_t found = static_cast<std::int32_t>(kZamMaxPolygons);
  getOverlayIds(overlaykind::Mask, ids, &found);
  for (std::int32_t k = 0; k < found; ++k) {
    GO_DetectorBase* old = findDetector(overlaykind::Mask, ids[k]);
    if (old == nullptr) continue;
    old->invalidate();
    removeOverlay(old);
    old->editAt(kDetectorDeleted, -1, -1);
    discardOverlay(old);
  }
  // The masks' units are 1/32768 of the model's image size.
  const C_ZamConfigModel& model = m_owner->model();
  const float w = static_cast<float>(model.imageWidth() != 0 ? model.imageWidth() : (m_canvas != nullptr ? m_canvas->logicalWidth() : 0));
  const float h = static_cast<float>(model.imageHeight() != 0 ? model.imageHeight() : (m_canvas != nullptr ? m_canvas->logicalHeight() : 0));
  const std::uint32_t count = std::min<std::uint32_t>(configuration.count, kZamMaxPolygons);
  for (std::uint32_t i = 0; i < count; ++i) {
    const ZamPolygon& record = configuration.polygons[i];
    // The record stores the count minus 3 (modulo 256, so 253 means none); a count beyond the
    // record's 16 points is held to them.
    const std::uint32_t n = std::min<std::uint32_t>((record.countMinus3 + 3u) & 0xFFu, kZamPolygonMaxPoints);
    PointF points[kZamPolygonMaxPoints];
    for (std::uint32_t j = 0; j < n; ++j) {
      points[j] = PointF{w * static_cast<float>(record.points[j].x) / kMaskUnits,
                         h * static_cast<float>(record.points[j].y) / kMaskUnits};
    }
    GO_SensitivePolygon* mask = createMaskOverlay(false);
    mask->setSensitive(record.firstFlag != 0);
    mask->setPoints(points, static_cast<std::int32_t>(n));
    mask->invalidate();
  }
}

// ---- Dome position ----

void GraphicEditorBase::setDomePosition(const C_VCDDomeInfo& record) {
  if (m_reference.values[2] == 0 || !m_domeTransform) {
    // Records replace the reference until one with a focal length has taken it.
    m_reference = record;
    m_domeTransform = std::make_unique<HomoTransform>();
    const float w = static_cast<float>(m_canvas != nullptr ? m_canvas->logicalWidth() : 0);
    const float h = static_cast<float>(m_canvas != nullptr ? m_canvas->logicalHeight() : 0);
    m_domeTransform->setImageSize(w, h);
    return;
  }
  m_domeTransform->setDomePositions(&m_reference, &record);
}

// ---- Drawing ----

void GraphicEditorBase::draw(const Rect* dirty) {
  if (m_owner == nullptr || m_canvas == nullptr) return;
  const std::uint32_t mode = m_canvas->mode();
  if ((mode & showOptionBit(kCmdShowMasks)) != 0 && !m_owner->isBlockMaskHidden() && m_blockEditor != nullptr) {
    // The cell mask lies under the overlays; it draws with the canvas's current graphics. Over
    // the video only its insensitive cells show, in the colour of insensitive mask polygons:
    // the sensitive area is the image itself.
    m_blockEditor->setCanvas(m_canvas);
    m_blockEditor->drawCellsOff(dirty, insensitiveAreaColour());
  }
  if ((mode & showOptionBit(kCmdShowItems)) == 0 && !isNormalisedVariant()) return;
  const bool scene = m_builder != nullptr;
  if (!scene) GdipSetCompositingMode(m_graphics, CompositingModeSourceOver);
  drawOverlays(scene);
  if (!scene) GdipSetCompositingMode(m_graphics, CompositingModeSourceCopy);
}

void GraphicEditorBase::drawOverlays(bool scene) {
  const auto paint = [&](GraphicObject* o) {
    if (scene) {
      o->build(m_graphics, m_builder, m_domeTransform.get());
    } else {
      o->draw(m_graphics);
    }
  };
  for (std::int32_t kind : kDrawingOrder) {
    if ((m_drawn & kindBit(kind)) == 0) continue;
    for (GraphicObject* o = m_overlays; o != nullptr; o = o->next()) {
      const auto* d = dynamic_cast<const GO_DetectorBase*>(o);
      if (d != nullptr && d->kind() == kind && o->state() != kShapeSelected) paint(o);
    }
  }
  // The selected overlay lies on top; only the first of a selection is drawn.
  const auto* first = dynamic_cast<const GO_DetectorBase*>(selectedOverlay());
  if (first != nullptr && (m_drawn & kindBit(first->kind())) != 0) paint(selectedOverlay());
}

// ---- Edit modes ----

void GraphicEditorBase::setEditKinds(std::uint32_t bits) {
  if (bits == kindbit::CrowdField || bits == 0) {
    // Crowd fields alone, or (0) no kind at all: nothing is shown, picked or made.
    m_interactive = m_creatable = m_pickable = m_drawn = bits;
  } else {
    m_interactive = bits;
    m_pickable = bits;
    m_creatable = bits & ~kindbit::Counter;
    m_drawn = kDrawnForPages | (isDisplayOptionSet(kCmdShowMasks) ? kindbit::Mask : 0);
  }
  afterEditModeChange();
}

void GraphicEditorBase::setCrowdFieldEditMode(bool on) {
  if (on) {
    m_interactive = 0;
    m_creatable = 0;
    m_pickable = kindbit::CrowdField;
    m_drawn = kindbit::CrowdField;
  } else {
    m_interactive = m_creatable = m_pickable = kindbit::DefaultInteractive;
    m_drawn = kDrawnForPages | (isDisplayOptionSet(kCmdShowMasks) ? kindbit::Mask : 0);
  }
  afterEditModeChange();
}

void GraphicEditorBase::setMaskEditMode(bool on) {
  if (on) {
    m_interactive = m_creatable = m_pickable = m_drawn = kindbit::Mask;
  } else {
    m_interactive = kindbit::DefaultInteractive;
    m_pickable = kindbit::DefaultPickable;
    m_creatable = kindbit::DefaultCreatable;
    m_drawn = kDrawnForPages | (isDisplayOptionSet(kCmdShowMasks) ? kindbit::Mask : 0);
  }
  afterEditModeChange();
}

void GraphicEditorBase::afterEditModeChange() {
  GraphicObject* first = selectedOverlay();
  if (dynamic_cast<GO_DetectorBase*>(first) != nullptr && !isPickable(first)) clearSelection(true);
}
