// The route overlay: its corridor (checked against two parallel offsets computed by hand for a
// straight route), its direction marks, the widths of inserted, appended and removed points,
// the corridor width drag and the records it submits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "common/graphics/DirectionMarks.h"
#include "common/graphics/GO_TrajectoryDetector.h"
#include "support/overlay_host.h"
#include "support/overlay_owner.h"

namespace {

class TrajectoryDetectorTest : public ::testing::Test {
 protected:
  TrajectoryDetectorTest() : m_host(352, 288, 352, 288), m_owner(&m_host.canvas()) { m_host.bind(); }

  // A route through the points with the widths, its corridor built as the editor builds it.
  std::unique_ptr<GO_TrajectoryDetector> route(const std::vector<PointF>& points, const std::vector<int>& widths) {
    auto r = std::make_unique<GO_TrajectoryDetector>(points.data(), static_cast<std::int32_t>(points.size()),
                                                     0xFF7F007F, &m_owner, 0);
    for (std::size_t i = 0; i < widths.size(); ++i) r->setCorridorWidth(static_cast<std::int32_t>(i), widths[i]);
    RouteGeometry part;
    r->toRouteRecord(part);
    r->buildCorridor(part);
    return r;
  }

  overlaytest::OverlayHost m_host;
  overlaytest::RecordingOverlayOwner m_owner;
};

// Two parallel offsets of a straight route at distance w: one border on each side.
std::vector<PointF> handCorridor(PointF a, PointF b, float w) {
  const float dx = b.X - a.X;
  const float dy = b.Y - a.Y;
  const float len = std::sqrt(dx * dx + dy * dy);
  const PointF n{-dy / len * w, dx / len * w};
  return {{a.X + n.X, a.Y + n.Y}, {b.X + n.X, b.Y + n.Y}, {b.X - n.X, b.Y - n.Y}, {a.X - n.X, a.Y - n.Y}};
}

bool sameRing(const GO_Polygon& ring, std::vector<PointF> expected) {
  // The left border may lie on either side of the route: compare with both orientations.
  for (int side = 0; side < 2; ++side) {
    bool same = ring.count() == static_cast<std::int32_t>(expected.size());
    for (std::int32_t i = 0; same && i < ring.count(); ++i)
      same = std::fabs(ring.point(i).X - expected[i].X) <= 1 && std::fabs(ring.point(i).Y - expected[i].Y) <= 1;
    if (same) return true;
    std::rotate(expected.begin(), expected.begin() + 2, expected.end());
  }
  return false;
}

TEST_F(TrajectoryDetectorTest, StraightRouteCorridorIsTwoParallelOffsets) {
  const std::pair<std::vector<PointF>, float> cases[] = {
      {{{10, 10}, {50, 10}}, 5},
      {{{30, 200}, {30, 60}}, 12},
      {{{20, 20}, {140, 110}}, 10},
  };
  for (const auto& [points, width] : cases) {
    auto r = route(points, {static_cast<int>(width), static_cast<int>(width)});
    ASSERT_NE(r->corridor(), nullptr);
    EXPECT_TRUE(sameRing(*r->corridor(), handCorridor(points[0], points[1], width)))
        << points[0].X << "," << points[0].Y;
  }
}

TEST_F(TrajectoryDetectorTest, MarkPointsAlongTheRoute) {
  DirectionMark mark{};
  ASSERT_TRUE(alongMark({10, 10}, {50, 10}, 1, mark));
  EXPECT_FLOAT_EQ(mark.apex.X, 33);
  EXPECT_FLOAT_EQ(mark.first.X, 27);
  EXPECT_FLOAT_EQ(mark.first.Y, 7);
  EXPECT_FLOAT_EQ(mark.second.Y, 13);
  ASSERT_TRUE(alongMark({10, 10}, {50, 10}, 2, mark));
  EXPECT_FLOAT_EQ(mark.apex.X, 27);
  EXPECT_FLOAT_EQ(mark.first.X, 33);
  EXPECT_FLOAT_EQ(mark.first.Y, 7);
}

TEST_F(TrajectoryDetectorTest, WidthsOfInsertedAndAppendedPoints) {
  auto r = route({{20, 100}, {200, 100}}, {10, 20});
  r->setState(kShapeSelected);
  ASSERT_TRUE(r->editAt(kEditInsertNode, 110, 100));
  ASSERT_EQ(r->count(), 3);
  EXPECT_EQ(r->corridorWidth(1), 15);
  EXPECT_EQ(r->corridorWidth(2), 20);
  // The insertion is not submitted; the next move carries it.
  EXPECT_TRUE(m_owner.replaced.empty());
  r->moveBy(1, 0);
  ASSERT_FALSE(m_owner.replaced.empty());
  EXPECT_EQ(m_owner.replaced.back().route.pointCount, 3);
  EXPECT_EQ(m_owner.replaced.back().route.debounceTime, 0u);
  // Drawing: an appended point copies the width of the last one.
  ASSERT_TRUE(r->appendNode());
  EXPECT_EQ(r->count(), 4);
  EXPECT_EQ(r->corridorWidth(3), r->corridorWidth(2));
}

TEST_F(TrajectoryDetectorTest, DeletingANodeOfATwoPointRouteRemovesNothing) {
  auto r = route({{20, 100}, {200, 100}}, {10, 20});
  r->setState(kShapeSelected);
  r->editAt(kEditDeleteNode, 20, 100);
  EXPECT_EQ(r->count(), 2);
  EXPECT_EQ(r->corridorWidth(0), 10);
  EXPECT_EQ(r->corridorWidth(1), 20);
}

TEST_F(TrajectoryDetectorTest, WithoutACorridorNothingIsHit) {
  const PointF points[2] = {{20, 100}, {200, 100}};
  GO_TrajectoryDetector r(points, 2, 0xFF7F007F, &m_owner, 0);
  std::int32_t inside = 0;
  EXPECT_EQ(r.hitTest(100, 100, &inside), 65535);
  EXPECT_EQ(inside, 0);
}

TEST_F(TrajectoryDetectorTest, DraggingTheLastRingNodeSetsTheFirstWidth) {
  auto r = route({{50, 100}, {200, 100}}, {10, 10});
  r->setState(kShapeSelected);
  const GO_TrajectoryArea* ring = r->corridor();
  ASSERT_EQ(ring->count(), 4);
  // Node 2n - 1 is the right border point of route point 0.
  const PointF last = ring->point(3);
  r->hover(&last);
  ASSERT_EQ(ring->activeNode(), 3);
  r->dragTo(50, static_cast<std::int32_t>(last.Y > 100 ? 125 : 75));
  EXPECT_EQ(r->corridorWidth(0), 25);
  EXPECT_EQ(r->corridorWidth(1), 10);
  ASSERT_FALSE(m_owner.replaced.empty());
  EXPECT_EQ(m_owner.replaced.back().route.distance[0], 25);
}

TEST_F(TrajectoryDetectorTest, RefusedPointsLeaveTheRoute) {
  auto r = route({{50, 100}, {200, 100}}, {10, 10});
  const PointF same[2] = {{60, 60}, {60, 60}};
  EXPECT_FALSE(r->setPoints(same, 2));
  EXPECT_EQ(r->point(0).X, 50);
  const PointF moved[2] = {{60, 60}, {160, 60}};
  EXPECT_TRUE(r->setPoints(moved, 2));
  EXPECT_EQ(r->corridor()->count(), 4);
}

TEST_F(TrajectoryDetectorTest, CloneCopiesTheSettingsWithoutACorridor) {
  auto r = route({{50, 100}, {200, 100}}, {10, 14});
  r->setDirection(2);
  r->setMaxGap(10);
  r->setMinPercentage(80);
  m_owner.link(r.get());
  std::unique_ptr<GraphicObject> copy = r->clone();
  auto* cloned = dynamic_cast<GO_TrajectoryDetector*>(copy.get());
  ASSERT_NE(cloned, nullptr);
  EXPECT_EQ(cloned->index(), 1);
  EXPECT_EQ(cloned->direction(), 2);
  EXPECT_EQ(cloned->corridorWidth(1), 14);
  EXPECT_EQ(cloned->corridor(), nullptr);
  cloned->editAt(kDetectorCreated, -1, -1);
  ASSERT_EQ(m_owner.added.size(), 1u);
  EXPECT_EQ(m_owner.added[0].route.maxGap, 10);
  EXPECT_NE(cloned->corridor(), nullptr);
  m_owner.unlinkAll();
}

}  // namespace
