// A decoded face path (FaceTrajectory tag 65): header fields and control points in time
// order, each a position, a box, a time, a gap, flags, a score, a second value and the id the
// face is associated with.
#pragma once

#include <cstdint>

#include "common/vcd/stream/VCDTrajectoryBase.h"

class C_VCDFaceTrajectory : public C_VCDTrajectoryBase<C_VCDFaceTrajectoryControlPoint> {
 public:
  using Point = C_VCDFaceTrajectoryControlPoint;

  C_VCDFaceTrajectory() = default;

  // Header fields to their initial values and the list emptied back to the allocator.
  void reset();
  // Expands the control points into one point per frame (see C_VCDTrajectory::interpolate).
  bool interpolate();
  // The inverse of interpolate on per-frame points (see C_VCDTrajectory::simplify).
  bool simplify(float allowedDeviation);
};
