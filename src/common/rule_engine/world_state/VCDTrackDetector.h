// The route primitive (configuration tag 21): a polyline of up to 8 points with a corridor width
// at each point. Per object it tracks how much of the route's length the object has covered, in
// the configured direction and without too large a gap, and raises a followed-route event (0x20)
// once enough is covered and the end is reached.
//
// The corridor construction is also used on its own: the route overlay and the script checker
// fill the route (in pixels) through route(), call buildRoute to validate it and read the
// corridor corners, and adjustCorridorWidth while a corridor handle is dragged.
#pragma once

#include <cstdint>

#include "common/rule_engine/image_geometry/VectorMath.h"
#include "common/rule_engine/world_state/VCDGeometricPrimitive.h"
#include "common/vcd/config/ZAMConfigRecords.h"

constexpr std::uint32_t kRouteMaxPoints = 8;
constexpr std::uint8_t kRouteEitherWay = 0;
constexpr std::uint8_t kRouteFirstToLast = 1;
constexpr std::uint8_t kRouteLastToFirst = 2;

// A corner of the corridor (pixels).
using C_VCDRouteCorner = geometry::Point16;

class C_VCDTrackDetector : public C_VCDGeometricPrimitive {
 public:
  static constexpr std::uint32_t kObjectSize = 756;
  static constexpr std::uint32_t kStateSize = 40;

  // An empty route of the given image size (the size converts configured positions).
  explicit C_VCDTrackDetector(std::uint16_t width = 0, std::uint16_t height = 0);

  // Reads the tag payload (at most 8 points), converts positions and widths to pixels and
  // builds the route; false when the payload does not read or the route cannot be built.
  bool configure(const std::uint8_t* payload, std::uint32_t length) override;
  const C_ClassRecord* className() const override { return &s_class; }
  std::uint32_t objectSize() const override { return kObjectSize; }
  void evaluateObject(const C_VCDObjectState& object, std::uint8_t* state,
                      C_EventSink& sink) override;
  void evaluateObject2(const C_VCDObjectState& face, std::uint8_t* state,
                       C_EventSink& sink) override {
    evaluateObject(face, state, sink);
  }
  std::uint32_t objectStateSize() const override { return kStateSize; }
  void initObjectState(std::uint8_t* state) override;

  // The route as configured (points and widths in pixels once configured).
  TrackSettings& route() { return m_route; }
  const TrackSettings& route() const { return m_route; }
  // Builds corners, percentages and segment mappings from the route; false when a width is 0
  // or less, an interior corner cannot be built, a segment quad is not convex, or the route has
  // fewer than 2 points.
  bool buildRoute();
  // Sets the width of point i from the dragged position (x, y) and rebuilds its corners; the
  // old width stays when the corners would leave the limits (a limit of 0 or less does not
  // apply) or a neighbouring quad would not be convex. Returns the width in force.
  std::int32_t adjustCorridorWidth(std::uint32_t i, std::int32_t x, std::int32_t y,
                                   std::int32_t minX, std::int32_t minY, std::int32_t maxX,
                                   std::int32_t maxY);

  std::uint32_t pointCount() const { return m_count; }
  C_VCDRouteCorner leftCorner(std::uint32_t i) const { return m_left[i < kRouteMaxPoints ? i : 0]; }
  C_VCDRouteCorner rightCorner(std::uint32_t i) const { return m_right[i < kRouteMaxPoints ? i : 0]; }
  std::uint32_t percentage(std::uint32_t i) const { return m_percent[i < kRouteMaxPoints ? i : 0]; }

  static const C_ClassRecord s_class;

 private:
  struct State {
    std::uint32_t covered[4];  // bit k: percentage k of the route covered
    std::uint32_t startTime;
    std::uint8_t progress;
    std::uint8_t count;
    std::uint8_t fresh;        // 1 until the first coverage
    std::uint32_t spare[4];
  };
  static_assert(sizeof(State) <= kStateSize);
  // Integer forms of one segment's mapping: three coefficients each.
  using Form = geometry::Triple32;

  bool buildCorner(std::uint32_t i, C_VCDRouteCorner& left, C_VCDRouteCorner& right) const;
  void buildMapping(std::uint32_t k);
  std::int32_t mappedPoint(std::uint32_t k, std::int32_t x, std::int32_t y) const;
  std::int32_t mappedCrossing(std::uint32_t k, bool leftSide, std::int32_t px, std::int32_t py,
                              std::int32_t cx, std::int32_t cy) const;
  bool segmentRange(std::uint32_t k, std::int32_t px, std::int32_t py, std::int32_t cx,
                    std::int32_t cy, std::int32_t& a, std::int32_t& b) const;

  std::uint32_t m_count = 0;
  C_VCDRouteCorner m_left[kRouteMaxPoints] = {};
  C_VCDRouteCorner m_right[kRouteMaxPoints] = {};
  std::uint32_t m_percent[kRouteMaxPoints] = {};
  Form m_numerator[kRouteMaxPoints] = {};   // table 1
  Form m_denominator[kRouteMaxPoints] = {}; // table 2
  Form m_leftT[kRouteMaxPoints] = {};       // tables 3 and 4
  Form m_leftU[kRouteMaxPoints] = {};
  Form m_rightT[kRouteMaxPoints] = {};      // tables 5 and 6
  Form m_rightU[kRouteMaxPoints] = {};
  std::uint16_t m_width;
  std::uint16_t m_height;
  TrackSettings m_route;
};

inline const C_ClassRecord C_VCDTrackDetector::s_class{
    "C_VCDTrackDetector", &C_VCDGeometricPrimitive::s_class, sizeof(C_VCDTrackDetector)};
