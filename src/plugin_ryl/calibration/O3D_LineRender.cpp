// The picture of a line: the drawn line 2 pixels short of its ends, its end markers, and for a
// constraint line the model (the segment or pole of the known length) in white with arrowheads;
// a measuring line is outlined in black and dashed yellow.

#include <cmath>

#include "plugin_ryl/calibration/ElementGeometry.h"
#include "plugin_ryl/calibration/O3D_Line.h"
#include "plugin_ryl/calibration/ScenePainter.h"

using calib::operator+;
using calib::operator-;
using calib::operator*;

namespace {

constexpr std::uint32_t kLightGrey = 0xFFF0F0F0;
constexpr std::uint32_t kActiveMeasuringFill = 0xFFFFF127;
// Dash and gap are equally long. GDI+ counts dash lengths in pen widths, so at the width 0.75 used
// below each is 2 units long.
constexpr float kDash = 8.0f / 3.0f;

// Replaces the alpha byte and keeps the colour: 0xFAEC22 with alpha 0x4C becomes 0x4CFAEC22.
std::uint32_t withAlpha(std::uint32_t argb, std::uint32_t alpha) { return (alpha << 24) | (argb & 0x00FFFFFFu); }

// The end marker at p along a, outlined with the active pen when active, then filled.
void endMarker(ScenePainter& painter, PointF p, PointF a, int shape, bool active, const ScenePen& pen,
               const ScenePen& activePen, std::uint32_t fill, std::uint32_t activeFill) {
  PointF corners[4];
  // The corner count depends on the shape; marker draws nothing when it is below 3.
  const int n = calib::endMarker(p, a, shape, active, corners);
  painter.marker(corners, n, active ? activePen : pen, active ? activeFill : fill);
}

}  // namespace

void O3D_Line::render(ScenePainter& painter) {
  const PointF p0 = imagePoint(0), p1 = imagePoint(1);
  if (isMeasuring()) updateImagePoints();
  // The smaller coordinate and the absolute difference keep width and height from going negative,
  // whichever way the line was drawn.
  m_screen = Rect{static_cast<INT>(std::fmin(p0.X, p1.X)), static_cast<INT>(std::fmin(p0.Y, p1.Y)),
                  static_cast<INT>(std::fabs(p1.X - p0.X)), static_cast<INT>(std::fabs(p1.Y - p0.Y))};
  const PointF d = 2.0f * calib::unit(p1 - p0);
  // At the foot of a pole the gap is only 0.3 * 2 = 0.6 pixels, so the line nearly touches the
  // ground point.
  const PointF e0 = isVertical() ? p0 + 0.3f * d : p0 + d;
  const PointF e1 = p1 - d;
  if (isMeasuring())
    renderMeasuring(painter, d, p0, p1, e0, e1);
  else
    renderConstraint(painter, p0, p1, d, e0, e1);
}

// Uses m_model as it stands and does not derive it, so the model must have been computed before
// the line is rendered.
void O3D_Line::renderConstraint(ScenePainter& painter, PointF p0, PointF p1, PointF d, PointF e0, PointF e1) {
  const ScenePen c05{m_colour, 0.5f};
  const ScenePen c1{m_colour, 1.0f};
  const bool dragging = isSelected() && !isIdle();
  // The model fades from alpha 76 to 20 of 255 while the selected line is being dragged.
  const ScenePen wt{withAlpha(0xFFFFFFFF, dragging ? 0x14u : 0x4Cu), 1.7f};
  const PointF m0 = m_model[0], m1 = m_model[1];
  // An end being dragged loses both its own marker and the arrowhead of the model, which leaves
  // the point under the pointer uncovered.
  auto dragged = [this](int i) { return m_active == i && !isIdle(); };
  PointF arrow[4];
  if (m_lineKind == kVertical) {
    // The arrow follows the model's own axis, which can differ from the drawn line. The shaft
    // stops 1.05 * 2.25, about 2.36 pixels, short of the top to leave room for the head, and the
    // foot gets no arrow.
    const PointF a = 2.25f * calib::unit(m1 - m0);
    painter.line(m0, m1 - 1.05f * a, wt);
    // The arguments are evaluated before marker runs, so endMarker has filled the array by the
    // time it is read. The fill of 0 leaves the head as an outline.
    if (!dragged(1)) painter.marker(arrow, calib::endMarker(m1, a, calib::kMarkerArrow, false, arrow), wt, 0);
  } else {
    painter.line(m0 + 1.05f * d, m1 - 1.05f * d, wt);
    if (!dragged(0)) painter.marker(arrow, calib::endMarker(m0, -1.0f * d, calib::kMarkerArrow, false, arrow), wt, 0);
    if (!dragged(1)) painter.marker(arrow, calib::endMarker(m1, d, calib::kMarkerArrow, false, arrow), wt, 0);
  }
  painter.line(e0, e1, m_active == 2 ? c1 : c05);
  const bool selected = isSelected();
  const ScenePen pen = selected ? ScenePen{kLightGrey, 0.5f} : c05;
  const ScenePen activePen = selected ? ScenePen{kLightGrey, 1.0f} : c1;
  const std::uint32_t fill = selected ? m_colour : 0;
  for (int i = 0; i < 2; ++i) {
    if (dragged(i)) continue;
    // On a pole the end index doubles as the shape, so foot and top look different; a ground line
    // has the same shape at both ends.
    const int shape = m_lineKind == kVertical ? i : calib::kMarkerTriangle;
    // The direction is negated at the first end so that both markers point outwards.
    endMarker(painter, i == 0 ? p0 : p1, i == 0 ? -1.0f * d : d, shape, m_active == i, pen, activePen, fill, fill);
  }
}

void O3D_Line::renderMeasuring(ScenePainter& painter, PointF d, PointF p0, PointF p1, PointF e0, PointF e1) {
  const std::uint32_t alpha = isSelected() ? 0xFFu : 0x4Cu;
  const calib::MeasuringOutline o = calib::measuringOutline(e0, e1, 0.5f);
  // The black line goes first because the yellow dashes are laid over it.
  painter.line(o.solid[0], o.solid[1], ScenePen{withAlpha(0, alpha), 1.5f});
  ScenePen dashed{withAlpha(0xFAEC22, alpha), 0.75f, true, {kDash, kDash}, 0.0f};
  painter.line(o.upper[0], o.upper[1], dashed);
  // Shifted by one dash, the lower row starts with a gap where the upper one starts with a dash,
  // so the two rows alternate.
  dashed.dashOffset = kDash;
  painter.line(o.lower[0], o.lower[1], dashed);
  const ScenePen pen{withAlpha(0, alpha), 0.5f};
  const ScenePen activePen{withAlpha(0, alpha), 1.0f};
  for (int i = 0; i < 2; ++i) {
    const bool topOfPole = i == 1 && m_lineKind == kMeasuringVertical;
    // The top of a measured pole keeps its marker during a drag; its foot and the ends of a ground
    // line do not.
    if (m_active == i && !isIdle() && !topOfPole) continue;
    const int shape = m_lineKind == kMeasuringVertical ? i : calib::kMarkerTriangle2;
    endMarker(painter, i == 0 ? p0 : p1, i == 0 ? -1.0f * d : d, shape, m_active == i, pen, activePen, m_colour,
              kActiveMeasuringFill);
  }
}
