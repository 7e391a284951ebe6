#pragma once
// GO_LineDetector: a line of the rule script (kind 20), a segment of two end points that objects
// cross, drawn dashed. A line that counts crossings one way only (direction 1 or 2) carries a
// small triangle on its middle pointing to the side the crossing counts towards. The user drags
// an end point or the whole line; every move submits the line's record. A line never gains or
// loses points.

#include "common/graphics/GO_DetectorBase.h"

class GO_LineDetector : public GO_DetectorBase {
 public:
  // Index from the argument.
  GO_LineDetector(const PointF* points, std::int32_t count, std::uint32_t baseColour, GraphicEditorI* owner,
                  std::int32_t index);
  // The lowest free index of the owner's lines.
  GO_LineDetector(const PointF* points, std::int32_t count, std::uint32_t baseColour, GraphicEditorI* owner);
  // Drops the owner (the canvas stays) and the index.
  ~GO_LineDetector() override;

  void build(GpGraphics* graphics, SG::Builder4* builder, HomoTransform* transform) override;
  void draw(GpGraphics* graphics) override;
  // The polygon's move, then the record to the owner.
  void moveBy(std::int32_t dx, std::int32_t dy) override;
  // Only while selected.
  void hover(const PointF* point) override;
  // Deleting a node is refused; creation submits the record, deletion withdraws the item.
  bool editAt(std::uint32_t action, std::int32_t x, std::int32_t y) override;
  std::uint32_t editCapabilities(std::int32_t x, std::int32_t y) override;
  std::unique_ptr<GraphicObject> clone() const override;

  void setDirection(std::int32_t direction) { m_direction = direction; }
  std::int32_t direction() const { return m_direction; }
  // The line's record: the given debounce time and calibration values, the direction's low
  // byte and the two points truncated.
  GeometryRecord record(std::uint32_t debounce, const std::uint32_t* calibration) const;

 protected:
  GO_LineDetector(const GO_LineDetector& other);
  void buildLook(GpGraphics* graphics, SG::Builder4& builder, HomoTransform* transform, bool alarm) override;

 private:
  void init();

  std::int32_t m_direction = 0;
};
