/*
 * Shows the smallest and largest face width as two face markers over the video and lets the user
 * drag them. m_pair owns the markers and knows which one is the minimum and which the maximum;
 * these roles can change hands, while first and second are used where both markers are treated
 * alike. Widths arrive from the page through the setters, which clamp them to the owner's limits,
 * or from a drag, after which keepOrder sorts the roles. The callback is told of drags and of
 * setWidths, but not of the setters for single widths.
 */
#include "common/graphics/FaceWidthEditor.h"

#include <algorithm>
#include <utility>

#include "common/controls/CursorHelper.h"
#include "common/graphics/EditorOwnerIfc.h"
#include "common/graphics/GraphicCanvas.h"
#include "common/graphics/Geometry2D.h"
#include "common/graphics/NearestPick.h"
#include "common/graphics/SimpleCallback.h"
#include "common/util/TranslationCatalogue.h"
#include "platform/messages.h"

namespace {

constexpr std::uint32_t kBaseColour = 0xFFE0E026;
constexpr std::uint32_t kFill = 0x40E0E026;
constexpr std::uint32_t kHoverFill = 0x50E0E026;
constexpr int kArrowCursor = 32512;

void setMarkerFill(GO_Face& marker, std::uint32_t fill) { marker.setFillColour(fill); }

}  // namespace

const char16_t* trFaceWidthEditor(const char16_t* text) { return tr("FaceWidthEditor", text); }

// The initialisers of m_pair use both limits, so the class has to declare those before it.
// makeMarker asks the owner for the canvas, since m_canvas is set only in the body.
FaceWidthEditor::FaceWidthEditor(EditorOwnerIfc* owner)
    : Editor(owner),
      m_upperLimit(upperLimit()),
      m_lowerLimit(lowerLimit()),
      m_pair(makeMarker(m_lowerLimit, true), makeMarker(m_upperLimit, true), kFill, kHoverFill, &setMarkerFill) {
  m_canvas = owner != nullptr ? owner->canvas() : nullptr;
  SG::Builder4* builder = m_canvas != nullptr ? m_canvas->builder() : nullptr;
  if (builder != nullptr) {
    m_pair.first()->setBuilder(builder);
    m_pair.second()->setBuilder(builder);
  }
}

FaceWidthEditor::~FaceWidthEditor() = default;

std::int32_t FaceWidthEditor::lowerLimit() const { return m_owner != nullptr ? m_owner->getFaceWidthLowerLimit() : 0; }
std::int32_t FaceWidthEditor::upperLimit() const { return m_owner != nullptr ? m_owner->getFaceWidthUpperLimit() : 0; }

// The middle of the canvas in whole units, so a width of 641 gives 320; (0,0) without an owner or
// canvas.
PointF FaceWidthEditor::defaultCentre() const {
  const GraphicCanvas* canvas = m_owner != nullptr ? m_owner->canvas() : nullptr;
  const std::int32_t w = canvas != nullptr ? canvas->logicalWidth() : 0;
  const std::int32_t h = canvas != nullptr ? canvas->logicalHeight() : 0;
  return PointF{static_cast<float>(w / 2), static_cast<float>(h / 2)};
}

std::unique_ptr<GO_Face> FaceWidthEditor::makeMarker(std::int32_t width, bool filled) const {
  const PointF centre = defaultCentre();
  auto marker = std::make_unique<GO_Face>(m_owner != nullptr ? m_owner->canvas() : nullptr, &centre, width, kBaseColour);
  if (filled) {
    marker->setFilled(true);
    marker->setFillColour(kFill);
  }
  return marker;
}

// Takes the builder away from both markers, so that a later draw does not emit into one that is
// gone.
void FaceWidthEditor::dropBuilderNodes() {
  m_pair.first()->setBuilder(nullptr);
  m_pair.second()->setBuilder(nullptr);
}

// ---- Widths ----

std::int32_t FaceWidthEditor::getMinWidth() const {
  // Compared instead of trusting the roles, which setMinWidth and setMaxWidth may leave crossed:
  // with the minimum marker at 90 and the maximum at 80, this still gives 80 and getMaxWidth 90.
  return std::min(m_pair.minimum()->width(), m_pair.maximum()->width());
}
std::int32_t FaceWidthEditor::getMaxWidth() const {
  return std::max(m_pair.minimum()->width(), m_pair.maximum()->width());
}

// Resizes the marker about its present centre. A width outside the limits is clamped and still
// applied, and false reports it: with limits 20 and 200, a width of 250 sets 200 and returns
// false.
bool FaceWidthEditor::setMarkerWidth(GO_Face* marker, float width) {
  bool ok = true;
  if (!(width >= static_cast<float>(m_lowerLimit))) {
    width = static_cast<float>(m_lowerLimit);
    ok = false;
  } else if (width > static_cast<float>(m_upperLimit)) {
    width = static_cast<float>(m_upperLimit);
    ok = false;
  }
  PointF centre{};
  marker->centre(&centre);
  marker->invalidate();
  marker->setShape(&centre, truncateToInt(width));
  marker->invalidate();
  return ok;
}

// Swaps the roles, not the widths, so the marker under the mouse stays the one being dragged. If
// the minimum is dragged from 40 to 90 past a maximum of 80, it becomes the maximum and the other
// marker the minimum.
void FaceWidthEditor::keepOrder() {
  if (m_pair.minimum()->width() > m_pair.maximum()->width()) m_pair.swapRoles();
}

// The roles stay as they are, so that a page setting both widths one after the other, in
// either order, ends with exactly the two widths it set.
bool FaceWidthEditor::setMinWidth(std::int32_t width) {
  return setMarkerWidth(m_pair.minimum(), static_cast<float>(width));
}

bool FaceWidthEditor::setMaxWidth(std::int32_t width) {
  return setMarkerWidth(m_pair.maximum(), static_cast<float>(width));
}

// Sorting first makes keepOrder unnecessary, as clamping to the same limits cannot reverse the
// order. The result is true even when a width was clamped.
bool FaceWidthEditor::setWidthsOrdered(std::int32_t a, std::int32_t b) {
  setMarkerWidth(m_pair.minimum(), static_cast<float>(std::min(a, b)));
  setMarkerWidth(m_pair.maximum(), static_cast<float>(std::max(a, b)));
  return true;
}

bool FaceWidthEditor::setWidths(std::int32_t minimum, std::int32_t maximum) {
  bool stored = true;
  if (m_owner != nullptr) {
    // The sign is tested before the cast, which would turn -1 into 4294967295. Each width is
    // offered to the owner on its own, so a refused minimum does not keep the maximum from being
    // stored.
    const bool minStored = minimum >= 0 && m_owner->setFaceWidthMin(static_cast<std::uint32_t>(minimum));
    const bool maxStored = maximum >= 0 && m_owner->setFaceWidthMax(static_cast<std::uint32_t>(maximum));
    stored = minStored && maxStored;
  }
  // In mode 0 the markers follow the given widths, clamped, even if the owner refused them; the
  // result tells only what the owner stored.
  if (m_mode == 0) {
    setMarkerWidth(m_pair.minimum(), static_cast<float>(minimum));
    setMarkerWidth(m_pair.maximum(), static_cast<float>(maximum));
    keepOrder();
  } else {
    // Measuring aids stay where the user put them.
    m_pair.first()->setWidthLimits(-1, -1);
    m_pair.second()->setWidthLimits(-1, -1);
  }
  if (m_callback != nullptr) m_callback->notify(this);
  return stored;
}

void FaceWidthEditor::setMode(std::uint32_t mode) {
  m_mode = mode;
  const PointF centre = defaultCentre();
  // Both markers return to the middle of the canvas with their widths kept, whatever the new mode
  // is.
  for (GO_Face* marker : {m_pair.first(), m_pair.second()}) {
    marker->setWidthLimits(-1, -1);
    marker->invalidate();
    marker->setShape(&centre, marker->width());
    marker->invalidate();
  }
}

// ---- Replacing and selecting ----

void FaceWidthEditor::resetMinMarker() { m_pair.replace(m_pair.minimum(), makeMarker(lowerLimit(), false)); }
// The new marker is unfilled, sits in the middle of the canvas and takes the limit as the owner
// gives it now, not the value kept since construction.
void FaceWidthEditor::resetMaxMarker() { m_pair.replace(m_pair.maximum(), makeMarker(upperLimit(), false)); }
void FaceWidthEditor::selectMinMarker() { m_pair.select(m_pair.minimum()); }
void FaceWidthEditor::selectMaxMarker() { m_pair.select(m_pair.maximum()); }

// ---- Drawing ----

void FaceWidthEditor::draw(const Rect*) {
  // A marker that holds a builder emits into it.
  m_pair.paint([&](GO_Face& marker) { marker.draw(m_graphics); });
}

// ---- The mouse ----

GO_Face* FaceWidthEditor::pickMarker(const PointF* point) const {
  if (point == nullptr) return nullptr;
  // Picking rounds to the nearest unit, 10.6 to 11, whereas handleMessage cuts the same coordinate
  // to 10 for dragging.
  const std::int32_t x = truncateToInt(point->X + 0.5f);
  const std::int32_t y = truncateToInt(point->Y + 0.5f);
  std::int32_t inside = 0;
  NearestPick<GO_Face> pick;
  for (GO_Face* marker : {m_pair.first(), m_pair.second()}) {
    // The inside count runs on over both markers, so only a rise during this call says that the
    // point lies in this marker.
    const std::int32_t before = inside;
    const std::int32_t d = marker->distanceTo(x, y, &inside);
    pick.offer(marker, d, inside > before);
  }
  return pick.result();
}

void FaceWidthEditor::handleMessage(std::uint32_t message, WPARAM wParam, LPARAM, const PointF* point) {
  if (point == nullptr) return;
  const std::int32_t x = truncateToInt(point->X);
  const std::int32_t y = truncateToInt(point->Y);
  switch (message) {
    // With Shift held no marker is picked, and the press is passed on with null.
    case WM_LBUTTONDOWN: m_pair.press((wParam & MK_SHIFT) == 0 ? pickMarker(point) : nullptr, point, x, y); break;
    case WM_MOUSEMOVE:
      if ((wParam & MK_LBUTTON) != 0) {
        const auto [dx, dy] = m_pair.step(x, y);
        if (GO_Face* active = m_pair.active()) {
          active->moveBy(dx, dy);
          // Sorted before the notification, so that a listener finds the roles in order.
          keepOrder();
          if (m_pair.pressed() && m_callback != nullptr) m_callback->notify(this);
        }
      } else {
        if (m_pair.active() != nullptr) m_pair.active()->hover(point);
        // Over neither marker: the arrow.
        if (m_pair.hover(pickMarker(point), point)) CCursorHelper::shared().SetCursor(kArrowCursor);
        CCursorHelper::shared().SetResourceCursor(0);
      }
      break;
    case WM_LBUTTONUP: m_pair.release(); break;
    default: break;
  }
}
