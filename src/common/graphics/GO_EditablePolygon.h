#pragma once
// GO_EditablePolygon: a polygon that the user edits: an active node or edge picked under the
// pointer, dragging a node, an edge or the whole shape, inserting and deleting nodes, drawing a
// new polygon point by point with a rubber-band node, and an optional rectangle lock that keeps
// four nodes (top-left, top-right, bottom-right, bottom-left) an axis-aligned rectangle. Every
// edit that the shape checks keeps a closed polygon simple: no two edges cross, no node lies on
// another edge and no two nodes coincide. A node drag is checked by the editor with isValid at
// its end.
//
// Minimum node count: 2 open, 3 closed, 4 with the rectangle lock.

#include "common/graphics/GO_Polygon.h"

class GO_EditablePolygon : public GO_Polygon {
 public:
  GO_EditablePolygon(const PointF* points, std::int32_t count, std::uint32_t baseColour, bool closed);
  ~GO_EditablePolygon() override = default;

  void build(GpGraphics* graphics, SG::Builder4* builder, HomoTransform* transform) override;
  void draw(GpGraphics* graphics) override;
  void setState(std::uint32_t state) override;
  // Drags the active node (clamped to the logical area; refused onto a neighbour), else the
  // active edge, else the whole shape.
  void moveBy(std::int32_t dx, std::int32_t dy) override;
  void dragTo(std::int32_t x, std::int32_t y) override;
  // The node nearer than 7, else (edges pickable, closed only) the edge nearer than 5.
  void hover(const PointF* point) override;
  // kEditDeleteNode, kEditInsertNode or kEditAddDrawingPoint at the point; with the rectangle
  // lock nothing happens (true).
  bool editAt(std::uint32_t action, std::int32_t x, std::int32_t y) override;
  // 0x11 always, kCanInsertNode and kCanDeleteNode as the node count, the active node and (with a
  // point, x and y not negative) the nearest edge allow.
  std::uint32_t editCapabilities(std::int32_t x, std::int32_t y) override;
  // Closed: with an active node the tests of that node's edges, else of every node; open: true.
  bool isValid() override;
  // Open, or closed with at least three nodes and simple as stored: no two edges cross, no node
  // lies on another edge and no two nodes coincide, in the whole units that a record stores.
  bool isSimple() const;
  bool hasActiveNode() override { return m_activeNode >= 0; }
  std::unique_ptr<GraphicObject> clone() const override;

  // Inserts the projection of (x, y) on the line through node index - 1 and node index before
  // node index; false (nothing changed) when the polygon is full, the edge has no length, it is
  // the missing closing edge of an open polyline, the projection is not strictly between the
  // edge's ends, or the new node would break the polygon.
  virtual bool insertNode(std::int32_t index, float x, float y);
  // One click of a drawing: false when the drawing ends (a click on the first or the last fixed
  // node, or an open polyline at capacity).
  virtual bool addDrawingPoint(const PointF* point);
  // Repeats the last node (no geometry update); false at capacity or without nodes.
  virtual bool appendNode();
  // Moves the last node there when the polygon stays valid.
  virtual bool moveLastNode(const PointF* point);
  // A new point list of at most the capacity; false (nothing changed) otherwise.
  virtual bool setPoints(const PointF* points, std::int32_t count);

  // Deletes node index (negative: the active node, without one the last node); the index
  // removed, or -1 when the node count or the polygon's shape does not allow it.
  std::int32_t deleteNode(std::int32_t index);
  // The end node of the edge nearest to (x, y) within 20 (the closing edge only when closed);
  // -1 for none.
  std::int32_t nearestEdge(std::int32_t x, std::int32_t y) const;
  // Ends a drawing: drops trailing nodes of a closed polygon until it is valid; false when the
  // result is too small to keep.
  bool finishDrawing();
  // Truncated distance to the active node; -1 without one.
  std::int32_t distanceToActiveNode(const PointF* point) const;
  std::int32_t activeNode() const { return m_activeNode; }
  void setActiveNode(std::int32_t node) { m_activeNode = node; }
  std::int32_t activeEdge() const { return m_activeEdge; }
  // Neither a node nor an edge is active; returns -1.
  std::int32_t clearActive() {
    m_activeNode = -1;
    m_activeEdge = -1;
    return -1;
  }

  std::uint32_t handleShape() const { return m_handleShape; }
  void setHandleShape(std::uint32_t shape) { m_handleShape = shape; }
  bool edgesPickable() const { return m_edgesPickable != 0; }
  void setEdgesPickable(bool on) { m_edgesPickable = on ? 1 : 0; }
  bool rectangleLock() const { return m_rectangleLock != 0; }
  void setRectangleLock(bool on) { m_rectangleLock = on ? 1 : 0; }
  std::int32_t minimumNodes() const;

 protected:
  GO_EditablePolygon(const GO_EditablePolygon& other);

 private:
  void moveActiveNode(std::int32_t dx, std::int32_t dy);
  void moveActiveEdge(std::int32_t dx, std::int32_t dy);
  bool nodeBreaksPolygon(std::int32_t i) const;
  bool anyNodeBreaksPolygon() const;
  bool edgeBreaksPolygon(std::int32_t s) const;
  const PointF& at(std::int32_t i) const { return m_points[(i % m_count + m_count) % m_count]; }

  std::uint32_t m_handleShape = 0;
  std::uint8_t m_edgesPickable = 1;
  std::uint8_t m_rectangleLock = 0;
  std::int32_t m_activeNode = -1;
  std::int32_t m_activeEdge = -1;
};
