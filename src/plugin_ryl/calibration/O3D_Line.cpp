/*
 * Relates two drawn image points to a segment or pole in the world, in both directions. For the
 * view's own camera, computeModel turns the points and the known length into world ends and their
 * images, while measure goes the other way and derives the length from the points. For a trial
 * camera, residual builds the same kind of model and returns how far its image lies from the drawn
 * points. All three write m_a and m_b, so these hold the ends of whichever ran last with success.
 */
#include "plugin_ryl/calibration/O3D_Line.h"

#include <algorithm>
#include <cmath>

#include "plugin_ryl/calibration/CameraMath.h"
#include "plugin_ryl/calibration/ElementGeometry.h"
#include "plugin_ryl/calibration/ScenePainter.h"
#include "plugin_ryl/calibration/TrialCamera.h"
#include "plugin_ryl/calibration/V3D.h"
#include "plugin_ryl/calibration/Vec3Math.h"

using calib::operator+;
using calib::operator-;
using calib::operator*;

namespace {

PointF imageOf(const V3D& camera, const Vec3& world) {
  return camera.projectToPoint(camera.viewMatrix().transformPoint(world));
}

}  // namespace

O3D_Line::O3D_Line(O3D* parent, int lineKind, PointF p, float knownLength)
    : O3D_CalibrationElement(2), m_lineKind(lineKind), m_length(knownLength) {
  m_parent = parent;
  if (parent != nullptr) m_view = parent->view();
  m_points[0] = m_points[1] = p;
  setSelected(true);
  setEditable(true);
  setHot(true);
  m_active = 1;
  setKindAndColour();
  setCursor(kCursorPoint);
  m_creating = 1;
}

O3D_Line::O3D_Line(O3D* parent, int lineKind, PointF p0, PointF p1, float knownLength, bool select)
    : O3D_CalibrationElement(2), m_lineKind(lineKind), m_length(knownLength) {
  m_parent = parent;
  if (parent != nullptr) m_view = parent->view();
  m_points[0] = p0;
  m_points[1] = p1;
  setSelected(select);
  setEditable(true);
  setHot(select);
  m_active = 2;
  setKindAndColour();
  m_creating = 0;
}

// Reads m_lineKind, which both constructors set in their initialiser lists before they call this.
void O3D_Line::setKindAndColour() {
  const bool measuring = m_lineKind == kMeasuringGround || m_lineKind == kMeasuringVertical;
  setKind(measuring ? kKindMeasuringLine : kKindConstraintLine);
  m_colour = measuring ? kMeasuringColour : kConstraintColour;
}

std::unique_ptr<O3D> O3D_Line::clone() const {
  auto copy = std::make_unique<O3D_Line>(m_parent, m_lineKind, m_points[0], m_points[1], m_length, false);
  finishClone(*copy);
  return copy;
}

// Without an image size the points stay as they are and the result is false.
bool O3D_Line::clampPoints() {
  float w = 0.0f, h = 0.0f;
  if (!imageSize(w, h)) return false;
  return calib::clampLine(m_points[0], m_points[1], w, h);
}

// Shifts by the distance from the midpoint to the target: ends (10, 10) and (30, 50) have the
// midpoint (20, 30), so moving to (25, 30) gives a delta of (5, 0).
bool O3D_Line::moveTo(float x, float y) {
  const PointF mid{(m_points[0].X + m_points[1].X) / 2, (m_points[0].Y + m_points[1].Y) / 2};
  const PointF delta{x - mid.X, y - mid.Y};
  return moveBy(&delta);
}

void O3D_Line::dragPoint(int i, PointF p) {
  m_points[i] = p;
  // Clamping comes before measuring, so the length belongs to the points that are kept.
  clampPoints();
  if (isMeasuring()) measure();
}

bool O3D_Line::bodyUnder(PointF p, int point, int) const {
  // A negative point means no end was hit; an end under the pointer therefore wins over the body.
  return point < 0 && calib::segmentDistance(p, m_points[0], m_points[1]) < 3.0f;
}

bool O3D_Line::isNear(PointF p) const {
  return calib::distance(p, m_points[0]) < 4.0f || calib::distance(p, m_points[1]) < 4.0f ||
         calib::segmentDistance(p, m_points[0], m_points[1]) < 4.0f;
}

bool O3D_Line::modelEnds(const V3D& camera, const Matrix4x4& inverse, PointF q0, PointF q1, Vec3& a,
                         Vec3& b) const {
  if (!camera.groundPoint(q0, inverse, a)) return false;
  // For a pole only the foot q0 counts; q1 has no influence on the model.
  if (isVertical()) {
    b = calib::plus(a, 0.0f, 0.0f, m_length);
    return true;
  }
  if (!camera.groundPoint(q1, inverse, b)) return false;
  const Vec3 v = b - a;
  const Vec3 mid = (a + b) * 0.5f;
  const float len = calib::length(v);
  // The segment is stretched or shrunk about its middle: ground points 0 and 4 on an axis with
  // m_length 2 give a half of 4 * 2 / 8 = 1, so the ends are 1 and 3. When both ground points
  // coincide, half is the zero vector and both ends fall on the middle.
  const Vec3 half = len != 0.0f ? v * (m_length / (2.0f * len)) : v;
  a = mid - half;
  b = mid + half;
  return true;
}

void O3D_Line::computeModel() {
  // Once placed, the model is kept until m_placed is cleared. The fallback below leaves the flag
  // unset, so the next call tries again.
  if (m_placed || m_parent == nullptr || view() == nullptr) return;
  const V3D& camera = *view();
  const PointF q0 = imagePoint(0), q1 = imagePoint(1);
  Vec3 a, b;
  if (!modelEnds(camera, camera.viewMatrix().adjugate(), q0, q1, a, b)) {
    m_model[0] = q0;  // no ground under the line: the model is what was drawn
    m_model[1] = q1;
    return;
  }
  m_a = a;
  m_b = b;
  m_model[0] = imageOf(camera, a);
  m_model[1] = imageOf(camera, b);
  m_placed = true;
}

PointF O3D_Line::computeModelPoints(int i) {
  computeModel();
  return modelPoint(i);
}

// Each early return leaves the last length and ends untouched.
void O3D_Line::measure() {
  const V3D* camera = view();
  if (camera == nullptr) return;
  const PointF q0 = imagePoint(0);
  PointF q1 = imagePoint(1);
  const Matrix4x4 inverse = camera->viewMatrix().adjugate();
  Vec3 a, b;
  if (!camera->groundPoint(q0, inverse, a)) return;
  if (m_lineKind == kMeasuringVertical) {
    // The top is taken on the image of the vertical through the foot.
    const PointF g = imageOf(*camera, a + Vec3(0, 0, 100)) - q0;
    // The vertical is seen end on and shrinks to a point, so there is no direction to project the
    // top onto.
    if (g.X == 0.0f && g.Y == 0.0f) return;
    q1 = calib::projectOntoLine(q1, q0, g);
    if (!camera->verticalPoint(q0, q1, inverse, b)) return;
  } else if (!camera->groundPoint(q1, inverse, b)) {
    return;
  }
  m_a = a;
  m_b = b;
  m_length = calib::length(b - a);
}

// The result is the sum of the image distances at both ends, plus the axis term for a pole. A
// model that cannot be built or seen gives kUnexplained.
double O3D_Line::residual(const calib::TrialCamera& trial) {
  using calib::Vec3d;
  if (m_parent == nullptr) return 0.0;
  if (m_lineKind < kGround || m_lineKind > kGround4) return 0.0;  // measuring lines never fit
  const calib::Point2d q0 = calib::toDouble(imagePoint(0)), q1 = calib::toDouble(imagePoint(1));
  Vec3d a, b;
  if (!trial.groundPoint(q0, a)) return kUnexplained;
  if (m_lineKind == kVertical) {
    b = a + Vec3d{0, 0, m_length};
  } else {
    Vec3 origin, u(1, 0, 0), v(0, 1, 0);
    m_parent->childPlane(origin, u, v);
    // The second end is sought on the parent's child plane, while the first one comes from the
    // trial camera's ground.
    if (!trial.planePoint(q1, calib::toDouble(origin), calib::toDouble(u), calib::toDouble(v), b)) return kUnexplained;
    const Vec3d d = b - a;
    const double len = calib::length(d);
    // One image point, or one ground point: no direction to scale.
    if (len == 0.0 || (q0.x == q1.x && q0.y == q1.y)) return kUnexplained;
    const Vec3d mid = (a + b) * 0.5;
    const Vec3d half = d * (m_length / (2.0 * len));
    a = mid - half;
    b = mid + half;
  }
  if (!trial.inFront(a) || !trial.inFront(b)) return kUnexplained;
  // Reached only when the model is in front of the camera, so a rejected trial leaves the previous
  // ends in place.
  m_a = calib::toFloat(a);
  m_b = calib::toFloat(b);
  const calib::Point2d r0 = trial.imageOf(a), r1 = trial.imageOf(b);
  double result = 0.0;
  if (m_lineKind == kVertical) {
    // The distance of the drawn top from the image of the pole's axis, at most 10.
    const double dx = r1.x - r0.x, dy = r1.y - r0.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    // The cross product divided by the axis length is the distance from the axis. With r0 (100,
    // 200), r1 (100, 100) and the top drawn at (104, 100) this is 400 / 100 = 4; the distance of
    // the tops adds another 4 below.
    const double e = len > 0.0 ? std::fabs((q1.y - r0.y) * dx - (q1.x - r0.x) * dy) / len : 0.0;
    result = std::min(e, 10.0);
  }
  result += calib::distance(q0, r0) + calib::distance(q1, r1);
  return std::isfinite(result) ? result : kUnexplained;
}
