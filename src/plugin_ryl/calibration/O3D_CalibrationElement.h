#pragma once
// O3D_CalibrationElement: the base of the elements the user draws for the calibration (lines
// and angles). Constraint elements (kinds 3 and 4) give the fit their misfit under a trial
// camera; measuring elements (kinds 5 and 6) only show what the camera makes of them.
//
// The base holds what both kinds share: the user's image points (two or three), their model
// points (where the camera puts the element with its known size), the active handle (a point,
// the body, or none), the grab point and the creating state, and it runs the mouse protocol:
// pressing selects a hot element, dragging moves a point or the body, hovering finds the handle
// under the pointer and sets the cursor.

#include <cstdint>

#include "plugin_ryl/calibration/O3D.h"

class ScenePainter;
struct ScenePen;
namespace calib {
class TrialCamera;
}

class O3D_CalibrationElement : public O3D {
 public:
  static constexpr std::uint8_t kNoHandle = 255;
  // The misfit of an element that no camera can explain (a ray that misses the ground, a
  // degenerate line, arms without direction): large and finite, so the fit moves away from it.
  static constexpr double kUnexplained = 1000.0;
  // Cursor resources: a point under the pointer or dragged, the body under it, the body dragged.
  static constexpr int kCursorPoint = 8000;
  static constexpr int kCursorBody = 8009;
  static constexpr int kCursorDrag = 8012;

  // ---- The element's operations ----
  // The misfit in image pixels of the element, placed with its known size under the trial
  // camera, against what the user drew; always finite. The base has none. The first form takes
  // the view's camera in double precision and gives the second form's result.
  virtual double residual(V3D* trial);
  virtual double residual(const calib::TrialCamera& trial);
  // Moves the user's image points onto the model points of the last model computation, snapped
  // and kept inside the image; true when the clamp changed a point.
  virtual bool updateImagePoints();
  // The i-th user image point snapped to quarter pixels.
  virtual PointF imagePoint(int i) const;

  bool handleMessage(std::uint32_t message, std::uint32_t wParam, const PointF* point) override;
  void draw(const Matrix4x4* parent) override;
  // Derives the model points through the view's camera when they are stale, as drawing does.
  void deriveModel(const Matrix4x4* parent);
  // Moves every point by the delta, held per axis so that no point crosses the image's border
  // (the element keeps its size and shape), then keeps the points inside the image.
  bool moveBy(const PointF* delta) override;

  int pointCount() const { return m_count; }
  // The user's point i as drawn (unsnapped) and the model point i.
  PointF userPoint(int i) const { return i >= 0 && i < m_count ? m_points[i] : PointF{0, 0}; }
  void setUserPoint(int i, PointF p) {
    if (i >= 0 && i < m_count) m_points[i] = p;
  }
  PointF modelPoint(int i) const { return i >= 0 && i < m_count ? m_model[i] : PointF{0, 0}; }
  std::uint8_t activeHandle() const { return m_active; }
  // Where the pointer was when the body was last found under it or moved.
  PointF grabPoint() const { return m_grab; }
  std::int32_t creating() const { return m_creating; }
  bool isConstraint() const { return m_kind == kKindConstraintLine || m_kind == kKindConstraintAngle; }
  bool isMeasuring() const { return m_kind == kKindMeasuringLine || m_kind == kKindMeasuringAngle; }
  // The known size: metres for a line, degrees for an angle.
  virtual float knownValue() const = 0;
  virtual void setKnownValue(float value) = 0;
  // The variant byte: a line's kind, an angle's kind.
  virtual int variant() const = 0;
  // The stored value (tag 32) the known size was loaded from; storing gives it back unchanged
  // while the known size is the one it gave.
  void setStoredValue(std::uint32_t raw) {
    m_storedValue = raw;
    m_storedFor = knownValue();
    m_hasStoredValue = true;
  }
  bool storedValue(std::uint32_t& raw) const {
    if (!m_hasStoredValue || knownValue() != m_storedFor) return false;
    raw = m_storedValue;
    return true;
  }
  void copyStoredValueFrom(const O3D_CalibrationElement& other) {
    m_storedValue = other.m_storedValue;
    m_storedFor = other.m_storedFor;
    m_hasStoredValue = other.m_hasStoredValue;
  }

 protected:
  explicit O3D_CalibrationElement(int pointCount) : m_count(pointCount) {}

  // ---- The kind's parts of the protocol ----
  // Keeps the user points inside the image; true when a coordinate changed.
  virtual bool clampPoints() = 0;
  // A press while the element is being created; true when the kind took it.
  virtual bool pressWhileCreating() { return false; }
  // A press on the element (before it is selected).
  virtual void pressed() {}
  // Point i follows the pointer during a drag.
  virtual void dragPoint(int i, PointF p) = 0;
  // The button went up after a drag.
  virtual void released() {}
  // Whether the body is under the pointer, given the point found (-1 for none) and its
  // truncated distance.
  virtual bool bodyUnder(PointF p, int point, int pointDistance) const = 0;
  // Derives the model points through the view's camera (when not placed).
  virtual void computeModel() = 0;
  // What a drawing updates even when nothing can be painted (a measuring angle's measurement).
  virtual void prepareRender() {}
  // Paints the element.
  virtual void render(ScenePainter& painter) = 0;
  // Whether drawing derives the model first (an angle does not while it is being created).
  virtual bool modelBeforeDrawing() const { return true; }

  // The image size of the view's canvas; false without a view or canvas.
  bool imageSize(float& width, float& height) const;
  // Sets the shared cursor.
  static void setCursor(int id);
  void invalidateCanvas() const;
  // What a clone made from this element's data takes over besides: position, line width,
  // colour, the flags without selected and hot, the stored value and the view.
  void finishClone(O3D_CalibrationElement& copy) const;

  PointF m_points[3] = {};
  PointF m_model[3] = {};
  PointF m_grab{0.0f, 0.0f};
  std::int32_t m_creating = 0;
  std::uint8_t m_active = kNoHandle;
  int m_count;

 private:
  std::uint32_t m_storedValue = 0;
  float m_storedFor = 0.0f;
  bool m_hasStoredValue = false;

  bool drag(PointF p);
  bool hover(PointF p);
  PointF heldDelta(PointF delta) const;
};

// The calibration element of a node, or null when the node is not one.
O3D_CalibrationElement* asCalibrationElement(O3D* node);
