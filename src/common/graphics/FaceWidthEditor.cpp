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
const PointF kNowhere{-1000.0f, -1000.0f};

}  // namespace

const char16_t* trFaceWidthEditor(const char16_t* text) { return tr("FaceWidthEditor", text); }

FaceWidthEditor::FaceWidthEditor(EditorOwnerIfc* owner) : Editor(owner) {
  m_canvas = owner != nullptr ? owner->canvas() : nullptr;
  m_lowerLimit = lowerLimit();
  m_upperLimit = upperLimit();
  m_first = makeMarker(m_lowerLimit, true);
  m_second = makeMarker(m_upperLimit, true);
  m_min = m_first.get();
  m_max = m_second.get();
  SG::Builder4* builder = m_canvas != nullptr ? m_canvas->builder() : nullptr;
  if (builder != nullptr) {
    m_first->setBuilder(builder);
    m_second->setBuilder(builder);
  }
}

FaceWidthEditor::~FaceWidthEditor() = default;

std::int32_t FaceWidthEditor::lowerLimit() const { return m_owner != nullptr ? m_owner->getFaceWidthLowerLimit() : 0; }
std::int32_t FaceWidthEditor::upperLimit() const { return m_owner != nullptr ? m_owner->getFaceWidthUpperLimit() : 0; }

PointF FaceWidthEditor::defaultCentre() const {
  const std::int32_t w = m_canvas != nullptr ? m_canvas->logicalWidth() : 0;
  const std::int32_t h = m_canvas != nullptr ? m_canvas->logicalHeight() : 0;
  return PointF{static_cast<float>(w / 2), static_cast<float>(h / 2)};
}

std::unique_ptr<GO_Face> FaceWidthEditor::makeMarker(std::int32_t width, bool filled) const {
  const PointF centre = defaultCentre();
  auto marker = std::make_unique<GO_Face>(m_canvas, &centre, width, kBaseColour);
  if (filled) {
    marker->setFilled(true);
    marker->setFillColour(kFill);
  }
  return marker;
}

void FaceWidthEditor::dropBuilderNodes() {
  m_first->setBuilder(nullptr);
  m_second->setBuilder(nullptr);
}

// ---- Widths ----

std::int32_t FaceWidthEditor::getMinWidth() const { return m_min->width(); }
std::int32_t FaceWidthEditor::getMaxWidth() const { return m_max->width(); }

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

void FaceWidthEditor::keepOrder() {
  if (m_min->width() > m_max->width()) std::swap(m_min, m_max);
}

bool FaceWidthEditor::setMinWidth(std::int32_t width) {
  const bool ok = setMarkerWidth(m_min, static_cast<float>(width));
  keepOrder();
  return ok;
}

bool FaceWidthEditor::setMaxWidth(std::int32_t width) {
  const bool ok = setMarkerWidth(m_max, static_cast<float>(width));
  keepOrder();
  return ok;
}

bool FaceWidthEditor::setWidthsOrdered(std::int32_t a, std::int32_t b) {
  setMarkerWidth(m_min, static_cast<float>(std::min(a, b)));
  setMarkerWidth(m_max, static_cast<float>(std::max(a, b)));
  return true;
}

bool FaceWidthEditor::setWidths(std::int32_t minimum, std::int32_t maximum) {
  bool stored = true;
  if (m_owner != nullptr) {
    const bool minStored = minimum >= 0 && m_owner->setFaceWidthMin(static_cast<std::uint32_t>(minimum));
    const bool maxStored = maximum >= 0 && m_owner->setFaceWidthMax(static_cast<std::uint32_t>(maximum));
    stored = minStored && maxStored;
  }
  if (m_mode == 0) {
    setMarkerWidth(m_min, static_cast<float>(minimum));
    setMarkerWidth(m_max, static_cast<float>(maximum));
    keepOrder();
  } else {
    // Measuring aids stay where the user put them.
    m_first->setWidthLimits(-1, -1);
    m_second->setWidthLimits(-1, -1);
  }
  if (m_callback != nullptr) m_callback->notify(this);
  return stored;
}

void FaceWidthEditor::setMode(std::uint32_t mode) {
  m_mode = mode;
  const PointF centre = defaultCentre();
  for (GO_Face* marker : {m_first.get(), m_second.get()}) {
    marker->setWidthLimits(-1, -1);
    marker->invalidate();
    marker->setShape(&centre, marker->width());
    marker->invalidate();
  }
}

// ---- Replacing and selecting ----

void FaceWidthEditor::replace(GO_Face* old, std::unique_ptr<GO_Face> fresh) {
  if (m_active == old) m_active = nullptr;
  if (m_hovered == old) m_hovered = nullptr;
  GO_Face* raw = fresh.get();
  if (m_min == old) m_min = raw;
  if (m_max == old) m_max = raw;
  old->invalidate();
  if (m_first.get() == old) {
    m_first = std::move(fresh);
  } else {
    m_second = std::move(fresh);
  }
  raw->invalidate();
}

void FaceWidthEditor::resetMinMarker() { replace(m_min, makeMarker(lowerLimit(), false)); }
void FaceWidthEditor::resetMaxMarker() { replace(m_max, makeMarker(upperLimit(), false)); }

void FaceWidthEditor::select(GO_Face* chosen, GO_Face* other) {
  chosen->setState(kShapeSelected);
  other->setState(kShapeNormal);
  m_active = chosen;
  chosen->invalidate();
  other->invalidate();
}

void FaceWidthEditor::selectMinMarker() { select(m_min, m_max); }
void FaceWidthEditor::selectMaxMarker() { select(m_max, m_min); }

// ---- Drawing ----

void FaceWidthEditor::draw(const Rect*) {
  // A marker that holds a builder emits into it.
  if (m_first == nullptr || m_first->state() == kShapeSelected) {
    m_second->draw(m_graphics);
    if (m_first) m_first->draw(m_graphics);
  } else {
    m_first->draw(m_graphics);
    m_second->draw(m_graphics);
  }
}

// ---- The mouse ----

GO_Face* FaceWidthEditor::pickMarker(const PointF* point) const {
  if (point == nullptr) return nullptr;
  const std::int32_t x = truncateToInt(point->X + 0.5f);
  const std::int32_t y = truncateToInt(point->Y + 0.5f);
  std::int32_t inside = 0;
  NearestPick<GO_Face> pick;
  for (GO_Face* marker : {m_first.get(), m_second.get()}) {
    const std::int32_t before = inside;
    const std::int32_t d = marker->distanceTo(x, y, &inside);
    pick.offer(marker, d, inside > before);
  }
  return pick.result();
}

void FaceWidthEditor::hover(const PointF* point) {
  GO_Face* h = pickMarker(point);
  if (h == m_hovered) {
    if (h != nullptr) {
      h->hover(point);
    } else {
      CCursorHelper::shared().SetCursor(kArrowCursor);
    }
    return;
  }
  if (m_hovered != nullptr) {
    if (m_hovered->state() == kShapeSelected) {
      m_hovered->hover(&kNowhere);
    } else {
      m_hovered->setState(kShapeNormal);
    }
    m_hovered->setFillColour(kFill);
    m_hovered->invalidate();
  }
  if (h != nullptr) {
    if (h->state() == kShapeNormal) {
      h->setState(kShapeHover);
      h->setFillColour(kHoverFill);
      h->hover(point);
      h->invalidate();
    } else if (h->state() == kShapeSelected) {
      h->setFillColour(kFill);
      h->hover(point);
    }
  }
  m_hovered = h;
}

void FaceWidthEditor::handleMessage(std::uint32_t message, WPARAM wParam, LPARAM, const PointF* point) {
  if (point == nullptr) return;
  const std::int32_t x = truncateToInt(point->X);
  const std::int32_t y = truncateToInt(point->Y);
  switch (message) {
    case WM_LBUTTONDOWN: {
      for (GO_Face* marker : {m_first.get(), m_second.get()}) {
        marker->setState(kShapeNormal);
        marker->invalidate();
      }
      GO_Face* picked = (wParam & MK_SHIFT) == 0 ? pickMarker(point) : nullptr;
      m_active = picked;
      if (picked != nullptr) {
        picked->setState(kShapeSelected);
        picked->invalidate();
      }
      m_pressed = true;
      m_lastX = m_pressX = x;
      m_lastY = m_pressY = y;
      if (m_active != nullptr) m_active->hover(point);
      break;
    }
    case WM_MOUSEMOVE:
      if ((wParam & MK_LBUTTON) != 0) {
        if (m_active != nullptr) {
          m_active->moveBy(x - m_lastX, y - m_lastY);
          keepOrder();
          if (m_pressed && m_callback != nullptr) m_callback->notify(this);
        }
        m_lastX = x;
        m_lastY = y;
      } else {
        if (m_active != nullptr) m_active->hover(point);
        hover(point);
        CCursorHelper::shared().SetResourceCursor(0);
      }
      break;
    case WM_LBUTTONUP:
      m_active = nullptr;
      m_pressed = false;
      break;
    default:
      break;
  }
}
