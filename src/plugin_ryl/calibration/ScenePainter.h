#pragma once
// ScenePainter: how a node of the calibration scene puts its figures on the overlay. With the
// canvas's scene-graph builder the figures become builder nodes (a style chain of line colour and
// width, or of the fill colour, then the primitive, added to the open group and released);
// otherwise they are painted with GDI+ on the graphics of the view's layer. Both forms take the
// same colours (32-bit ARGB) and widths (logical pixels).
//
// The builder leaves out what it cannot show: lines whose ends are equal, marker polygons whose
// first corners coincide, arcs and pies of an empty box or without sweep.

#include <cstdint>

#include "platform/gdiplus/gdiplus_types.h"
#include "platform/scene_graph.h"

class V3D;

struct ScenePen {
  std::uint32_t argb = 0xFF000000;
  float width = 1.0f;
  // A dash pattern of two entries, and its offset.
  bool dashed = false;
  float dash[2] = {0.0f, 0.0f};
  float dashOffset = 0.0f;
};

class ScenePainter {
 public:
  // Paints on the view's layer: through its canvas's builder when there is one, else with the
  // layer's graphics; nothing without either.
  explicit ScenePainter(const V3D* view);

  bool usesBuilder() const { return m_builder != nullptr; }
  bool canPaint() const { return m_builder != nullptr || m_graphics != nullptr; }
  SG::Builder4* builder() const { return m_builder; }
  GpGraphics* graphics() const { return m_graphics; }

  void line(PointF a, PointF b, const ScenePen& pen);
  // A closed outline; with the builder a polyline that repeats the first corner.
  void outline(const PointF* points, int count, const ScenePen& pen);
  // An open path through the points (GDI+ DrawLines; the builder's polyline).
  void path(const PointF* points, int count, const ScenePen& pen);
  // A filled polygon (alternate fill mode).
  void fill(const PointF* points, int count, std::uint32_t argb);
  // A marker polygon: filled when a fill is given (not 0), then outlined. The builder emits
  // nothing when the first two corners, or the second and third, coincide.
  void marker(const PointF* points, int count, const ScenePen& pen, std::uint32_t fillArgb);
  // A filled ellipse in the box (a 360 degree pie of the builder).
  void fillEllipse(const RectF& box, std::uint32_t argb);
  void arc(const RectF& box, float startDegrees, float sweepDegrees, const ScenePen& pen);
  void pie(const RectF& box, float startDegrees, float sweepDegrees, std::uint32_t argb);
  // A polygon filled with a linear gradient from one point to another, tiled (GDI+); the
  // builder fills it with the flat colour.
  void gradientFill(const PointF* points, int count, PointF from, PointF to, std::uint32_t fromArgb,
                    std::uint32_t toArgb, std::uint32_t flatArgb);
  // An edit handle of the overlay shapes (shape 0 a square, else a circle), in the given
  // colours; 0 colours and a width of 0 select the shared defaults.
  void handle(PointF p, int shape, bool active, std::uint32_t outlineArgb, float outlineWidth,
              std::uint32_t fillArgb, std::uint32_t activeFillArgb);

 private:
  SG::NodeRef lineStyle(const ScenePen& pen) const;
  GpPen* createPen(const ScenePen& pen) const;
  void add(const SG::NodeRef& node) const;

  SG::Builder4* m_builder = nullptr;
  GpGraphics* m_graphics = nullptr;
};
