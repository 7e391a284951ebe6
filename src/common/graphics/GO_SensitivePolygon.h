#pragma once
// GO_SensitivePolygon: a mask polygon of the configuration (kind 68), an area in which the
// analytics are sensitive to motion or insensitive to it. It is drawn dashed in a fixed outline
// colour with a fill that says which; it has no alarm look and submits no records (the editor
// rebuilds the masks from the configuration and the masks page reads their points back).

#include "common/graphics/GO_DetectorBase.h"

constexpr std::uint32_t kMaskOutline = 0xFF1E5A5A;

// The colour of an insensitive area over the video, read anew on every call: the scheme's
// "GraphicFillInsensitive" at alpha 0x80. Mask polygons fill with it; the view hatches the
// insensitive cells of the cell mask in it.
std::uint32_t insensitiveAreaColour();

class GO_SensitivePolygon : public GO_DetectorBase {
 public:
  // No points; whatever the colour, the outline is kMaskOutline. The owner is stored as it is
  // (the editor binds the canvas afterwards).
  GO_SensitivePolygon(std::uint32_t colour, GraphicEditorI* owner);
  // Tells the owner's pages.
  ~GO_SensitivePolygon() override;

  void build(GpGraphics* graphics, SG::Builder4* builder, HomoTransform* transform) override;
  // Only while selected.
  void hover(const PointF* point) override;
  std::unique_ptr<GraphicObject> clone() const override;

  // The fill: the scheme's "GraphicMotion" at alpha 0x3F for a sensitive area,
  // "GraphicFillInsensitive" at 0x80 for an insensitive one.
  void setSensitive(bool sensitive);
  bool isSensitive() const { return m_sensitive != 0; }

 protected:
  GO_SensitivePolygon(const GO_SensitivePolygon& other);

 private:
  void init();

  std::uint8_t m_sensitive = 0;
};
