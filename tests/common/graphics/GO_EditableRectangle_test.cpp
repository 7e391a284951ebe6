// The editable rectangle: corner and edge drags that keep it axis-aligned and at least 4 wide
// and high, held inside the logical area, and its corners set from outside.
#include "common/graphics/GO_EditableRectangle.h"

#include <gtest/gtest.h>

#include "common/graphics/GraphicCanvas.h"
#include "support/fake_scene_graph.h"

namespace {

// Clockwise from the top left with y growing downwards: edge i starts at corner i, so edge 1 is
// the right side at x 50 and edge 2 the bottom at y 30.
const PointF kCorners[4] = {{10, 10}, {50, 10}, {50, 30}, {10, 30}};

class GO_EditableRectangleTest : public ::testing::Test {
 protected:
  // The rectangle takes the canvas's address, so m_canvas must stay declared before m_rect. The
  // logical size is set only afterwards, yet the drags below are held to it.
  GO_EditableRectangleTest() : m_canvas(nullptr, nullptr), m_rect(&m_canvas, kCorners, 4, 0xFFFFFF00) {
    m_canvas.setLogicalSize(176, 144);
  }
  // Picks what the next translate drags: a corner, an edge or, away from both, the whole
  // rectangle.
  void hoverAt(float x, float y) {
    const PointF p{x, y};
    m_rect.hover(&p);
  }
  void expectCorners(std::initializer_list<PointF> expected) {
    int i = 0;
    for (const PointF& e : expected) {
      EXPECT_FLOAT_EQ(m_rect.point(i).X, e.X) << "corner " << i;
      EXPECT_FLOAT_EQ(m_rect.point(i).Y, e.Y) << "corner " << i;
      ++i;
    }
  }

  GraphicCanvas m_canvas;
  GO_EditableRectangle m_rect;
};

TEST_F(GO_EditableRectangleTest, ACornerDragMovesItsNeighboursAndStopsFourShortOfTheOpposite) {
  hoverAt(11, 11);
  ASSERT_EQ(m_rect.activeCorner(), 0);
  EXPECT_TRUE(m_rect.hasActiveNode());
  m_rect.translate(38, 0);  // 48 is within 4 of 50: no horizontal move
  expectCorners({{10, 10}, {50, 10}, {50, 30}, {10, 30}});
  // Corner 0 goes to (15, 12). Corner 3 shares its x and corner 1 its y, so each follows in one
  // coordinate; corner 2 stays.
  m_rect.translate(5, 2);
  expectCorners({{15, 12}, {50, 12}, {50, 30}, {15, 30}});
  EXPECT_EQ(m_rect.distanceToActiveCorner(&kCorners[0]), 5);
}

TEST_F(GO_EditableRectangleTest, AnEdgeDragMovesAcrossTheEdgeOnly) {
  hoverAt(50, 20);
  ASSERT_EQ(m_rect.activeEdge(), 1);
  EXPECT_FALSE(m_rect.hasActiveNode());
  // The 9 runs along the right edge and is dropped.
  m_rect.translate(7, 9);
  expectCorners({{10, 10}, {57, 10}, {57, 30}, {10, 30}});
  hoverAt(30, 30);
  ASSERT_EQ(m_rect.activeEdge(), 2);
  // 30 - 18 = 12 is only 2 below the top at 10, so the whole step is refused, not shortened to 14.
  // The next one, to 15, leaves 5 and is taken.
  m_rect.translate(3, -18);  // the bottom edge stops 4 below the top
  expectCorners({{10, 10}, {57, 10}, {57, 30}, {10, 30}});
  m_rect.translate(3, -15);
  expectCorners({{10, 10}, {57, 10}, {57, 15}, {10, 15}});
}

TEST_F(GO_EditableRectangleTest, DragsStayInsideTheLogicalArea) {
  m_rect.setBounds(150, 170, 100, 140);
  hoverAt(170, 140);
  ASSERT_EQ(m_rect.activeCorner(), 2);
  // Asks for (190, 160). Unlike a step that makes the rectangle too small, this one is cut short
  // at the border.
  m_rect.translate(20, 20);
  EXPECT_FLOAT_EQ(m_rect.point(2).X, 176.0f);
  EXPECT_FLOAT_EQ(m_rect.point(2).Y, 144.0f);
  hoverAt(160, 120);  // inside: the whole moves
  ASSERT_EQ(m_rect.activeCorner(), -1);
  ASSERT_EQ(m_rect.activeEdge(), -1);
  // The right side already touches 176, so nothing moves; the width of 26 shows that the rectangle
  // is not squeezed against the border.
  m_rect.translate(30, 0);
  EXPECT_FLOAT_EQ(m_rect.point(1).X, 176.0f);
  EXPECT_FLOAT_EQ(m_rect.width(), 26.0f);
}

TEST_F(GO_EditableRectangleTest, CornersFromOutsideAndAbsoluteSizes) {
  const PointF three[3] = {{0, 0}, {1, 1}, {2, 2}};
  m_rect.setCorners(three, 3);  // changes nothing
  expectCorners({{10, 10}, {50, 10}, {50, 30}, {10, 30}});
  // Runs from right to left and from bottom to top, so plain differences would give -40 and -30;
  // the sizes must still come out positive.
  const PointF crossed[4] = {{60, 40}, {20, 40}, {20, 10}, {60, 10}};
  m_rect.setCorners(crossed, 4);
  EXPECT_FLOAT_EQ(m_rect.width(), 40.0f);
  EXPECT_FLOAT_EQ(m_rect.height(), 30.0f);
  m_rect.setBounds(std::int32_t{0}, 8, 0, 6);
  EXPECT_FLOAT_EQ(m_rect.centre().X, 4.0f);
  EXPECT_FLOAT_EQ(m_rect.centre().Y, 3.0f);
  // A rectangle made from fewer corners keeps them and takes no bounds.
  GO_EditableRectangle short3(&m_canvas, three, 3, 0);
  short3.setBounds(0.0f, 9.0f, 0.0f, 9.0f);
  // Corner 1 ends at 1 + 5 = 6, which shows that setBounds had left it at 1.
  const PointF p{1, 1};
  short3.hover(&p);
  short3.translate(5, 5);
  EXPECT_FLOAT_EQ(short3.point(1).X, 6.0f);
}

TEST_F(GO_EditableRectangleTest, SelectedItShowsTheActiveEdgeAndFourHandles) {
  m_rect.setState(kShapeSelected);
  hoverAt(30, 10);
  fakesg::FakeBuilder builder(SG::kBuilder4Id);
  m_rect.build(nullptr, &builder, nullptr);
  EXPECT_EQ(builder.count("line"), 1);
  EXPECT_EQ(builder.count("triangleStrip"), 4);
  EXPECT_EQ(builder.outstandingReferences(), 0);
  const std::unique_ptr<GraphicObject> copy = m_rect.clone();
  auto* rect = dynamic_cast<GO_EditableRectangle*>(copy.get());
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->activeEdge(), -1);
  EXPECT_EQ(rect->canvas(), &m_canvas);
}

}  // namespace
