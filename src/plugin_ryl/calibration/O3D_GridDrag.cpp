// The ground grid's drag modes: zoom, turn, resize, roll, tilt and slide. Each step starts from
// the view matrix, distance and focal length at the press.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/graphics/GraphicCanvas.h"
#include "plugin_ryl/calibration/CalibrationLimits.h"
#include "plugin_ryl/calibration/CameraMath.h"
#include "plugin_ryl/calibration/ElementGeometry.h"
#include "plugin_ryl/calibration/O3D_Grid.h"
#include "plugin_ryl/calibration/V3D.h"
#include "plugin_ryl/calibration/Vec3Math.h"

using calib::operator+;
using calib::operator-;
using calib::operator*;

namespace {

// A pure rotation in degrees. As the drags use it, the arguments turn roll (angle Y), tilt (angle
// X) and yaw (angle Z), in that order.
Matrix4x4 pose(float a, float b, float c) {
  Matrix4x4 m;
  m.setPose(0.0f, 0.0f, 0.0f, a, b, c);
  return m;
}

// The order of the factors matters: tilt() puts its turn on the left or the right of the start
// view depending on whether the roll is fixed.
Matrix4x4 product(const Matrix4x4& a, const Matrix4x4& b) {
  Matrix4x4 out;
  a.multiply(out, b);
  return out;
}

// Angle X (tilt - 90) of the drags: within [-89, 0].
constexpr float kMinAngleX = -89.0f;

// Besides limiting the view, the lower bound keeps the cosine of angle X at 0.017 or more, and
// roll() and tilt() divide by that cosine.
void holdTilt(Matrix4x4& m) {
  const float x = m.angleX();
  if (x <= kMinAngleX) m.setAngleX(kMinAngleX);
  if (x > 0.0f) m.setAngleX(0.0f);
}

}  // namespace

void O3D_Grid::pressed(PointF point) {
  V3D* v = view();
  if (v == nullptr) return;
  const Matrix4x4& m = v->viewMatrix();
  // A press that meets no ground ends the hovering, so handleMessage() passes no further moves to
  // dragStep() until a new hover. Otherwise this sets the grabbed point and its plane coordinates,
  // the reference for turn() and slide().
  if (!planeCoordinates(point, m, m_s0, m_t0, m_p0)) m_hovering = false;
  m_startView = m;
  m_x0 = point.X;
  m_y0 = point.Y;
  m_lastMouse = point;
  // The image of the grid centre is the pivot from which zoom, resize, roll and tilt measure the
  // mouse. It stays fixed for the drag although the camera moves.
  const PointF centre = v->projectToPoint(m.transformPoint(m_position));
  m_gx = centre.X;
  m_gy = centre.Y;
  m_startSize = m_u.x;
  m_d0 = v->distance();
  m_f0 = v->focalLength();
}

bool O3D_Grid::zoom(PointF point) {
  V3D* v = view();
  float dx = point.X - m_gx;
  // Near the centre's column the offset is taken as 2 pixels, as an offset of 0 would make the
  // focal length infinite.
  if (dx > -2.0f && dx < 2.0f) dx = 2.0f;
  const float start = m_x0 - m_gx;
  if (start == 0.0f) return false;  // pressed on the centre's column: no ratio
  // The fourth power makes the zoom quick and drops the sign. Pressed 100 pixels from the centre
  // and pulled to 110, the ratio is 1.4641, and a focal length of 50 becomes about 34.
  const double r4 = std::pow(static_cast<double>(dx) / start, 4.0);
  const double f = m_f0 / r4;
  if (!std::isfinite(f)) return false;
  if (f >= calib::kMaxFocalLength) {
    v->setFocalLength(calib::kMaxFocalLength);
  } else {
    v->setFocalLength(static_cast<float>(f));
    // The distance shrinks or grows by the same factor as the focal length. At the upper limit of
    // the focal length it is left alone, since the two could no longer change together.
    if (!isParameterFixed(kParamHeight)) v->setDistance(static_cast<float>(m_d0 / r4));
  }
  return true;
}

bool O3D_Grid::resize(PointF point) {
  const bool alongU = m_hoverJ == 0;
  const float start = alongU ? m_x0 - m_gx : m_y0 - m_gy;
  if (start == 0.0f) return false;  // pressed on the centre's row or column: no ratio
  const float r = alongU ? (point.X - m_gx) / start : (point.Y - m_gy) / start;
  // The absolute value keeps the size positive when the mouse crosses the centre: a size of 10
  // pulled from 80 to 120 pixels gives 15, and so does pulling to -120. A NaN passes through the
  // clamp, so it is tested afterwards.
  const float size = std::clamp(std::fabs(r * m_startSize), 2.0f, 100.0f);
  if (!std::isfinite(size)) return false;
  m_u.x = m_v.y = size;
  return true;
}

bool O3D_Grid::turn(float s, float t, Matrix4x4& working) const {
  // The change of the angle about the grid centre, measured from the V axis: from (0.5, -0.5) at
  // 135 degrees to (0.6, -0.4) at 123.7 the ground turns by -11.3.
  const double delta = calib::degrees(std::atan2(s, t) - std::atan2(m_s0, m_t0));
  working = product(m_startView, pose(0, 0, static_cast<float>(delta)));
  return true;
}

void O3D_Grid::roll(PointF point, Matrix4x4& working) {
  V3D* v = view();
  const float yaw0 = m_startView.angleZ(), roll0 = m_startView.angleY(), tilt0 = m_startView.angleX();
  const double co = std::cos(calib::radians(yaw0)), si = std::sin(calib::radians(yaw0));
  const double a = (m_x0 - m_gx) * co + (m_y0 - m_gy) * si;
  // Only a quarter of the mouse's way counts, which makes the roll less sensitive: 20 pixels
  // towards the centre take an offset of 100 to 95.
  const double b = (m_x0 + 0.25 * (point.X - m_x0) - m_gx) * co + (m_y0 + 0.25 * (point.Y - m_y0) - m_gy) * si;
  double theta = 0.0;
  if (tilt0 >= -45.0f && tilt0 <= 45.0f) {
    double c = std::cos(calib::radians(roll0));
    if (c == 0.0) c = 0.1;
    const double a1 = a == 0.0 ? 0.1 : a;
    // With no roll at the press, offsets of 100 and 95 give acos(0.95), about 18 degrees. The arc
    // cosine has no sign, so it comes from the side that was pressed, or from the present roll
    // once that reaches 20 degrees.
    theta = calib::acosDegrees(c * b / a1);
    const double sign = (roll0 > -20.0f && roll0 < 20.0f) ? a1 : roll0;
    if (sign < 0.0) theta = -theta;
  } else {
    // Here the vertical way of the mouse sets the angle, mirrored between the sides: 10 pixels
    // down at 100 right of the centre gives -5.7 degrees, at 100 left of it +5.7.
    theta = a > 0.0 ? calib::degrees(std::atan2(-(point.Y - m_y0), a)) : calib::degrees(std::atan2(point.Y - m_y0, -a));
  }
  const float delta = static_cast<float>(theta - roll0);
  if (!isParameterFixed(kParamTilt))
    working = product(m_startView, pose(delta, 0, 0));
  else
    working = product(product(product(m_startView, pose(0, 0, -yaw0)), pose(delta, 0, 0)), pose(0, 0, yaw0));
  // Has to come before angle X is read below, where its cosine is a divisor.
  holdTilt(working);
  if (isParameterFixed(kParamHeight)) {
    v->setDistance(m_d0);
    if (!isParameterFixed(kParamFocalLength)) {
      const double f = m_f0 * std::cos(calib::radians(roll0)) / std::cos(calib::radians(working.angleX()));
      v->setFocalLength(static_cast<float>(std::min(f, static_cast<double>(calib::kMaxFocalLength))));
    }
  }
}

void O3D_Grid::tilt(PointF point, Matrix4x4& working) {
  V3D* v = view();
  const float yaw0 = m_startView.angleZ(), tilt0 = m_startView.angleX();
  const double sy = std::sin(calib::radians(yaw0)), cy = std::cos(calib::radians(yaw0));
  const double a = (m_x0 - m_gx) * sy + (m_y0 - m_gy) * cy;
  const double b = (point.X - m_gx) * sy + (point.Y - m_gy) * cy;
  double c = std::cos(calib::radians(tilt0));
  if (c == 0.0) c = 0.1;
  const double a1 = a == 0.0 ? 0.1 : a;
  // Held within the tilt's range before the rotation is built: past -90 the turn would carry
  // the camera round, and a turn of -180 reads back as +180, looking straight down.
  const double theta = std::max(-std::fabs(calib::acosDegrees(c * b / a1)), static_cast<double>(kMinAngleX));
  // Pressed at -60 degrees and 100 pixels from the centre, then pulled to 120, the angle is
  // -acos(0.5 * 1.2) = -53.1, a turn of 6.9. Without a move the result is the old angle, so the
  // drag starts without a jump.
  const float delta = static_cast<float>(theta - tilt0);
  working = isParameterFixed(kParamRoll) ? product(pose(0, delta, 0), m_startView) : product(m_startView, pose(0, delta, 0));
  holdTilt(working);
  if (isParameterFixed(kParamHeight)) {
    // Keeps the distance times the cosine of angle X as it was at the press: from -60 to -53.1
    // degrees k is 0.5 / 0.6, and a distance of 10 becomes 8.3. A free focal length takes the same
    // factor.
    const double k = std::cos(calib::radians(tilt0)) / std::cos(calib::radians(working.angleX()));
    v->setDistance(static_cast<float>(m_d0 * k));
    if (!isParameterFixed(kParamFocalLength))
      v->setFocalLength(static_cast<float>(std::min(m_f0 * k, static_cast<double>(calib::kMaxFocalLength))));
  }
}

bool O3D_Grid::slide(PointF point, Matrix4x4& working) {
  V3D* v = view();
  if (v->classifyStep(point, 2.0f) != 0) {
    point.Y = m_lastMouse.Y;  // the ground there is beyond the horizon or too foreshortened
    if (v->classifyStep(point, 2.0f) != 0) return false;
  }
  float s = 0.0f, t = 0.0f;
  Vec3 p;
  if (!planeCoordinates(point, m_startView, s, t, p)) return false;
  const Vec3 target = m_position + m_u * s + m_v * t;
  // Moves the ground point grabbed at the press to the place now under the mouse. Only the view
  // changes; the grid keeps its own position.
  working = product(m_startView, Matrix4x4::translation(target - m_p0));
  return true;
}

bool O3D_Grid::dragStep(PointF point) {
  V3D* v = view();
  if (v == nullptr) return false;
  const std::int32_t e = m_n - 1;
  Matrix4x4 working = m_startView;
  const bool cornerI = m_hoverI == e || m_hoverI == -e;
  const bool lineI = m_hoverI != kNone && m_hoverI != 0;
  const bool lineJ = m_hoverJ != kNone && m_hoverJ != 0;
  bool done = true;
  // The order decides: corners, edge handles, lines, and sliding for whatever is left. A far
  // corner with a fixed focal length falls through to sliding, because the line modes need one
  // index to be none.
  if (cornerI && m_hoverJ == e && !isParameterFixed(kParamFocalLength)) {
    done = zoom(point);
  } else if (cornerI && m_hoverJ == -e) {
    float s = 0.0f, t = 0.0f;
    Vec3 p;
    done = planeCoordinates(point, m_startView, s, t, p) && turn(s, t, working);
  } else if ((m_hoverJ == 0 && std::abs(m_hoverI) == e) || (m_hoverI == 0 && std::abs(m_hoverJ) == e)) {
    done = resize(point);
  } else if (!isParameterFixed(kParamRoll) && m_hoverJ == kNone && lineI && m_s0 != 0.0f) {
    roll(point, working);
  } else if (!isParameterFixed(kParamTilt) && m_hoverI == kNone && lineJ) {
    tilt(point, working);
  } else {
    done = slide(point, working);
  }
  // A refused step ends before finishStep(), so the view matrix of the last accepted step stays in
  // force.
  if (!done) return false;
  finishStep(working, point);
  return true;
}

void O3D_Grid::finishStep(Matrix4x4& working, PointF point) {
  V3D* v = view();
  // The modes may turn further than the camera is allowed to, so yaw is held to 45 degrees and
  // roll to 20 either way here, before the matrix reaches the view.
  const float z = working.angleZ();
  if (z < -45.0f) working.setAngleZ(-45.0f);
  if (z > 45.0f) working.setAngleZ(45.0f);
  const float y = working.angleY();
  if (y < -20.0f) working.setAngleY(-20.0f);
  if (y > 20.0f) working.setAngleY(20.0f);
  holdTilt(working);
  v->setViewMatrix(working);
  m_lastMouse = point;
  invalidateTransforms();
  if (v->canvas() != nullptr) v->canvas()->invalidate();
}
