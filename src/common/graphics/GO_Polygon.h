#pragma once
// GO_Polygon: the shape of up to 16 points that task geometry is drawn with: an open polyline
// (lines, routes) or a closed polygon (fields, crowd fields, masks, counters), optionally
// filled, dashed and with a light halo under the line. It keeps a GDI+ path of its edges for
// drawing and the inside test (even-odd), the box of its points and, as its rectangle, the
// integer bounds of the path as drawn with its pen (grown by 6 for open polylines, so that
// lines can be hit a little beyond their ends).

#include <cstdint>

#include "common/graphics/GraphicObject.h"

constexpr std::int32_t kPolygonCapacity = 16;

class GO_Polygon : public GraphicObject {
 public:
  // Copies at most 16 points (a longer list keeps its first 16; a null list or a negative count
  // none).
  GO_Polygon(const PointF* points, std::int32_t count, std::uint32_t baseColour, bool closed);
  ~GO_Polygon() override;
  GO_Polygon& operator=(const GO_Polygon&) = delete;

  void build(GpGraphics* graphics, SG::Builder4* builder, HomoTransform* transform) override;
  void draw(GpGraphics* graphics) override;
  // Near a node: the node distance (5 units more attractive than edges); near an edge: the edge
  // distance; inside a closed polygon at most 4 (counted); 999 outside the rectangle.
  std::int32_t hitTest(float x, float y, std::int32_t* insideCount) override;
  std::unique_ptr<GraphicObject> clone() const override;
  // Moves every node, held against the box and the logical area: beyond the right or bottom edge
  // it is pulled back by any move, beyond the left or top edge only when the move points further
  // out.
  virtual void translate(float dx, float dy);

  // After any change of the points: drops repeated consecutive nodes (while more than 3 remain),
  // rebuilds the path, the box and the rectangle.
  void updateGeometry();
  // Same count only: false otherwise; else the coordinates are copied.
  bool replacePoints(const PointF* points, std::int32_t count);

  // The mean of the nodes ((0, 0) without nodes).
  PointF centroid() const;
  std::int32_t count() const { return m_count; }
  std::int32_t capacity() const { return m_capacity; }
  const PointF& point(std::int32_t i) const { return m_points[i]; }
  const PointF* points() const { return m_points; }
  bool isClosed() const { return m_closed != 0; }
  bool isFilled() const { return m_fill != 0; }
  void setFilled(bool on) { m_fill = on ? 1 : 0; }
  bool isDashed() const { return m_dashed != 0; }
  void setDashed(bool on) { m_dashed = on ? 1 : 0; }
  bool hasHalo() const { return m_halo != 0; }
  void setHalo(bool on) { m_halo = on ? 1 : 0; }
  // The interior's colour; with alpha 0 the base colour's red, green and blue are used.
  std::uint32_t areaColour() const { return m_areaColour; }
  void setAreaColour(std::uint32_t colour) { m_areaColour = colour; }
  GpPath* path() const { return m_path; }
  // Smallest x, smallest y, largest x, largest y of the nodes.
  const float* box() const { return m_box; }

 protected:
  GO_Polygon(const GO_Polygon& other);

  // The brush colour of the interior in the current state.
  std::uint32_t interiorColour() const;
  // Width factor of the outline: 1 in state 0, else 1.5.
  float stateFactor() const { return m_state == kShapeNormal ? 1.0f : 1.5f; }
  // The smallest segment distance from (x, y) to the drawn edges, 999 when none is near.
  std::int32_t nearestEdgeDistance(const PointF& p) const;
  // Number of drawn edges: n when closed, n - 1 when open.
  std::int32_t drawnEdges() const;
  void removeNode(std::int32_t i);
  void insertAt(std::int32_t i, const PointF& p);
  // What the pointer at q picks: the node nearest it below 7 (the first of equals), else, when
  // edges count, the edge (i to i + 1, the closing one included) nearest it below 5; -1 each for
  // none.
  void pickNodeOrEdge(const PointF& q, bool edges, std::int32_t& node, std::int32_t& edge) const;

  std::uint8_t m_fill = 0;
  std::uint8_t m_dashed = 0;
  std::uint8_t m_halo = 0;
  std::uint8_t m_closed;
  std::uint32_t m_areaColour = 0;
  GpPath* m_path = nullptr;
  std::int32_t m_capacity = kPolygonCapacity;
  std::int32_t m_count = 0;
  // The nodes; entry m_count holds a copy of node 0.
  PointF m_points[kPolygonCapacity + 1] = {};
  float m_box[4] = {};
};
