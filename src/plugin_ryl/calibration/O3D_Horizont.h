#pragma once
// O3D_Horizont: the horizon line of the calibrated camera (kind 7), with a shaded sky above it
// and a shaded band below it where the ground is too foreshortened to be edited. It takes no
// input and draws no children.

#include "plugin_ryl/calibration/O3D.h"

class O3D_Horizont : public O3D {
 public:
  // Step -1: no band.
  O3D_Horizont();
  // Step 2.0, in the view of the parent.
  explicit O3D_Horizont(V3D* view);

  bool handleMessage(std::uint32_t message, std::uint32_t wParam, const PointF* point) override;
  void draw(const Matrix4x4* parent) override;

  void setStep(float step) { m_step = step; }
  float step() const { return m_step; }
  // How the ground under an image point looks for a step of 2: 3 when it is no ground, 2 flat,
  // 1 shorter than the step, else 0; -1 without a view.
  int classifyPoint(PointF q) const;
  // The image heights of the horizon at x = 0 and x = width, before they are raised to -height;
  // false when the camera has no horizon line in the image plane.
  bool horizonHeights(float width, float& left, float& right) const;
  // The band polygon of the last drawing.
  const PointF* band() const { return m_band; }

 private:
  float m_step = -1.0f;
  PointF m_band[4] = {};
};
