#pragma once
// V3D: the layer of the overlay canvas that shows the calibration's 3D scene, and the scene's
// root node, which holds the pinhole camera: principal point (cx, cy), camera distance d (scene
// units from the eye to the ground point on the optical axis), focal length f and pixel aspect
// a (both in pixels), the view matrix (world to camera, the root's local matrix) and the world
// scale (metres per scene unit, the root's scale).
//
// Camera space: the eye at (0, 0, d) looking towards smaller z; a point with z < d lies in front
// of the camera. World space: right-handed, z up, the ground is z = 0. Image space: pixels, x to
// the right, y downwards.
//
// Image points are taken back to the ground or to other planes along the viewing ray; when the
// ray does not meet the plane in front of the eye (parallel, or the plane lies behind), the
// operation reports failure and gives the plane's origin.

#include <cstdint>

#include "common/graphics/GraphicPlane.h"
#include "common/graphics/Matrix4x4.h"
#include "plugin_ryl/calibration/O3D.h"

// A pixel of the image.
struct PixelPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// The distance of two pixels: the square root of the sum of their squared integer differences.
float pixelDistance(PixelPoint a, PixelPoint b);

// Where the line from a through b meets the plane origin + s u + t v: 0 with s and t (and the
// line parameter lambda, b at 1, when asked for), -1 when the line is parallel to the plane
// (s and t unchanged).
int intersectLinePlane(const Vec3& a, const Vec3& b, const Vec3& origin, const Vec3& u, const Vec3& v,
                       float* s, float* t, float* lambda = nullptr);

class V3D : public GraphicPlane, public O3D {
 public:
  V3D();
  ~V3D() override;

  // ---- The layer ----
  using GraphicPlane::draw;
  using GraphicPlane::handleMessage;
  using O3D::draw;
  using O3D::handleMessage;
  // Draws the root's children, in list order, through the view matrix.
  void draw(const Rect* dirty) override;
  // The view takes no input itself; the editors do.
  void handleMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam, const PointF* point) override;
  // Invalidates the drawn areas of the scene on the canvas.
  using O3D::invalidateArea;
  void invalidateArea();
  // Invalidates a rectangle grown by r on every side.
  void invalidateRectGrown(const Rect& r, int margin);

  // ---- The camera ----
  float principalX() const { return m_cx; }
  float principalY() const { return m_cy; }
  void setPrincipal(float x, float y) {
    m_cx = x;
    m_cy = y;
  }
  float distance() const { return m_d; }
  void setDistance(float d) { m_d = d; }
  float focalLength() const { return m_f; }
  void setFocalLength(float f) { m_f = f; }
  float aspect() const { return m_a; }
  void setAspect(float a) { m_a = a; }
  // The view matrix; setting it marks the scene's transforms stale.
  const Matrix4x4& viewMatrix() const { return m_local; }
  void setViewMatrix(const Matrix4x4& m) { setLocalMatrix(m); }
  float getScale() const { return m_scale; }
  void setScale(float scale) { m_scale = scale; }
  // Copies principal point, distance, focal length, aspect, the view matrix and the fixed flags
  // of another view; the transforms become stale.
  void copyCamera(const V3D& other);
  // Principal point c.x, c.y, distance c.z, focal length f; the view matrix becomes the identity
  // translated by c with element 14 = 1 / f.
  void setProjection(const Vec3& c, float f);
  bool isInFront(const Vec3& p) const { return m_d > p.z; }

  // ---- Projection of camera-space points ----
  // Rounded to pixels: trunc(x / w + cx + 0.5), trunc(y / w * a + cy + 0.5) with w = (d - z) / f
  // (1e-7 when 0), saturated to the integer range.
  PixelPoint projectToPixel(const Vec3& p) const;
  // Unrounded, with the same guard.
  PointF projectToPoint(const Vec3& p) const;
  // A homogeneous point (x, y, z, h): w = (d h - z) / f; (x, 0) when w or the aspect is 0.
  PointF projectHomogeneous(float x, float y, float z, float h) const;
  // Pixel distance of q from the projection of p.
  float pixelDistance(PixelPoint q, const Vec3& p) const;
  // Signed distance of q from the image line through the projections of p1 and p2 (the
  // distance from the projection of p1 when both coincide), and its absolute value.
  float pixelDistanceToLine(PixelPoint q, const Vec3& p1, const Vec3& p2) const;
  float absolutePixelDistanceToLine(PixelPoint q, const Vec3& p1, const Vec3& p2) const;
  // Pixel length of the camera-space step from p to p + (0, h, 0), truncated.
  int stepPixelLength(const Vec3& p, float h) const;
  // A node-local point in camera space through the node's cached model-view matrix.
  Vec3 nodeToCamera(O3D& node, const Vec3& p) const;

  // ---- Back from the image (inverse: the adjugate of the view matrix) ----
  // The ground point (z = 0) seen at q; false, the origin, when the ray misses the ground.
  bool groundPoint(PointF q, const Matrix4x4& inverse, Vec3& out) const;
  // The point seen at top on the vertical plane (along x) through the ground point under foot.
  bool verticalPoint(PointF foot, PointF top, const Matrix4x4& inverse, Vec3& out) const;
  // The point seen at q on the plane origin + s u + t v, with s and t.
  bool planePoint(PointF q, const Vec3& origin, const Vec3& u, const Vec3& v, const Matrix4x4& inverse,
                  float& s, float& t, Vec3& out) const;
  // How many pixels the three axis steps of length step cover at the ground point under q; -1
  // when q sees no ground.
  int axisStepPixelSum(PointF q, float step, const Matrix4x4& view, const Matrix4x4& inverse) const;
  // How an upright step of h at the ground point under q looks: 3 upwards, 2 flat, 0 at least
  // 5 h pixels long, else 1; -1 when q sees no ground.
  int classifyStep(PointF q, float h) const;

 protected:
  float m_cx = 0.0f;
  float m_cy = 0.0f;
  float m_d = 0.0f;
  float m_f = 1.0f;
  float m_a = 1.0f;

 private:
  // Eye and image-plane point of q in world space.
  void viewingRay(PointF q, const Matrix4x4& inverse, Vec3& eye, Vec3& through) const;
};
