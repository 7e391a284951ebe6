#pragma once
// GO_AreaDetector: a field of the rule script (kind 2), the area in which tasks watch objects
// enter, leave or stay: a closed polygon of at most 16 nodes, dashed, with a light fill in the
// colours of its usage and alarm state. The user moves it and edits its nodes; every change
// submits the field's record, its object-set options (the field flags) included.

#include "common/graphics/GO_DetectorBase.h"

class GO_AreaDetector : public GO_DetectorBase {
 public:
  // The owner is stored as it is (the editor binds the canvas afterwards); index from the
  // argument.
  GO_AreaDetector(const PointF* points, std::int32_t count, std::uint32_t baseColour, GraphicEditorI* owner,
                  std::int32_t index);
  // The lowest free index of the owner's fields.
  GO_AreaDetector(const PointF* points, std::int32_t count, std::uint32_t baseColour, GraphicEditorI* owner);
  // Tells the owner's pages, then forgets owner and index.
  ~GO_AreaDetector() override;

  void build(GpGraphics* graphics, SG::Builder4* builder, HomoTransform* transform) override;
  void draw(GpGraphics* graphics) override;
  // The polygon's move, then the field is submitted (only ever while it is simple).
  void moveBy(std::int32_t dx, std::int32_t dy) override;
  void hover(const PointF* point) override;
  bool editAt(std::uint32_t action, std::int32_t x, std::int32_t y) override;
  std::unique_ptr<GraphicObject> clone() const override;

  // kFieldCovering, kFieldBoundingBox, kFieldFootPoint.
  void setFieldFlags(std::uint8_t flags) { m_fieldFlags = flags; }
  std::uint8_t fieldFlags() const { return m_fieldFlags; }
  // The field as rule text (writeAreaRuleText).
  std::uint32_t writeRuleText(char* buffer, std::uint32_t size) const;
  // The record of a move or a node edit: at least 3 points. (The document's field record has
  // no move flag.)
  GeometryRecord record() const;

 protected:
  GO_AreaDetector(const GO_AreaDetector& other);
  void buildLook(GpGraphics* graphics, SG::Builder4& builder, HomoTransform* transform, bool alarm) override;

 private:
  void init();
  void submit();

  std::uint8_t m_fieldFlags = 0;
};
