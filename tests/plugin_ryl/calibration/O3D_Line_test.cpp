#include "plugin_ryl/calibration/O3D_Line.h"

#include <gtest/gtest.h>

#include <cmath>

#include "plugin_ryl/calibration/ElementGeometry.h"
#include "support/calibration_scene.h"

namespace {

using calibtest::ElementScene;

std::unique_ptr<O3D_Line> lineFrom(ElementScene& s, int kind, PointF p0, PointF p1, float length) {
  return std::make_unique<O3D_Line>(s.grid, kind, p0, p1, length, false);
}

TEST(O3D_Line, GroundLineDrawnOnTheKnownLengthFitsTheTrueCamera) {
  ElementScene s;
  const PointF a = s.imageOf(Vec3(-1, 1, 0)), b = s.imageOf(Vec3(1, 1, 0));
  O3D_Line* exact = s.add(lineFrom(s, O3D_Line::kGround, a, b, 2.0f));
  EXPECT_NEAR(exact->residual(&s.view), 0.0, 0.6);  // the quarter-pixel snap
  // Drawn twice as long: each end lies a quarter of the drawn length beyond its model end.
  const PointF a2 = s.imageOf(Vec3(-2, 1, 0)), b2 = s.imageOf(Vec3(2, 1, 0));
  O3D_Line* twice = s.add(lineFrom(s, O3D_Line::kGround, a2, b2, 2.0f));
  const double expected = calib::distance(a2, a) + calib::distance(b2, b);
  EXPECT_NEAR(twice->residual(&s.view), expected, 1.0);
  // Kind 3 behaves as kind 1; measuring lines never enter the fit.
  EXPECT_NEAR(s.add(lineFrom(s, O3D_Line::kGround3, a2, b2, 2.0f))->residual(&s.view), expected, 1.0);
  EXPECT_EQ(s.add(lineFrom(s, O3D_Line::kMeasuringGround, a2, b2, 2.0f))->residual(&s.view), 0.0);
  EXPECT_EQ(s.add(lineFrom(s, O3D_Line::kMeasuringVertical, a2, b2, 2.0f))->residual(&s.view), 0.0);
}

TEST(O3D_Line, VerticalLineBesideThePoleAxisAddsAtMostTen) {
  ElementScene s;
  const PointF foot = s.imageOf(Vec3(0, 1, 0)), top = s.imageOf(Vec3(0, 1, 1.8f));
  O3D_Line* exact = s.add(lineFrom(s, O3D_Line::kVertical, foot, top, 1.8f));
  EXPECT_NEAR(exact->residual(&s.view), 0.0, 0.6);
  const PointF beside{top.X + 25.0f, top.Y};  // the pole is nearly upright in this image
  O3D_Line* off = s.add(lineFrom(s, O3D_Line::kVertical, foot, beside, 1.8f));
  EXPECT_NEAR(off->residual(&s.view), 10.0 + 25.0, 1.0);
}

TEST(O3D_Line, LinesThatNoCameraExplainsGetALargeFiniteResidual) {
  ElementScene s(5, 0, 5, 800);  // the horizon at y = 218
  // Both ends on one spot: one ground point, no direction.
  O3D_Line* point = s.add(lineFrom(s, O3D_Line::kGround, PointF{300, 400}, PointF{300, 400}, 2.0f));
  EXPECT_EQ(point->residual(&s.view), O3D_CalibrationElement::kUnexplained);
  // Above the horizon: the rays miss the ground.
  O3D_Line* sky = s.add(lineFrom(s, O3D_Line::kGround, PointF{300, 5}, PointF{400, 5}, 2.0f));
  EXPECT_EQ(sky->residual(&s.view), O3D_CalibrationElement::kUnexplained);
  O3D_Line* pole = s.add(lineFrom(s, O3D_Line::kVertical, PointF{300, 5}, PointF{300, 2}, 2.0f));
  EXPECT_EQ(pole->residual(&s.view), O3D_CalibrationElement::kUnexplained);
}

TEST(O3D_Line, CreationFollowsThePointerUntilTheSecondClick) {
  ElementScene s;
  O3D_Line* line = s.add(std::make_unique<O3D_Line>(s.grid, O3D_Line::kGround, PointF{100, 300}, 2.0f));
  EXPECT_TRUE(line->isSelected());
  EXPECT_EQ(line->creating(), 1);
  EXPECT_TRUE(s.send(WM_MOUSEMOVE, PointF{180, 320}));
  EXPECT_EQ(line->userPoint(1).X, 180.0f);
  EXPECT_TRUE(s.send(WM_LBUTTONDOWN, PointF{180, 320}, MK_LBUTTON));
  EXPECT_EQ(line->creating(), 0);
  // Two clicks on one spot make a line of zero length.
  O3D_Line* dot = s.add(std::make_unique<O3D_Line>(s.grid, O3D_Line::kGround, PointF{50, 50}, 2.0f));
  EXPECT_TRUE(s.send(WM_LBUTTONDOWN, PointF{50, 50}, MK_LBUTTON));
  EXPECT_EQ(dot->creating(), 0);
  EXPECT_EQ(dot->userPoint(0).X, dot->userPoint(1).X);
}

TEST(O3D_Line, HoverFindsTheNearestEndWithinFourPixels) {
  ElementScene s;
  O3D_Line* line = s.add(lineFrom(s, O3D_Line::kGround, PointF{100, 100}, PointF{200, 100}, 2.0f));
  EXPECT_TRUE(s.send(WM_MOUSEMOVE, PointF{103.9f, 100}));
  EXPECT_EQ(line->activeHandle(), 0);
  EXPECT_TRUE(s.send(WM_MOUSEMOVE, PointF{150, 102}));
  EXPECT_EQ(line->activeHandle(), 2);  // the body
  EXPECT_FALSE(s.send(WM_MOUSEMOVE, PointF{206, 100}));  // beyond the end's box
  EXPECT_EQ(line->activeHandle(), O3D_CalibrationElement::kNoHandle);
  EXPECT_FALSE(line->isHot());
  // Over nothing again: the element asks for no new repaint.
  const PointF nothing{300, 300};
  EXPECT_FALSE(line->handleMessage(WM_MOUSEMOVE, 0, &nothing));
  const int before = s.canvas.invalidations;
  EXPECT_FALSE(line->handleMessage(WM_MOUSEMOVE, 0, &nothing));
  EXPECT_EQ(s.canvas.invalidations, before);
}

TEST(O3D_Line, DraggingAnEndKeepsItInsideTheImage) {
  ElementScene s;
  O3D_Line* line = s.add(lineFrom(s, O3D_Line::kGround, PointF{100, 100}, PointF{200, 100}, 2.0f));
  s.send(WM_MOUSEMOVE, PointF{100, 100});
  ASSERT_TRUE(s.send(WM_LBUTTONDOWN, PointF{100, 100}, MK_LBUTTON));
  EXPECT_TRUE(line->isSelected());
  EXPECT_TRUE(s.send(WM_MOUSEMOVE, PointF{-50, 100}, MK_LBUTTON));
  EXPECT_EQ(line->userPoint(0).X, 0.0f);
  EXPECT_EQ(line->userPoint(0).Y, 100.0f);
  s.send(WM_LBUTTONUP, PointF{-50, 100});
  EXPECT_TRUE(line->isIdle());
}

TEST(O3D_Line, DraggingTheBodyAgainstTheBorderKeepsTheLength) {
  // 80 pixels long, 24 from the right border of 704, dragged 100 pixels right and 500 down:
  // the line stops on both borders, 80 pixels long.
  ElementScene s;
  O3D_Line* line = s.add(lineFrom(s, O3D_Line::kGround, PointF{600, 300}, PointF{680, 300}, 2.0f));
  s.send(WM_MOUSEMOVE, PointF{640, 300});
  ASSERT_EQ(line->activeHandle(), 2);  // the body
  ASSERT_TRUE(s.send(WM_LBUTTONDOWN, PointF{640, 300}, MK_LBUTTON));
  for (float step = 10; step <= 100; step += 10) s.send(WM_MOUSEMOVE, PointF{640 + step, 300 + 5 * step}, MK_LBUTTON);
  s.send(WM_LBUTTONUP, PointF{740, 800});
  EXPECT_EQ(line->userPoint(0).X, 624.0f);
  EXPECT_EQ(line->userPoint(1).X, 704.0f);
  EXPECT_EQ(line->userPoint(0).Y, 576.0f);
  EXPECT_EQ(line->userPoint(1).Y, 576.0f);
  // Back into the image it moves by the whole delta again.
  s.send(WM_MOUSEMOVE, PointF{664, 576});
  ASSERT_TRUE(s.send(WM_LBUTTONDOWN, PointF{664, 576}, MK_LBUTTON));
  s.send(WM_MOUSEMOVE, PointF{564, 476}, MK_LBUTTON);
  EXPECT_EQ(line->userPoint(0).X, 524.0f);
  EXPECT_EQ(line->userPoint(1).Y, 476.0f);
  EXPECT_EQ(line->grabPoint().X, 564.0f);  // the pointer of the last move
  EXPECT_EQ(line->grabPoint().Y, 476.0f);
}

TEST(O3D_Line, MeasuringLineMeasuresAndItsCloneIsNeitherSelectedNorHot) {
  ElementScene s;
  const PointF a = s.imageOf(Vec3(0, 0, 0)), b = s.imageOf(Vec3(2, 0, 0));
  O3D_Line* m = s.add(std::make_unique<O3D_Line>(s.grid, O3D_Line::kMeasuringGround, a, 2.0f));
  s.send(WM_MOUSEMOVE, b);  // the second end follows while creating
  EXPECT_NEAR(m->knownValue(), 2.0f, 0.02f);
  std::unique_ptr<O3D> copy = m->clone();
  EXPECT_FALSE(copy->isSelected());
  EXPECT_FALSE(copy->isHot());
  EXPECT_EQ(s.grid->selectedChild(), m);
  // A measuring vertical line: a top moved across the vertical keeps its height.
  const PointF foot = s.imageOf(Vec3(1, 1, 0)), top = s.imageOf(Vec3(1, 1, 1.5f));
  O3D_Line* pole = s.add(std::make_unique<O3D_Line>(s.grid, O3D_Line::kMeasuringVertical, foot, 2.0f));
  s.send(WM_MOUSEMOVE, top);
  EXPECT_NEAR(pole->knownValue(), 1.5f, 0.02f);
  s.send(WM_MOUSEMOVE, PointF{top.X + 10, top.Y});
  EXPECT_NEAR(pole->knownValue(), 1.5f, 0.05f);
}

}  // namespace
