/*
 * Shows a cube in the image and lets the mouse move it over the ground or resize it by its upper
 * corners. projectCorners fills m_corners and m_front, which the drawing, the box, the hit tests
 * and the drags all read, so they must match the current position and size. hoverAt picks the
 * target in m_hover, press records the starting state in g_drag, and dragBody or dragCorner works
 * from that record, so rounding does not build up over a drag.
 */
#include "plugin_ryl/calibration/O3D_Cube.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/graphics/GraphicCanvas.h"
#include "platform/messages.h"
#include "plugin_ryl/calibration/CalibrationLimits.h"
#include "plugin_ryl/calibration/ElementGeometry.h"
#include "plugin_ryl/calibration/ScenePainter.h"
#include "plugin_ryl/calibration/V3D.h"
#include "plugin_ryl/calibration/Vec3Math.h"

using calib::operator+;
using calib::operator-;

namespace {

// The state of the drag under way; one drag at a time for all cubes.
struct CubeDrag {
  // Taken once at the press and reused for every ground point of the drag.
  Matrix4x4 inverse;
  Vec3 position;
  // The ground point under the foot of the cube's box at the press; body moves are measured from
  // it.
  Vec3 ground;
  PointF corner{0.0f, 0.0f};
  float size = 0.0f;
  float focal = 0.0f;
  float distance = 0.0f;
};
CubeDrag g_drag;

// Packs the x, y and z offsets into three bits: index(1, 0, 1) is 5. The corner diagonally
// opposite i is 7 - i.
constexpr int index(int a, int b, int c) { return 4 * a + 2 * b + c; }

}  // namespace

O3D_Cube::O3D_Cube(float size) : m_size(size) {
  setKind(kKindCube);
  m_colour = kColour;
}

void O3D_Cube::projectCorners(const Vec3& corner, float size, const Matrix4x4& view) {
  const V3D* v = this->view();
  if (v == nullptr) return;
  // The cube's position is relative to its parent, so the parent's position is added before the
  // view transform.
  const Vec3 base = (m_parent != nullptr ? m_parent->position() : Vec3()) + corner;
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < 2; ++b)
      for (int c = 0; c < 2; ++c) {
        const Vec3 p = view.transformPoint(base + Vec3(a ? size : 0.0f, b ? size : 0.0f, c ? size : 0.0f));
        const int i = index(a, b, c);
        m_front[i] = p.z < v->distance();
        // The placeholder only fills the slot; readers must check m_front before using a corner.
        m_corners[i] = m_front[i] ? v->projectToPoint(p) : PointF{-100.0f, -100.0f};
      }
}

Rect O3D_Cube::imageBox() const {
  float minX = std::numeric_limits<float>::infinity(), minY = minX;
  float maxX = -minX, maxY = -minX;
  for (int i = 0; i < 8; ++i) {
    if (!m_front[i]) continue;
    minX = std::fmin(minX, m_corners[i].X);
    minY = std::fmin(minY, m_corners[i].Y);
    maxX = std::fmax(maxX, m_corners[i].X);
    maxY = std::fmax(maxY, m_corners[i].Y);
  }
  // With no corner in front of the camera the minimum stays at plus infinity and the maximum at
  // minus infinity, which gives the empty box.
  if (!(minX <= maxX) || !(minY <= maxY)) return Rect{0, 0, 0, 0};
  // Corners near the camera plane can project very far out, and converting a double beyond the
  // integer range is undefined, hence the clamp.
  auto toInt = [](double v) { return static_cast<INT>(std::clamp(v, -2147483648.0, 2147483647.0)); };
  // The width comes from the unrounded extent: 10.7 to 20.9 gives X 10 and Width 10.
  return Rect{toInt(minX), toInt(minY), toInt(static_cast<double>(maxX) - minX), toInt(static_cast<double>(maxY) - minY)};
}

void O3D_Cube::draw(const Matrix4x4* parent) {
  V3D* v = view();
  if (!isVisible() || v == nullptr || parent == nullptr) return;
  projectCorners(m_position, m_size, *parent);
  ScenePainter painter(v);
  const ScenePen pen{m_colour, m_hover == kBody ? m_lineWidth + 0.5f : m_lineWidth};
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < 2; ++b)
      for (int c = 0; c < 2; ++c) {
        const int i = index(a, b, c);
        // Edges run only from offset 0 to offset 1, so each of the twelve is drawn once. An edge
        // with one end behind the camera is dropped whole.
        const int ends[3] = {a == 0 ? index(1, b, c) : -1, b == 0 ? index(a, 1, c) : -1, c == 0 ? index(a, b, 1) : -1};
        for (int e : ends)
          if (e >= 0 && m_front[i] && m_front[e]) painter.line(m_corners[i], m_corners[e], pen);
      }
  if (!m_showHandles) return;
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < 2; ++b) {
      const int i = index(a, b, 1);
      if (!m_front[i]) continue;
      // Handle codes are 16 + a + 4 * b, so 16, 17, 20 and 21 for the four corners with c = 1.
      const float half = m_hover == 16 + a + 4 * b ? 2.0f : 1.5f;
      const PointF p = m_corners[i];
      painter.fillEllipse(RectF{p.X - half, p.Y - half, 2 * half, 2 * half}, m_colour);
    }
}

void O3D_Cube::hoverAt(PointF p) {
  const std::int32_t previous = m_hover;
  m_hover = kNothing;
  const Rect box = imageBox();
  m_showHandles = box.Width > 4;
  const V3D* v = view();
  GraphicCanvas* canvas = v != nullptr ? v->canvas() : nullptr;
  // Corners are tested before the body because they lie within its box and would otherwise never
  // be hit.
  if (box.Width > 4) {
    for (int a = 0; a < 2; ++a)
      for (int b = 0; b < 2; ++b) {
        const int i = index(a, b, 1);
        if (!m_front[i]) continue;
        const float dx = std::trunc(m_corners[i].X) - p.X, dy = std::trunc(m_corners[i].Y) - p.Y;
        // A squared distance: an offset of (2, 0) gives 4 and hits, (2, 1) gives 5 and misses.
        if (dx * dx + dy * dy < 5.0f) {
          m_hover = 16 + a + 4 * b;
          if (canvas != nullptr) canvas->invalidate();
          return;
        }
      }
  }
  const bool inside = p.X > static_cast<float>(box.X - 5) && p.X < static_cast<float>(box.X + box.Width + 5) &&
                      p.Y > static_cast<float>(box.Y - 5) && p.Y < static_cast<float>(box.Y + box.Height + 5);
  // An empty box sits at the origin, and its 5 pixel margin would otherwise catch the pointer near
  // the image's top left.
  if (inside && (box.Width != 0 || box.Height != 0)) m_hover = kBody;
  if (m_hover != previous && canvas != nullptr) canvas->invalidate();
}

bool O3D_Cube::press(PointF p) {
  V3D* v = view();
  if (m_hover == kNothing || v == nullptr) return false;
  const Rect box = imageBox();
  g_drag.inverse = v->viewMatrix().adjugate();
  // The grab is kept as a fraction of the box: with X 100 and Width 40, a press at 110 gives 0.25.
  // The fallbacks 0.5 and 1 stand for the bottom centre.
  m_grabX = box.Width > 0 ? (p.X - static_cast<float>(box.X)) / static_cast<float>(box.Width) : 0.5f;
  m_grabY = box.Height > 0 ? (p.Y - static_cast<float>(box.Y)) / static_cast<float>(box.Height) : 1.0f;
  const PointF foot{static_cast<float>(box.Width / 2 + box.X), static_cast<float>(box.Height + box.Y)};
  if (!v->groundPoint(foot, g_drag.inverse, g_drag.ground)) g_drag.ground = m_position;
  g_drag.position = m_position;
  g_drag.size = m_size;
  g_drag.focal = v->focalLength();
  if (m_hover != kBody) {
    // Undoes the handle code: 20 - 16 is 4, so a is 0 and b is 1.
    const int a = (m_hover - 16) & 1, b = ((m_hover - 16) >> 2) & 1;
    g_drag.corner = m_corners[index(a, b, 1)];
    g_drag.distance = calib::distance(g_drag.corner, m_corners[index(1 - a, 1 - b, 0)]);
  }
  return true;
}

bool O3D_Cube::dragBody(PointF p) {
  V3D* v = view();
  const Rect box = imageBox();
  PointF target = p;
  if (box.Width >= 4 && box.Height >= 4)
    target = PointF{p.X - (m_grabX - 0.5f) * static_cast<float>(box.Width),
                    p.Y - (m_grabY - 1.0f) * static_cast<float>(box.Height)};
  Vec3 g;
  if (!v->groundPoint(target, g_drag.inverse, g)) return true;  // beyond the horizon: stays
  const Vec3 moved = g_drag.position + g - g_drag.ground;
  const PointF at = v->projectToPoint(v->viewMatrix().transformPoint((m_parent != nullptr ? m_parent->position() : Vec3()) + moved));
  const float w = static_cast<float>(v->canvas()->logicalWidth()), h = static_cast<float>(v->canvas()->logicalHeight());
  // The cube's base corner has to stay inside the image, or the move is ignored.
  if (!(at.X > 0 && at.X < w && at.Y > 0 && at.Y < h)) return true;
  const int before = box.Width;
  projectCorners(moved, m_size, v->viewMatrix());
  const Rect after = imageBox();
  // Refuses a move that shrinks the cube below 4 pixels: from 6 to 3 is refused, but a cube
  // already at 3 may move if it gets no narrower.
  if (after.Width >= 4 || after.Width >= before) m_position = moved;
  m_showHandles = after.Width > 4;
  // The trial projection overwrote the corners, so they are projected again for the position that
  // was kept.
  projectCorners(m_position, m_size, v->viewMatrix());
  return true;
}

void O3D_Cube::setSizeOfAll(float size) {
  if (m_parent == nullptr) {
    m_size = size;
    return;
  }
  // Cubes under one parent share a size; this cube is reached through the same loop.
  for (std::size_t i = 0; i < m_parent->childCount(); ++i)
    if (auto* cube = dynamic_cast<O3D_Cube*>(m_parent->child(i))) cube->m_size = size;
}

bool O3D_Cube::dragCorner(PointF p) {
  V3D* v = view();
  const int a = (m_hover - 16) & 1, b = ((m_hover - 16) >> 2) & 1;
  const float dist = calib::distance(p, m_corners[index(1 - a, 1 - b, 0)]);
  if (!(g_drag.distance > 0.0f)) return true;  // both corners on one pixel: no ratio
  // The ratio is against the press: 50 pixels then and 75 now give 1.5, so a size of 2 becomes 3.
  const float ratio = dist / g_drag.distance;
  // The drag changes the first thing left free: size and view scale while the height is free, then
  // the focal length, and with both fixed the cube's size together with m_scale.
  if (!isParameterFixed(kParamHeight)) {
    const float size = g_drag.size * ratio;
    projectCorners(m_position, size, v->viewMatrix());
    const bool wide = imageBox().Width > 4;
    // Restores the corners after the trial size, whether or not it is accepted.
    projectCorners(m_position, m_size, v->viewMatrix());
    if (wide && size > 0.0f) {
      setSizeOfAll(size);
      v->setScale(m_scale / size);
    }
  } else if (!isParameterFixed(kParamFocalLength)) {
    v->setFocalLength(std::min(g_drag.focal * ratio, calib::kMaxFocalLength));
  } else if (g_drag.size * ratio > 0.0f) {
    setSizeOfAll(g_drag.size * ratio);
    m_scale = g_drag.size * ratio;
  }
  return true;
}

bool O3D_Cube::handleMessage(std::uint32_t message, std::uint32_t wParam, const PointF* point) {
  V3D* v = view();
  if (!isEditable() || point == nullptr || v == nullptr || v->canvas() == nullptr) return false;
  if (message == WM_MOUSEMOVE && (wParam & MK_LBUTTON) == 0) {
    hoverAt(*point);
    return m_hover != kNothing;
  }
  if (message == WM_LBUTTONDOWN) return press(*point);
  // A drag needs a target from hoverAt and a g_drag filled by press. The target stays the same
  // while the button is held, because hoverAt runs only on moves without it.
  if (message != WM_MOUSEMOVE || m_hover == kNothing) return false;
  if (m_hover == kBody)
    dragBody(*point);
  else
    dragCorner(*point);
  v->canvas()->invalidate();
  return true;
}
