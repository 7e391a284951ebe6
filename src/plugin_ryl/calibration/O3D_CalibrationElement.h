#pragma once
// O3D_CalibrationElement: the base of the elements the user draws for the calibration (lines
// and angles). Constraint elements (kinds 3 and 4) give the fit their misfit under a trial
// camera; measuring elements (kinds 5 and 6) only show what the camera makes of them.

#include "plugin_ryl/calibration/O3D.h"

class O3D_CalibrationElement : public O3D {
 public:
  // The misfit in image pixels of the element, placed with its known size under the trial
  // camera, against what the user drew; always finite. The base has none.
  virtual double residual(V3D* trial);
  // Moves the user's image points onto the model points of the last model computation, snapped
  // and kept inside the image; true when the clamp changed a point. The base does nothing.
  virtual bool updateImagePoints();
  // The i-th user image point snapped to quarter pixels.
  virtual PointF imagePoint(int i) const = 0;
  // The number of user image points (2 for a line, 3 for an angle).
  virtual int pointCount() const = 0;

  bool isConstraint() const { return m_kind == kKindConstraintLine || m_kind == kKindConstraintAngle; }
  bool isMeasuring() const { return m_kind == kKindMeasuringLine || m_kind == kKindMeasuringAngle; }
};

// The calibration element of a node, or null when the node is not one.
O3D_CalibrationElement* asCalibrationElement(O3D* node);
