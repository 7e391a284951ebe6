#pragma once
// GO_CrowdLevelDetector: a crowd field of the configuration (kind 34), an area whose measured
// crowd level the overlay shows by its colours: the fill grows brighter in six steps of the
// level, green normally, red in alarm and while highlighted. It is drawn only while the crowd
// field is enabled in the configuration; deleting it disables it (the item stays).

#include "common/graphics/GO_DetectorBase.h"

class GO_CrowdLevelDetector : public GO_DetectorBase {
 public:
  GO_CrowdLevelDetector(const PointF* points, std::int32_t count, std::uint32_t baseColour, GraphicEditorI* owner,
                        std::int32_t index);
  GO_CrowdLevelDetector(const PointF* points, std::int32_t count, std::uint32_t baseColour, GraphicEditorI* owner);
  ~GO_CrowdLevelDetector() override;

  void build(GpGraphics* graphics, SG::Builder4* builder, HomoTransform* transform) override;
  void draw(GpGraphics* graphics) override;
  // The polygon's move, then the crowd field is submitted (only ever while it is simple).
  void moveBy(std::int32_t dx, std::int32_t dy) override;
  void hover(const PointF* point) override;
  bool editAt(std::uint32_t action, std::int32_t x, std::int32_t y) override;
  std::unique_ptr<GraphicObject> clone() const override;

  void setEnabled(bool on) { m_enabled = on ? 1 : 0; }
  bool isEnabled() const { return m_enabled != 0; }
  void setCrowdLevel(std::int32_t level) { m_level = level; }
  std::int32_t crowdLevel() const { return m_level; }
  // The brightness of the fill: 55, 95, 135, 175, 215 or 255 by tens of the level.
  static std::uint32_t levelShade(std::int32_t level);
  std::uint32_t writeRuleText(char* buffer, std::uint32_t size) const;
  // The crowd field's record (kind 34, the points in the area part).
  GeometryRecord record() const;

 protected:
  GO_CrowdLevelDetector(const GO_CrowdLevelDetector& other);

 private:
  void init();
  void applyLevelLook(bool highlighted);

  std::uint8_t m_enabled = 0;
  std::int32_t m_level = 0;
};
