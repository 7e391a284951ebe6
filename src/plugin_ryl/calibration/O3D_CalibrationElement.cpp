#include "plugin_ryl/calibration/O3D_CalibrationElement.h"

double O3D_CalibrationElement::residual(V3D*) { return 0.0; }

bool O3D_CalibrationElement::updateImagePoints() { return false; }

O3D_CalibrationElement* asCalibrationElement(O3D* node) {
  return dynamic_cast<O3D_CalibrationElement*>(node);
}
