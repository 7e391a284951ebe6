// The arc and the direction widget: range angles, picking a range to rotate or resize or the disc
// to move, the drags, angles of any size, and the arrow node built once per builder.
#include "common/graphics/GO_DirectionWidget.h"

#include <gtest/gtest.h>

#include "common/graphics/GraphicCanvas.h"
#include "support/fake_scene_graph.h"

namespace {

class GO_DirectionWidgetTest : public ::testing::Test {
 protected:
  GO_DirectionWidgetTest() : m_canvas(nullptr, nullptr), m_widget((m_canvas.setLogicalSize(176, 144), &m_canvas), 0xFF2060C0) {
    m_widget.setRangeCount(2);
  }
  // The pointer relative to the widget's centre (88, 72).
  void hoverAt(float dx, float dy) {
    const PointF p{88 + dx, 72 + dy};
    m_widget.hover(&p);
  }

  GraphicCanvas m_canvas;
  GO_DirectionWidget m_widget;
};

TEST_F(GO_DirectionWidgetTest, TheInitialRangesLookRightAndLeft) {
  EXPECT_EQ(m_widget.rect().X, 62);
  EXPECT_EQ(m_widget.rect().Width, 52);
  EXPECT_EQ(m_widget.radius(), 26);
  EXPECT_EQ(m_widget.midAngle(0), 0);
  EXPECT_EQ(m_widget.halfWidth(0), 45);
  EXPECT_EQ(m_widget.screenAngle(0), 0);
  EXPECT_EQ(m_widget.midAngle(1), 180);
  EXPECT_EQ(m_widget.screenAngle(1), 180);
  const PointF right = m_widget.pointOnCircle(0);
  EXPECT_FLOAT_EQ(right.X, 114.0f);
  EXPECT_FLOAT_EQ(right.Y, 72.0f);
  m_widget.setRange(0, 30, 30);  // a full circle
  EXPECT_EQ(m_widget.halfWidth(0), 180);
}

TEST_F(GO_DirectionWidgetTest, ThePointerPicksARangeItsBoundaryOrTheDisc) {
  hoverAt(20, 0);
  EXPECT_EQ(m_widget.rotationRange(), 0);
  EXPECT_EQ(m_widget.resizeRange(), -1);
  hoverAt(14, -14);  // screen angle -45: on range 0's boundary
  EXPECT_EQ(m_widget.resizeRange(), 0);
  EXPECT_EQ(m_widget.rotationRange(), -1);
  hoverAt(0, 20);  // straight down, between the ranges: the disc
  EXPECT_TRUE(m_widget.isMoving());
  hoverAt(40, 0);  // outside the disc: nothing
  EXPECT_EQ(m_widget.rotationRange(), -1);
  EXPECT_EQ(m_widget.resizeRange(), -1);
  EXPECT_FALSE(m_widget.isMoving());
  m_widget.setRange(0, 90, 90);  // a full circle can only be resized
  hoverAt(0, 10);
  EXPECT_EQ(m_widget.resizeRange(), 0);
}

TEST_F(GO_DirectionWidgetTest, RotatingAndResizingFollowThePointer) {
  hoverAt(20, 0);
  m_widget.dragTo(88, 52);  // straight above the centre
  EXPECT_EQ(m_widget.rangeStart(0), 45);
  EXPECT_EQ(m_widget.rangeEnd(0), 135);
  m_widget.setRange(0, 315, 45);
  hoverAt(14, -14);
  m_widget.dragTo(88, 52);
  EXPECT_EQ(m_widget.rangeStart(0), 270);
  EXPECT_EQ(m_widget.rangeEnd(0), 90);
  // Never narrower than 10 degrees.
  hoverAt(0, -25);
  ASSERT_EQ(m_widget.resizeRange(), 0);
  m_widget.dragTo(108, 72);
  EXPECT_EQ(m_widget.halfWidth(0), 5);
}

TEST_F(GO_DirectionWidgetTest, MovingStopsAtTheBorderOfTheLogicalArea) {
  hoverAt(0, 20);
  ASSERT_TRUE(m_widget.isMoving());
  m_widget.dragTo(88 + 500, 92);
  EXPECT_EQ(m_widget.rect().X + m_widget.rect().Width, 176);
  m_widget.dragTo(-1000, -1000);
  EXPECT_EQ(m_widget.rect().X, 0);
  EXPECT_EQ(m_widget.rect().Y, 0);
}

TEST_F(GO_DirectionWidgetTest, AnglesOfAnySizeNormaliseWithATrueModulo) {
  struct Case {
    std::int32_t in, stored;
  };
  for (const Case& c : {Case{-1000, 80}, Case{1000, 280}, Case{-360, 0}, Case{-361, 359}, Case{-721, 359}}) {
    m_widget.setRange(1, c.in, c.in);
    EXPECT_EQ(m_widget.rangeStart(1), c.stored) << c.in;
  }
  m_widget.setRange(0, -1000, 1000);
  EXPECT_GE(m_widget.midAngle(0), 0);
  EXPECT_LT(m_widget.midAngle(0), 360);
  EXPECT_GE(m_widget.screenAngle(0), 0);
  EXPECT_LE(m_widget.halfWidth(0), 180);
}

TEST_F(GO_DirectionWidgetTest, WithoutRangesNothingIsEmittedAndTheArrowIsBuiltOncePerBuilder) {
  fakesg::FakeBuilder builder(SG::kBuilder4Id);
  m_widget.setRangeCount(0);
  m_widget.build(nullptr, &builder, nullptr);
  EXPECT_TRUE(builder.calls.empty());
  m_widget.setRangeCount(2);
  m_widget.build(nullptr, &builder, nullptr);
  EXPECT_EQ(builder.count("filledArc"), 3);  // the disc and two sectors
  EXPECT_EQ(builder.count("polyline"), 1);   // the arrow, built once
  EXPECT_EQ(builder.count("rotate"), 2);     // and placed at each range
  m_widget.build(nullptr, &builder, nullptr);
  EXPECT_EQ(builder.count("polyline"), 1);
  // Another builder gets an arrow of its own; the first one's node is dropped.
  fakesg::FakeBuilder other(SG::kBuilder4Id);
  m_widget.build(nullptr, &other, nullptr);
  EXPECT_EQ(other.count("polyline"), 1);
  EXPECT_EQ(builder.outstandingReferences(), 0);
  m_widget.setLineWidth(2.0f);  // a new width makes it anew
  m_widget.build(nullptr, &other, nullptr);
  EXPECT_EQ(other.count("polyline"), 2);
  m_widget.dropArrowNode();
  EXPECT_EQ(other.outstandingReferences(), 0);
}

TEST(GO_Arc, ItsRectangleAndPenFollowTheRadiusAndState) {
  GO_Arc arc(50, 40, 10, 30, 120, 0xFF00FF00);
  EXPECT_EQ(arc.rect().X, 39);
  EXPECT_EQ(arc.rect().Width, 22);
  EXPECT_EQ(arc.currentColour(), 0xFF00FF00u);
  EXPECT_EQ(arc.penWidth(), 1.0f);
  arc.setLineWidth(0.0f);
  EXPECT_EQ(arc.penWidth(), 0.0f);
  arc.setState(kShapeSelected);
  EXPECT_EQ(arc.penWidth(), 1.0f);
  fakesg::FakeBuilder builder(SG::kBuilder4Id);
  arc.build(nullptr, &builder, nullptr);  // the disc is emitted whether filled or not
  EXPECT_EQ(builder.count("filledArc"), 1);
  EXPECT_EQ(builder.count("arc"), 1);
  arc.moveBy(5, 5);
  EXPECT_EQ(arc.rect().X, 44);
  EXPECT_EQ(arc.clone()->rect().X, 44);
}

}  // namespace
