#include "plugin_ryl/calibration/O3D_Angle.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/calibration_scene.h"

namespace {

using calibtest::ElementScene;

// An angle at the vertex v with arms to the ground points a and b.
O3D_Angle* angleAt(ElementScene& s, const Vec3& a, const Vec3& v, const Vec3& b, float known, int kind = O3D_Angle::kConstraint) {
  return s.add(std::make_unique<O3D_Angle>(s.grid, s.imageOf(v), s.imageOf(a), s.imageOf(b), kind, known, false));
}

TEST(O3D_Angle, ACornerOfTheKnownAngleFitsTheTrueCamera) {
  ElementScene s;
  O3D_Angle* right = angleAt(s, Vec3(2, 0, 0), Vec3(0, 0, 0), Vec3(0, 2, 0), 90.0f);
  EXPECT_LT(right->residual(&s.view), 1.0);
  // A 60-degree corner against a known 90: both arm ends contribute.
  const Vec3 sixty(2 * std::cos(M_PI / 3), 2 * std::sin(M_PI / 3), 0);
  O3D_Angle* wrong = angleAt(s, Vec3(2, 0, 0), Vec3(0, 0, 0), sixty, 90.0f);
  EXPECT_GT(wrong->residual(&s.view), 20.0);
  O3D_Angle* fits = angleAt(s, Vec3(2, 0, 0), Vec3(0, 0, 0), sixty, 60.0f);
  EXPECT_LT(fits->residual(&s.view), 1.0);
  // Measuring angles never enter the fit.
  EXPECT_EQ(angleAt(s, Vec3(2, 0, 0), Vec3(0, 0, 0), sixty, 90.0f, O3D_Angle::kMeasuring)->residual(&s.view), 0.0);
}

TEST(O3D_Angle, ShortArmsGiveNoResidualAndDegenerateArmsALargeOne) {
  ElementScene s;
  const PointF v{300, 400};
  O3D_Angle* shortArm = s.add(std::make_unique<O3D_Angle>(s.grid, v, PointF{304.5f, 400}, PointF{300, 450},
                                                          O3D_Angle::kConstraint, 90.0f, false));
  EXPECT_EQ(shortArm->residual(&s.view), 0.0);
  O3D_Angle* zeroArm = s.add(std::make_unique<O3D_Angle>(s.grid, v, v, PointF{300, 450}, O3D_Angle::kConstraint,
                                                         90.0f, false));
  EXPECT_EQ(zeroArm->residual(&s.view), O3D_CalibrationElement::kUnexplained);
  O3D_Angle* collinear = angleAt(s, Vec3(2, 0, 0), Vec3(0, 0, 0), Vec3(-2, 0, 0), 90.0f);
  const double r = collinear->residual(&s.view);  // collinear up to the snap: large, finite
  EXPECT_TRUE(std::isfinite(r));
  EXPECT_GT(r, 100.0);
  ElementScene down(90, 0, 10);  // straight down: the image row through the centre is y = 0
  O3D_Angle* straight = down.add(std::make_unique<O3D_Angle>(down.grid, PointF{200, 288}, PointF{100, 288},
                                                             PointF{300, 288}, O3D_Angle::kConstraint, 90.0f, false));
  EXPECT_EQ(straight->residual(&down.view), O3D_CalibrationElement::kUnexplained);
}

TEST(O3D_Angle, CreationAdvancesOnlyOnArmsOfFivePixels) {
  ElementScene s;
  O3D_Angle* a = s.add(std::make_unique<O3D_Angle>(s.grid, PointF{100, 300}, O3D_Angle::kConstraint, 90.0f));
  EXPECT_EQ(a->residual(&s.view), 0.0);  // while created
  s.send(WM_MOUSEMOVE, PointF{103, 300});
  EXPECT_TRUE(s.send(WM_LBUTTONDOWN, PointF{103, 300}, MK_LBUTTON));
  EXPECT_EQ(a->activeHandle(), 1);  // 3 pixels: the vertex still follows
  s.send(WM_MOUSEMOVE, PointF{150, 300});
  EXPECT_EQ(a->userPoint(1).X, 150.0f);
  EXPECT_TRUE(s.send(WM_LBUTTONDOWN, PointF{150, 300}, MK_LBUTTON));
  EXPECT_EQ(a->activeHandle(), 2);
  s.send(WM_MOUSEMOVE, PointF{150, 350});
  EXPECT_TRUE(s.send(WM_LBUTTONDOWN, PointF{150, 350}, MK_LBUTTON));
  EXPECT_EQ(a->creating(), 0);
}

TEST(O3D_Angle, AReleaseOnAShortArmPutsThePointBackWhereItWasAtThePress) {
  ElementScene s;
  O3D_Angle* a = s.add(std::make_unique<O3D_Angle>(s.grid, PointF{200, 300}, PointF{260, 300}, PointF{200, 360},
                                                   O3D_Angle::kConstraint, 90.0f, false));
  s.send(WM_MOUSEMOVE, PointF{260, 300});
  ASSERT_EQ(a->activeHandle(), 0);
  ASSERT_TRUE(s.send(WM_LBUTTONDOWN, PointF{260, 300}, MK_LBUTTON));
  // One step straight onto the vertex's neighbourhood: the arm was never longer than 5 during
  // the drag, so the point returns to where the press found it, not to (0, 0).
  s.send(WM_MOUSEMOVE, PointF{204, 300}, MK_LBUTTON);
  s.send(WM_LBUTTONUP, PointF{204, 300});
  EXPECT_EQ(a->userPoint(0).X, 260.0f);
  EXPECT_EQ(a->userPoint(0).Y, 300.0f);
}

TEST(O3D_Angle, TheFirstArmsBoxDecidesEvenWhenTheSecondArmIsNearer) {
  ElementScene s;
  O3D_Angle* a = s.add(std::make_unique<O3D_Angle>(s.grid, PointF{100, 100}, PointF{200, 100}, PointF{100, 104},
                                                   O3D_Angle::kConstraint, 90.0f, false));
  EXPECT_FLOAT_EQ(a->armDistance(PointF{101, 103}), 3.0f);  // first arm, though the second is 1 away
}

TEST(O3D_Angle, MeasuringAngleFollowsTheDrawnPoints) {
  ElementScene s;
  const Vec3 sixty(2 * std::cos(M_PI / 3), 2 * std::sin(M_PI / 3), 0);
  O3D_Angle* m = angleAt(s, Vec3(2, 0, 0), Vec3(0, 0, 0), sixty, 10.0f, O3D_Angle::kMeasuring);
  const Matrix4x4 view = s.view.viewMatrix();
  m->draw(&view);  // without graphics nothing is painted; the measurement runs
  EXPECT_NEAR(m->knownValue(), 60.0f, 0.5f);
}

}  // namespace
