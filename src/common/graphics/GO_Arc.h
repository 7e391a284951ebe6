#pragma once
// GO_Arc: a circular arc over the video: of the circle of radius - 1 around the centre, the part
// from the start angle over the sweep (screen degrees, clockwise from +x) is outlined, optionally
// on a disc filled in the fill colour. Its rectangle is (cx - r - 1, cy - r - 1, 2r + 2, 2r + 2).

#include "common/graphics/GraphicObject.h"

class GO_Arc : public GraphicObject {
 public:
  GO_Arc(std::int32_t centreX, std::int32_t centreY, std::int32_t radius, std::int32_t start, std::int32_t sweep,
         std::uint32_t baseColour);
  ~GO_Arc() override = default;

  void build(GpGraphics* graphics, SG::Builder4* builder, HomoTransform* transform) override;
  void draw(GpGraphics* graphics) override;
  void moveBy(std::int32_t dx, std::int32_t dy) override;
  std::unique_ptr<GraphicObject> clone() const override;

  // 1.0, or 0 when (1 when selected, else 0) plus the line width is 0.
  float penWidth() const;
  bool isFilled() const { return m_filled != 0; }
  void setFilled(bool on) { m_filled = on ? 1 : 0; }
  std::int32_t radius() const { return m_radius; }
  std::int32_t start() const { return m_start; }
  std::int32_t sweep() const { return m_sweep; }

 protected:
  GO_Arc(const GO_Arc& other);

  // The arc in the colour given (the current colour, or the widget's translucent black).
  void drawArc(GpGraphics* graphics, std::uint32_t colour) const;
  void buildArc(SG::Builder4& builder, std::uint32_t colour) const;
  // The drawn circle's box: the rectangle inset by 2.
  Rect innerRect() const { return Rect{m_rect.X + 2, m_rect.Y + 2, m_rect.Width - 4, m_rect.Height - 4}; }

  std::uint8_t m_filled = 0;
  std::int32_t m_radius;
  std::int32_t m_start;
  std::int32_t m_sweep;
};
