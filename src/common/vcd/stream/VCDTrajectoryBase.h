// What the two trajectory classes share: the header fields of a decoded path and its pooled
// list of control points, with the operations on times, units and joining that do not depend
// on the kind of point.
#pragma once

#include <cstdint>

#include "common/vcd/stream/VCDControlPointList.h"
#include "common/vcd/stream/VCDTrajectoryControlPoint.h"

template <typename Point>
class C_VCDTrajectoryBase {
 public:
  using PointList = List<Point>;
  using Item = typename PointList::Item;

  // Header fields as reset() leaves them.
  static constexpr std::uint32_t kNoObject = 0xFFFFFFFFu;

  C_VCDTrajectoryBase() = default;
  C_VCDTrajectoryBase(const C_VCDTrajectoryBase&) = delete;
  C_VCDTrajectoryBase& operator=(const C_VCDTrajectoryBase&) = delete;

  // Items of the control-point list come from this pool (items of sizeof(Item) bytes).
  void setAllocator(C_VCDAllocator2* allocator) { points.setAllocator(allocator); }
  // Header fields back to their initial values, list emptied back to the allocator.
  void resetBase();

  // Appends a copy of `point`; false when no item is available.
  bool appendControlPoint(const Point& point) { return points.push_back(point); }
  void removeFirstControlPoint() { points.pop_front(); }
  Item* getFirstControlPoint() const { return points.head(); }
  Item* getLastControlPoint() const { return points.tail(); }
  std::uint32_t getControlPointCount() const { return points.size(); }

  // Every time becomes floor(timeUnit * time / u + 0.5); then timeUnit = u. Nothing for 0.
  void setTimeUnit(std::uint32_t u);
  // setTimeUnit(1), then baseTime is added to every time and becomes 0.
  void makeTimesAbsolute();
  // baseTime += timeUnit * first time, and the first time is taken from every time.
  void makeTimesRelative();
  // Coordinates of the box and position become (v * coordinateUnit + u / 2) / u, the
  // tolerance is rounded up in the new unit; then coordinateUnit = u. Nothing for 0.
  void setCoordinateUnit(std::uint16_t u);
  // Appends copies of the other's control points when units, base time and object agree (the
  // tolerance becomes the larger); false otherwise or when an item cannot be had.
  bool append(const C_VCDTrajectoryBase& other);
  // The largest step of which every time after the first lies within `slack` of a multiple;
  // 1 for fewer than two points.
  std::uint32_t commonTimeStep(std::uint32_t slack) const;
  // With flag6 set: appends a copy of the last point (zeros for none) at time t; false
  // otherwise or when no item is available.
  bool extendToTime(std::uint32_t t);

  std::uint8_t valid = 1;
  std::uint32_t objectId = kNoObject;
  std::uint8_t spare = 0;
  std::uint16_t coordinateUnit = 1;
  std::uint32_t timeUnit = 1;
  std::uint16_t tolerance = 1;
  std::uint32_t baseTime = 0;
  std::uint8_t flag7 = 0;
  std::uint8_t flag6 = 0;
  PointList points;
};

extern template class C_VCDTrajectoryBase<C_VCDTrajectoryControlPoint>;
extern template class C_VCDTrajectoryBase<C_VCDFaceTrajectoryControlPoint>;
