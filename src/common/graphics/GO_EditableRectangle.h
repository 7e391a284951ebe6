#pragma once
// GO_EditableRectangle: an axis-aligned rectangle of four corners (0 top-left, 1 top-right,
// 2 bottom-right, 3 bottom-left) that the user resizes by dragging a corner or an edge and moves
// by dragging its inside; a drag never makes it narrower or lower than 4. The object-constraint
// editor shows the smallest and the largest aspect ratio with two of them.

#include "common/graphics/GO_Polygon.h"

class GO_EditableRectangle : public GO_Polygon {
 public:
  GO_EditableRectangle(GraphicCanvas* canvas, const PointF* points, std::int32_t count, std::uint32_t baseColour,
                       bool closed = true);

  void build(GpGraphics* graphics, SG::Builder4* builder, HomoTransform* transform) override;
  void draw(GpGraphics* graphics) override;
  void setState(std::uint32_t state) override;
  // The corner nearer than 7, else the edge nearer than 5.
  void hover(const PointF* point) override;
  bool hasActiveNode() override { return m_activeCorner >= 0; }
  std::unique_ptr<GraphicObject> clone() const override;
  // Drags the active corner or edge, or moves the whole rectangle.
  void translate(float dx, float dy) override;
  // Four points replace the corners; any other count changes nothing.
  virtual void setCorners(const PointF* points, std::int32_t count);

  // Corners (left, top), (right, top), (right, bottom), (left, bottom); only while the
  // rectangle has its four corners.
  void setBounds(float left, float right, float top, float bottom);
  void setBounds(std::int32_t left, std::int32_t right, std::int32_t top, std::int32_t bottom);
  // |corner 1.x - corner 0.x| and |corner 3.y - corner 0.y|.
  float width() const;
  float height() const;
  PointF centre() const;
  void refresh();
  std::int32_t distanceToActiveCorner(const PointF* point) const;
  std::int32_t activeCorner() const { return m_activeCorner; }
  std::int32_t activeEdge() const { return m_activeEdge; }

 protected:
  GO_EditableRectangle(const GO_EditableRectangle& other);

 private:
  bool isRectangle() const { return m_count == 4; }
  void dragCorner(float dx, float dy);
  void dragEdge(float dx, float dy);

  std::int32_t m_activeCorner = -1;
  std::int32_t m_activeEdge = -1;
};
