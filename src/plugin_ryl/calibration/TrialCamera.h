#pragma once
// TrialCamera: the camera of a view (V3D) in double precision, as the residuals of the
// calibration fit see it: the view matrix and its inverse (the adjugate), the principal point,
// the camera distance d, the focal length f and the pixel aspect a, with the same projection and
// the same way back to a plane as the view's single-precision operations. The fit applies its
// parameter vector here, so that the residuals vary smoothly with the parameters; the view's own
// camera (floats) changes only when the fit stores its result.

#include <cmath>

#include "plugin_ryl/calibration/O3D.h"

class V3D;

namespace calib {

struct Vec3d {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};
struct Point2d {
  double x = 0.0;
  double y = 0.0;
};

inline Vec3d operator+(const Vec3d& a, const Vec3d& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3d operator-(const Vec3d& a, const Vec3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3d operator*(const Vec3d& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline Point2d operator+(const Point2d& a, const Point2d& b) { return {a.x + b.x, a.y + b.y}; }
inline Point2d operator-(const Point2d& a, const Point2d& b) { return {a.x - b.x, a.y - b.y}; }
inline Point2d operator*(const Point2d& a, double s) { return {a.x * s, a.y * s}; }
inline double length(const Vec3d& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
inline double distance(const Point2d& a, const Point2d& b) {
  const double dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}
inline Vec3d cross(const Vec3d& a, const Vec3d& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double dot(const Vec3d& a, const Vec3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline bool isFinite(const Vec3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline Vec3d toDouble(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 toFloat(const Vec3d& v) {
  return Vec3(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}
inline Point2d toDouble(PointF p) { return {p.X, p.Y}; }
inline PointF toFloat(const Point2d& p) { return PointF{static_cast<float>(p.x), static_cast<float>(p.y)}; }

// The rotation block (row-major 3 x 3) that Matrix4x4::setRotationDegrees(a, b, c) builds, in
// double precision.
void rotationDegrees(double a, double b, double c, double (&r)[9]);

class TrialCamera {
 public:
  // The camera of the view.
  static TrialCamera of(const V3D& view);

  // Applies the vector of the free parameters, in the order tilt angle (angle X of the view
  // matrix, tilt - 90), roll (angle Y), camera distance, focal length, pixel aspect, leaving out
  // those fixed (fixed[i] true). A new tilt angle without a new distance keeps the camera height
  // d cos(b): d becomes d cos(b_old) / cos(b_new).
  void apply(const double* values, const bool (&fixed)[kParameterCount]);
  // Writes the camera back into the view, rounded to its floats; the view's transforms become
  // stale.
  void storeInto(V3D& view) const;

  double angleX() const;  // atan2(m6, m10), degrees
  double angleY() const;  // atan2(-m2, sqrt(m0^2 + m1^2))
  double angleZ() const;  // atan2(m1, m0)
  double distance() const { return m_d; }
  double focalLength() const { return m_f; }
  double aspect() const { return m_a; }

  // A world point in camera space (the view matrix, divided by its fourth row).
  Vec3d toCamera(const Vec3d& world) const { return transformed(m_m, world); }
  // The image of a camera-space point: x / w + cx, y / w * a + cy with w = (d - z) / f, 1e-7
  // instead of 0.
  Point2d project(const Vec3d& p) const {
    double w = (m_d - p.z) / m_f;
    if (w == 0.0) w = 1e-7;
    return {p.x / w + m_cx, p.y / w * m_a + m_cy};
  }
  Point2d imageOf(const Vec3d& world) const { return project(toCamera(world)); }
  // The world point lies in front of the eye (camera-space z below d).
  bool inFront(const Vec3d& world) const { return toCamera(world).z < m_d; }
  // The point seen at q on the plane origin + s u + t v, when the plane lies in front of the eye
  // along the ray through q; false (out = origin) otherwise.
  bool planePoint(const Point2d& q, const Vec3d& origin, const Vec3d& u, const Vec3d& v, Vec3d& out) const;
  // The ground point seen at q (the root's position plus (s, t, 0)); false, the root's position,
  // when the ray misses the ground.
  bool groundPoint(const Point2d& q, Vec3d& out) const;

 private:
  static Vec3d transformed(const double* m, const Vec3d& p) {
    const double w = m[12] * p.x + m[13] * p.y + m[14] * p.z + m[15];
    return {(m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3]) / w, (m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7]) / w,
            (m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]) / w};
  }
  void setRotation(double a, double b, double c);
  void refreshInverse();
  Vec3d inverseOf(const Vec3d& p) const { return transformed(m_inverse, p); }

  double m_m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  double m_inverse[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  Vec3d m_eye;     // the eye in world space
  Vec3d m_origin;  // the root node's position
  double m_cx = 0.0;
  double m_cy = 0.0;
  double m_d = 0.0;
  double m_f = 1.0;
  double m_a = 1.0;
};

}  // namespace calib
