// C_VCDPlaneHomography: the world state's model of the ground plane seen by the calibrated
// camera. It answers how many ground units one pixel spans at an image position, as 16.16
// fixed-point values, in integers; only configure uses floating point.
//
// The model: ground points (x, y on the ground, z up) are rotated by the camera's tilt and roll
// and projected through a pinhole at viewing distance d with focal lengths fx, fy and image
// centre cx, cy. The ground plane and the image are thus related by a plane homography; from
// it configure derives the scales as integer forms of the distance from the horizon: across the
// image row and for upright objects k / distance, in depth q / distance^2.
#pragma once

#include <cstdint>

#include "common/rule_engine/image_geometry/VectorMath.h"

// The scale of a position without a finite scale (on or beyond the horizon).
constexpr std::int32_t kNoFiniteScale = 999999;

class C_VCDPlaneHomography {
 public:
  // Projected coordinates are clamped to +-2^24 pixels, far beyond any image: a horizon there
  // is as good as infinitely far, and every derived product stays within 64 bits.
  static constexpr std::int32_t kProjectionLimit = 1 << 24;

  // Identity rotation, centre (320, 180), focal lengths 1000, and a camera at height 100 looking
  // straight down.
  C_VCDPlaneHomography();

  // Change the projection only; call configure afterwards for the scales to follow.
  void setImageCenter(float cx, float cy);
  void setFocalLength(float fx, float fy);

  // Derives every scale from the camera height (ground units) and its tilt and roll (degrees).
  void configure(float height, float tilt, float roll);

  // Ground units per pixel, 16.16 fixed point, at the pixel (x, y): across (horizontal), of an
  // upright object (vertical), and along the ground away from the camera (depth). Across and in
  // depth they are the homography's: the ground distance per pixel along the image row, and
  // along the ground straight away from the camera per pixel of the image column; upright, the
  // scale at the ground origin varies as 1 / distance from the horizon. Positions within half a
  // pixel of the horizon, or beyond it, answer kNoFiniteScale. The ...Scaled forms multiply by
  // f and areaScale gives (horizontal >> 8) * (vertical >> 8) * f; results beyond 32 bits
  // saturate.
  std::int32_t horizontalScale(std::int32_t x, std::int32_t y) const;
  std::int32_t verticalScale(std::int32_t x, std::int32_t y) const;
  std::int32_t horizontalScaled(std::int32_t x, std::int32_t y, std::int32_t f) const;
  std::int32_t verticalScaled(std::int32_t x, std::int32_t y, std::int32_t f) const;
  std::int32_t areaScale(std::int32_t x, std::int32_t y, std::int32_t f) const;
  std::int32_t depthScale(std::int32_t x, std::int32_t y) const;
  std::int32_t depthScaled(std::int32_t x, std::int32_t y, std::int32_t f) const;

  // The pixel of a point already rotated into camera coordinates:
  // (trunc(X / (d - Z) * fx + cx + 0.5), trunc(Y / (d - Z) * fy + cy + 0.5)), clamped to
  // +-kProjectionLimit (a point in the eye's plane lands on the limit).
  geometry::Point32 project(float x, float y, float z) const;
  // sqrt((x0 - x1)^2 + (y0 - y1)^2) of integer pixels.
  static float pixelDistance(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);

  // The vanishing point of the ground straight ahead of the camera (pixels; for a camera
  // looking straight down, the image of a far point of the ground's y axis).
  geometry::Point32 vanishingPoint() const { return {m_hx, m_hy}; }

 private:
  // A linear form a * x + b * y + c with its numerator k: the scale is k / (a x + b y + c),
  // where the form is positive (on the ground side of the horizon).
  struct ScaleForm {
    std::int64_t a = 0;
    std::int64_t b = 0;
    std::int64_t c = 0;
    std::int64_t k = 0;
    std::int32_t at(std::int32_t x, std::int32_t y) const;
    std::int64_t denominator(std::int32_t x, std::int32_t y) const;
    static std::int32_t quotient(std::int64_t numerator, std::int64_t denominator);
  };
  struct GroundPlane;

  geometry::Point32 imageOf(float x, float y, float z) const;
  GroundPlane groundPlane() const;
  void configureTilted(const GroundPlane& plane, float l2);
  void configureStraightDown(float l1, float l2, float l3);

  float m_rotation[16] = {};
  float m_cx = 320.0f;
  float m_cy = 180.0f;
  float m_d = 100.0f;
  float m_fx = 1000.0f;
  float m_fy = 1000.0f;
  // Across and upright; their common denominator is the distance from the horizon.
  ScaleForm m_horizontal;
  ScaleForm m_vertical;
  std::int32_t m_hx = 0;  // the vanishing point of the ground straight ahead
  std::int32_t m_hy = 0;
  std::int64_t m_q = 0;   // depth scale times the squared distance from the horizon, 16.16
  std::int32_t m_s0 = 0;  // constant depth scale, 0 when it depends on the position
};
