// The object-constraint editors (aspect-ratio rectangles and direction ranges) and the face-width
// editor: values set by the pages within their limits, the rectangles' and markers' roles when
// their order turns, drags with and without Shift, and the notices to the page.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>

#include "common/graphics/AspectRatioEditor.h"
#include "common/graphics/DirectionEditor.h"
#include "common/graphics/FaceWidthEditor.h"
#include "platform/messages.h"
#include "support/editor_host.h"

namespace {

using editortest::CountingCallback;

class ConstraintEditorsTest : public ::testing::Test {
 protected:
  ConstraintEditorsTest() : m_host(704, 576, 352, 288), m_owner(&m_host.canvas()) { m_host.bind(); }

  template <typename E>
  void send(E& editor, std::uint32_t message, float x, float y, WPARAM wParam = 0) {
    const PointF p{x, y};
    editor.handleMessage(message, wParam, 0, &p);
  }

  overlaytest::OverlayHost m_host;
  overlaytest::FakeEditorOwner m_owner;
};

TEST_F(ConstraintEditorsTest, RatiosAreHeldToTheLimitsAndToEachOther) {
  AspectRatioEditor editor(&m_owner);
  EXPECT_FLOAT_EQ(editor.getRatioLowerBound(), 4.0f / 344.0f);
  EXPECT_FLOAT_EQ(editor.getRatioUpperBound(), 280.0f / 4.0f);
  EXPECT_FLOAT_EQ(editor.getMinRatio(), 4.0f / 344.0f);
  EXPECT_TRUE(editor.setMaxRatio(2.0f));
  EXPECT_NEAR(editor.getMaxRatio(), 2.0f, 0.1f);
  // A minimum above the maximum takes the maximum's ratio and is refused.
  EXPECT_FALSE(editor.setMinRatio(3.0f));
  EXPECT_NEAR(editor.getMinRatio(), editor.getMaxRatio(), 0.1f);
  // A ratio of 1 takes the tall path: the width from the area, the height from the width.
  EXPECT_TRUE(editor.setMinRatio(1.0f));
  EXPECT_EQ(editor.minRectangle()->width(), editor.minRectangle()->height());
}

TEST_F(ConstraintEditorsTest, ARectangleAtTheEdgeComesBackFourInside) {
  AspectRatioEditor editor(&m_owner);
  editor.setMaxRatio(1.0f);
  GO_EditableRectangle* r = editor.maxRectangle();
  r->translate(400, 400);
  editor.setMaxRatio(1.0f);
  const float* box = r->box();
  EXPECT_EQ(box[2], 348.0f);
  EXPECT_EQ(box[3], 284.0f);
}

TEST_F(ConstraintEditorsTest, ATinyCanvasStillGivesUsableLimits) {
  GraphicCanvas tiny(nullptr, nullptr);
  tiny.setLogicalSize(8, 6);
  overlaytest::FakeEditorOwner owner(&tiny);
  AspectRatioEditor editor(&owner);
  EXPECT_TRUE(std::isfinite(editor.getRatioLowerBound()));
  EXPECT_GT(editor.getRatioLowerBound(), 0.0f);
  EXPECT_TRUE(std::isfinite(editor.getRatioUpperBound()));
  editor.setMinRatio(0.5f);
  EXPECT_TRUE(std::isfinite(editor.getMinRatio()));
}

TEST_F(ConstraintEditorsTest, TheBoundsUnderBothNamesComeFromAtLeastSixteenUnits) {
  AspectRatioEditor editor(&m_owner);
  EXPECT_EQ(editor.getConfiguredMinRatio(), editor.getRatioLowerBound());
  EXPECT_EQ(editor.getConfiguredMaxRatio(), editor.getRatioUpperBound());
  // A logical size of 8 or less counts as 16: 4 / (16 - 8) and (16 - 8) / 4.
  GraphicCanvas tiny(nullptr, nullptr);
  tiny.setLogicalSize(8, 0);
  overlaytest::FakeEditorOwner owner(&tiny);
  AspectRatioEditor small(&owner);
  EXPECT_FLOAT_EQ(small.getConfiguredMinRatio(), 0.5f);
  EXPECT_FLOAT_EQ(small.getConfiguredMaxRatio(), 2.0f);
  // Without an owner there is no configuration to bound.
  AspectRatioEditor alone(nullptr);
  EXPECT_EQ(alone.getConfiguredMinRatio(), 0.0f);
  EXPECT_EQ(alone.getConfiguredMaxRatio(), 0.0f);
}

TEST_F(ConstraintEditorsTest, ShiftSelectsNothingSoTheDragMovesNothing) {
  AspectRatioEditor editor(&m_owner);
  CountingCallback page;
  editor.setCallback(&page);
  editor.setMaxRatio(1.0f);
  const PointF centre = editor.maxRectangle()->centre();
  send(editor, WM_LBUTTONDOWN, centre.X, centre.Y, MK_LBUTTON | MK_SHIFT);
  send(editor, WM_MOUSEMOVE, centre.X + 20, centre.Y, MK_LBUTTON);
  EXPECT_EQ(editor.maxRectangle()->centre().X, centre.X);
  EXPECT_EQ(page.notified, 0);
  send(editor, WM_LBUTTONUP, centre.X + 20, centre.Y);
  // Inside the maximum rectangle, away from the flat minimum one across the middle.
  send(editor, WM_LBUTTONDOWN, centre.X, centre.Y + 10, MK_LBUTTON);
  send(editor, WM_MOUSEMOVE, centre.X + 20, centre.Y + 10, MK_LBUTTON);
  EXPECT_EQ(editor.maxRectangle()->centre().X, centre.X + 20);
  EXPECT_EQ(page.notified, 1);
}

TEST_F(ConstraintEditorsTest, DirectionAnglesAreStoredInOneTurn) {
  DirectionEditor editor(&m_owner);
  CountingCallback page;
  editor.setCallback(&page);
  editor.setRangeCount(2);
  EXPECT_TRUE(editor.setStartAngle(0, 370));
  EXPECT_EQ(editor.getStartAngle(0), 10);
  EXPECT_TRUE(editor.setEndAngle(1, -30));
  EXPECT_EQ(editor.getEndAngle(1), 330);
  EXPECT_EQ(page.notified, 2);
  EXPECT_FALSE(editor.setStartAngle(2, 10));
  EXPECT_EQ(editor.getRangeCount(), 2);
  // Every value of the type, the saturated ends of a stored "99999999999" included, lands in one
  // turn without overflow.
  const std::pair<std::int32_t, std::int32_t> angles[] = {
      {INT32_MAX, 127}, {INT32_MIN, 232}, {-400, 320}, {-360, 0}, {720, 0}, {359, 359}};
  for (const auto& [given, stored] : angles) {
    EXPECT_TRUE(editor.setStartAngle(0, given));
    EXPECT_EQ(editor.getStartAngle(0), stored) << given;
    EXPECT_TRUE(editor.setEndAngle(0, given));
    EXPECT_EQ(editor.getEndAngle(0), stored) << given;
  }
}

TEST_F(ConstraintEditorsTest, FaceWidthsWithinTheLimitsAndInOrder) {
  FaceWidthEditor editor(&m_owner);
  const int lower = (352 * 11 + 128) / 256;
  const int upper = (352 * 48 + 128) / 256;
  EXPECT_EQ(editor.getMinWidth(), lower);
  EXPECT_EQ(editor.getMaxWidth(), upper);
  EXPECT_FALSE(editor.setMinWidth(lower - 5));
  EXPECT_EQ(editor.getMinWidth(), lower);
  // A maximum below the minimum is taken; the minimum stays the narrower marker.
  EXPECT_TRUE(editor.setMinWidth(40));
  EXPECT_TRUE(editor.setMaxWidth(30));
  EXPECT_EQ(editor.getMinWidth(), 30);
  EXPECT_EQ(editor.getMaxWidth(), 40);
}

TEST_F(ConstraintEditorsTest, BothWidthsSetOneAfterTheOtherAreTakenInEitherOrder) {
  struct Case {
    int startMin, startMax, min, max;
    bool minFirst;
  } const cases[] = {
      {20, 30, 40, 50, true},   // the new minimum lies above the old maximum
      {20, 30, 40, 50, false},
      {40, 50, 20, 30, true},   // the new maximum lies below the old minimum
      {40, 50, 20, 30, false},
      {20, 60, 30, 40, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.startMin << "-" << c.startMax << " to " << c.min << "-" << c.max
                                    << (c.minFirst ? " minimum first" : " maximum first"));
    FaceWidthEditor editor(&m_owner);
    editor.setWidths(c.startMin, c.startMax);
    if (c.minFirst) {
      EXPECT_TRUE(editor.setMinWidth(c.min));
      EXPECT_TRUE(editor.setMaxWidth(c.max));
    } else {
      EXPECT_TRUE(editor.setMaxWidth(c.max));
      EXPECT_TRUE(editor.setMinWidth(c.min));
    }
    EXPECT_EQ(editor.getMinWidth(), c.min);
    EXPECT_EQ(editor.getMaxWidth(), c.max);
  }
}

TEST_F(ConstraintEditorsTest, SetModeBringsTheMarkersBackToTheCentreWithTheirWidths) {
  FaceWidthEditor editor(&m_owner);
  editor.setWidths(20, 40);
  const PointF aside{60, 70};
  editor.minMarker()->setShape(&aside, 20);
  editor.maxMarker()->setShape(&aside, 40);
  editor.setMode(1);
  EXPECT_EQ(editor.mode(), 1u);
  for (GO_Face* marker : {editor.minMarker(), editor.maxMarker()}) {
    PointF c{};
    marker->centre(&c);
    EXPECT_EQ(c.X, 176.0f);
    EXPECT_EQ(c.Y, 144.0f);
  }
  EXPECT_EQ(editor.getMinWidth(), 20);
  EXPECT_EQ(editor.getMaxWidth(), 40);
}

TEST_F(ConstraintEditorsTest, SetWidthsStoresReportsAndFollowsTheMode) {
  FaceWidthEditor editor(&m_owner);
  CountingCallback page;
  editor.setCallback(&page);
  EXPECT_TRUE(editor.setWidths(30, 50));
  EXPECT_EQ(m_owner.faceMin, 30);
  EXPECT_EQ(editor.getMaxWidth(), 50);
  // A width the configuration cannot store is reported.
  EXPECT_FALSE(editor.setWidths(30, 500));
  EXPECT_EQ(m_owner.faceMax, 50);
  // Mode 1: the markers are measuring aids and stay.
  editor.setMode(1);
  const int before = editor.getMinWidth();
  EXPECT_TRUE(editor.setWidths(20, 60));
  EXPECT_EQ(editor.getMinWidth(), before);
  EXPECT_EQ(page.notified, 3);
}

TEST_F(ConstraintEditorsTest, ADragThatWidensTheMinimumPastTheMaximumSwapsThem) {
  FaceWidthEditor editor(&m_owner);
  editor.setWidths(20, 30);
  GO_Face* narrow = editor.minMarker();
  // Apart from the wide marker, which lies over the narrow one at the centre.
  const PointF aside{80, 150};
  narrow->setShape(&aside, 20);
  const PointF handle = narrow->rightHandle();
  send(editor, WM_MOUSEMOVE, handle.X, handle.Y);
  send(editor, WM_LBUTTONDOWN, handle.X, handle.Y, MK_LBUTTON);
  ASSERT_EQ(narrow->activeHandle() >= 0, true);
  send(editor, WM_MOUSEMOVE, handle.X + 15, handle.Y, MK_LBUTTON);
  EXPECT_GT(narrow->width(), 30);
  EXPECT_EQ(editor.maxMarker(), narrow);
  EXPECT_LE(editor.getMinWidth(), editor.getMaxWidth());
}

}  // namespace
