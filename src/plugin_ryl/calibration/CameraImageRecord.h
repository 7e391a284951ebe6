#pragma once
// CameraImageRecord: image measurements of the calibrated camera that the editors refresh after
// every camera change: the images of far points along the ground axes, of half-unit steps about
// the origin, and fifteen 32-bit results derived from them (vanishing offsets, step lengths and
// their directions under the roll).

#include <cstdint>

#include "common/graphics/Matrix4x4.h"

class CameraImageRecord {
 public:
  static constexpr int kResultCount = 15;

  // Identity matrix, principal point and distance 0.
  CameraImageRecord() = default;

  // Principal point and both focal lengths; the distance stays.
  void setIntrinsics(std::int32_t x, std::int32_t y, float fx, float fy);
  void setPrincipal(float x, float y) {
    m_cx = x;
    m_cy = y;
  }
  void setFocalLengths(float fx, float fy) {
    m_fx = fx;
    m_fy = fy;
  }
  // Rebuilds the matrix and the distance from the camera and fills the results.
  void update(float height, float tilt, float roll);
  // trunc(X / (d - Z) fx + cx + 0.5), trunc(Y / (d - Z) fy + cy + 0.5) of M P, saturated.
  void projectToPixel(const Vec3& p, std::int32_t& x, std::int32_t& y) const;

  const Matrix4x4& matrix() const { return m_m; }
  float distance() const { return m_d; }
  std::int32_t result(int i) const { return i >= 0 && i < kResultCount ? m_results[i] : 0; }

 private:
  Matrix4x4 m_m;
  float m_cx = 0.0f;
  float m_cy = 0.0f;
  float m_d = 0.0f;
  float m_fx = 0.0f;
  float m_fy = 0.0f;
  std::int32_t m_results[kResultCount] = {};
};
