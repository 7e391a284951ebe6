#pragma once
// O3D_DoubleSquare: the smallest and the largest object size that the analytics accept, shown on
// the calibrated ground as two upright squares standing on one foot line (kind 2), the smaller
// inside the larger, with the band between them filled. Pulling a top corner changes a side,
// dragging the body moves both over the ground; a handle at the top of the image stands for the
// top of a large square that leaves it.
//
// Points (a, b, q), index 4a + 2b + q: q = 0 the minimum square, 1 the maximum one; a the left
// and right edge, b the foot and the top. Hover: -1 nothing, 255 the body, 0xF0 the top handle,
// 4 + a + 16q the top corner (a, q).

#include "plugin_ryl/calibration/O3D.h"

class O3D_DoubleSquare : public O3D {
 public:
  static constexpr std::int32_t kNothing = -1;
  static constexpr std::int32_t kBody = 255;
  static constexpr std::int32_t kTopHandle = 0xF0;
  static constexpr std::uint32_t kColour = 0xFFE0E026;
  // The maximum side is held at least this many times the minimum one.
  static constexpr float kRatio = 1.41421356f;

  O3D_DoubleSquare(float minSide, float maxSide);

  bool handleMessage(std::uint32_t message, std::uint32_t wParam, const PointF* point) override;
  void draw(const Matrix4x4* parent) override;

  float minSide() const { return m_min; }
  float maxSide() const { return m_max; }
  // which 0 sets the minimum side (at most maximum / ratio), else the maximum (at least ratio
  // times the minimum).
  void setSide(int which, float value);
  std::int32_t hover() const { return m_hover; }
  void setNoTopHandle(bool flag) { m_noTopHandle = flag; }
  bool hasTopHandle() const;
  // The projected points of the squares at the current camera.
  void projectPoints();
  PointF point(int a, int b, int q) const { return m_points[4 * a + 2 * b + q]; }
  // The integer box over the points in front of the camera; empty without any.
  Rect imageBox() const;
  // The point under an image point of the plane origin + s u + t v (the origin when none).
  Vec3 groundPointUnder(PointF q, const Vec3& origin, const Vec3& u, const Vec3& v, const Matrix4x4& inverse) const;

 private:
  void hoverAt(PointF p);
  bool press(PointF p);
  bool drag(PointF p);
  Vec3 base() const;

  float m_min;
  float m_max;
  PointF m_points[8] = {};
  bool m_front[8] = {};
  std::int32_t m_hover = kNothing;
  bool m_showHandles = true;
  bool m_noTopHandle = false;
};
