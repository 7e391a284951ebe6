/*
 * Shows direction ranges as sectors of a disc and lets the pointer rotate, resize or move them.
 * hover decides what a drag will do and records it in m_rotationRange, m_resizeRange or
 * m_moveFlag; dragTo then acts on that record, so a hover has to precede the drag. Ranges are
 * stored counter-clockwise while the pointer and GDI+ measure angles clockwise, and screenAngle
 * converts between the two. draw and build produce the same picture for GDI+ and for the scene
 * graph, where the arrows share one cached node.
 */
#include "common/graphics/GO_DirectionWidget.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "common/graphics/GraphicCanvas.h"
#include "common/graphics/Geometry2D.h"
#include "common/graphics/SceneChain.h"
#include "platform/gdiplus/gdiplus.h"

namespace {

constexpr double kPi = 3.14159265359;
constexpr std::uint32_t kTranslucentBlack = 0x40000000;
constexpr std::uint32_t kDiscColour = 0x80000000;
constexpr std::int32_t kInitialRadius = 25;
constexpr std::int32_t kRadius = 26;
// In degrees on either side of a range's boundary, and exclusive: a difference of 4 still hits, 5
// does not.
constexpr std::int32_t kBoundaryReach = 5;
constexpr std::int32_t kNarrowestHalf = 5;
constexpr std::int32_t kArrowPoints = 7;

// v mod 360 in 0 .. 359, for any whole number of degrees.
std::int32_t mod360(std::int64_t v) { return static_cast<std::int32_t>(((v % 360) + 360) % 360); }

// Whole degrees of the pointer's angle, in single precision as the widget measures it (so that
// straight up is exactly -90).
std::int32_t pointerDegrees(float dy, float dx) {
  return truncateToInt(std::atan2(dy, dx) * 180.0f / static_cast<float>(kPi));
}

double radiansOf(std::int32_t degrees) { return static_cast<double>(degrees) * kPi / 180.0; }

// The angular distance of two screen angles, 0 .. 180.
std::int32_t angularDistance(std::int64_t a, std::int64_t b) {
  // Takes the short way round: 350 and 10 differ by 340, which becomes 20. Inputs need no
  // normalising, so a pointer angle of -90 and a screen angle of 270 are 0 apart.
  std::int32_t d = static_cast<std::int32_t>(std::llabs((a - b) % 360));
  return d > 180 ? 360 - d : d;
}

}  // namespace

GO_DirectionWidget::GO_DirectionWidget(GraphicCanvas* canvas, std::uint32_t baseColour)
    : GO_Arc(0, 0, kInitialRadius, 0, 360, baseColour) {
  // Replaces the radius given to the base, together with the rectangle, which has to stay 2 *
  // radius wide and high. In a logical area of 352 x 288 the corner lies at (150, 118); without a
  // canvas the disc is centred on (0, 0).
  m_radius = kRadius;
  const std::int32_t w = canvas != nullptr ? canvas->logicalWidth() : 0;
  const std::int32_t h = canvas != nullptr ? canvas->logicalHeight() : 0;
  m_rect = Rect{w / 2 - kRadius, h / 2 - kRadius, 2 * kRadius, 2 * kRadius};
  m_filled = 1;
  m_fillColour = kDiscColour;
  m_canvas = canvas;
}

GO_DirectionWidget::GO_DirectionWidget(const GO_DirectionWidget& other) : GO_Arc(other) {
  // Besides the base's part only the ranges are taken over. The hover picks and the arrow cache
  // start at their defaults, so the copy makes its own arrow node for whichever builder it meets.
  for (std::int32_t i = 0; i < kDirectionRanges; ++i) {
    m_rangeStart[i] = other.m_rangeStart[i];
    m_rangeEnd[i] = other.m_rangeEnd[i];
  }
  m_rangeCount = other.m_rangeCount;
}

GO_DirectionWidget::~GO_DirectionWidget() = default;

std::unique_ptr<GraphicObject> GO_DirectionWidget::clone() const {
  return std::unique_ptr<GraphicObject>(new GO_DirectionWidget(*this));
}

void GO_DirectionWidget::setState(std::uint32_t state) { GO_Arc::setState(state); }

void GO_DirectionWidget::invalidate() { GraphicObject::invalidate(); }

void GO_DirectionWidget::dropArrowNode() {
  // Clearing the builder pointer along with the node forces updateArrowCache to make a new one,
  // even if a later builder happens to get the same address.
  m_arrowNode.reset();
  m_arrowBuilder = nullptr;
  m_cachedWidth = 0.0f;
  m_cachedRadius = 0.0f;
}

// ---- Angles ----

std::int32_t GO_DirectionWidget::midAngle(std::int32_t i) const {
  const std::int64_t s = mod360(m_rangeStart[i]);
  const std::int64_t e = mod360(m_rangeEnd[i]);
  // A range through 0 has its end at or below its start, so a full turn is taken off before
  // halving: 315 to 45 gives (360 - 360) / 2 = 0, and 200 to 100 gives -30, normalised to 330.
  return e > s ? static_cast<std::int32_t>((s + e) / 2) : mod360((s + e - 360) / 2 + 360);
}

std::int32_t GO_DirectionWidget::halfWidth(std::int32_t i) const {
  const std::int64_t s = mod360(m_rangeStart[i]);
  const std::int64_t e = mod360(m_rangeEnd[i]);
  // The wrapped case adds a full turn: 315 to 45 gives (-270 + 360) / 2 = 45, and equal ends give
  // 180, the full circle. Odd widths lose half a degree, so 0 to 45 gives 22.
  return e > s ? static_cast<std::int32_t>((e - s) / 2) : mod360((e - s + 360) / 2 + 360);
}

std::int32_t GO_DirectionWidget::screenAngle(std::int32_t i) const { return mod360(360 - std::int64_t{midAngle(i)}); }

PointF GO_DirectionWidget::pointOnCircle(std::int32_t screenDegrees) const {
  const double a = radiansOf(screenDegrees);
  return PointF{static_cast<float>(std::cos(a) * m_radius + (m_rect.X + m_rect.Width / 2)),
                static_cast<float>(std::sin(a) * m_radius + (m_rect.Y + m_rect.Height / 2))};
}

PointF GO_DirectionWidget::centreF() const {
  return PointF{static_cast<float>(m_rect.X + m_rect.Width / 2), static_cast<float>(m_rect.Y + m_rect.Height / 2)};
}

void GO_DirectionWidget::setRange(std::int32_t range, std::int32_t start, std::int32_t end) {
  if (range < 0 || range >= kDirectionRanges) return;
  // Since 360 is stored as 0, a range from 0 to 360 becomes 0 to 0 and counts as the full circle.
  m_rangeStart[range] = mod360(start);
  m_rangeEnd[range] = mod360(end);
  invalidate();
}

void GO_DirectionWidget::setRadius(std::int32_t radius) {
  // The top left corner stays where it is, so the centre shifts by the change in radius.
  // pointerAngle takes the centre as corner plus radius and relies on this size.
  m_radius = radius;
  m_rect.Width = 2 * radius;
  m_rect.Height = 2 * radius;
}

// ---- Pointer ----

std::int32_t GO_DirectionWidget::pointerAngle(float x, float y) const {
  return pointerDegrees(y - static_cast<float>(m_rect.Y + m_radius), x - static_cast<float>(m_rect.X + m_radius));
}

void GO_DirectionWidget::hover(const PointF* point) {
  if (point == nullptr) return;
  const std::int64_t dx = truncateToInt(point->X - static_cast<float>(m_rect.X + m_radius));
  const std::int64_t dy = truncateToInt(point->Y - static_cast<float>(m_rect.Y + m_radius));
  const double d = std::sqrt(static_cast<double>(dx * dx + dy * dy));
  // The previous picks are kept so that a redraw is requested only when the highlighting changes.
  const std::int32_t rotation = m_rotationRange;
  const std::int32_t resize = m_resizeRange;
  m_rotationRange = -1;
  m_resizeRange = -1;
  m_moveFlag = 0;
  const std::int32_t alpha = pointerDegrees(static_cast<float>(dy), static_cast<float>(dx));
  if (d <= m_radius) {
    // For the range 315 to 45 the half width is 45: a pointer less than 41 degrees from its middle
    // rotates it, and one 41 to 49 degrees away resizes it.
    for (std::int32_t i = 0; i < m_rangeCount; ++i) {
      const std::int32_t delta = angularDistance(alpha, screenAngle(i));
      const std::int32_t h = halfWidth(i);
      if (delta < h) m_rotationRange = i;
      // The boundary wins over the interior; a full circle can only be resized.
      if ((d < m_radius && std::abs(delta - h) < kBoundaryReach) || h >= 180) {
        m_resizeRange = i;
        m_rotationRange = -1;
      }
    }
    // The anchor is stored only for a move; rotating and resizing work from the pointer's absolute
    // angle.
    if (m_rotationRange < 0 && m_resizeRange < 0) {
      m_moveFlag = 1;
      m_dragAnchor = *point;
    }
  }
  if (m_rotationRange != rotation || m_resizeRange != resize) invalidate();
}

void GO_DirectionWidget::moveWith(std::int32_t x, std::int32_t y) {
  std::int32_t dx = truncateToInt(static_cast<float>(x) - m_dragAnchor.X);
  std::int32_t dy = truncateToInt(static_cast<float>(y) - m_dragAnchor.Y);
  // Both corners stay inside the logical area.
  clampDelta(m_rect.X, m_rect.Y, &dx, &dy);
  clampDelta(m_rect.X + m_rect.Width, m_rect.Y + m_rect.Height, &dx, &dy);
  // The anchor advances by the distance really moved, not to the pointer. What clamping or
  // truncation held back remains in the next difference, so the disc keeps its place under the
  // pointer when the pointer returns from beyond the border.
  m_dragAnchor.X += static_cast<float>(dx);
  m_dragAnchor.Y += static_cast<float>(dy);
  // Requested before and after the move, so that both the old and the new place are redrawn.
  invalidate();
  moveBy(dx, dy);
  invalidate();
}

void GO_DirectionWidget::dragTo(std::int32_t x, std::int32_t y) {
  // Rotation takes precedence if both picks are set.
  const std::int32_t i = m_rotationRange >= 0 ? m_rotationRange : m_resizeRange;
  if (i < 0 || i >= m_rangeCount) {
    if (m_moveFlag != 0) moveWith(x, y);
    return;
  }
  const std::int64_t b = 360 - std::int64_t{pointerAngle(static_cast<float>(x), static_cast<float>(y))};
  if (i == m_rotationRange) {
    // The old start is needed after it is overwritten, to carry the end along by the same turn.
    // With 315 to 45 and the pointer straight up (-90), b is 450, the start becomes 45 and the end
    // 135, so the middle of the range lies under the pointer.
    const std::int64_t oldStart = m_rangeStart[i];
    m_rangeStart[i] = mod360(b - halfWidth(i) + 360);
    m_rangeEnd[i] = mod360(m_rangeStart[i] - oldStart + m_rangeEnd[i] + 360);
  } else {
    // The middle is read before either end changes and stays fixed. With the middle at 0 and the
    // pointer at -60, the half width is 60 and the range becomes 300 to 60; at a distance of 180
    // both ends coincide as the full circle.
    const std::int32_t m = midAngle(i);
    const std::int32_t half = std::max(angularDistance(b, m), kNarrowestHalf);
    m_rangeStart[i] = mod360(std::int64_t{m} - half + 360);
    m_rangeEnd[i] = mod360(std::int64_t{half} + m);
  }
  invalidate();
}

// ---- Drawing ----

std::int32_t GO_DirectionWidget::drawingOrder(std::int32_t (&order)[kDirectionRanges]) const {
  std::int32_t n = 0;
  // Two passes, first the ranges without a pick and then those with one, so that a highlighted
  // sector lies on top where ranges overlap.
  for (bool active : {false, true}) {
    for (std::int32_t i = 0; i < m_rangeCount; ++i) {
      if ((i == m_rotationRange || i == m_resizeRange) == active) order[n++] = i;
    }
  }
  return n;
}

void GO_DirectionWidget::draw(GpGraphics* graphics) {
  if (m_rangeCount <= 0) return;
  drawArc(graphics, kTranslucentBlack);
  const Rect inner = innerRect();
  std::int32_t order[kDirectionRanges];
  const std::int32_t n = drawingOrder(order);
  for (std::int32_t k = 0; k < n; ++k) drawRange(graphics, order[k], inner);
}

void GO_DirectionWidget::drawRange(GpGraphics* graphics, std::int32_t i, const Rect& inner) const {
  const std::int32_t a = screenAngle(i);
  const std::int32_t h = halfWidth(i);
  GpSolidFill* brush = nullptr;
  GdipCreateSolidFill(i == m_rotationRange ? m_highlightColour : m_baseColour, &brush);
  // GDI+ takes a start angle and a sweep, both clockwise, so the sector starts half a width before
  // the screen angle.
  GdipFillPieI(graphics, brush, inner.X, inner.Y, inner.Width, inner.Height, static_cast<REAL>(a - h),
               static_cast<REAL>(2 * h));
  if (brush != nullptr) GdipDeleteBrush(brush);
  // Sectors wider than 90 degrees get two more arrows: at a half width of 90 they stand 60 degrees
  // to either side of the middle.
  if (h > 45) {
    drawArrow(graphics, a + (2 * h) / 3);
    drawArrow(graphics, a - (2 * h) / 3);
  }
  drawArrow(graphics, a);
  if (i != m_resizeRange) return;
  GpPen* pen = nullptr;
  GdipCreatePen1(m_highlightColour, m_lineWidth, UnitWorld, &pen);
  const float cx = static_cast<float>(inner.X + inner.Width / 2);
  const float cy = static_cast<float>(inner.Y + inner.Height / 2);
  for (std::int32_t edge : {a - h, a + h}) {
    const PointF p = pointOnCircle(edge);
    GdipDrawLine(graphics, pen, cx, cy, p.X, p.Y);
  }
  if (pen != nullptr) GdipDeletePen(pen);
}

void GO_DirectionWidget::drawArrow(GpGraphics* graphics, std::int32_t screenDegrees) const {
  const double alpha = radiansOf(screenDegrees);
  const PointF c = centreF();
  // u points from the centre outwards along the angle and v is perpendicular to it. With a radius
  // of 28 the shaft runs from 24 to 12, the barbs sit at 14 and the tip at 7, so the arrow points
  // inwards.
  const float ux = static_cast<float>(std::cos(alpha));
  const float uy = static_cast<float>(std::sin(alpha));
  const float vx = uy;
  const float vy = -ux;
  const float r = static_cast<float>(m_radius);
  // Along u at these fractions of the radius, across by v: the shaft, the head and the tip.
  const float along[kArrowPoints] = {6 * r / 7, 3 * r / 7, r / 2, r / 4, r / 2, 3 * r / 7, 6 * r / 7};
  const float across[kArrowPoints] = {-0.5f, -0.5f, -2.0f, 0.0f, 2.0f, 0.5f, 0.5f};
  PointF points[kArrowPoints];
  BYTE types[kArrowPoints];
  for (std::int32_t k = 0; k < kArrowPoints; ++k) {
    points[k] = PointF{c.X + along[k] * ux + across[k] * vx, c.Y + along[k] * uy + across[k] * vy};
    types[k] = PathPointTypeLine;
  }
  types[0] = PathPointTypeStart;
  // The close flag draws the last side back to the first point, so seven points are enough here.
  types[kArrowPoints - 1] = static_cast<BYTE>(PathPointTypeLine | PathPointTypeCloseSubpath);
  GpPath* path = nullptr;
  GdipCreatePath2(points, types, kArrowPoints, FillModeAlternate, &path);
  GpPen* pen = nullptr;
  GdipCreatePen1(kTranslucentBlack, m_lineWidth, UnitWorld, &pen);
  GdipDrawPath(graphics, pen, path);
  if (pen != nullptr) GdipDeletePen(pen);
  if (path != nullptr) GdipDeletePath(path);
}

void GO_DirectionWidget::build(GpGraphics*, SG::Builder4* builder, HomoTransform*) {
  if (builder == nullptr || m_rangeCount <= 0) return;
  buildArc(*builder, kTranslucentBlack);
  const Rect inner = innerRect();
  std::int32_t order[kDirectionRanges];
  const std::int32_t n = drawingOrder(order);
  for (std::int32_t k = 0; k < n; ++k) buildRange(*builder, order[k], inner);
}

void GO_DirectionWidget::buildRange(SG::Builder4& b, std::int32_t i, const Rect& inner) {
  const std::int32_t a = screenAngle(i);
  const std::int32_t h = halfWidth(i);
  const SG::PointF topLeft = scene::point(static_cast<float>(inner.X), static_cast<float>(inner.Y));
  const SG::PointF bottomRight =
      scene::point(static_cast<float>(inner.X + inner.Width), static_cast<float>(inner.Y + inner.Height));
  // Unlike the GDI+ pie, this arc is given the counter-clockwise middle and the full width, not a
  // start angle.
  b.addNode(b.filledArc(topLeft, bottomRight, 0.0f, static_cast<float>(midAngle(i)), static_cast<float>(2 * h),
                        scene::fillStyle(b, i == m_rotationRange ? m_highlightColour : m_baseColour)));
  if (h > 45) {
    buildArrow(b, a + (2 * h) / 3);
    buildArrow(b, a - (2 * h) / 3);
  }
  buildArrow(b, a);
  if (i != m_resizeRange) return;
  const SG::PointF rays[3] = {scene::point(pointOnCircle(a - h)),
                              scene::point(static_cast<float>(inner.X + inner.Width / 2),
                                           static_cast<float>(inner.Y + inner.Height / 2)),
                              scene::point(pointOnCircle(a + h))};
  b.addNode(b.polyline(rays, rays + 3, scene::lineStyle(b, m_highlightColour, m_lineWidth)));
}

void GO_DirectionWidget::updateArrowCache(SG::Builder4& b) {
  const float r = static_cast<float>(m_radius);
  // The outline depends on the radius and the line width, and the node belongs to its builder; if
  // these three are unchanged the node is reused. The colour is constant and needs no check.
  if (&b == m_arrowBuilder && m_lineWidth == m_cachedWidth && r == m_cachedRadius) return;
  // A node of another builder is dropped, never placed into this one.
  m_cachedWidth = m_lineWidth;
  m_cachedRadius = r;
  m_arrowBuilder = &b;
  // The arrow of drawArrow laid along +x around the origin, with the first point repeated at the
  // end to close the line.
  const SG::PointF outline[8] = {{6 * r / 7, 0.5f},  {3 * r / 7, 0.5f},  {r / 2, 2.0f},      {r / 4, 0.0f},
                                 {r / 2, -2.0f},     {3 * r / 7, -0.5f}, {6 * r / 7, -0.5f}, {6 * r / 7, 0.5f}};
  m_arrowNode = b.polyline(outline, outline + 8, scene::lineStyle(b, kTranslucentBlack, m_lineWidth));
}

void GO_DirectionWidget::buildArrow(SG::Builder4& b, std::int32_t screenDegrees) {
  updateArrowCache(b);
  if (m_cachedRadius == 0.0f) return;
  const PointF c = centreF();
  // The rotation is applied first, about the origin the outline was made for, and the result is
  // then shifted to the disc's centre.
  b.addNode(b.translate(scene::point(c), b.rotate(scene::point(0.0f, 0.0f), static_cast<float>(screenDegrees), m_arrowNode)));
}
