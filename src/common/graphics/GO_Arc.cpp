/*
 * Draws a circular arc, with an optional disc behind it, through two back ends: draw makes GDI+
 * calls, build appends nodes to a scene builder. Both derive the circle from m_rect inset by 2 and
 * use the current colour and penWidth, so the two outputs agree in place and outline.
 */
#include "common/graphics/GO_Arc.h"

#include "common/graphics/SceneChain.h"
#include "platform/gdiplus/gdiplus.h"

// Centre (100, 80) and radius 20 give the rectangle (79, 59, 42, 42); the inset of 2 on each side
// leaves x from 81 to 119, a circle of radius 19.
GO_Arc::GO_Arc(std::int32_t centreX, std::int32_t centreY, std::int32_t radius, std::int32_t start,
               std::int32_t sweep, std::uint32_t baseColour)
    : GraphicObject(Rect{centreX - radius - 1, centreY - radius - 1, 2 * radius + 2, 2 * radius + 2}, baseColour),
      m_radius(radius),
      m_start(start),
      m_sweep(sweep) {
  updateColour();
}

GO_Arc::GO_Arc(const GO_Arc& other)
    : GraphicObject(other),
      m_filled(other.m_filled),
      m_radius(other.m_radius),
      m_start(other.m_start),
      m_sweep(other.m_sweep) {}

std::unique_ptr<GraphicObject> GO_Arc::clone() const { return std::unique_ptr<GraphicObject>(new GO_Arc(*this)); }

void GO_Arc::moveBy(std::int32_t dx, std::int32_t dy) { GraphicObject::moveBy(dx, dy); }

// The line width acts only as a switch: 0.25 and 3 both give 1. A selected arc with line width 0
// still gets 1.
float GO_Arc::penWidth() const {
  const float selected = m_state == kShapeSelected ? 1.0f : 0.0f;
  return selected + m_lineWidth == 0.0f ? 0.0f : 1.0f;
}

void GO_Arc::drawArc(GpGraphics* graphics, std::uint32_t colour) const {
  const Rect r = innerRect();
  if (m_filled != 0) {
    GpSolidFill* brush = nullptr;
    // Brush and pen live for this call only; starting them at null lets the deletes be skipped
    // when creation fails.
    GdipCreateSolidFill(m_fillColour, &brush);
    GdipFillEllipseI(graphics, brush, r.X, r.Y, r.Width, r.Height);
    if (brush != nullptr) GdipDeleteBrush(brush);
  }
  GpPen* pen = nullptr;
  GdipCreatePen1(colour, penWidth(), UnitWorld, &pen);
  GdipDrawArcI(graphics, pen, r.X, r.Y, r.Width, r.Height, static_cast<REAL>(m_start), static_cast<REAL>(m_sweep));
  if (pen != nullptr) GdipDeletePen(pen);
}

void GO_Arc::buildArc(SG::Builder4& b, std::uint32_t colour) const {
  // The same box as innerRect, but given as two opposite corners instead of origin and size.
  const SG::PointF a = scene::point(static_cast<float>(m_rect.X + 2), static_cast<float>(m_rect.Y + 2));
  const SG::PointF c = scene::point(static_cast<float>(m_rect.X + m_rect.Width - 2),
                                    static_cast<float>(m_rect.Y + m_rect.Height - 2));
  // The disc is emitted filled or not; the fill colour decides what shows.
  b.addNode(b.filledArc(a, c, 0.0f, 0.0f, 360.0f, scene::fillStyle(b, m_fillColour)));
  b.addNode(b.arc(a, c, 0.0f, static_cast<float>(m_start), static_cast<float>(m_sweep),
                  scene::lineStyle(b, colour, penWidth())));
}

void GO_Arc::draw(GpGraphics* graphics) { drawArc(graphics, m_currentColour); }

void GO_Arc::build(GpGraphics*, SG::Builder4* builder, HomoTransform*) {
  if (builder != nullptr) buildArc(*builder, m_currentColour);
}
