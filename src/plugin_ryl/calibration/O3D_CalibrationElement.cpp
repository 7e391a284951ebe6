/*
 * Runs the mouse handling and drawing that lines and angles have in common. handleMessage sends
 * each event to a press, a drag or a hover: hover chooses the handle in m_active, a press selects
 * the element, and drag then moves that handle until the release clears it. m_active below m_count
 * is a point, equal to m_count the body, and kNoHandle nothing. Drawing derives the model first,
 * then lets the subclass prepare and paint.
 */
#include "plugin_ryl/calibration/O3D_CalibrationElement.h"

#include <cmath>

#include "common/controls/CursorHelper.h"
#include "common/graphics/GraphicCanvas.h"
#include "platform/messages.h"
#include "plugin_ryl/calibration/ElementGeometry.h"
#include "plugin_ryl/calibration/ScenePainter.h"
#include "plugin_ryl/calibration/TrialCamera.h"
#include "plugin_ryl/calibration/V3D.h"

using calib::operator-;
using calib::operator+;

double O3D_CalibrationElement::residual(V3D* trial) {
  return trial != nullptr ? residual(calib::TrialCamera::of(*trial)) : 0.0;
}

double O3D_CalibrationElement::residual(const calib::TrialCamera&) { return 0.0; }

PointF O3D_CalibrationElement::imagePoint(int i) const { return calib::snapQuarter(userPoint(i)); }

bool O3D_CalibrationElement::updateImagePoints() {
  // Needs a model computed beforehand: m_model starts as zeros, and without one the points would
  // all land on the origin.
  for (int i = 0; i < m_count; ++i) m_points[i] = calib::snapQuarter(m_model[i]);
  return clampPoints();
}

bool O3D_CalibrationElement::imageSize(float& width, float& height) const {
  const V3D* v = view();
  // On failure width and height are left untouched.
  if (v == nullptr || v->canvas() == nullptr) return false;
  width = static_cast<float>(v->canvas()->logicalWidth());
  height = static_cast<float>(v->canvas()->logicalHeight());
  return true;
}

void O3D_CalibrationElement::setCursor(int id) { CCursorHelper::shared().SetResourceCursor(id); }

void O3D_CalibrationElement::invalidateCanvas() const {
  const V3D* v = view();
  if (v != nullptr && v->canvas() != nullptr) v->canvas()->invalidate();
}

void O3D_CalibrationElement::finishClone(O3D_CalibrationElement& copy) const {
  copy.m_position = m_position;
  copy.m_lineWidth = m_lineWidth;
  copy.m_colour = m_colour;
  copy.m_flags = m_flags & ~(kFlagSelected | kFlagHot);  // neither selected nor hot
  // The stored value counts only while the known size equals the one it was loaded with, so the
  // copy must already have this element's known size.
  copy.copyStoredValueFrom(*this);
  copy.m_view = m_view;  // also for an element cut from its parent
}

bool O3D_CalibrationElement::moveBy(const PointF* delta) {
  if (delta == nullptr) return false;
  const PointF d = heldDelta(*delta);
  for (int i = 0; i < m_count; ++i) m_points[i] = m_points[i] + d;
  // True means the points needed no correction after the move; a null delta gives false.
  return !clampPoints();
}

PointF O3D_CalibrationElement::heldDelta(PointF delta) const {
  float width = 0.0f, height = 0.0f;
  if (!imageSize(width, height)) return delta;
  // Each axis's move stops where the first point meets the border, so that the element keeps
  // its size and shape; a point outside already is not taken further out.
  const auto hold = [this](float d, float PointF::*axis, float border) {
    // With a width of 640 and points at X 100 and 600, a move of +70 is cut to 40 and one of -150
    // to -100. If a point is already at 650, border - high is -10 and the outer fmax turns that
    // into no move.
    float low = m_points[0].*axis, high = low;
    for (int i = 1; i < m_count; ++i) {
      low = std::fmin(low, m_points[i].*axis);
      high = std::fmax(high, m_points[i].*axis);
    }
    if (d > 0.0f) return std::fmax(0.0f, std::fmin(d, border - high));
    if (d < 0.0f) return std::fmin(0.0f, std::fmax(d, -low));
    return d;
  };
  return PointF{hold(delta.X, &PointF::X, width), hold(delta.Y, &PointF::Y, height)};
}

bool O3D_CalibrationElement::handleMessage(std::uint32_t message, std::uint32_t wParam, const PointF* point) {
  if (!isEditable() || point == nullptr) return false;
  if (message != WM_MOUSEMOVE && message != WM_LBUTTONDOWN && message != WM_LBUTTONUP) return false;
  // During creation the element is never idle, so its point follows the pointer without the button
  // held.
  setIdle((m_creating & 1) == 0 && (wParam & MK_LBUTTON) == 0);
  if (message == WM_LBUTTONDOWN) {
    if (m_creating != 0 && pressWhileCreating()) return true;
    // Relies on the hot flag set by the last hover; the press itself does no hit test.
    if (isHot()) {
      pressed();
      m_creating = 0;
      setSelected(true);
      return true;
    }
    setSelected(false);
    return false;
  }
  if (message == WM_LBUTTONUP && m_creating == 0) {
    // released reads m_active, so it has to run before the handle is cleared. The hover below then
    // finds the handle afresh and counts it as a change, which updates the cursor.
    released();
    setIdle(true);
    m_active = kNoHandle;
  }
  if (isSelected() && !isIdle()) return drag(*point);
  return hover(*point);
}

bool O3D_CalibrationElement::drag(PointF p) {
  if (m_active < m_count) {
    dragPoint(m_active, p);
    setCursor(kCursorPoint);
  } else if (m_active == m_count) {
    const PointF delta = p - m_grab;
    moveBy(&delta);
    // The grab point follows the pointer even when the border held the element back, so the
    // element moves again as soon as the pointer turns round.
    m_grab = p;
    setCursor(kCursorDrag);
  } else {
    return false;
  }
  invalidateTransforms();
  invalidateCanvas();
  return true;
}

bool O3D_CalibrationElement::hover(PointF p) {
  int found = -1;
  int best = 4;
  for (int i = 0; i < m_count; ++i) {
    // Truncation makes 3.9 count as 3, so the reach is just under 4 pixels. Distances of 2.9 and
    // 2.1 tie at 2, and the lower index wins.
    const int d = static_cast<int>(calib::distance(p, m_points[i]));
    if (d < best) {
      best = d;
      found = i;
    }
  }
  if (bodyUnder(p, found, best)) {
    // The body replaces a point found above if bodyUnder prefers it; only then is the grab point
    // set for a later drag.
    found = m_count;
    m_grab = p;
  }
  const bool hit = found >= 0;
  const std::uint8_t handle = hit ? static_cast<std::uint8_t>(found) : kNoHandle;
  const bool changed = handle != m_active;
  int cursor = -1;
  if (changed) {
    m_active = handle;
    if (!isSelected())
      cursor = 0;
    else if (found == m_count)
      cursor = kCursorBody;
    else if (hit)
      cursor = kCursorPoint;
  }
  setHot(hit);
  // Repaints and sets the cursor only when the handle changes, not on every mouse move.
  if (changed) {
    invalidateCanvas();
    setCursor(cursor);
  }
  return hit;
}

void O3D_CalibrationElement::deriveModel(const Matrix4x4* parent) {
  // The parent's matrix is taken over only while the model is stale; a placed element keeps its
  // own.
  if (!m_placed && parent != nullptr) {
    m_local = *parent;
    invalidateTransforms();
  }
  if (modelBeforeDrawing()) computeModel();
}

void O3D_CalibrationElement::draw(const Matrix4x4* parent) {
  if (!isVisible()) return;
  deriveModel(parent);
  prepareRender();
  ScenePainter painter(view());
  if (painter.canPaint()) render(painter);
}

// Null goes in and comes out as null, so callers need only check the result.
O3D_CalibrationElement* asCalibrationElement(O3D* node) { return dynamic_cast<O3D_CalibrationElement*>(node); }
