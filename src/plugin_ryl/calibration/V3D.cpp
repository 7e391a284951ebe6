/*
 * Sets up, copies and draws through the camera of the scene's root node. The view matrix is the
 * node's own local matrix, so camera changes go through setLocalMatrix.
 */
#include "plugin_ryl/calibration/V3D.h"

#include "common/graphics/GraphicCanvas.h"

V3D::V3D() {
  // The root is its own view.
  m_view = this;
  m_scale = 2.0f;
}

V3D::~V3D() = default;

void V3D::draw(const Rect*) {
  const Matrix4x4 view = viewMatrix();
  for (std::size_t i = 0; i < childCount(); ++i) child(i)->draw(&view);
}

void V3D::handleMessage(std::uint32_t, WPARAM, LPARAM, const PointF*) {}

void V3D::invalidateArea() { O3D::invalidateArea(canvas()); }

void V3D::invalidateRectGrown(const Rect& r, int margin) {
  if (canvas() != nullptr)
    canvas()->invalidateRect(r.X - margin, r.Y - margin, r.Width + 2 * margin, r.Height + 2 * margin);
}

void V3D::copyCamera(const V3D& other) {
  m_cx = other.m_cx;
  m_cy = other.m_cy;
  m_d = other.m_d;
  m_f = other.m_f;
  m_a = other.m_a;
  for (int i = 0; i < kParameterCount; ++i) setParameterFixed(i, other.isParameterFixed(i));
  setLocalMatrix(other.viewMatrix());
}

void V3D::setProjection(const Vec3& c, float f) {
  m_cx = c.x;
  m_cy = c.y;
  m_d = c.z;
  m_f = f;
  Matrix4x4 m = Matrix4x4::translation(Vec3(m_cx, m_cy, m_d));
  // f must not be 0. The fourth row is now (0, 0, 1 / f, 1), so TrialCamera::refreshInverse takes
  // its adjugate branch for this matrix.
  m.set(3, 2, 1.0f / f);
  setLocalMatrix(m);
}
