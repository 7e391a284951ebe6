/*
 * Holds a view's camera in double precision, changes it by a parameter vector and writes it back
 * as floats. The inverse matrix and the eye are derived from the view matrix and the distance, so
 * a change to either must be followed by refreshInverse before a point is taken back from the
 * image; of and apply both end with it. Such a point is found by sending a ray from the eye
 * through the image point and intersecting it with a plane.
 */
#include "plugin_ryl/calibration/TrialCamera.h"

#include <cmath>

#include "plugin_ryl/calibration/CameraMath.h"
#include "plugin_ryl/calibration/V3D.h"

namespace calib {


namespace {

void sinCos(double degrees, double& s, double& c) {
  if (degrees == 0.0) {  // the turns about one axis leave two angles at 0
    s = 0.0;
    c = 1.0;
    return;
  }
  s = std::sin(radians(degrees));
  c = std::cos(radians(degrees));
}

}  // namespace

// While cos a is positive, the angles can be read back from the matrix: a by angleY, b by angleX
// and c by angleZ. Callers that keep two angles and replace the third depend on this pairing.
void rotationDegrees(double a, double b, double c, double (&r)[9]) {
  double sa, ca, sb, cb, sc, cc;
  sinCos(a, sa, ca);
  sinCos(b, sb, cb);
  sinCos(c, sc, cc);
  r[0] = ca * cc;
  r[1] = ca * sc;
  r[2] = -sa;
  r[3] = sa * sb * cc - sc * cb;
  r[4] = sa * sb * sc + cc * cb;
  r[5] = sb * ca;
  r[6] = sc * sb + sa * cb * cc;
  r[7] = sc * sa * cb - cc * sb;
  r[8] = cb * ca;
}

namespace {

// The determinant of m without row `row` and column `column`.
double minor3(const double* m, int row, int column) {
  int r[3], c[3];
  // Collects the three indices that remain, so row 1 leaves 0, 2 and 3.
  for (int i = 0, k = 0; i < 4; ++i)
    if (i != row) r[k++] = i;
  for (int j = 0, k = 0; j < 4; ++j)
    if (j != column) c[k++] = j;
  auto at = [m](int i, int j) { return m[4 * i + j]; };
  return at(r[0], c[0]) * (at(r[1], c[1]) * at(r[2], c[2]) - at(r[1], c[2]) * at(r[2], c[1])) -
         at(r[0], c[1]) * (at(r[1], c[0]) * at(r[2], c[2]) - at(r[1], c[2]) * at(r[2], c[0])) +
         at(r[0], c[2]) * (at(r[1], c[0]) * at(r[2], c[1]) - at(r[1], c[1]) * at(r[2], c[0]));
}

// The arguments are the columns of the matrix. The result is 0 when the three vectors lie in one
// plane.
double det3(const Vec3d& c0, const Vec3d& c1, const Vec3d& c2) {
  return c0.x * (c1.y * c2.z - c2.y * c1.z) - c1.x * (c0.y * c2.z - c2.y * c0.z) + c2.x * (c0.y * c1.z - c1.y * c0.z);
}

}  // namespace

TrialCamera TrialCamera::of(const V3D& view) {
  TrialCamera c;
  const float* m = view.viewMatrix().data();
  for (int i = 0; i < 16; ++i) c.m_m[i] = m[i];
  c.m_origin = toDouble(view.position());
  c.m_cx = view.principalX();
  c.m_cy = view.principalY();
  c.m_d = view.distance();
  c.m_f = view.focalLength();
  c.m_a = view.aspect();
  c.refreshInverse();
  return c;
}

void TrialCamera::refreshInverse() {
  const double* m = m_m;
  // With this fourth row the homogeneous divisor stays 1, so nothing would cancel a leftover
  // determinant and the true inverse is needed. A singular block divides by zero, and the
  // non-finite results are turned down by the isFinite tests in planePoint and groundPoint.
  if (m[12] == 0.0 && m[13] == 0.0 && m[14] == 0.0 && m[15] == 1.0) {
    // A rotation and a translation: the inverse of the 3 x 3 block by its cofactors, the
    // translation taken back through it.
    const double c00 = m[5] * m[10] - m[6] * m[9], c01 = m[6] * m[8] - m[4] * m[10], c02 = m[4] * m[9] - m[5] * m[8];
    const double det = m[0] * c00 + m[1] * c01 + m[2] * c02;
    const double r[9] = {c00 / det,
                         (m[2] * m[9] - m[1] * m[10]) / det,
                         (m[1] * m[6] - m[2] * m[5]) / det,
                         c01 / det,
                         (m[0] * m[10] - m[2] * m[8]) / det,
                         (m[2] * m[4] - m[0] * m[6]) / det,
                         c02 / det,
                         (m[1] * m[8] - m[0] * m[9]) / det,
                         (m[0] * m[5] - m[1] * m[4]) / det};
    for (int row = 0; row < 3; ++row) {
      for (int k = 0; k < 3; ++k) m_inverse[4 * row + k] = r[3 * row + k];
      // The inverse translation is minus the inverse block times the old one: with an identity
      // block, (1, 2, 3) becomes (-1, -2, -3).
      m_inverse[4 * row + 3] = -(r[3 * row] * m[3] + r[3 * row + 1] * m[7] + r[3 * row + 2] * m[11]);
    }
    m_inverse[12] = m_inverse[13] = m_inverse[14] = 0.0;
    m_inverse[15] = 1.0;
  } else {
    // The adjugate: the inverse up to the determinant, which the perspective division cancels.
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) m_inverse[4 * j + i] = ((i + j) % 2 == 0 ? 1.0 : -1.0) * minor3(m_m, i, j);
  }
  // The eye sits at (0, 0, d) in camera space, so this needs the inverse just computed and goes
  // stale when m_d changes.
  m_eye = inverseOf(Vec3d{0.0, 0.0, m_d});
}

double TrialCamera::angleX() const { return degrees(std::atan2(m_m[6], m_m[10])); }
double TrialCamera::angleY() const { return degrees(std::atan2(-m_m[2], std::sqrt(m_m[0] * m_m[0] + m_m[1] * m_m[1]))); }
double TrialCamera::angleZ() const { return degrees(std::atan2(m_m[1], m_m[0])); }

// Replaces only the 3 x 3 block; the translation and the fourth row stay as they are.
void TrialCamera::setRotation(double a, double b, double c) {
  double r[9];
  rotationDegrees(a, b, c, r);
  for (int row = 0; row < 3; ++row)
    for (int k = 0; k < 3; ++k) m_m[4 * row + k] = r[3 * row + k];
}

// values is packed: k advances only for free parameters. With roll and focal length fixed,
// values[0] is the tilt, values[1] the distance and values[2] the aspect.
void TrialCamera::apply(const double* values, const bool (&fixed)[kParameterCount]) {
  int k = 0;
  bool tiltSet = false, distanceSet = false;
  double oldTilt = 0.0, newTilt = 0.0;
  for (int i = 0; i < kParameterCount; ++i) {
    if (fixed[i]) continue;
    const double v = values[k++];
    switch (i) {
      case kParamTilt:
        oldTilt = angleX();
        // The tilt is angle X, which is the second argument of setRotation; the other two are read
        // from the current matrix to keep them.
        setRotation(angleY(), v, angleZ());
        newTilt = angleX();
        tiltSet = true;
        break;
      case kParamRoll: setRotation(v, angleX(), angleZ()); break;
      case kParamHeight:
        m_d = v;
        distanceSet = true;
        break;
      case kParamFocalLength: m_f = v; break;
      default: m_a = v; break;
    }
  }
  // Done after the loop, once it is known whether a distance was given too, since that one takes
  // precedence. Going from 0 to 60 degrees at d = 10 gives 10 * 1 / 0.5 = 20. A zero cosine leaves
  // d alone.
  if (tiltSet && !distanceSet) {
    const double c = std::cos(radians(newTilt));
    if (c != 0.0) m_d = m_d * std::cos(radians(oldTilt)) / c;
  }
  refreshInverse();
}

// The principal point and the origin are not written back, because apply never changes them.
void TrialCamera::storeInto(V3D& view) const {
  Matrix4x4 m;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m.set(r, c, static_cast<float>(m_m[4 * r + c]));
  view.setDistance(static_cast<float>(m_d));
  view.setFocalLength(static_cast<float>(m_f));
  view.setAspect(static_cast<float>(m_a));
  view.setViewMatrix(m);
}

bool TrialCamera::planePoint(const Point2d& q, const Vec3d& origin, const Vec3d& u, const Vec3d& v,
                             Vec3d& out) const {
  // Set first, so that each early return leaves the plane's origin in out.
  out = origin;
  const Vec3d& eye = m_eye;
  // Undoes the projection at depth z = d - f, where w = (d - z) / f is 1. With cx = 320, d = 1000
  // and f = 800, q.x = 420 gives x = 100 at z = 200, which projects back to 420.
  const Vec3d through = inverseOf(Vec3d{q.x - m_cx, (q.y - m_cy) / m_a, m_d - m_f});
  if (!isFinite(eye) || !isFinite(through)) return false;
  // s u + t v - lambda D = eye - origin with D = through - eye, by Cramer's rule.
  const Vec3d minusD = eye - through, e = eye - origin;
  // Zero when the ray runs parallel to the plane, or when u and v do not span one.
  const double det = det3(u, v, minusD);
  if (det == 0.0) return false;
  const double s = det3(e, v, minusD) / det, t = det3(u, e, minusD) / det, lambda = det3(u, v, e) / det;
  // The plane must lie in front of the eye, along the ray through the image point.
  if (!(lambda > 0.0) || !std::isfinite(s) || !std::isfinite(t)) return false;
  const Vec3d p = origin + u * s + v * t;
  if (!isFinite(p)) return false;
  out = p;
  return true;
}

bool TrialCamera::groundPoint(const Point2d& q, Vec3d& out) const {
  // planePoint on the plane z = 0 spanned by the x and y axes, solved directly.
  out = m_origin;
  const Vec3d through = inverseOf(Vec3d{q.x - m_cx, (q.y - m_cy) / m_a, m_d - m_f});
  if (!isFinite(m_eye) || !isFinite(through)) return false;
  const Vec3d d = through - m_eye;
  if (d.z == 0.0) return false;
  // Solves eye.z + lambda * d.z = 0. An eye at height 10 with d.z = -2 gives lambda 5; with d.z =
  // 2 it gives -5, ground behind the eye, which the next test rejects. NaN fails that test too.
  const double lambda = -m_eye.z / d.z;
  if (!(lambda > 0.0)) return false;
  const double s = m_eye.x + lambda * d.x, t = m_eye.y + lambda * d.y;
  if (!std::isfinite(s) || !std::isfinite(t)) return false;
  out = m_origin + Vec3d{s, t, 0.0};
  return true;
}

}  // namespace calib
