#pragma once
// O3D_Angle: a calibration element for an angle of known size on the ground (the corner of a
// building or of road markings), placed as three image points: the end of the first arm, the
// vertex and the end of the second arm. A constraint angle (node kind 4) tells the fit that the
// arms meet on the ground at the known number of degrees; a measuring angle (node kind 6) shows
// the ground angle that the current camera gives the points.
//
// The ideal arms keep the drawn vertex and image arm lengths and turn the arms' ground
// directions symmetrically about their bisector until they make the known angle. Handles: 0 the
// first arm end, 1 the vertex, 2 the second arm end, 3 the body.

#include <memory>

#include "plugin_ryl/calibration/O3D_CalibrationElement.h"
#include "plugin_ryl/calibration/TrialCamera.h"

class O3D_Angle : public O3D_CalibrationElement {
 public:
  enum AngleKind : int { kConstraint = 0, kMeasuring = 1 };

  // Interactive creation at the clicked point: the vertex follows the pointer first, then the
  // second arm end.
  O3D_Angle(O3D* parent, PointF p, int angleKind, float knownAngle);
  // From stored data.
  O3D_Angle(O3D* parent, PointF vertex, PointF end0, PointF end2, int angleKind, float knownAngle, bool select);
  // Without parent or colour.
  explicit O3D_Angle(int angleKind);

  std::unique_ptr<O3D> clone() const override;
  bool moveTo(float x, float y) override;
  using O3D_CalibrationElement::residual;
  double residual(const calib::TrialCamera& trial) override;

  int angleKind() const { return m_angleKind; }
  float knownValue() const override { return m_angle; }
  void setKnownValue(float degrees) override { m_angle = degrees; }
  int variant() const override { return m_angleKind; }
  PointF computeModelPoints(int i);
  PointF savedPoint() const { return m_saved; }
  // The distance of p from the first arm when p lies within its box, else from the second arm.
  float armDistance(PointF p) const;
  bool isNear(PointF p) const;

 protected:
  bool clampPoints() override;
  bool pressWhileCreating() override;
  void pressed() override;
  void dragPoint(int i, PointF p) override;
  void released() override;
  bool bodyUnder(PointF p, int point, int pointDistance) const override;
  void computeModel() override;
  void prepareRender() override;
  void render(ScenePainter& painter) override;
  bool modelBeforeDrawing() const override { return m_creating == 0; }

 private:
  void setKindAndColour();
  float armLength(int i) const;
  bool placingVertex() const { return m_creating != 0 && m_active == 1; }
  void measure();
  void renderSector(ScenePainter& painter, bool measuring, const ScenePen& arcPen);
  void renderMeasuring(ScenePainter& painter, const PointF (&s)[4]);
  void renderConstraint(ScenePainter& painter, const PointF (&s)[4], const PointF (&t)[4]);

  Vec3 m_a;
  Vec3 m_v;
  Vec3 m_b;
  float m_angle = 0.0f;
  PointF m_saved{0.0f, 0.0f};
  int m_angleKind;
};

namespace calib {

// The ideal image ends r0 and r2 of an angle with image points q0, q1, q2 whose ground points are
// g0, g1, g2 under the camera, for the known angle in degrees (and the turned ground points R0,
// R2 when asked for). Returns 1 when done, 0 when an image arm is shorter than 5 pixels, and -1
// when the arms have no usable direction (a zero arm, a zero or collinear ground arm, an ideal end
// behind the camera or on the vertex).
int idealArms(const TrialCamera& camera, const Point2d (&q)[3], const Vec3d (&g)[3], double knownAngle, Point2d& r0,
              Point2d& r2, Vec3d* ground0 = nullptr, Vec3d* ground2 = nullptr);

}  // namespace calib
