// A decoded object path (Trajectory tag 6 and Trajectory2 tag 66): header fields and control
// points in time order, each point a position, a second position (Trajectory2), a box, a motion
// pair, a time, a gap and flags.
//
// Objects live in a pool and are reused: reset, attach an allocator for the control points,
// decode, then the operations below. Nothing here touches the heap.
#pragma once

#include <cstdint>

#include "common/vcd/stream/VCDTrajectoryBase.h"

class C_VCDTrajectory : public C_VCDTrajectoryBase<C_VCDTrajectoryControlPoint> {
 public:
  using Point = C_VCDTrajectoryControlPoint;

  C_VCDTrajectory() = default;

  // Header fields to their initial values (objectId 0xFFFFFFFF, units and tolerance 1,
  // coordinateBits 4, the rest 0, valid 1) and the list emptied back to the allocator.
  void reset();

  // Rescales the motion pairs from coordinateBits to n fractional bits. Dropping bits carries
  // each point's rounding remainder on to the next, so the sum along the path is kept.
  void setCoordinateBits(std::uint8_t n);
  // Expands the control points of a Trajectory into one point per frame: `gap` points are
  // inserted before each point by linear interpolation. False when an item cannot be had
  // (traced; the list is then empty).
  bool interpolate();
  // The same for Trajectory2 (also x2, y2 and extra).
  bool interpolateTrajectory2();
  // The inverse of interpolate on per-frame points (all gaps 0): keeps as control points only
  // the frames that interpolation needs to come within `allowedDeviation` of every frame (kept,
  // rounded up, as the tolerance); points without a motion pair of their own take the last pair
  // given. False when a gap is not 0 (list unchanged) or when an item cannot be had (traced;
  // the points stay, with their motion pairs filled in).
  bool simplify(float allowedDeviation);
  bool simplifyTrajectory2(float allowedDeviation);

  std::uint8_t coordinateBits = 4;
};
