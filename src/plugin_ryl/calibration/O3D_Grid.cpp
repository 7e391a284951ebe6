// The ground grid: drawing, hovering and fitting to the view. The drag modes are in
// O3D_GridDrag.cpp.

#include "plugin_ryl/calibration/O3D_Grid.h"

#include <cmath>
#include <cstdlib>

#include "common/graphics/GraphicCanvas.h"
#include "platform/messages.h"
#include "plugin_ryl/calibration/ScenePainter.h"
#include "plugin_ryl/calibration/V3D.h"
#include "plugin_ryl/calibration/Vec3Math.h"

using calib::operator+;
using calib::operator*;
using calib::operator/;

namespace {

constexpr std::uint32_t kHighlight = 0xFF1414FF;
constexpr std::uint32_t kYellow = 0xFFFFFF00;
constexpr std::uint32_t kCyan = 0xFF00FFFF;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kRed = 0xFFFF0000;
// Bounds the node arrays in draw(), which uses 2 N - 1 entries per row and therefore refuses an N
// above 64 (127 of the 129 entries).
constexpr int kMaxSide = 2 * 64 + 1;  // nodes per row kept on the stack

RectF box(PointF c, float half) { return RectF{c.X - half, c.Y - half, 2 * half, 2 * half}; }

}  // namespace

O3D_Grid::O3D_Grid() { setKind(kKindGrid); }

// The outermost nodes stop short of the axis ends: with N = 3, node (2, 0) lies at two thirds of
// U. N is at least 1 by setSubdivisions(), so the division holds.
Vec3 O3D_Grid::node(std::int32_t i, std::int32_t j) const {
  const float n = static_cast<float>(m_n);
  return m_position + m_u * (static_cast<float>(i) / n) + m_v * (static_cast<float>(j) / n);
}

bool O3D_Grid::isCorner(std::int32_t i, std::int32_t j) const {
  return std::abs(i) == m_n - 1 && std::abs(j) == m_n - 1;
}

bool O3D_Grid::isHandle(std::int32_t i, std::int32_t j) const {
  const std::int32_t e = m_n - 1;
  return (i == 0 && j == 0) || isCorner(i, j) || (std::abs(i) == e && j == 0) || (i == 0 && std::abs(j) == e);
}

// The mark tells which drag dragStep() would start: an open arc for turning, a trapezoid for
// zooming, and a red disc otherwise. A far corner gets the disc when the focal length is fixed,
// since pulling it then slides the ground.
void O3D_Grid::drawHoveredHandle(ScenePainter& painter, PointF p, std::int32_t i, std::int32_t j) const {
  const std::int32_t e = m_n - 1;
  const ScenePen green{kGreen, painter.usesBuilder() ? m_lineWidth : 1.0f};
  if (isCorner(i, j) && j == -e) {
    painter.arc(RectF{p.X - 4, p.Y - 4, 8, 8}, 0.0f, 270.0f, green);
  } else if (isCorner(i, j) && j == e && !isParameterFixed(kParamFocalLength)) {
    const PointF trapezoid[4] = {{p.X - 5, p.Y + 4}, {p.X + 5, p.Y + 4}, {p.X + 3, p.Y - 4}, {p.X - 3, p.Y - 4}};
    painter.outline(trapezoid, 4, green);
  } else {
    painter.fillEllipse(box(p, 4.0f), kRed);
  }
}

void O3D_Grid::draw(const Matrix4x4* parent) {
  V3D* v = view();
  if (isVisible() && v != nullptr && m_n <= 64) {
    ScenePainter painter(v);
    const Matrix4x4& m = v->viewMatrix();
    const int side = 2 * m_n - 1;
    PointF image[kMaxSide][kMaxSide];
    bool front[kMaxSide][kMaxSide];
    for (int a = 0; a < side; ++a) {
      for (int b = 0; b < side; ++b) {
        // Each node is projected once and kept, because up to four line segments and a handle use
        // it. The loop counters start at 0 and are shifted by N - 1 to give the node indices.
        const Vec3 c = m.transformPoint(node(a - m_n + 1, b - m_n + 1));
        front[a][b] = c.z < v->distance();
        image[a][b] = v->projectToPoint(c);
      }
    }
    const ScenePen normal{m_colour, m_lineWidth};
    const ScenePen highlight{kHighlight, m_lineWidth + 1.0f};
    for (int a = 0; a < side; ++a) {
      for (int b = 0; b < side; ++b) {
        const std::int32_t i = a - m_n + 1, j = b - m_n + 1;
        if (!front[a][b]) continue;
        // A segment needs both ends in front of the camera; the image of a point behind it would
        // send the line in a false direction.
        if (a + 1 < side && front[a + 1][b]) {
          // Lines are highlighted under the conditions for a tilt or a roll in dragStep(): one
          // hover index set and not 0, the other none, and the parameter free. The middle lines
          // stay plain because they do neither.
          const bool tiltLine = j == m_hoverJ && m_hoverI == kNone && j != 0 && !isParameterFixed(kParamTilt);
          painter.line(image[a][b], image[a + 1][b], tiltLine ? highlight : normal);
        }
        if (b + 1 < side && front[a][b + 1]) {
          const bool rollLine = i == m_hoverI && m_hoverJ == kNone && i != 0 && !isParameterFixed(kParamRoll);
          painter.line(image[a][b], image[a][b + 1], rollLine ? highlight : normal);
        }
        (void)i;
      }
    }
    // Drawn in a second pass so that the handles lie on top of the lines; the hovered mark goes
    // first and the small dot over it.
    if (isEditable()) {
      for (int a = 0; a < side; ++a) {
        for (int b = 0; b < side; ++b) {
          const std::int32_t i = a - m_n + 1, j = b - m_n + 1;
          if (!front[a][b] || !isHandle(i, j)) continue;
          if (i == m_hoverI && j == m_hoverJ) drawHoveredHandle(painter, image[a][b], i, j);
          const bool yellow = (i == 0 && j == 0) || isCorner(i, j);
          painter.fillEllipse(box(image[a][b], 2.0f), yellow ? kYellow : kCyan);
        }
      }
    }
  }
  // Outside the condition above, so the children are drawn even when the grid is hidden or too
  // finely divided.
  drawChildren(parent);
}

bool O3D_Grid::planeCoordinates(PointF q, const Matrix4x4& viewMatrix, float& s, float& t, Vec3& p) const {
  const V3D* v = view();
  if (v == nullptr) return false;
  // The coordinates count in whole axes, so s = 1 is the end of U and node i lies at s = i / N.
  return v->planePoint(q, m_position, m_u, m_v, viewMatrix.adjugate(), s, t, p);
}

void O3D_Grid::hover(PointF point) {
  V3D* v = view();
  float s = 0.0f, t = 0.0f;
  Vec3 p;
  const bool onPlane = v != nullptr && planeCoordinates(point, v->viewMatrix(), s, t, p);
  const float n = static_cast<float>(m_n);
  const float ns = n * s, nt = n * t;
  // Gives the grid line within a fifth of a cell: 1.15 becomes 1, while 1.3 gives none. The
  // finiteness test is needed because a NaN passes the comparison before it and must not reach the
  // integer cast.
  auto nearest = [](float value) {
    const float r = std::round(value);  // halves away from zero
    return std::fabs(r - value) > 0.2f || !std::isfinite(r) ? kNone : static_cast<std::int32_t>(r);
  };
  std::int32_t i = nearest(ns), j = nearest(nt);
  // Where two lines cross, the one farther from the centre wins: (1, 2) keeps only j = 2 and
  // tilts, (2, 1) keeps only i = 2 and rolls. Equal distances and the middle lines keep both
  // indices, which leaves corners and edge handles intact.
  if (j != kNone && i != 0 && std::abs(i) < std::abs(j)) i = kNone;
  if (i != kNone && j != 0 && std::abs(j) < std::abs(i)) j = kNone;
  m_hovering = true;
  // The outermost line plus the same tolerance: with N = 3 the grid reacts from -2.2 to 2.2.
  // Outside it m_hovering is false, and handleMessage() then starts no drag.
  const float lo = 0.8f - n, hi = n - 0.8f;
  if (!onPlane || !(ns >= lo && ns <= hi && nt >= lo && nt <= hi)) {
    i = j = kNone;
    m_hovering = false;
  }
  m_hoverI = i;
  m_hoverJ = j;
  if (v != nullptr && v->canvas() != nullptr) v->canvas()->invalidate();
}

bool O3D_Grid::handleMessage(std::uint32_t message, std::uint32_t wParam, const PointF* point) {
  V3D* v = view();
  PointF p = point != nullptr ? *point : PointF{0, 0};
  if (v != nullptr && v->canvas() != nullptr) {
    const float w = static_cast<float>(v->canvas()->logicalWidth());
    const float h = static_cast<float>(v->canvas()->logicalHeight());
    // Held to the canvas, so a drag that leaves the image goes on along its border.
    p.X = std::fmin(std::fmax(p.X, 0.0f), w);
    p.Y = std::fmin(std::fmax(p.Y, 0.0f), h);
  }
  // The base class gets the message first; once it is taken there, the grid drops its own hover so
  // that no line stays highlighted beside the other element.
  if (O3D::handleMessage(message, wParam, &p)) {
    if (m_hovering) {
      m_hovering = false;
      m_hoverI = m_hoverJ = kNone;
      if (v != nullptr && v->canvas() != nullptr) v->canvas()->invalidate();
    }
    return true;
  }
  if (!isEditable()) return false;
  if (message == WM_LBUTTONDOWN) {
    // The press only records the starting state and is still reported as not taken; the moves that
    // follow do the work.
    pressed(p);
    return false;
  }
  if (message != WM_MOUSEMOVE) return false;
  if ((wParam & MK_LBUTTON) != 0) return m_hovering && dragStep(p);
  hover(p);
  return false;
}

void O3D_Grid::fitToView() {
  V3D* v = view();
  if (v == nullptr || v->canvas() == nullptr) return;
  const int width = v->canvas()->logicalWidth(), height = v->canvas()->logicalHeight();
  const Matrix4x4& m = v->viewMatrix();
  const Matrix4x4 inverse = m.adjugate();
  PointF c = v->projectToPoint(m.transformPoint(m_position));
  const bool inside = c.X >= 0 && c.X <= static_cast<float>(width) && c.Y >= static_cast<float>(height / 10) &&
                      c.Y <= static_cast<float>(9 * height / 10);
  if (!inside) {
    // A centre that has left the image is put back some way inside the border: in 640 x 480, one
    // off the left edge goes to x = 64 and one above y = 48 goes to y = 96.
    if (c.X < 0) c.X = static_cast<float>(width / 10);
    if (c.Y < static_cast<float>(height / 10)) c.Y = static_cast<float>(height / 5);
    if (c.X > static_cast<float>(width)) c.X = static_cast<float>(9 * width / 10);
    if (c.Y > static_cast<float>(9 * height / 10)) c.Y = static_cast<float>(4 * height / 5);
    // The comparisons above let a NaN through, so a centre without a usable image starts from the
    // middle column, low in the image.
    if (!std::isfinite(c.X) || !std::isfinite(c.Y)) c = PointF{static_cast<float>(width / 2), static_cast<float>(4 * height / 5)};
    float s = 0.0f, t = 0.0f;
    Vec3 q;
    if (v->planePoint(c, m_position, m_u, m_v, inverse, s, t, q)) m_position = q;
  }
  // Each axis that is adjusted passes its size to the other to keep the grid square, so the second
  // axis can upset the first; the second round checks both again.
  for (int round = 0; round < 2; ++round) {
    float s = 0.0f, t = 0.0f;
    Vec3 q;
    const PointF u = v->projectToPoint(m_u);
    const float du = u.X - c.X;
    const float targetX = du > 100.0f ? c.X + 100.0f : du < 40.0f ? c.X + 40.0f : u.X;
    if (targetX != u.X && v->planePoint(PointF{targetX, u.Y}, m_position, m_u, m_v, inverse, s, t, q)) {
      m_u = q;
      m_v.y = m_u.x;
      m_v.x = 0.0f;
      m_u.y = 0.0f;
    }
    const PointF w = v->projectToPoint(m_v);
    const float dv = w.Y - c.Y;
    const float targetY = dv > 80.0f ? c.Y + 80.0f : dv < 40.0f ? c.Y + 40.0f : w.Y;
    if (targetY != w.Y && v->planePoint(PointF{w.X, targetY}, m_position, m_u, m_v, inverse, s, t, q)) {
      m_v = q;
      m_u.x = m_v.y;
      m_v.x = 0.0f;
      m_u.y = 0.0f;
    }
  }
  invalidateTransforms();
}
