/*
 * Works out how an angle drawn as three image points would lie if its arms met on the ground at a
 * known number of degrees. idealArms holds the geometry. computeModel runs it under the view's own
 * camera to place the model arms, and residual runs it under a trial camera to get a misfit in
 * pixels. A measuring angle goes the other way: measure reads the degrees from the drawn points.
 * The mouse hooks, called by the base class, edit the same points and share m_active, m_creating
 * and m_saved.
 */
#include "plugin_ryl/calibration/O3D_Angle.h"

#include <algorithm>
#include <cmath>

#include "plugin_ryl/calibration/CameraMath.h"
#include "plugin_ryl/calibration/ElementGeometry.h"
#include "plugin_ryl/calibration/O3D_Line.h"
#include "plugin_ryl/calibration/TrialCamera.h"
#include "plugin_ryl/calibration/V3D.h"
#include "plugin_ryl/calibration/Vec3Math.h"

using calib::operator+;
using calib::operator-;
using calib::operator*;

namespace calib {

int idealArms(const TrialCamera& camera, const Point2d (&q)[3], const Vec3d (&g)[3], double knownAngle, Point2d& r0,
              Point2d& r2, Vec3d* ground0, Vec3d* ground2) {
  double imageLength[3] = {0, 0, 0}, groundLength[3] = {0, 0, 0};
  Vec3d u[3];
  for (int i : {0, 2}) {
    imageLength[i] = distance(q[i], q[1]);
    // A zero arm has no direction and counts as a failure, while a merely short one only opts out:
    // residual turns the first into 1000 and the second, say 3 pixels, into 0. Arm 0 is judged
    // before arm 2, so the first arm with a problem decides the result.
    if (imageLength[i] == 0.0) return -1;
    if (imageLength[i] < 5.0) return 0;
    groundLength[i] = length(g[i] - g[1]);
    // Written as a negated comparison so that NaN is turned away along with zero.
    if (!(groundLength[i] > 0.0) || !std::isfinite(groundLength[i])) return -1;
    u[i] = (g[i] - g[1]) * (1.0 / groundLength[i]);
  }
  // The sum of two unit vectors lies on their bisector, with a length of twice the cosine of half
  // the angle between them. For arms 90 degrees apart that is about 1.414.
  const Vec3d w = u[0] + u[2];
  const Vec3d c = cross(u[0], u[2]);
  const double cl = length(c);
  if (!(cl > 0.0)) return -1;  // collinear on the ground
  const Vec3d n = c * (1.0 / cl);
  Point2d r[3];
  Vec3d turned[3];
  for (int i : {0, 2}) {
    // Both arms start on the bisector and turn half the known angle in opposite directions. With
    // 90 degrees they turn 45 each way and end 90 apart, whatever angle was drawn.
    const double phi = i == 0 ? knownAngle / 2.0 : -knownAngle / 2.0;
    double rotation[9];
    rotationDegrees(phi * n.x, phi * n.y, phi * n.z, rotation);
    // Shorter than the ground arm (0.707 of it for a drawn right angle), which does not change the
    // image ends, because only the direction seen from the vertex is used below.
    const Vec3d h = w * (groundLength[i] / 2.0);
    turned[i] = g[1] + Vec3d{rotation[0] * h.x + rotation[1] * h.y + rotation[2] * h.z,
                             rotation[3] * h.x + rotation[4] * h.y + rotation[5] * h.z,
                             rotation[6] * h.x + rotation[7] * h.y + rotation[8] * h.z};
    const Vec3d cam = camera.toCamera(turned[i]);
    if (!(cam.z < camera.distance())) return -1;  // behind the camera
    const Point2d p = camera.project(cam);
    const double pl = distance(p, q[1]);
    if (!(pl > 0.0) || !std::isfinite(pl)) return -1;
    // Rescales the projected arm to the drawn length: a drawn arm of 40 pixels and a projected one
    // of 50 give a factor of 0.8. The misfit therefore comes from direction alone.
    r[i] = q[1] + (p - q[1]) * (imageLength[i] / pl);
  }
  r0 = r[0];
  r2 = r[2];
  if (ground0 != nullptr) *ground0 = turned[0];
  if (ground2 != nullptr) *ground2 = turned[2];
  return 1;
}

}  // namespace calib

O3D_Angle::O3D_Angle(O3D* parent, PointF p, int angleKind, float knownAngle)
    : O3D_CalibrationElement(3), m_angle(knownAngle), m_angleKind(angleKind) {
  m_parent = parent;
  if (parent != nullptr) m_view = parent->view();
  // All three points start at the click; handle 1 then follows the pointer while end 0 stays put.
  m_points[0] = m_points[1] = m_points[2] = p;
  setSelected(true);
  setEditable(true);
  setHot(true);
  m_active = 1;
  m_creating = 1;
  setCursor(kCursorPoint);
  setKindAndColour();
}

O3D_Angle::O3D_Angle(O3D* parent, PointF vertex, PointF end0, PointF end2, int angleKind, float knownAngle,
                     bool select)
    : O3D_CalibrationElement(3), m_angle(knownAngle), m_angleKind(angleKind) {
  m_parent = parent;
  if (parent != nullptr) m_view = parent->view();
  m_points[0] = end0;
  m_points[1] = vertex;
  m_points[2] = end2;
  setSelected(select);
  setEditable(true);
  setHot(select);
  // Handle 3 is the body, so no single point is being moved.
  m_active = 3;
  m_creating = 0;
  setKindAndColour();
}

O3D_Angle::O3D_Angle(int angleKind) : O3D_CalibrationElement(3), m_angleKind(angleKind) {
  setKind(angleKind == kMeasuring ? kKindMeasuringAngle : kKindConstraintAngle);
}

void O3D_Angle::setKindAndColour() {
  const bool measuring = m_angleKind == kMeasuring;
  setKind(measuring ? kKindMeasuringAngle : kKindConstraintAngle);
  m_colour = measuring ? O3D_Line::kMeasuringColour : O3D_Line::kConstraintColour;
}

std::unique_ptr<O3D> O3D_Angle::clone() const {
  // The constructor takes the vertex first, then the two ends. The copy is a finished element even
  // when this one is still being created.
  auto copy = std::make_unique<O3D_Angle>(m_parent, m_points[1], m_points[0], m_points[2], m_angleKind, m_angle, false);
  finishClone(*copy);
  return copy;
}

bool O3D_Angle::clampPoints() {
  float w = 0.0f, h = 0.0f;
  if (!imageSize(w, h)) return false;
  return calib::clampAngle(m_points[0], m_points[1], m_points[2], w, h);
}

bool O3D_Angle::moveTo(float x, float y) {
  // The vertex is the reference point: the whole angle shifts by what brings it to (x, y), less
  // whatever moveBy holds back at the border.
  const PointF delta{x - m_points[1].X, y - m_points[1].Y};
  return moveBy(&delta);
}

float O3D_Angle::armLength(int i) const {
  // The vertex belongs to both arms, so its length is their mean: arms of 10 and 20 pixels give
  // 15.
  if (i == 1) return (calib::distance(m_points[1], m_points[0]) + calib::distance(m_points[1], m_points[2])) / 2.0f;
  return calib::distance(m_points[i], m_points[1]);
}

// The points a click places and the points a drag moves are kept inside the image as loading
// keeps them (each arm end slides along its arm, the vertex is cut), so that the angle fitted,
// stored and loaded again is the same.
bool O3D_Angle::pressWhileCreating() {
  if (m_active == 1) {
    // A press that would leave an arm under 5 pixels is still consumed, but the stage does not
    // advance, so the same point keeps following the pointer.
    if (calib::distance(m_points[1], m_points[0]) >= 5.0f) {
      m_active = 2;
      clampPoints();
    }
    return true;
  }
  if (m_active == 2) {
    if (calib::distance(m_points[2], m_points[1]) >= 5.0f) {
      m_creating = 0;
      clampPoints();
    }
    return true;
  }
  return false;
}

void O3D_Angle::pressed() {
  // A point put back on release returns to where it was at the press.
  if (m_active < 3) m_saved = m_points[m_active];
}

void O3D_Angle::dragPoint(int i, PointF p) {
  // Runs before the point moves, so m_saved trails the drag and holds the last position whose arm
  // was longer than 5 pixels. That is what released goes back to.
  if (m_creating == 0 && armLength(i) > 5.0f) m_saved = m_points[i];
  m_points[i] = p;
  if (m_creating == 0) clampPoints();
}

void O3D_Angle::released() {
  if (m_active < 3 && armLength(m_active) < 5.0f) m_points[m_active] = m_saved;
}

float O3D_Angle::armDistance(PointF p) const {
  const float first = calib::segmentDistance(p, m_points[1], m_points[0]);
  // The second arm is consulted only when p falls outside the first arm's range, even if the
  // second one is nearer.
  if (first != calib::kOutsideSegment) return first;
  return calib::segmentDistance(p, m_points[1], m_points[2]);
}

bool O3D_Angle::bodyUnder(PointF p, int point, int pointDistance) const {
  const float arm = armDistance(p);
  // With a point in reach, the arm wins only if it is strictly closer than the truncated distance.
  // A point 2.7 pixels away counts as 2, so an arm at 1.5 takes the body and an arm at 2.4 leaves
  // the point active.
  return point >= 0 ? arm < static_cast<float>(pointDistance) : arm < 3.0f;
}

bool O3D_Angle::isNear(PointF p) const {
  return calib::distance(p, m_points[0]) < 4.0f || calib::distance(p, m_points[1]) < 4.0f || armDistance(p) < 4.0f;
}

void O3D_Angle::computeModel() {
  // m_placed marks the model as current; it must be cleared after a point, the angle or the camera
  // changes, or the old model stays.
  if (m_placed || m_parent == nullptr || view() == nullptr) return;
  const calib::TrialCamera camera = calib::TrialCamera::of(*view());
  const PointF snapped[3] = {imagePoint(0), imagePoint(1), imagePoint(2)};
  const calib::Point2d q[3] = {calib::toDouble(snapped[0]), calib::toDouble(snapped[1]), calib::toDouble(snapped[2])};
  m_model[0] = snapped[0];  // the model is what was drawn until the arms can be turned
  m_model[1] = snapped[1];
  m_model[2] = snapped[2];
  calib::Vec3d g[3];
  for (int i = 0; i < 3; ++i)
    if (!camera.groundPoint(q[i], g[i])) return;
  m_a = calib::toFloat(g[0]);
  m_v = calib::toFloat(g[1]);
  m_b = calib::toFloat(g[2]);
  calib::Point2d r0, r2;
  calib::Vec3d a, b;
  // On a short or unusable arm m_placed stays false, so the next call tries again and the drawn
  // points serve as the model meanwhile.
  if (calib::idealArms(camera, q, g, m_angle, r0, r2, &a, &b) != 1) return;
  m_a = calib::toFloat(a);
  m_b = calib::toFloat(b);
  m_model[0] = calib::toFloat(r0);
  m_model[2] = calib::toFloat(r2);
  m_placed = true;
}

PointF O3D_Angle::computeModelPoints(int i) {
  computeModel();
  return modelPoint(i);
}

void O3D_Angle::measure() {
  const V3D* camera = view();
  // While the vertex is still being placed there is no second arm to measure. On this and the
  // other early returns m_angle keeps its previous value.
  if (m_parent == nullptr || camera == nullptr || placingVertex()) return;
  const Matrix4x4 inverse = camera->viewMatrix().adjugate();
  Vec3 a, v, b;
  if (!camera->groundPoint(imagePoint(0), inverse, a) || !camera->groundPoint(imagePoint(1), inverse, v) ||
      !camera->groundPoint(imagePoint(2), inverse, b))
    return;
  const float la = calib::length(a - v), lb = calib::length(b - v);
  if (!(la > 0.0f) || !(lb > 0.0f)) return;
  // The dot product over the product of the lengths is the cosine: ground arms (1, 0, 0) and (1,
  // 1, 0) give 1 / 1.414, so 45 degrees.
  m_angle = static_cast<float>(calib::acosDegrees(static_cast<double>(calib::dot(a - v, b - v)) / (la * lb)));
}

double O3D_Angle::residual(const calib::TrialCamera& trial) {
  // Unfinished and measuring angles must not pull on the fit, so they report no misfit.
  if (m_creating != 0 || m_angleKind == kMeasuring || m_parent == nullptr) return 0.0;
  const calib::Point2d q[3] = {calib::toDouble(imagePoint(0)), calib::toDouble(imagePoint(1)),
                               calib::toDouble(imagePoint(2))};
  calib::Vec3d g[3];
  for (int i = 0; i < 3; ++i)
    if (!trial.groundPoint(q[i], g[i])) return kUnexplained;
  calib::Point2d r0, r2;
  const int arms = calib::idealArms(trial, q, g, m_angle, r0, r2);
  if (arms == 0) return 0.0;  // a short arm
  if (arms < 0) return kUnexplained;
  // The vertex adds nothing because the ideal arms start from it. Ends that are off by 3 and 4
  // pixels give 7.
  const double result = calib::distance(q[0], r0) + calib::distance(q[2], r2);
  return std::isfinite(result) ? result : kUnexplained;
}
