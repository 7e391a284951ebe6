// The line overlay: its direction mark, its records on creation and moves, the refused node
// deletion and its clones.
#include <gtest/gtest.h>

#include <memory>

#include "common/graphics/DirectionMarks.h"
#include "common/graphics/GO_LineDetector.h"
#include "support/fake_scene_graph.h"
#include "support/overlay_host.h"
#include "support/overlay_owner.h"

namespace {

// Checks the line overlay on a canvas of one pixel per unit, with an owner that records what is
// submitted to it. The table test calls acrossMark alone. The fixture tests build an item through
// line(), drive it with edit messages, moves, drawing or scene building, and read the outcome from
// pixels, from the owner's added, replaced and removed lists, or from the fake builder's calls.
struct MarkCase {
  PointF p, q;
  std::int32_t direction;
  PointF apex, first, second;
};

// The middle of the segment is (20, 20). Direction 1 puts the apex 3 units past it at y 23 and
// both corners 3 units behind at y 17, at x 23 and 17; direction 2 mirrors only the y values.
TEST(DirectionMarks, ApexAndCornersOfBothDirections) {
  const MarkCase cases[] = {
      // A line's mark points across the segment.
      {{10, 20}, {30, 20}, 1, {20, 23}, {23, 17}, {17, 17}},
      {{10, 20}, {30, 20}, 2, {20, 17}, {23, 23}, {17, 23}},
  };
  for (const MarkCase& c : cases) {
    DirectionMark mark{};
    ASSERT_TRUE(acrossMark(c.p, c.q, c.direction, mark));
    EXPECT_FLOAT_EQ(mark.apex.X, c.apex.X);
    EXPECT_FLOAT_EQ(mark.apex.Y, c.apex.Y);
    EXPECT_FLOAT_EQ(mark.first.X, c.first.X);
    EXPECT_FLOAT_EQ(mark.first.Y, c.first.Y);
    EXPECT_FLOAT_EQ(mark.second.X, c.second.X);
    EXPECT_FLOAT_EQ(mark.second.Y, c.second.Y);
  }
  DirectionMark mark{};
  // Equal points leave no segment to point across, and directions 3 and 0 are refused even for a
  // usable segment.
  EXPECT_FALSE(acrossMark({5, 5}, {5, 5}, 1, mark));
  EXPECT_FALSE(acrossMark({10, 20}, {30, 20}, 3, mark));
  EXPECT_FALSE(acrossMark({10, 20}, {30, 20}, 0, mark));
}

class LineDetectorTest : public ::testing::Test {
 protected:
  LineDetectorTest() : m_host(352, 288, 352, 288), m_owner(&m_host.canvas()) { m_host.bind(); }

  std::unique_ptr<GO_LineDetector> line(PointF a, PointF b, std::int32_t direction) {
    const PointF points[2] = {a, b};
    auto l = std::make_unique<GO_LineDetector>(points, 2, 0xFF7F007F, &m_owner, 0);
    l->setDirection(direction);
    return l;
  }

  // Must stay declared before m_owner, whose initialiser takes the address of this host's canvas.
  overlaytest::OverlayHost m_host;
  overlaytest::RecordingOverlayOwner m_owner;
};

TEST_F(LineDetectorTest, MarkIsDrawnInTheBaseColourAtTheMiddle) {
  auto l = line({20, 40}, {100, 40}, 1);
  l->setUsage(1);
  l->draw(m_host.canvas().graphics());
  // Direction 1: the mark's apex lies 3 below the middle (60, 40), its base 3 above.
  EXPECT_EQ(m_host.pixel(60, 38), l->baseColour());
  // The base lies at y 37 and the apex at y 43, so both samples sit 3 pixels outside the mark and
  // must stay untouched.
  EXPECT_EQ(m_host.pixel(60, 34), 0u);
  EXPECT_EQ(m_host.pixel(60, 46), 0u);
}

TEST_F(LineDetectorTest, RecordsOnCreationAndOnMoves) {
  auto l = line({10, 20}, {30, 20}, 3);
  l->setDebounce(1200);
  l->setCalibrationValues(7, 8, 9);
  l->editAt(kDetectorCreated, -1, -1);
  ASSERT_EQ(m_owner.added.size(), 1u);
  const GeometryRecord& created = m_owner.added[0];
  EXPECT_EQ(created.kind, geometrykind::Line);
  EXPECT_EQ(created.id, 1);
  // Creation submits the defaults, whatever the fields hold.
  EXPECT_EQ(created.line.debounceTime, 500u);
  EXPECT_EQ(created.line.colour[0], 0);
  // The direction is the exception to the defaults: the record carries the item's own value.
  EXPECT_EQ(created.line.direction, 3);
  l->moveBy(5, 2);
  ASSERT_EQ(m_owner.replaced.size(), 1u);
  const LineGeometry& moved = m_owner.replaced[0].line;
  // The move is the first record to carry the fields set before creation; its coordinates are the
  // shifted ones, 10 + 5 = 15 and 20 + 2 = 22.
  EXPECT_EQ(moved.debounceTime, 1200u);
  EXPECT_EQ(moved.colour[2], 9);
  EXPECT_EQ(moved.pointCount, 2);
  EXPECT_EQ(moved.x[0], 15);
  EXPECT_EQ(moved.y[1], 22);
}

TEST_F(LineDetectorTest, NodesCannotBeDeletedOrInserted) {
  auto l = line({10, 20}, {30, 20}, 0);
  // The point is exactly on node 0, so the refusal cannot come from missing the node.
  EXPECT_FALSE(l->editAt(kEditDeleteNode, 10, 20));
  EXPECT_EQ(l->count(), 2);
  EXPECT_EQ(l->editCapabilities(20, 20), 0u);
  // Deletion withdraws the item once.
  l->editAt(kDetectorDeleted, -1, -1);
  l->editAt(kDetectorDeleted, -1, -1);
  ASSERT_EQ(m_owner.removed.size(), 1u);
  EXPECT_EQ(m_owner.removed[0], (std::pair<std::uint32_t, std::uint32_t>{1, 20}));
  EXPECT_EQ(l->index(), -1);
}

TEST_F(LineDetectorTest, CloneTakesANewIndexAndTheDirection) {
  auto l = line({10, 20}, {30, 20}, 2);
  m_owner.link(l.get());
  std::unique_ptr<GraphicObject> copy = l->clone();
  auto* cloned = dynamic_cast<GO_LineDetector*>(copy.get());
  ASSERT_NE(cloned, nullptr);
  EXPECT_EQ(cloned->index(), 1);
  EXPECT_EQ(cloned->direction(), 2);
  // The owner was given a raw pointer to l, so it is unlinked before l is destroyed at the end of
  // the test.
  m_owner.unlinkAll();
}

TEST_F(LineDetectorTest, SceneGraphOutlinesTheMarkInWhiteOnlyInTheNormalLook) {
  auto l = line({10, 20}, {30, 20}, 1);
  l->setUsage(1);
  fakesg::FakeBuilder builder(SG::kBuilder4Id);
  l->build(nullptr, &builder, nullptr);
  EXPECT_EQ(builder.count("triangleStrip"), 1);
  EXPECT_EQ(builder.lineColours.back(), 0xFFFFFFFFu);
  // A line of two equal points emits nothing for its segment.
  auto dot = line({10, 20}, {10, 20}, 1);
  // A fresh builder, so that the zero counts are not mixed with the first line's calls.
  fakesg::FakeBuilder empty(SG::kBuilder4Id);
  dot->build(nullptr, &empty, nullptr);
  EXPECT_EQ(empty.count("triangleStrip"), 0);
  EXPECT_EQ(empty.count("line"), 0);
}

}  // namespace
