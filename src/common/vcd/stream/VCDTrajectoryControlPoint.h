// The control points of trajectories: one point of an object's path (Trajectory and
// Trajectory2 bodies) or of a face's path (FaceTrajectory body). Coordinates are signed 16-bit
// values in units of the trajectory's coordinate unit; times are in its time unit.
#pragma once

#include <cstdint>

struct C_VCDTrajectoryControlPoint {
  std::int16_t x = 0;  // reference point (position) of the object
  std::int16_t y = 0;
  std::int16_t x2 = 0;  // second position pair; coded by Trajectory2 only
  std::int16_t y2 = 0;
  std::int16_t left = 0;  // bounding box: right = left + width, bottom = top + height
  std::int16_t top = 0;
  std::int16_t right = 0;
  std::int16_t bottom = 0;
  std::int16_t motionX = 0;  // motion pair with coordinateBits fractional bits
  std::int16_t motionY = 0;
  std::uint32_t time = 0;
  std::uint8_t gap = 0;  // points that interpolation inserts before this one
  std::uint8_t objectFlags = 0;
  std::uint8_t motionPresent = 0;  // 1: this point carries its own motion pair
  std::uint32_t extra = 0;         // coded by Trajectory2 only

  bool operator==(const C_VCDTrajectoryControlPoint&) const = default;
};

struct C_VCDFaceTrajectoryControlPoint {
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::int16_t left = 0;
  std::int16_t top = 0;
  std::int16_t right = 0;
  std::int16_t bottom = 0;
  std::uint32_t time = 0;
  std::uint8_t gap = 0;
  std::uint8_t objectFlags = 0;
  std::uint16_t score = 0;         // the best face of an object has the highest score
  std::uint16_t auxValue = 0;      // carried and interpolated like the score
  std::uint32_t associatedId = 0;  // 31 significant bits

  bool operator==(const C_VCDFaceTrajectoryControlPoint&) const = default;
};

static_assert(sizeof(C_VCDTrajectoryControlPoint) == 32, "control point layout");
static_assert(sizeof(C_VCDFaceTrajectoryControlPoint) == 28, "face control point layout");

// Field-wise sums and differences of the coordinate fields (the ten 16-bit fields, time and
// extra; for faces the six 16-bit fields, time, score and auxValue), with wrap-around; the other
// fields are those of the left operand. The coders form deltas between points with them.
C_VCDTrajectoryControlPoint operator+(const C_VCDTrajectoryControlPoint& a,
                                      const C_VCDTrajectoryControlPoint& b);
C_VCDTrajectoryControlPoint operator-(const C_VCDTrajectoryControlPoint& a,
                                      const C_VCDTrajectoryControlPoint& b);
C_VCDFaceTrajectoryControlPoint operator+(const C_VCDFaceTrajectoryControlPoint& a,
                                          const C_VCDFaceTrajectoryControlPoint& b);
C_VCDFaceTrajectoryControlPoint operator-(const C_VCDFaceTrajectoryControlPoint& a,
                                          const C_VCDFaceTrajectoryControlPoint& b);
