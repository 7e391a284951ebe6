#pragma once
// O3D_Grid: the square grid on the ground (kind 0) through which the camera is set by hand.
// Dragging one of its lines tilts or rolls the camera, a corner handle zooms (the far corners)
// or turns the ground (the near corners), an edge handle resizes the grid, and anywhere else
// the ground slides under the camera. The reference cubes and the calibration elements are its
// children.
//
// Nodes: P(i, j) = position + i U / N + j V / N for i, j from 1 - N to N - 1. Handles: the centre
// (0, 0), the corners (+-(N-1), +-(N-1)) and the edge midpoints (+-(N-1), 0), (0, +-(N-1)).
// Hover indices are 255 for none. Every drag step starts again from the state at the press.

#include <cstdint>

#include "plugin_ryl/calibration/O3D.h"

class O3D_Grid : public O3D {
 public:
  static constexpr std::int32_t kNone = 255;

  O3D_Grid();

  bool handleMessage(std::uint32_t message, std::uint32_t wParam, const PointF* point) override;
  void draw(const Matrix4x4* parent) override;
  // The grid's plane: its position, spanned by U and V.
  bool childPlane(Vec3& origin, Vec3& u, Vec3& v) const override {
    origin = m_position;
    u = m_u;
    v = m_v;
    return true;
  }

  void setSubdivisions(std::int32_t n) { m_n = n > 0 ? n : 1; }
  std::int32_t subdivisions() const { return m_n; }
  void setAxes(const Vec3& u, const Vec3& v) {
    m_u = u;
    m_v = v;
  }
  // U.x = V.y = size (the other components stay).
  void setSize(float size) {
    m_u.x = size;
    m_v.y = size;
  }
  const Vec3& axisU() const { return m_u; }
  const Vec3& axisV() const { return m_v; }
  std::int32_t hoverI() const { return m_hoverI; }
  std::int32_t hoverJ() const { return m_hoverJ; }
  bool isHovering() const { return m_hovering; }

  // Moves the grid centre into the visible part of the image and sizes the grid to a handy
  // image size; nothing without a canvas.
  void fitToView();

 private:
  // The hover indices of the mouse point; false when the point sees no grid plane.
  void hover(PointF point);
  void pressed(PointF point);
  bool dragStep(PointF point);
  bool zoom(PointF point);
  bool resize(PointF point);
  bool turn(float s, float t, Matrix4x4& working) const;
  void roll(PointF point, Matrix4x4& working);
  void tilt(PointF point, Matrix4x4& working);
  bool slide(PointF point, Matrix4x4& working);
  void finishStep(Matrix4x4& working, PointF point);
  // The grid-plane coordinates of an image point under a view matrix.
  bool planeCoordinates(PointF q, const Matrix4x4& view, float& s, float& t, Vec3& p) const;
  Vec3 node(std::int32_t i, std::int32_t j) const;
  bool isCorner(std::int32_t i, std::int32_t j) const;
  bool isHandle(std::int32_t i, std::int32_t j) const;
  void drawHoveredHandle(class ScenePainter& painter, PointF p, std::int32_t i, std::int32_t j) const;

  Vec3 m_u;
  Vec3 m_v;
  Matrix4x4 m_startView;
  PointF m_lastMouse{0.0f, 0.0f};
  float m_s0 = 0.0f;
  float m_t0 = 0.0f;
  Vec3 m_p0;
  float m_x0 = 0.0f;
  float m_y0 = 0.0f;
  float m_startSize = 0.0f;
  float m_gx = 0.0f;
  float m_gy = 0.0f;
  float m_d0 = 0.0f;
  float m_f0 = 0.0f;
  std::int32_t m_n = 3;
  std::int32_t m_hoverI = kNone;
  std::int32_t m_hoverJ = kNone;
  bool m_hovering = false;
};
