/*
 * Two rectangles stand for a lower and an upper height-to-width ratio, and no field keeps the
 * ratios themselves: reading one divides height by width, setting one reshapes the rectangle. The
 * limits are worked out once, in the constructor, from the logical canvas size. Mouse messages
 * pick, move and release a rectangle through m_pair, which also holds the roles of minimum and
 * maximum. Ratios set from code go through setRatio, which applies the limits and does not notify
 * the callback, whereas a drag does.
 */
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

}  // namespace

const char16_t* AspectRatioEditor::tr(const char16_t* text) { return ::tr("AspectRatioEditor", text); }

namespace {

void setRectangleFill(GO_EditableRectangle& rectangle, std::uint32_t fill) { rectangle.setAreaColour(fill); }

// The logical size the limits come from.
std::int32_t canvasExtent(EditorOwnerIfc* owner, bool width) {
  const GraphicCanvas* canvas = owner != nullptr ? owner->canvas() : nullptr;
  const std::int32_t extent = canvas == nullptr ? 0 : (width ? canvas->logicalWidth() : canvas->logicalHeight());
  // The margins take 2 * 4 = 8 from each direction, so a floor of 16 leaves at least 8 and the
  // divisions in setLimits never meet a zero.
  return std::max(extent, kLeastSize);
}

}  // namespace

// m_width and m_height are declared before m_pair, so they are set by the time makeRectangle reads
// them. makeRectangle must not use the limits, because setLimits fills those in only after both
// rectangles exist.
AspectRatioEditor::AspectRatioEditor(EditorOwnerIfc* owner)
    : Editor(owner),
      m_width(canvasExtent(owner, true)),
      m_height(canvasExtent(owner, false)),
      m_pair(makeRectangle(true, true), makeRectangle(false, true), kFill, kHoverFill, &setRectangleFill) {
  setLimits();
}

void AspectRatioEditor::setLimits() {
  m_canvas = m_owner != nullptr ? m_owner->canvas() : nullptr;
  m_maxWidth = m_width - 2 * kMargin;
  m_maxHeight = m_height - 2 * kMargin;
  m_maxArea = m_maxWidth * m_maxHeight;
  // A logical size of 704 x 576 leaves 696 x 568, so the ratios run from 4 / 696, about 0.0057, to
  // 568 / 4 = 142.
  m_lowestRatio = static_cast<float>(kMargin) / static_cast<float>(m_maxWidth);
  m_highestRatio = static_cast<float>(m_maxHeight) / static_cast<float>(kMargin);
}

AspectRatioEditor::~AspectRatioEditor() = default;

std::unique_ptr<GO_EditableRectangle> AspectRatioEditor::makeRectangle(bool minimum, bool filled) const {
  const auto w = static_cast<float>(m_width);
  const auto h = static_cast<float>(m_height);
  const auto halfW = static_cast<float>(m_width / 2);
  const auto halfH = static_cast<float>(m_height / 2);
  const auto m = static_cast<float>(kMargin);
  // Two pixels to each side of the middle make a bar 4 thick that spans the canvas between the
  // margins. The flat bar therefore has exactly the lowest ratio and the tall one the highest.
  const PointF flat[4] = {{m, halfH - 2}, {w - m, halfH - 2}, {w - m, halfH + 2}, {m, halfH + 2}};
  const PointF tall[4] = {{halfW - 2, m}, {halfW + 2, m}, {halfW + 2, h - m}, {halfW - 2, h - m}};
  const PointF* corners = minimum ? flat : tall;
  GraphicCanvas* canvas = m_owner != nullptr ? m_owner->canvas() : nullptr;
  auto rectangle = std::make_unique<GO_EditableRectangle>(canvas, corners, 4, kBaseColour);
  if (filled) {
    rectangle->setFilled(true);
    rectangle->setAreaColour(kFill);
  }
  return rectangle;
}

float AspectRatioEditor::ratioOf(const GO_EditableRectangle* r) {
  // A missing rectangle or one without width reads as ratio 0, which also keeps the division below
  // from a zero divisor.
  if (r == nullptr || r->width() == 0.0f) return 0.0f;
  return r->height() / r->width();
}

float AspectRatioEditor::getMinRatio() const { return ratioOf(m_pair.minimum()); }
float AspectRatioEditor::getMaxRatio() const { return ratioOf(m_pair.maximum()); }
float AspectRatioEditor::getRatioLowerBound() const { return m_owner != nullptr ? m_lowestRatio : 0.0f; }
float AspectRatioEditor::getRatioUpperBound() const {
  // The factor 0.25 is 1 / kMargin, so this equals m_highestRatio; a change of kMargin has to be
  // carried over here.
  return m_owner != nullptr ? static_cast<float>(m_maxHeight) * 0.25f : 0.0f;
}

bool AspectRatioEditor::setMinRatio(float ratio) {
  if (getMaxRatio() >= ratio) return setRatio(m_pair.minimum(), ratio);
  setRatio(m_pair.minimum(), getMaxRatio());
  return false;
}

bool AspectRatioEditor::setMaxRatio(float ratio) {
  if (getMinRatio() <= ratio) return setRatio(m_pair.maximum(), ratio);
  setRatio(m_pair.maximum(), getMinRatio());
  return false;
}

bool AspectRatioEditor::setRatio(GO_EditableRectangle* rectangle, float r) {
  if (rectangle == nullptr) return false;
  bool ok = true;
  // The present area is the starting point, so that a new ratio changes the shape and, apart from
  // rounding and limits, not the size.
  float area = rectangle->width() * rectangle->height();
  // NaN fails every comparison and would slip past both limits, hence the separate test.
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
  // The shorter side is rounded first and the longer one derived from it, which keeps the error in
  // the ratio small. For an area of 400 and a ratio of 0.25 the height is sqrt(100) = 10 and the
  // width 10 / 0.25 = 40.
  if (r < 1.0f) {
    h = limited(truncateToInt(std::sqrt(area * r) + 0.5f), m_minHeight, m_maxHeight);
    w = truncateToInt(static_cast<float>(h) / r + 0.5f);
    // When the longer side breaks its limit, the ratio wins over the area: the side is cut and the
    // shorter one recomputed. With a width limit of 696, a ratio of 0.01 and an area of 10000,
    // 1000 x 10 becomes 696 x 7.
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
    // The halves are rounded in opposite directions so that an odd size survives: 7 splits into 3
    // and 4. A rectangle that crosses a margin is shifted back, not shrunk.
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
  // The least size doubles as the near margin here, since both are 4: lo + hi is then 4 + (height
  // - 8), the far margin.
  around(c.Y, h, m_minHeight, m_maxHeight, top, bottom);
  around(c.X, w, m_minWidth, m_maxWidth, left, right);
  // Invalidated before and after the change, so that both the old and the new place are repainted.
  rectangle->invalidate();
  rectangle->setBounds(left, right, top, bottom);
  rectangle->invalidate();
  return ok;
}

// ---- Replacing and selecting ----

void AspectRatioEditor::resetMinRectangle() { m_pair.replace(m_pair.minimum(), makeRectangle(true, false)); }
void AspectRatioEditor::resetMaxRectangle() { m_pair.replace(m_pair.maximum(), makeRectangle(false, false)); }
void AspectRatioEditor::selectMinRectangle() { m_pair.select(m_pair.minimum()); }
void AspectRatioEditor::selectMaxRectangle() { m_pair.select(m_pair.maximum()); }

// ---- Drawing ----

void AspectRatioEditor::draw(const Rect*) {
  // With a scene-graph builder on the canvas the rectangles become nodes; otherwise they are drawn
  // through m_graphics.
  SG::Builder4* builder = m_canvas != nullptr ? m_canvas->builder() : nullptr;
  m_pair.paint([&](GO_EditableRectangle& r) {
    if (builder != nullptr) {
      r.build(m_graphics, builder, nullptr);
    } else {
      r.draw(m_graphics);
    }
  });
}

// ---- The mouse ----

GO_EditableRectangle* AspectRatioEditor::pickRectangle(const PointF* point) const {
  if (point == nullptr) return nullptr;
  std::int32_t inside = 0;
  NearestPick<GO_EditableRectangle> pick;
  for (GO_EditableRectangle* r : {m_pair.first(), m_pair.second()}) {
    // The counter runs on across both hit tests, so only its growth during this call tells whether
    // the point lies inside this rectangle.
    const std::int32_t before = inside;
    const std::int32_t d = r->hitTest(point->X, point->Y, &inside);
    pick.offer(r, d, inside > before);
  }
  return pick.result();
}

void AspectRatioEditor::handleMessage(std::uint32_t message, WPARAM wParam, LPARAM, const PointF* point) {
  if (point == nullptr) return;
  const std::int32_t x = truncateToInt(point->X);
  const std::int32_t y = truncateToInt(point->Y);
  switch (message) {
    // A press with Shift held hands over no rectangle, whatever lies under the mouse.
    case WM_LBUTTONDOWN: m_pair.press((wParam & MK_SHIFT) == 0 ? pickRectangle(point) : nullptr, point, x, y); break;
    case WM_MOUSEMOVE:
      if ((wParam & MK_LBUTTON) != 0) {
        const auto [dx, dy] = m_pair.step(x, y);
        if (GO_EditableRectangle* active = m_pair.active()) {
          active->translate(static_cast<float>(dx), static_cast<float>(dy));
          // The roles are put right before the callback runs, so a listener that reads the two
          // ratios finds the minimum not above the maximum.
          if (getMaxRatio() < getMinRatio()) m_pair.swapRoles();
          if (m_pair.pressed() && m_callback != nullptr) m_callback->notify(this);
        }
      } else {
        if (m_pair.active() != nullptr) m_pair.active()->hover(point);
        m_pair.hover(pickRectangle(point), point);
      }
      break;
    case WM_LBUTTONUP: m_pair.release(); break;
    default: break;
  }
}
