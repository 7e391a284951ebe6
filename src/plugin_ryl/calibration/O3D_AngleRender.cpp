// The picture of an angle: the drawn arms, the sector between them, and for a constraint angle
// the model arms in white and the handles when it is selected; a measuring angle is outlined in
// black and dashed yellow with a handle at each point.

#include <cmath>

#include "plugin_ryl/calibration/CameraMath.h"
#include "plugin_ryl/calibration/ElementGeometry.h"
#include "plugin_ryl/calibration/O3D_Angle.h"
#include "plugin_ryl/calibration/ScenePainter.h"

using calib::operator+;
using calib::operator-;
using calib::operator*;

namespace {

constexpr float kDash = 8.0f / 3.0f;

std::uint32_t withAlpha(std::uint32_t argb, std::uint32_t alpha) { return (alpha << 24) | (argb & 0x00FFFFFFu); }

// Segments s[0] -> s[1] and s[2] -> s[3] with the ends at point j (0, 1 or 2) pulled back by 2
// pixels along their own direction.
void pullBack(PointF (&s)[4], int j) {
  auto pull = [](PointF& end, PointF other) { end = end + 2.0f * calib::unit(other - end); };
  if (j == 0) pull(s[0], s[1]);
  if (j == 1) {
    pull(s[1], s[0]);
    pull(s[2], s[3]);
  }
  if (j == 2) pull(s[3], s[2]);
}

}  // namespace

void O3D_Angle::render(ScenePainter& painter) {
  const PointF p0 = imagePoint(0), p1 = imagePoint(1), p2 = imagePoint(2);
  if (m_creating == 0) {
    computeModel();
    if (m_angleKind == kMeasuring && m_active >= 3) updateImagePoints();
  }
  PointF s[4] = {p0, p1, p1, p2};
  PointF t[4] = {m_model[0], m_model[1], m_model[1], m_model[2]};
  if (isSelected() && !isIdle() && m_active < 3) {
    pullBack(s, m_active);
    pullBack(t, m_active);
  }
  if (m_angleKind == kMeasuring)
    renderMeasuring(painter, s);
  else
    renderConstraint(painter, s, t);
}

void O3D_Angle::renderSector(ScenePainter& painter, bool measuring, const ScenePen& arcPen) {
  const PointF p0 = imagePoint(0), p1 = imagePoint(1), p2 = imagePoint(2);
  const float r = std::fmax(5.0f, std::fmin(calib::distance(p0, p1), calib::distance(p2, p1)) / 3.0f);
  const RectF box{p1.X - r, p1.Y - r, 2 * r, 2 * r};
  const std::uint32_t fill = withAlpha(m_colour, isHot() ? 0x50u : 0x40u);
  if (painter.usesBuilder()) {
    // The builder's angles count with the image's y axis pointing up.
    // The builder's angles take the image's y axis upwards.
    const double b0 = calib::directionDegrees(PointF{p0.X - p1.X, p1.Y - p0.Y});
    const double b2 = calib::directionDegrees(PointF{p2.X - p1.X, p1.Y - p2.Y});
    double sweep = std::fabs(b0 - b2), mid = (b0 + b2) / 2.0;
    if (sweep > 180.0) {
      sweep = 360.0 - sweep;
      mid += 180.0;
    }
    painter.pie(box, static_cast<float>(mid), static_cast<float>(sweep), fill);
    if (!measuring) painter.arc(box, static_cast<float>(mid - sweep / 2.0), static_cast<float>(sweep), arcPen);
    return;
  }
  const double a0 = calib::directionDegrees(p0 - p1);
  const double a2 = calib::directionDegrees(p2 - p1);
  double sweep = a2 - a0;
  if (sweep > 180.0) sweep -= 360.0;
  if (sweep < -180.0) sweep += 360.0;
  painter.pie(box, static_cast<float>(a0), static_cast<float>(sweep), fill);
  if (!measuring) painter.arc(box, static_cast<float>(a0), static_cast<float>(sweep), arcPen);
}

void O3D_Angle::prepareRender() {
  if (m_angleKind == kMeasuring) measure();
}

void O3D_Angle::renderMeasuring(ScenePainter& painter, const PointF (&s)[4]) {
  if (!placingVertex()) renderSector(painter, true, ScenePen{});
  const std::uint32_t alpha = isSelected() ? 0xFFu : 0x55u;
  for (int k = 0; k < 2; ++k) {
    const calib::MeasuringOutline o = calib::measuringOutline(s[2 * k], s[2 * k + 1], 0.375f);
    painter.line(o.solid[0], o.solid[1], ScenePen{withAlpha(0, alpha), 1.5f});
    ScenePen dashed{withAlpha(0xFAEC22, alpha), 0.75f, true, {kDash, kDash}, 0.0f};
    painter.line(o.upper[0], o.upper[1], dashed);
    dashed.dashOffset = kDash;
    painter.line(o.lower[0], o.lower[1], dashed);
  }
  const std::uint32_t black = withAlpha(0, alpha);
  for (int i = 0; i < 3; ++i) {
    if (m_active == i && !isIdle()) continue;
    painter.handle(imagePoint(i), 1, m_active == i, withAlpha(m_colour, alpha), 0.5f, black, black);
  }
}

void O3D_Angle::renderConstraint(ScenePainter& painter, const PointF (&s)[4], const PointF (&t)[4]) {
  const ScenePen c05{m_colour, 0.5f};
  const ScenePen c1{m_colour, 1.0f};
  const bool dragging = isSelected() && !isIdle();
  const ScenePen wt{withAlpha(0xFFFFFFFF, dragging ? 0x14u : 0x55u), 2.0f};
  const bool vertexMoving = m_active == 1 && !isIdle();
  // Paths are two lines in the builder.
  auto twoArms = [&painter](const PointF (&a)[4], const ScenePen& pen, bool separate) {
    if (separate || painter.usesBuilder()) {
      painter.line(a[0], a[1], pen);
      painter.line(a[2], a[3], pen);
      return;
    }
    const PointF pathPoints[3] = {a[0], a[1], a[3]};
    painter.path(pathPoints, 3, pen);
  };
  if (!placingVertex()) {
    twoArms(t, wt, vertexMoving);
    renderSector(painter, false, m_active <= 3 ? c1 : c05);
  }
  const bool emphasised = (isSelected() && m_active == 3) || (!isSelected() && isHot());
  twoArms(s, vertexMoving ? c05 : (emphasised ? c1 : c05), vertexMoving);
  if (!isSelected()) return;
  for (int i = 0; i < 3; ++i) {
    if (m_active == i && !isIdle()) continue;
    painter.handle(imagePoint(i), 1, m_active == i, 0, 0.0f, 0, 0);
  }
}
