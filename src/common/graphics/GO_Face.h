#pragma once
// GO_Face: the head-and-shoulders marker with which the face-width editor shows how wide a face
// is in the picture: a silhouette scaled so that its face has the given width, with a square
// handle on each side of the face. Dragging a handle widens or narrows the face symmetrically;
// dragging elsewhere moves the marker. The width stays between a minimum and a maximum (by
// default 11/256 and 48/256 of the logical width) and the marker inside the picture. It draws
// with GDI+ or, when given the host's builder, into that builder.

#include <cstdint>

#include "common/graphics/GraphicObject.h"

constexpr std::int32_t kFacePoints = 71;

class GO_Face : public GraphicObject {
 public:
  // The colour argument does not change the marker's base colour 0xFFE0E026.
  GO_Face(GraphicCanvas* canvas, const PointF* centre, std::int32_t width, std::uint32_t colour);
  ~GO_Face() override;

  // The scene-graph rendering through the marker's own builder (the argument is not used).
  void build(GpGraphics* graphics, SG::Builder4* builder, HomoTransform* transform) override;
  // With a builder set the scene-graph rendering, otherwise GDI+.
  void draw(GpGraphics* graphics) override;
  // Resizes by the active handle, else moves within the picture.
  void moveBy(std::int32_t dx, std::int32_t dy) override;
  // Picks the handle nearer than 4 and sets the cursor.
  void hover(const PointF* point) override;
  bool hasActiveNode() override { return m_activeHandle >= 0; }
  std::unique_ptr<GraphicObject> clone() const override;

  // Places the marker: the width held in the limits, the centre moved so that the face stays
  // inside the picture.
  void setShape(const PointF* centre, std::int32_t width);
  void rebuildPath();
  // The face-width editor's hit test: the distance to the face's box along the axis on which
  // the point lies beside it, 99 otherwise; a point inside the silhouette is counted.
  std::int32_t distanceTo(std::int32_t x, std::int32_t y, std::int32_t* insideCount) const;
  std::int32_t width() const { return m_width; }
  std::int32_t minWidth() const { return m_minWidth; }
  std::int32_t maxWidth() const { return m_maxWidth; }
  // A negative limit restores its default.
  void setWidthLimits(std::int32_t minimum, std::int32_t maximum);
  void centre(PointF* out) const;
  void drawGdiplus(GpGraphics* graphics);
  void buildScene(GpGraphics* graphics);
  // The builder to emit into (null: GDI+); returns it.
  SG::Builder4* setBuilder(SG::Builder4* builder);
  SG::Builder4* builder() const { return m_builder; }
  bool isFilled() const { return m_filled != 0; }
  void setFilled(bool on) { m_filled = on ? 1 : 0; }
  std::int32_t activeHandle() const { return m_activeHandle; }
  const PointF& leftHandle() const { return m_leftHandle; }
  const PointF& rightHandle() const { return m_rightHandle; }
  const PointF* silhouette() const { return m_silhouette; }
  GpPath* path() const { return m_path; }

  // The template: 71 points in a box 94 wide and 144 high, reference point (47, 72), face width
  // 80.
  static const PointF* silhouetteTemplate();

 protected:
  GO_Face(const GO_Face& other);

 private:
  std::int32_t logicalWidth() const;
  std::int32_t logicalHeight() const;
  std::int32_t defaultMinWidth() const;
  std::int32_t defaultMaxWidth() const;
  // The silhouette reversed, then its first entry again (kept while a builder is set).
  void reverseOutline();
  std::uint32_t interiorColour() const;

  PointF m_silhouette[kFacePoints] = {};
  GpPath* m_path = nullptr;
  PointF m_leftHandle{0.0f, 0.0f};
  PointF m_rightHandle{0.0f, 0.0f};
  PointF m_centre{0.0f, 0.0f};
  GpGraphics* m_context = nullptr;
  PointF m_reversed[kFacePoints + 1] = {};
  std::int32_t m_width = 0;
  std::int32_t m_activeHandle = -1;
  std::int32_t m_minWidth = 0;
  std::int32_t m_maxWidth = 0;
  SG::Builder4* m_builder = nullptr;
  std::uint8_t m_filled = 0;
};
