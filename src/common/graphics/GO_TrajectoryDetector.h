#pragma once
// GO_TrajectoryDetector: a route of the rule script (kind 21), an open polyline of 2 to 8
// route points along which objects must move, inside a corridor whose width is set per route
// point. The corridor is computed by the analytics runtime's route evaluation
// (C_VCDTrackDetector) and shown as a second polygon, GO_TrajectoryArea, whose nodes are the
// corridor's border points: the left border from the first route point to the last, then the
// right border back. Dragging a corridor node sets the width at its route point. Every change is
// checked by computing the corridor anew; a change that yields none is taken back or not
// submitted. Direction marks along the route show a one-way route.

#include <memory>

#include "common/graphics/GO_DetectorBase.h"
#include "common/graphics/RouteCorridor.h"

// The corridor polygon: closed, dashed, filled, with circular handles; only its active node
// moves.
class GO_TrajectoryArea : public GO_EditablePolygon {
 public:
  GO_TrajectoryArea(const PointF* points, std::int32_t count, std::uint32_t baseColour);
  // Moves the active node, held in the logical area; nothing without one.
  void moveBy(std::int32_t dx, std::int32_t dy) override;
};

class GO_TrajectoryDetector : public GO_DetectorBase {
 public:
  GO_TrajectoryDetector(const PointF* points, std::int32_t count, std::uint32_t baseColour, GraphicEditorI* owner,
                        std::int32_t index);
  GO_TrajectoryDetector(const PointF* points, std::int32_t count, std::uint32_t baseColour, GraphicEditorI* owner);
  ~GO_TrajectoryDetector() override;

  void build(GpGraphics* graphics, SG::Builder4* builder, HomoTransform* transform) override;
  void draw(GpGraphics* graphics) override;
  void setState(std::uint32_t state) override;
  // The corridor's hit test; 65535 without a corridor.
  std::int32_t hitTest(float x, float y, std::int32_t* insideCount) override;
  // Moves a route node, a segment or the whole route and submits it; nothing while a corridor
  // node is active (dragTo takes the drag then).
  void moveBy(std::int32_t dx, std::int32_t dy) override;
  // Sets the width at the route point of the active corridor node from the pointer, then
  // submits.
  void dragTo(std::int32_t x, std::int32_t y) override;
  // Only while selected: the nearer of a route node and a corridor node becomes active.
  void hover(const PointF* point) override;
  bool editAt(std::uint32_t action, std::int32_t x, std::int32_t y) override;
  // The corridor can be computed.
  bool isValid() override;
  std::unique_ptr<GraphicObject> clone() const override;
  // A new last point (drawing), refused when the corridor cannot be built; it takes the width
  // of the point before it.
  bool appendNode() override;
  // Refused when the corridor of the new points cannot be built.
  bool setPoints(const PointF* points, std::int32_t count) override;

  // The route part from the given points and widths (their low 16 bits), or from the overlay's
  // own when either is null or the count is 0.
  void toRouteRecord(RouteGeometry& part, const PointF* points = nullptr, const std::uint32_t* widths = nullptr,
                     std::int32_t count = 0) const;
  // Takes index, debounce, calibration, direction, gap, percentage, points and widths from the
  // part, then computes the corridor.
  void fromRouteRecord(const RouteGeometry& part);
  // Computes the corridor of the part: false (nothing changed) when it cannot be built.
  bool buildCorridor(const RouteGeometry& part);
  // Keep the widths in step with a node inserted at i (count already raised) or removed from i
  // (count already lowered; a negative i changes nothing).
  void insertWidth(std::int32_t i);
  void removeWidth(std::int32_t i);

  void setDirection(std::int32_t direction) { m_direction = direction; }
  std::int32_t direction() const { return m_direction; }
  void setMaxGap(std::uint32_t gap) { m_maxGap = gap; }
  std::uint32_t maxGap() const { return m_maxGap; }
  void setMinPercentage(std::uint32_t percentage) { m_minPercentage = percentage; }
  std::uint32_t minPercentage() const { return m_minPercentage; }
  void setCorridorWidth(std::int32_t i, std::int32_t width);
  std::int32_t corridorWidth(std::int32_t i) const { return i >= 0 && i < kMaxRoutePoints ? m_widths[i] : 0; }
  bool corridorValid() const { return m_corridorValid != 0; }
  GO_TrajectoryArea* corridor() const { return m_corridor.get(); }
  // The route's record (kind 21; debounce time 0).
  GeometryRecord record() const;

  static constexpr std::int32_t kMaxRoutePoints = 8;

 protected:
  GO_TrajectoryDetector(const GO_TrajectoryDetector& other);
  void buildLook(GpGraphics* graphics, SG::Builder4& builder, HomoTransform* transform, bool alarm) override;

 private:
  void init();
  // Submits the current route when its corridor can be built; corridor valid follows.
  void submit();
  void takeCorridorRect();
  // The corridor in the route's colours, drawn or built, and the direction marks.
  void prepareCorridor();
  bool deleteNodeAt(std::int32_t x, std::int32_t y);
  bool insertNodeAt(std::int32_t x, std::int32_t y);

  std::int32_t m_direction = 0;
  std::uint8_t m_corridorValid = 1;
  std::uint32_t m_maxGap = 0;
  std::uint32_t m_minPercentage = 0;
  RouteCorridor m_track;
  std::unique_ptr<GO_TrajectoryArea> m_corridor;
  std::int32_t m_widths[kMaxRoutePoints] = {};
};
