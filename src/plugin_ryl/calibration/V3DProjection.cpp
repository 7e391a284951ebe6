// The camera of the view: projection of camera-space points into the image and the way back
// from image points to the ground and to other planes.

#include <cmath>
#include <cstdint>
#include <limits>

#include "plugin_ryl/calibration/CameraMath.h"
#include "plugin_ryl/calibration/V3D.h"
#include "plugin_ryl/calibration/Vec3Math.h"

using calib::operator+;
using calib::operator-;
using calib::operator*;

namespace {

// The determinant of the three columns.
double det3(const Vec3& c0, const Vec3& c1, const Vec3& c2) {
  // Expansion along the first row. The float components are widened to double before multiplying,
  // so products of large and small coordinates lose little before they are subtracted. Linearly
  // dependent columns give zero, which intersectLinePlane uses as its test for a parallel line.
  const double a = c0.x, b = c1.x, c = c2.x;
  const double d = c0.y, e = c1.y, f = c2.y;
  const double g = c0.z, h = c1.z, i = c2.z;
  return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}

}  // namespace

// Solves for the point a + lambda (b - a) = origin + s u + t v. Lambda is 0 at a and 1 at b. With
// a = (0,0,10), b = (0,0,9) and the plane z = 0, det is 1 and lambda is 10. Each output may be
// null. On -1 none of them is written.
int intersectLinePlane(const Vec3& a, const Vec3& b, const Vec3& origin, const Vec3& u, const Vec3& v,
                       float* s, float* t, float* lambda) {
  // s u + t v - lambda D = a - origin, D = b - a, by Cramer's rule.
  const Vec3 d = a - b;  // -D
  const Vec3 e = a - origin;
  const double det = det3(u, v, d);
  // Only an exactly zero determinant is refused. A line almost parallel to the plane still yields
  // very large parameters, which is why planePoint checks its results for being finite.
  if (det == 0.0) return -1;
  if (s != nullptr) *s = static_cast<float>(det3(e, v, d) / det);
  if (t != nullptr) *t = static_cast<float>(det3(u, e, d) / det);
  if (lambda != nullptr) *lambda = static_cast<float>(det3(u, v, e) / det);
  return 0;
}

namespace {

// w = (d - z) / f as a float, 1e-7 instead of 0.
float divisor(float d, float z, float f) {
  // The eye sits at z = d and w is 1 at z = d - f, the image plane. Points behind the eye get a w
  // of the opposite sign and are still projected, mirrored. The 1e-7 keeps a point level with the
  // eye from dividing by zero.
  const float w = (d - z) / f;
  return w == 0.0f ? 1e-7f : w;
}

}  // namespace

PixelPoint V3D::projectToPixel(const Vec3& p) const {
  const float w = divisor(m_d, p.z, m_f);
  // Adding 0.5 before the truncation picks the nearest pixel for non-negative coordinates: 10.3 +
  // 320 + 0.5 = 330.8 becomes 330. m_a scales only the vertical axis.
  return PixelPoint{calib::truncToInt(p.x / w + m_cx + 0.5f), calib::truncToInt(p.y / w * m_a + m_cy + 0.5f)};
}

PointF V3D::projectToPoint(const Vec3& p) const {
  const float w = divisor(m_d, p.z, m_f);
  return PointF{p.x / w + m_cx, p.y / w * m_a + m_cy};
}

PointF V3D::projectHomogeneous(float x, float y, float z, float h) const {
  // The scale h cancels: (x/h, y/h, z/h) would give w/h as its divisor, and x/h over w/h is x/w
  // again. So h = 1 matches projectToPoint, and h = 0 projects a direction to its vanishing point
  // without dividing by h.
  const float w = (m_d * h - z) / m_f;
  if (w == 0.0f || m_a == 0.0f) return PointF{x, 0.0f};
  return PointF{x / w + m_cx, y / w * m_a + m_cy};
}

float pixelDistance(PixelPoint a, PixelPoint b) {
  // Widened to double before subtracting, so that two far-apart int coordinates cannot overflow.
  const double dx = static_cast<double>(a.x) - b.x, dy = static_cast<double>(a.y) - b.y;
  return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

float V3D::pixelDistance(PixelPoint q, const Vec3& p) const { return ::pixelDistance(q, projectToPixel(p)); }

// Signed distance from the infinite line through both projected points, not from the segment. For
// a = (0,0), b = (10,0) and q = (5,3) the cross term is 30 and the result 3. Swapping p1 and p2
// flips the sign.
float V3D::pixelDistanceToLine(PixelPoint q, const Vec3& p1, const Vec3& p2) const {
  const PixelPoint a = projectToPixel(p1), b = projectToPixel(p2);
  const double ex = static_cast<double>(b.x) - a.x, ey = static_cast<double>(b.y) - a.y;
  const double len = std::sqrt(ex * ex + ey * ey);
  // Both ends fall on one pixel, so the line has no direction. The distance to that pixel stands
  // in and is never negative.
  if (len == 0.0) return pixelDistance(q, p1);
  const double cross = (static_cast<double>(q.y) - a.y) * ex - (static_cast<double>(q.x) - a.x) * ey;
  return static_cast<float>(cross / len);
}

float V3D::absolutePixelDistanceToLine(PixelPoint q, const Vec3& p1, const Vec3& p2) const {
  return std::fabs(pixelDistanceToLine(q, p1, p2));
}

// Length in whole pixels, rounded down, of a step h along camera y at the depth of p. With a
// divisor of 0.25, m_a = 1 and h = 10 it is 40.
int V3D::stepPixelLength(const Vec3& p, float h) const {
  const PointF a = projectToPoint(p);
  const PointF b = projectToPoint(Vec3(p.x, p.y + h, p.z));
  const double dx = b.X - a.X, dy = b.Y - a.Y;
  return calib::truncToInt(std::sqrt(dx * dx + dy * dy));
}

Vec3 V3D::nodeToCamera(O3D& node, const Vec3& p) const {
  Matrix4x4& cache = node.modelViewCache();
  // A zero in element (3,3) marks the cache as not computed. The product is formed only then, so a
  // change of the view or of the node's local matrix takes effect only once that element is zeroed
  // again.
  if (cache.at(3, 3) == 0.0f) viewMatrix().multiply(cache, node.localMatrix());
  return cache.transformPoint(p);
}

void V3D::viewingRay(PointF q, const Matrix4x4& inverse, Vec3& eye, Vec3& through) const {
  // Undoes projectToPoint at depth m_d - m_f, where the divisor is 1, so no scaling by depth is
  // needed. The `inverse` matrix then takes this point and the eye out of camera space.
  const Vec3 image(q.X - m_cx, (q.Y - m_cy) / m_a, m_d - m_f);
  eye = inverse.transformPoint(Vec3(0.0f, 0.0f, m_d));
  through = inverse.transformPoint(image);
}

// On failure s and t keep their values and `out` holds the plane's origin, so the caller gets a
// defined point either way.
bool V3D::planePoint(PointF q, const Vec3& origin, const Vec3& u, const Vec3& v, const Matrix4x4& inverse,
                     float& s, float& t, Vec3& out) const {
  Vec3 eye, through;
  viewingRay(q, inverse, eye, through);
  float ps = 0.0f, pt = 0.0f, lambda = 0.0f;
  out = origin;
  if (!calib::isFinite(eye) || !calib::isFinite(through)) return false;
  if (intersectLinePlane(eye, through, origin, u, v, &ps, &pt, &lambda) != 0) return false;
  // The plane must lie in front of the eye, along the ray through the image point.
  if (!(lambda > 0.0f) || !std::isfinite(ps) || !std::isfinite(pt)) return false;
  const Vec3 p = origin + u * ps + v * pt;
  if (!calib::isFinite(p)) return false;
  s = ps;
  t = pt;
  out = p;
  return true;
}

// Meets the ray with the plane z = 0. The spanning vectors are the unit x and y axes, so s and t
// are directly the coordinates, which are then offset by position(). On a miss `out` is position()
// itself.
bool V3D::groundPoint(PointF q, const Matrix4x4& inverse, Vec3& out) const {
  float s = 0.0f, t = 0.0f;
  Vec3 p;
  const bool hit = planePoint(q, Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), inverse, s, t, p);
  out = hit ? position() + Vec3(s, t, 0.0f) : position();
  return hit;
}

// First finds the foot on the ground, then meets the ray of `top` with the upright plane through
// it spanned by x and z. There s is the sideways shift and t the height. If only the top misses,
// `out` keeps the foot point.
bool V3D::verticalPoint(PointF foot, PointF top, const Matrix4x4& inverse, Vec3& out) const {
  Vec3 g;
  const bool onGround = groundPoint(foot, inverse, g);
  out = g;
  if (!onGround) return false;
  float s = 0.0f, t = 0.0f;
  Vec3 p;
  if (!planePoint(top, g, Vec3(1, 0, 0), Vec3(0, 0, 1), inverse, s, t, p)) return false;
  out = g + Vec3(s, 0.0f, t);
  return true;
}

int V3D::axisStepPixelSum(PointF q, float step, const Matrix4x4& view, const Matrix4x4& inverse) const {
  Vec3 g;
  if (!groundPoint(q, inverse, g)) return -1;
  // The steps are added after the view transform, so they run along the camera's axes, not along
  // those of the ground.
  const Vec3 c = view.transformPoint(g);
  const Vec3 axes[3] = {Vec3(step, 0, 0), Vec3(0, step, 0), Vec3(0, 0, step)};
  std::int64_t sum = 0;
  for (const Vec3& e : axes) {
    const PointF p = projectToPoint(c + e);
    const double dx = p.X - q.X, dy = p.Y - q.Y;
    sum += calib::truncToInt(std::sqrt(dx * dx + dy * dy) + 0.5);
  }
  // Three int distances can together exceed an int, so the sum is kept in 64 bits and capped here
  // instead of wrapping.
  return static_cast<int>(std::min<std::int64_t>(sum, std::numeric_limits<int>::max()));
}

int V3D::classifyStep(PointF q, float h) const {
  // The adjugate is the inverse times the determinant. It needs no division and equals the inverse
  // when the determinant is 1.
  const Matrix4x4 inverse = viewMatrix().adjugate();
  Vec3 g;
  if (!groundPoint(q, inverse, g)) return -1;
  const Vec3 c = viewMatrix().transformPoint(g);
  const PointF p1 = projectToPoint(c);
  const PointF p2 = projectToPoint(c + Vec3(0, h, 0));
  // Truncation makes a shift of less than one pixel either way count as 0, result 2. An upward
  // shift in the image gives 3. With h = 2, a shift of 10 pixels or more gives 0 and one of 1 to 9
  // gives 1. No ground point gives -1.
  const int dy = calib::truncToInt(p2.Y - p1.Y);
  if (dy < 0) return 3;
  if (dy == 0) return 2;
  if (static_cast<float>(dy) >= 5.0f * h) return 0;
  return 1;
}
