#pragma once
// O3D_Line: a calibration element of known length, lying on the ground or standing upright on
// it. A constraint line (node kind 3) tells the fit that its two image points are the ends of a
// ground segment of that length (line kinds 1, 3 and 4) or the foot and top of a pole of that
// height (kind 2); a measuring line (node kind 5; line kinds 5 and 6) measures, through the
// current camera, the ground distance of its ends or the height of its pole.
//
// The model of a ground line is the segment of the known length centred on the midpoint of the
// drawn ends' ground points; that of a vertical line the pole of the known height on the foot's
// ground point. Handles: 0 the first end (the foot), 1 the second end (the top), 2 the body.

#include <memory>

#include "plugin_ryl/calibration/O3D_CalibrationElement.h"

class O3D_Line : public O3D_CalibrationElement {
 public:
  enum LineKind : int {
    kGround = 1,
    kVertical = 2,
    kGround3 = 3,
    kGround4 = 4,
    kMeasuringGround = 5,
    kMeasuringVertical = 6,
  };
  static constexpr std::uint32_t kConstraintColour = 0xFF0015C0;
  static constexpr std::uint32_t kMeasuringColour = 0xFFFAEC22;

  // Interactive creation at the clicked point: selected, hot, the second end following the
  // pointer until the completing click.
  O3D_Line(O3D* parent, int lineKind, PointF p, float knownLength);
  // From stored data.
  O3D_Line(O3D* parent, int lineKind, PointF p0, PointF p1, float knownLength, bool select);

  std::unique_ptr<O3D> clone() const override;
  bool moveTo(float x, float y) override;
  using O3D_CalibrationElement::residual;
  double residual(const calib::TrialCamera& trial) override;

  int lineKind() const { return m_lineKind; }
  float knownValue() const override { return m_length; }
  void setKnownValue(float metres) override { m_length = metres; }
  int variant() const override { return m_lineKind; }
  bool isVertical() const { return m_lineKind == kVertical || m_lineKind == kMeasuringVertical; }
  // The model image point i, derived first when the line is not placed.
  PointF computeModelPoints(int i);
  // Measures the drawn line through the current camera (measuring lines).
  void measure();
  const Vec3& endA() const { return m_a; }
  const Vec3& endB() const { return m_b; }
  // True when the point is less than 4 pixels from an end or from the segment.
  bool isNear(PointF p) const;

 protected:
  bool clampPoints() override;
  void dragPoint(int i, PointF p) override;
  bool bodyUnder(PointF p, int point, int pointDistance) const override;
  void computeModel() override;
  void render(ScenePainter& painter) override;

 private:
  void setKindAndColour();
  void renderConstraint(ScenePainter& painter, PointF p0, PointF p1, PointF d, PointF e0, PointF e1);
  void renderMeasuring(ScenePainter& painter, PointF d, PointF p0, PointF p1, PointF e0, PointF e1);
  // The line's own camera: ground points of the snapped ends and the model ends.
  bool modelEnds(const V3D& camera, const Matrix4x4& inverse, PointF q0, PointF q1, Vec3& a, Vec3& b) const;

  int m_lineKind;
  float m_length;
  Vec3 m_a;
  Vec3 m_b;
};
