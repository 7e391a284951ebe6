/*
 * Supplies the default behaviour that drawn shapes inherit: colour by state, a rectangle hit test,
 * moves that mark the canvas dirty, and the edit handles. A state change recomputes the current
 * colour at once, and a move reports the rectangle before and after it changes. Everything that
 * touches the canvas first checks for null, so a shape without one still works but triggers no
 * repaint. The handle code exists twice, once for GDI+ and once for scene-graph nodes, and both
 * share the same size constants.
 */
#include "common/graphics/GraphicObject.h"

#include <algorithm>
#include <initializer_list>

#include "common/graphics/GraphicCanvas.h"
#include "common/graphics/GraphicEditorI.h"
#include "common/graphics/Geometry2D.h"
#include "common/graphics/SceneChain.h"
#include "common/graphics/SharedDrawingObjects.h"
#include "platform/gdiplus/gdiplus.h"

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000;

// Each of red, green and blue scaled by num / den, saturating at 255; opaque.
std::uint32_t scaledChannels(std::uint32_t colour, std::uint32_t num, std::uint32_t den) {
  // Starting from full alpha discards the alpha of the input, so a translucent base colour turns
  // opaque on hover or selection.
  std::uint32_t out = kOpaque;
  for (int shift : {16, 8, 0}) {
    const std::uint32_t c = (colour >> shift) & 0xFFu;
    // Multiplying before dividing keeps the fraction: at 3 / 2, 0xFF804020 becomes 0xFFC06030. At
    // 2 / 1 its red reaches 256 and is held at 255, giving 0xFFFF8040.
    out |= std::min<std::uint32_t>(c * num / den, 0xFFu) << shift;
  }
  return out;
}

// Limits d so that v + d stays in 0 .. limit; a point already outside is held where it is, never
// pulled back.
template <typename T, typename Wide>
void clampAxis(T v, T* d, T limit) {
  // Wide holds the sum, so two large 32-bit values cannot overflow. With limit 100, v 90 and d 20
  // leave d at 10; v 120 and d 5 give 0, while d -5 passes unchanged because it leads back inside.
  if (*d >= 0 && static_cast<Wide>(v) + *d > limit) {
    *d = static_cast<T>(std::max<Wide>(static_cast<Wide>(limit) - v, 0));
  } else if (*d < 0 && static_cast<Wide>(v) + *d < 0) {
    *d = static_cast<T>(std::min<Wide>(-static_cast<Wide>(v), 0));
  }
}

constexpr float kSquareHalf = 1.5f;
constexpr float kSquareHalfSelected = 1.7f;
constexpr float kCircleRadius = 1.0f;
constexpr float kCircleRadiusSelected = 1.2f;
constexpr std::uint32_t kSceneHandleFill = 0xFF0015C0;
constexpr std::uint32_t kSceneHandleFillSelected = 0xFF001CDC;
constexpr std::uint32_t kSceneHandleOutline = 0xFFF0F0F0;
constexpr float kSceneHandleOutlineWidth = 0.6f;

}  // namespace

GraphicObject::GraphicObject(const Rect& rect, std::uint32_t baseColour) : m_rect(rect), m_baseColour(baseColour) {}

// Members not listed here fall back to their in-class initialisers, so a new field that clones
// must keep has to be added to this list.
GraphicObject::GraphicObject(const GraphicObject& other)
    : m_fillColour(other.m_fillColour),
      m_owner(other.m_owner),
      m_canvas(other.m_canvas),
      m_userWord(other.m_userWord),
      m_rect(other.m_rect),
      m_baseColour(other.m_baseColour),
      m_lineWidth(other.m_lineWidth) {}

void GraphicObject::setState(std::uint32_t state) {
  m_state = state;
  updateColour();
}

// Must run again after setBaseColour, which leaves the current colour as it was.
void GraphicObject::updateColour() {
  switch (m_state) {
    case kShapeHover:
      m_currentColour = scaledChannels(m_baseColour, 3, 2);
      break;
    case kShapeSelected:
      m_currentColour = scaledChannels(m_baseColour, 2, 1);
      break;
    default:
      m_currentColour = m_baseColour;
      break;
  }
}

std::int32_t GraphicObject::hitTest(float x, float y, std::int32_t* insideCount) {
  const std::int64_t tx = truncateToInt(x);
  const std::int64_t ty = truncateToInt(y);
  // Each term is negative inside its side, so the maximum belongs to the nearest side. For X 10, Y
  // 10, width 20 and height 20, the point (15, 25) gives -5 and (35, 20) gives 5. The 64-bit sums
  // keep X + Width from overflowing.
  const std::int64_t excess = std::max({std::int64_t{m_rect.X} - tx, tx - (std::int64_t{m_rect.X} + m_rect.Width),
                                        std::int64_t{m_rect.Y} - ty, ty - (std::int64_t{m_rect.Y} + m_rect.Height)});
  if (excess <= 0 && insideCount != nullptr) ++*insideCount;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(excess, INT32_MIN, INT32_MAX));
}

void GraphicObject::moveBy(std::int32_t dx, std::int32_t dy) {
  // The old area has to be reported before the rectangle changes, or the shape's previous picture
  // would stay on screen. The move itself is not limited here.
  if (m_canvas != nullptr) m_canvas->invalidateRect(m_rect.X, m_rect.Y, m_rect.Width, m_rect.Height);
  m_rect.Y += dy;
  m_rect.X += dx;
  if (m_canvas != nullptr) m_canvas->invalidateRect(m_rect.X, m_rect.Y, m_rect.Width, m_rect.Height);
}

// Defaults for shapes without nodes or dragging: requests are ignored, and an edit reports that
// nothing was done.
void GraphicObject::dragTo(std::int32_t, std::int32_t) {}
void GraphicObject::hover(const PointF*) {}
bool GraphicObject::editAt(std::uint32_t, std::int32_t, std::int32_t) { return false; }
std::uint32_t GraphicObject::editCapabilities(std::int32_t, std::int32_t) { return 0; }
bool GraphicObject::isValid() { return true; }
bool GraphicObject::hasActiveNode() { return false; }

void GraphicObject::invalidate() {
  if (m_canvas != nullptr) m_canvas->invalidateRect(m_rect.X, m_rect.Y, m_rect.Width, m_rect.Height);
}

void GraphicObject::setEditor(GraphicEditorI* editor) {
  m_owner = editor;
  if (editor != nullptr) m_canvas = editor->canvas();
}

// Each axis is limited on its own, so a shape blocked at one border can still slide along it. A
// delta only ever shrinks, so calling this for several points in turn yields a move that suits
// them all.
void GraphicObject::clampDelta(std::int32_t x, std::int32_t y, std::int32_t* dx, std::int32_t* dy) const {
  if (m_canvas == nullptr) return;
  clampAxis<std::int32_t, std::int64_t>(x, dx, m_canvas->logicalWidth());
  clampAxis<std::int32_t, std::int64_t>(y, dy, m_canvas->logicalHeight());
}

void GraphicObject::clampDeltaF(float x, float y, float* dx, float* dy) const {
  if (m_canvas == nullptr) return;
  clampAxis<float, float>(x, dx, static_cast<float>(m_canvas->logicalWidth()));
  clampAxis<float, float>(y, dy, static_cast<float>(m_canvas->logicalHeight()));
}

// ---- Edit handles ----

void GraphicObject::drawHandle(GpGraphics* graphics, float x, float y, std::uint32_t circle, bool selected,
                               GpPen* pen, GpBrush* normalBrush, GpBrush* selectedBrush) {
  const SharedDrawingObjects::HandleObjects shared = SharedDrawingObjects::handleObjects();
  GpPen* outline = pen != nullptr ? pen : shared.outline;
  GpBrush* fill = selected ? (selectedBrush != nullptr ? selectedBrush : shared.selected)
                           : (normalBrush != nullptr ? normalBrush : shared.normal);
  // The outline follows the fill so that the fill does not cover its inner half.
  if (circle == 0) {
    const float h = selected ? kSquareHalfSelected : kSquareHalf;
    GdipFillRectangle(graphics, fill, x - h, y - h, 2 * h, 2 * h);
    GdipDrawRectangle(graphics, outline, x - h, y - h, 2 * h, 2 * h);
  } else {
    const float r = selected ? kCircleRadiusSelected : kCircleRadius;
    GdipFillEllipse(graphics, fill, x - r, y - r, 2 * r, 2 * r);
    GdipDrawEllipse(graphics, outline, x - r, y - r, 2 * r, 2 * r);
  }
}

void GraphicObject::buildHandle(SG::Builder4* builder, float x, float y, std::uint32_t circle, bool selected,
                                std::uint32_t outlineColour, float outlineWidth, std::uint32_t normalFill,
                                std::uint32_t selectedFill) {
  if (builder == nullptr) return;
  SG::Builder4& b = *builder;
  std::uint32_t fill = selected ? selectedFill : normalFill;
  if (fill == 0) fill = selected ? kSceneHandleFillSelected : kSceneHandleFill;
  // The default width brings the default colour with it, so a caller's outline colour counts only
  // with a positive width.
  if (outlineWidth <= 0.0f) {
    outlineColour = kSceneHandleOutline;
    outlineWidth = kSceneHandleOutlineWidth;
  }
  if (circle == 0) {
    const float h = selected ? kSquareHalfSelected : kSquareHalf;
    const float x0 = x - h;
    const float y0 = y - h;
    const float x1 = x0 + 2 * h;
    const float y1 = y0 + 2 * h;
    // Strip order runs in a zigzag, top corners then bottom ones, so the two triangles share a
    // diagonal and fill the square.
    const SG::PointF strip[4] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
    b.addNode(b.triangleStrip(strip, strip + 4, scene::fillStyle(b, fill)));
    // The first corner is repeated to close the outline.
    const SG::PointF outline[5] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
    b.addNode(b.polyline(outline, outline + 5, scene::lineStyle(b, outlineColour, outlineWidth)));
  } else {
    const float r = selected ? kCircleRadiusSelected : kCircleRadius;
    const SG::PointF a{x - r, y - r};
    const SG::PointF c{x + r, y + r};
    b.addNode(b.filledArc(a, c, 0.0f, 0.0f, 360.0f, scene::fillStyle(b, fill)));
    b.addNode(b.arc(a, c, 0.0f, 0.0f, 360.0f, scene::lineStyle(b, outlineColour, outlineWidth)));
  }
}
