#pragma once
// O3D_Cube: an upright, axis-aligned wire-frame cube standing on the calibrated ground (kind 1),
// a child of the ground grid. Moved over an object of known size and pulled by a top corner
// until it matches the object, it sets the world scale (metres per scene unit), the focal
// length or its own metric size, as the fixed camera parameters allow.
//
// Corners (a, b, c) in {0, 1}^3 at the parent's position plus the cube's position plus
// (a, b, c) * size, index 4a + 2b + c; c = 1 is the top. Hover: -1 nothing, 255 the body,
// 16 + a + 4b the top corner (a, b, 1).

#include "plugin_ryl/calibration/O3D.h"

class O3D_Cube : public O3D {
 public:
  static constexpr std::int32_t kNothing = -1;
  static constexpr std::int32_t kBody = 255;
  static constexpr std::uint32_t kColour = 0xFFFA0000;

  explicit O3D_Cube(float size);

  bool handleMessage(std::uint32_t message, std::uint32_t wParam, const PointF* point) override;
  void draw(const Matrix4x4* parent) override;

  float size() const { return m_size; }
  void setSize(float size) { m_size = size; }
  std::int32_t hover() const { return m_hover; }
  bool showsHandles() const { return m_showHandles; }
  // Projects the corners of a cube at the corner position with the size; corners behind the
  // camera are marked as such.
  void projectCorners(const Vec3& corner, float size, const Matrix4x4& view);
  // The integer box over the corners in front of the camera; empty without any.
  Rect imageBox() const;
  PointF cornerImage(int index) const { return m_corners[index & 7]; }
  bool cornerInFront(int index) const { return m_front[index & 7]; }

 private:
  void hoverAt(PointF p);
  bool press(PointF p);
  bool dragBody(PointF p);
  bool dragCorner(PointF p);
  // Sets the size of every cube among the parent's children.
  void setSizeOfAll(float size);

  float m_size;
  PointF m_corners[8] = {};
  bool m_front[8] = {};
  std::int32_t m_hover = kNothing;
  bool m_showHandles = true;
  float m_grabX = 0.0f;
  float m_grabY = 0.0f;
};
