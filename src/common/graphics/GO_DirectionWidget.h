#pragma once
// GO_DirectionWidget: the control of up to two direction ranges of the object-constraint editor:
// a translucent disc with the ranges drawn as coloured sectors with arrows pointing into the
// centre. Dragging inside a range rotates it, dragging at its boundary widens or narrows it
// symmetrically (never below 10 degrees), dragging elsewhere inside the disc moves the widget
// within the logical area.
//
// Ranges are whole degrees stored counter-clockwise from +x (as with y pointing up): a range
// goes from its start counter-clockwise to its end, through 0 when end <= start; end = start is
// the full circle. A stored angle b lies at the screen angle (360 - b) mod 360. Angles are
// normalised with a true modulo, so any whole number of degrees is taken.

#include "common/graphics/GO_Arc.h"

class GraphicCanvas;

constexpr std::int32_t kDirectionRanges = 2;

class GO_DirectionWidget : public GO_Arc {
 public:
  // Centred in the canvas's logical area, radius 26, a filled disc of 0x80000000, no range shown.
  GO_DirectionWidget(GraphicCanvas* canvas, std::uint32_t baseColour);
  ~GO_DirectionWidget() override;

  void build(GpGraphics* graphics, SG::Builder4* builder, HomoTransform* transform) override;
  void draw(GpGraphics* graphics) override;
  void setState(std::uint32_t state) override;
  // Rotates, resizes or moves with the pointer as the last hover decided.
  void dragTo(std::int32_t x, std::int32_t y) override;
  // Picks the range under the pointer to rotate, the boundary to resize, or the disc to move.
  void hover(const PointF* point) override;
  void invalidate() override;
  std::unique_ptr<GraphicObject> clone() const override;

  // Does nothing; the direction editor calls it once after construction.
  void prepare() {}
  std::int32_t screenAngle(std::int32_t range) const;
  std::int32_t midAngle(std::int32_t range) const;
  std::int32_t halfWidth(std::int32_t range) const;
  // The point at that screen angle on the circle of the radius around the rectangle's centre.
  PointF pointOnCircle(std::int32_t screenDegrees) const;
  // Start and end of a range (any whole degrees, stored normalised), then invalidates.
  void setRange(std::int32_t range, std::int32_t start, std::int32_t end);
  void setRadius(std::int32_t radius);

  std::int32_t rangeCount() const { return m_rangeCount; }
  void setRangeCount(std::int32_t count) { m_rangeCount = count < 0 ? 0 : (count > kDirectionRanges ? kDirectionRanges : count); }
  std::int32_t rangeStart(std::int32_t range) const { return m_rangeStart[range]; }
  std::int32_t rangeEnd(std::int32_t range) const { return m_rangeEnd[range]; }
  std::int32_t rotationRange() const { return m_rotationRange; }
  std::int32_t resizeRange() const { return m_resizeRange; }
  bool isMoving() const { return m_moveFlag != 0; }
  // Releases the arrow node built for the scene graph (before its builder goes away).
  void dropArrowNode();

 protected:
  GO_DirectionWidget(const GO_DirectionWidget& other);

 private:
  void drawRange(GpGraphics* graphics, std::int32_t range, const Rect& inner) const;
  void buildRange(SG::Builder4& builder, std::int32_t range, const Rect& inner);
  void drawArrow(GpGraphics* graphics, std::int32_t screenDegrees) const;
  void buildArrow(SG::Builder4& builder, std::int32_t screenDegrees);
  void updateArrowCache(SG::Builder4& builder);
  // The ranges to draw, those under the pointer last; returns how many.
  std::int32_t drawingOrder(std::int32_t (&order)[kDirectionRanges]) const;
  PointF centreF() const;
  // The pointer's angle on the screen, from the circle's centre (x + r, y + r).
  std::int32_t pointerAngle(float x, float y) const;
  void moveWith(std::int32_t x, std::int32_t y);

  std::int32_t m_rangeStart[kDirectionRanges] = {315, 135};
  std::int32_t m_rangeEnd[kDirectionRanges] = {45, 225};
  std::int32_t m_rangeCount = 0;
  std::int32_t m_rotationRange = -1;
  std::int32_t m_resizeRange = -1;
  std::uint8_t m_moveFlag = 0;
  PointF m_dragAnchor{0.0f, 0.0f};
  SG::NodeRef m_arrowNode;
  // The builder that made the arrow node: a node of another builder is never placed.
  SG::Builder4* m_arrowBuilder = nullptr;
  float m_cachedWidth = 0.0f;
  float m_cachedRadius = 0.0f;
};
