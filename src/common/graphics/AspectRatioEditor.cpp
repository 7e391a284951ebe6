#include "common/graphics/AspectRatioEditor.h"

#include <algorithm>
#include <cmath>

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
constexpr std::int32_t kMargin = 4;
constexpr std::int32_t kLeastSize = 16;
const PointF kNowhere{-1000.0f, -1000.0f};

}  // namespace

const char16_t* AspectRatioEditor::tr(const char16_t* text) { return ::tr("AspectRatioEditor", text); }

AspectRatioEditor::AspectRatioEditor(EditorOwnerIfc* owner) : Editor(owner) {
  GraphicCanvas* canvas = owner != nullptr ? owner->canvas() : nullptr;
  m_canvas = canvas;
  m_width = std::max(canvas != nullptr ? canvas->logicalWidth() : 0, kLeastSize);
  m_height = std::max(canvas != nullptr ? canvas->logicalHeight() : 0, kLeastSize);
  m_maxWidth = m_width - 2 * kMargin;
  m_maxHeight = m_height - 2 * kMargin;
  m_maxArea = m_maxWidth * m_maxHeight;
  m_lowestRatio = static_cast<float>(kMargin) / static_cast<float>(m_maxWidth);
  m_highestRatio = static_cast<float>(m_maxHeight) / static_cast<float>(kMargin);
  m_first = makeRectangle(true, true);
  m_second = makeRectangle(false, true);
  m_min = m_first.get();
  m_max = m_second.get();
}

AspectRatioEditor::~AspectRatioEditor() = default;

std::unique_ptr<GO_EditableRectangle> AspectRatioEditor::makeRectangle(bool minimum, bool filled) const {
  const auto w = static_cast<float>(m_width);
  const auto h = static_cast<float>(m_height);
  const auto halfW = static_cast<float>(m_width / 2);
  const auto halfH = static_cast<float>(m_height / 2);
  const auto m = static_cast<float>(kMargin);
  const PointF flat[4] = {{m, halfH - 2}, {w - m, halfH - 2}, {w - m, halfH + 2}, {m, halfH + 2}};
  const PointF tall[4] = {{halfW - 2, m}, {halfW + 2, m}, {halfW + 2, h - m}, {halfW - 2, h - m}};
  const PointF* corners = minimum ? flat : tall;
  auto rectangle = std::make_unique<GO_EditableRectangle>(m_canvas, corners, 4, kBaseColour);
  if (filled) {
    rectangle->setFilled(true);
    rectangle->setAreaColour(kFill);
  }
  return rectangle;
}

float AspectRatioEditor::ratioOf(const GO_EditableRectangle* r) {
  if (r == nullptr || r->width() == 0.0f) return 0.0f;
  return r->height() / r->width();
}

float AspectRatioEditor::getMinRatio() const { return ratioOf(m_min); }
float AspectRatioEditor::getMaxRatio() const { return ratioOf(m_max); }
float AspectRatioEditor::getRatioLowerBound() const { return m_owner != nullptr ? m_lowestRatio : 0.0f; }
float AspectRatioEditor::getRatioUpperBound() const {
  return m_owner != nullptr ? static_cast<float>(m_maxHeight) * 0.25f : 0.0f;
}

bool AspectRatioEditor::setMinRatio(float ratio) {
  if (getMaxRatio() >= ratio) return setRatio(m_min, ratio);
  setRatio(m_min, getMaxRatio());
  return false;
}

bool AspectRatioEditor::setMaxRatio(float ratio) {
  if (getMinRatio() <= ratio) return setRatio(m_max, ratio);
  setRatio(m_max, getMinRatio());
  return false;
}

bool AspectRatioEditor::setRatio(GO_EditableRectangle* rectangle, float r) {
  if (rectangle == nullptr) return false;
  bool ok = true;
  float area = rectangle->width() * rectangle->height();
  if (!std::isfinite(r) || r < m_lowestRatio) {
    r = m_lowestRatio;
    ok = false;
  } else if (r > m_highestRatio) {
    r = m_highestRatio;
    ok = false;
  }
  if (area > static_cast<float>(m_maxArea)) {
    area = static_cast<float>(m_maxArea);
    ok = false;
  } else if (area < static_cast<float>(m_minArea)) {
    area = static_cast<float>(m_minArea);
    ok = false;
  }
  const auto limited = [&ok](std::int32_t v, std::int32_t lo, std::int32_t hi) {
    if (v >= lo && v <= hi) return v;
    ok = false;
    return v < lo ? lo : hi;
  };
  std::int32_t w = 0;
  std::int32_t h = 0;
  if (r < 1.0f) {
    h = limited(truncateToInt(std::sqrt(area * r) + 0.5f), m_minHeight, m_maxHeight);
    w = truncateToInt(static_cast<float>(h) / r + 0.5f);
    if (w < m_minWidth || w > m_maxWidth) {
      w = limited(w, m_minWidth, m_maxWidth);
      h = truncateToInt(r * static_cast<float>(w) + 0.5f);
    }
  } else {
    w = limited(truncateToInt(std::sqrt(area / r) + 0.5f), m_minWidth, m_maxWidth);
    h = truncateToInt(r * static_cast<float>(w) + 0.5f);
    if (h < m_minHeight || h > m_maxHeight) {
      h = limited(h, m_minHeight, m_maxHeight);
      w = truncateToInt(static_cast<float>(h) / r + 0.5f);
    }
  }
  const PointF c = rectangle->centre();
  const auto around = [](float centre, std::int32_t size, std::int32_t lo, std::int32_t hi, std::int32_t& first,
                         std::int32_t& last) {
    first = truncateToInt(centre - static_cast<float>(size / 2));
    last = truncateToInt(centre + static_cast<float>((size + 1) / 2));
    if (first < lo) {
      first = lo;
      last = first + size;
    } else if (last > lo + hi) {
      last = lo + hi;
      first = last - size;
    }
  };
  std::int32_t top = 0;
  std::int32_t bottom = 0;
  std::int32_t left = 0;
  std::int32_t right = 0;
  around(c.Y, h, m_minHeight, m_maxHeight, top, bottom);
  around(c.X, w, m_minWidth, m_maxWidth, left, right);
  rectangle->invalidate();
  rectangle->setBounds(left, right, top, bottom);
  rectangle->invalidate();
  return ok;
}

// ---- Replacing and selecting ----

void AspectRatioEditor::replace(GO_EditableRectangle* old, std::unique_ptr<GO_EditableRectangle> fresh) {
  if (m_active == old) m_active = nullptr;
  if (m_hovered == old) m_hovered = nullptr;
  GO_EditableRectangle* raw = fresh.get();
  if (m_min == old) m_min = raw;
  if (m_max == old) m_max = raw;
  if (m_first.get() == old) {
    m_first = std::move(fresh);
  } else {
    m_second = std::move(fresh);
  }
  raw->invalidate();
}

void AspectRatioEditor::resetMinRectangle() { replace(m_min, makeRectangle(true, false)); }
void AspectRatioEditor::resetMaxRectangle() { replace(m_max, makeRectangle(false, false)); }

void AspectRatioEditor::select(GO_EditableRectangle* chosen, GO_EditableRectangle* other) {
  chosen->setState(kShapeSelected);
  other->setState(kShapeNormal);
  m_active = chosen;
  chosen->invalidate();
  other->invalidate();
}

void AspectRatioEditor::selectMinRectangle() { select(m_min, m_max); }
void AspectRatioEditor::selectMaxRectangle() { select(m_max, m_min); }

// ---- Drawing ----

void AspectRatioEditor::draw(const Rect*) {
  SG::Builder4* builder = m_canvas != nullptr ? m_canvas->builder() : nullptr;
  const auto paint = [&](GO_EditableRectangle* r) {
    if (r == nullptr) return;
    if (builder != nullptr) {
      r->build(m_graphics, builder, nullptr);
    } else {
      r->draw(m_graphics);
    }
  };
  // A selected first rectangle lies on top.
  if (m_first == nullptr || m_first->state() == kShapeSelected) {
    paint(m_second.get());
    paint(m_first.get());
  } else {
    paint(m_first.get());
    paint(m_second.get());
  }
}

// ---- The mouse ----

GO_EditableRectangle* AspectRatioEditor::pickRectangle(const PointF* point) const {
  if (point == nullptr) return nullptr;
  std::int32_t inside = 0;
  NearestPick<GO_EditableRectangle> pick;
  for (GO_EditableRectangle* r : {m_first.get(), m_second.get()}) {
    const std::int32_t before = inside;
    const std::int32_t d = r->hitTest(point->X, point->Y, &inside);
    pick.offer(r, d, inside > before);
  }
  return pick.result();
}

void AspectRatioEditor::hover(const PointF* point) {
  GO_EditableRectangle* h = pickRectangle(point);
  if (h == m_hovered) {
    if (h != nullptr) h->hover(point);
    return;
  }
  if (m_hovered != nullptr) {
    if (m_hovered->state() == kShapeSelected) {
      m_hovered->hover(&kNowhere);
    } else {
      m_hovered->setState(kShapeNormal);
    }
    m_hovered->setAreaColour(kFill);
    m_hovered->invalidate();
  }
  if (h != nullptr) {
    if (h->state() == kShapeNormal) {
      h->setState(kShapeHover);
      h->setAreaColour(kHoverFill);
      h->hover(point);
      h->invalidate();
    } else if (h->state() == kShapeSelected) {
      h->setAreaColour(kFill);
      h->hover(point);
    }
  }
  m_hovered = h;
}

void AspectRatioEditor::handleMessage(std::uint32_t message, WPARAM wParam, LPARAM, const PointF* point) {
  if (point == nullptr) return;
  const std::int32_t x = truncateToInt(point->X);
  const std::int32_t y = truncateToInt(point->Y);
  switch (message) {
    case WM_LBUTTONDOWN: {
      for (GO_EditableRectangle* r : {m_first.get(), m_second.get()}) {
        r->setState(kShapeNormal);
        r->invalidate();
      }
      GO_EditableRectangle* picked = (wParam & MK_SHIFT) == 0 ? pickRectangle(point) : nullptr;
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
          m_active->translate(static_cast<float>(x - m_lastX), static_cast<float>(y - m_lastY));
          if (getMaxRatio() < getMinRatio()) std::swap(m_min, m_max);
          if (m_pressed && m_callback != nullptr) m_callback->notify(this);
        }
        m_lastX = x;
        m_lastY = y;
      } else {
        if (m_active != nullptr) m_active->hover(point);
        hover(point);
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
