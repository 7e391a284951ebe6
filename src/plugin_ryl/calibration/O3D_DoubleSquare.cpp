/*
 * Projects two upright squares into the image, finds which part of them the mouse is over, and
 * turns a drag into a new side or a new place on the ground. A move without the left button
 * projects the points and sets the hover code; the press reads that code and stores the starting
 * state in g_drag; the moves that follow compute their result from that state. The box, the hit
 * test, the top handle and the drawing read the projected points, so projectPoints() has to run
 * again before them once the camera, a side or the position has changed.
 */
#include "plugin_ryl/calibration/O3D_DoubleSquare.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/graphics/GraphicCanvas.h"
#include "platform/messages.h"
#include "plugin_ryl/calibration/ElementGeometry.h"
#include "plugin_ryl/calibration/ScenePainter.h"
#include "plugin_ryl/calibration/V3D.h"
#include "plugin_ryl/calibration/Vec3Math.h"

using calib::operator+;
using calib::operator-;

namespace {

// The drag under way; one for all double squares.
struct SquareDrag {
  // Taken at the press, so that the grabbed point and the later body moves are cast onto the
  // ground through the same camera.
  Matrix4x4 inverse;
  Vec3 grabbed;
  Vec3 position;
  float side = 0.1f;
  float distance = 1.0f;
};
SquareDrag g_drag;

constexpr std::uint32_t kHandleFill = 0xFF0015C0;
constexpr std::uint32_t kHandleFillHovered = 0xFF001CDC;
constexpr std::uint32_t kHandleOutline = 0xFFF0F0F0;

}  // namespace

O3D_DoubleSquare::O3D_DoubleSquare(float minSide, float maxSide) : m_min(minSide), m_max(maxSide) {
  setKind(kKindDoubleSquare);
  m_colour = kColour;
  m_lineWidth = 0.5f;
}

void O3D_DoubleSquare::setSide(int which, float value) {
  if (which == 0) {
    m_min = value;
    // The requested value gives way, not the other side: with a maximum of 2, a minimum of 1.8
    // becomes 2 / 1.414 = 1.414.
    if (m_max < kRatio * value) m_min = m_max / kRatio;
  } else {
    m_max = value;
    if (kRatio * m_min > value) m_max = kRatio * m_min;
  }
}

Vec3 O3D_DoubleSquare::base() const { return (m_parent != nullptr ? m_parent->position() : Vec3()) + m_position; }

void O3D_DoubleSquare::projectPoints() {
  const V3D* v = view();
  if (v == nullptr) return;
  const Matrix4x4& m = v->viewMatrix();
  // The squares rise along the image's up direction on the ground plane's vertical.
  const float dy = m.at(2, 2) <= 0.7f ? -m.at(2, 1) : -1.0f;
  // Above 0.7 the rise is (0, -1, 0): the top edge gets no z part and the squares lie flat in the
  // ground plane.
  const float dz = m.at(2, 2) <= 0.7f ? m.at(2, 2) : 0.0f;
  const Vec3 origin = base();
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < 2; ++b)
      for (int q = 0; q < 2; ++q) {
        const float s = q == 0 ? m_min : m_max;
        const float fb = b == 0 ? 0.0f : 1.0f;
        // The foot line is centred on the base: a side of 2 reaches from x = -1 to x = 1, and both
        // squares share that centre.
        const Vec3 c = m.transformPoint(origin + Vec3(s * (static_cast<float>(a) - 0.5f), fb * s * dy, fb * s * dz));
        const int i = 4 * a + 2 * b + q;
        m_front[i] = c.z < v->distance();
        m_points[i] = v->projectToPoint(c);
      }
}

Rect O3D_DoubleSquare::imageBox() const {
  // The bounds start inverted, so without a point in front they stay at +inf and -inf and the test
  // after the loop returns the empty box.
  float minX = std::numeric_limits<float>::infinity(), minY = minX, maxX = -minX, maxY = -minX;
  for (int i = 0; i < 8; ++i) {
    if (!m_front[i]) continue;
    minX = std::fmin(minX, m_points[i].X);
    minY = std::fmin(minY, m_points[i].Y);
    maxX = std::fmax(maxX, m_points[i].X);
    maxY = std::fmax(maxY, m_points[i].Y);
  }
  if (!(minX <= maxX) || !(minY <= maxY)) return Rect{0, 0, 0, 0};
  // Casting a value outside the integer range is undefined, hence the clamp. The cast drops
  // fractions: a span from 10.6 to 20.2 gives X = 10 and a width of 9.
  auto toInt = [](double value) { return static_cast<INT>(std::clamp(value, -2147483648.0, 2147483647.0)); };
  return Rect{toInt(minX), toInt(minY), toInt(static_cast<double>(maxX) - minX), toInt(static_cast<double>(maxY) - minY)};
}

Vec3 O3D_DoubleSquare::groundPointUnder(PointF q, const Vec3& origin, const Vec3& u, const Vec3& v,
                                        const Matrix4x4& inverse) const {
  float s = 0.0f, t = 0.0f;
  Vec3 p;
  if (view() == nullptr || !view()->planePoint(q, origin, u, v, inverse, s, t, p)) return origin;
  return p;
}

bool O3D_DoubleSquare::hasTopHandle() const {
  const V3D* v = view();
  if (m_noTopHandle || v == nullptr || v->canvas() == nullptr) return false;
  const PointF topRight = point(1, 1, 1);
  const float edge = calib::distance(point(1, 0, 1), topRight);
  return topRight.Y < 0.0f && edge > static_cast<float>(v->canvas()->logicalHeight()) / 2.5f;
}

void O3D_DoubleSquare::draw(const Matrix4x4*) {
  V3D* v = view();
  if (!isVisible() || v == nullptr) return;
  projectPoints();
  ScenePainter painter(v);
  // The path runs round the smaller square and then back round the larger one, so the polygon
  // encloses the band between them and leaves the smaller square open.
  const int order[8][3] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0, 0, 1}};
  PointF figure[8];
  for (int i = 0; i < 8; ++i) figure[i] = point(order[i][0], order[i][1], order[i][2]);
  const std::uint32_t alpha = m_hover != kNothing ? 0x50u : 0x40u;
  painter.fill(figure, 8, (alpha << 24) | (m_colour & 0x00FFFFFFu));
  const ScenePen pen{m_colour, m_hover == kBody ? m_lineWidth * 2.0f : m_lineWidth};
  for (int q = 0; q < 2; ++q) {
    const PointF square[4] = {point(0, 0, q), point(0, 1, q), point(1, 1, q), point(1, 0, q)};
    painter.outline(square, 4, pen);
  }
  if (!m_showHandles) return;
  for (int q = 0; q < 2; ++q)
    for (int a = 0; a < 2; ++a)
      painter.handle(point(a, 1, q), 0, m_hover == 4 + a + 16 * q, kHandleOutline, 0.5f, kHandleFill, kHandleFillHovered);
  if (hasTopHandle()) {
    const PointF at{std::fmax(point(0, 0, 1).X, 0.0f) + 5.0f, 5.0f};
    painter.handle(at, 0, m_hover == kTopHandle, kHandleOutline, 0.5f, kHandleFill, kHandleFillHovered);
  }
}

void O3D_DoubleSquare::hoverAt(PointF p) {
  const std::int32_t previous = m_hover;
  m_hover = kNothing;
  m_showHandles = true;
  GraphicCanvas* canvas = view() != nullptr ? view()->canvas() : nullptr;
  const Rect box = imageBox();
  // Corners are tried first, within 5 pixels (25 squared), and the body last, because the widened
  // box also covers the corners and would hide them.
  for (int a = 0; a < 2; ++a)
    for (int q = 0; q < 2; ++q) {
      // In a box this narrow the corners of both squares lie close together; passing over the
      // minimum ones leaves the maximum ones to be grabbed.
      if (q == 0 && box.Width <= 9) continue;
      const PointF c = point(a, 1, q);
      const float dx = c.X - p.X, dy = c.Y - p.Y;
      if (dx * dx + dy * dy < 25.0f) {
        m_hover = 4 + a + 16 * q;
        if (canvas != nullptr) canvas->invalidate();
        return;
      }
    }
  const float x1 = std::fmax(point(0, 0, 1).X, 0.0f);
  if (point(1, 1, 1).Y < 0.0f && p.X > x1 + 2 && p.X < x1 + 8 && p.Y > 2 && p.Y < 10) {
    if (m_noTopHandle) return;
    m_hover = kTopHandle;
    if (canvas != nullptr) canvas->invalidate();
    return;
  }
  if ((box.Width != 0 || box.Height != 0) && p.X > static_cast<float>(box.X - 5) &&
      p.X < static_cast<float>(box.X + box.Width + 5) && p.Y > static_cast<float>(box.Y - 5) &&
      p.Y < static_cast<float>(box.Y + box.Height + 5))
    m_hover = kBody;
  if (m_hover != previous && canvas != nullptr) canvas->invalidate();
}

bool O3D_DoubleSquare::press(PointF p) {
  V3D* v = view();
  if (m_hover == kNothing || v == nullptr) return false;
  g_drag.inverse = v->viewMatrix().adjugate();
  g_drag.grabbed = groundPointUnder(p, base(), Vec3(1, 0, 0), Vec3(0, 1, 0), g_drag.inverse);
  g_drag.position = m_position;
  // The corner codes 20 and 21 of the maximum square carry this bit, 4 and 5 do not; the lowest
  // bit of the code is the edge a.
  const bool maximum = (m_hover & 0x10) != 0;
  g_drag.side = maximum ? m_max : m_min;
  if (m_hover == kTopHandle) {
    // The top handle does its whole work at the press, and drag() changes nothing for it. As m_max
    // is written here without setSide(), fmax applies the ratio rule.
    const float height = std::fabs(point(1, 1, 1).Y - point(1, 0, 1).Y);
    if (height > 0.0f && v->canvas() != nullptr)  // the square's image height becomes a third of the image
      m_max = std::fmax(static_cast<float>(v->canvas()->logicalHeight()) * m_max / height / 3.0f, kRatio * m_min);
    if (v->canvas() != nullptr) v->canvas()->invalidate();
  } else if (m_hover != kBody) {
    const int a = m_hover & 1, q = m_hover >= 16 ? 1 : 0;
    g_drag.distance = calib::distance(point(a, 1, q), point(1 - a, 0, q));
  }
  // The floors keep the quotient in drag() usable: a side of 0 could not grow by scaling, and a
  // distance near 0 would make the new side explode.
  g_drag.side = std::fmax(g_drag.side, 0.1f);
  g_drag.distance = std::fmax(g_drag.distance, 1.0f);
  return true;
}

bool O3D_DoubleSquare::drag(PointF p) {
  if (m_hover == kNothing) return false;
  if (m_hover == kBody) {
    const Vec3 parentPosition = m_parent != nullptr ? m_parent->position() : Vec3();
    const Vec3 g = groundPointUnder(p, parentPosition + g_drag.position, Vec3(1, 0, 0), Vec3(0, 1, 0), g_drag.inverse);
    // Both ground points include the parent's position, so it cancels out: start x 2, grabbed at x
    // 5 and now at x 8 gives x 5.
    m_position = g + g_drag.position - g_drag.grabbed;
    m_showHandles = true;
  } else if (m_hover != kTopHandle) {
    // The squares grow about the middle of their foot line, so the last move also shifted the
    // opposite foot corner that is measured from here.
    projectPoints();
    const int a = m_hover & 1, q = m_hover >= 16 ? 1 : 0;
    const float side = calib::distance(p, point(1 - a, 0, q)) * g_drag.side / g_drag.distance;
    setSide((m_hover & 0x10) != 0 ? 1 : 0, side);
  }
  if (view() != nullptr && view()->canvas() != nullptr) view()->canvas()->invalidate();
  return true;
}

bool O3D_DoubleSquare::handleMessage(std::uint32_t message, std::uint32_t wParam, const PointF* point) {
  if (!isEditable() || point == nullptr || view() == nullptr) return false;
  // No button-up message is needed to end a drag: the first move without the left button comes
  // here and finds the hover code anew.
  if (message == WM_MOUSEMOVE && (wParam & MK_LBUTTON) == 0) {
    projectPoints();
    hoverAt(*point);
    return m_hover != kNothing;
  }
  if (message == WM_LBUTTONDOWN) return press(*point);
  if (message == WM_MOUSEMOVE) return drag(*point);
  return false;
}
