// The polygon shape: its rectangle, hit test and even-odd interior (against Shapely), the
// dropping of repeated nodes, the clamped translate, and its two renderings.
#include "common/graphics/GO_Polygon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdiplus/gdiplus.h"
#include "support/fake_scene_graph.h"
#include "support/overlay_host.h"
#include "support/python_reference.h"

namespace {

// Checks the polygon shape from its node list outwards: the constructor's trimming of nodes, the
// path and rectangle made from them, hit testing, moving, and output both to a bitmap and to a
// fake scene builder. Most tests build small shapes by hand and compare exact numbers. The last
// one sends random polygons to a Python script in one batch and compares its answers, in the same
// order, with the shape's own path. The square below serves both the rectangle test and the scene
// test.
const PointF kSquare[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

std::vector<std::string> callNames(const fakesg::FakeBuilder& b) {
  std::vector<std::string> names;
  for (const auto& c : b.calls) names.push_back(c.name);
  return names;
}

// The count starts at 0, so a call that fails without writing to it reads as an empty path.
INT pathPointCount(const GO_Polygon& p) {
  INT n = 0;
  GdipGetPointCount(p.path(), &n);
  return n;
}

TEST(GO_Polygon, TheSquaresRectangleIsItsPathWidenedByThePen) {
  GO_Polygon square(kSquare, 4, 0xFF00FF00, true);
  EXPECT_EQ(square.rect().X, -1);
  EXPECT_EQ(square.rect().Y, -1);
  EXPECT_EQ(square.rect().Width, 12);
  EXPECT_EQ(square.rect().Height, 12);
  struct Case {
    float x, y;
    std::int32_t result;
    std::int32_t counted;
  };
  // The interior gives 2 although the edges are 5 away. At (5, 0.5) the edge is nearer and its
  // distance truncates to 0, yet the point still counts as inside. Far away gives 999. On node 2
  // the distance 0 less 5 gives -5, and the inside count stays 0.
  for (const Case& c : {Case{5, 5, 2, 1}, Case{5, 0.5f, 0, 1}, Case{30, 30, 999, 0}, Case{10, 10, -5, 0}}) {
    // Reset for each case, so that a count from the previous point cannot pass for this one's.
    std::int32_t inside = 0;
    EXPECT_EQ(square.hitTest(c.x, c.y, &inside), c.result) << c.x << "," << c.y;
    EXPECT_EQ(inside, c.counted) << c.x << "," << c.y;
  }
  // An open line can be hit a little beyond its ends.
  const PointF line[2] = {{0, 0}, {100, 0}};
  GO_Polygon open(line, 2, 0xFF00FF00, false);
  // The open line's rectangle reaches 7 units past its end, against 1 for the closed square, which
  // leaves room for hits beyond the ends.
  EXPECT_EQ(open.rect().X, -7);
  EXPECT_EQ(open.hitTest(50, 5, nullptr), 5);
  EXPECT_EQ(open.hitTest(-2, 0, nullptr), -3);  // near node 0: its distance less 5
}

TEST(GO_Polygon, RepeatedConsecutiveNodesAreDroppedWhileMoreThanThreeRemain) {
  const PointF doubled[5] = {{0, 0}, {0, 0}, {10, 0}, {10, 10}, {0, 10}};
  GO_Polygon p(doubled, 5, 0xFF000000, true);
  EXPECT_EQ(p.count(), 4);
  const PointF same[3] = {{1, 1}, {1, 1}, {1, 1}};
  GO_Polygon three(same, 3, 0xFF000000, true);
  // Three equal nodes are all kept, since dropping stops at three.
  EXPECT_EQ(three.count(), 3);
  // A repeated last node of an open polyline leaves no edge back to the start.
  const PointF tail[4] = {{0, 0}, {10, 0}, {20, 10}, {20, 10}};
  const PointF plain[3] = {{0, 0}, {10, 0}, {20, 10}};
  GO_Polygon withTail(tail, 4, 0xFF000000, false);
  GO_Polygon without(plain, 3, 0xFF000000, false);
  EXPECT_EQ(withTail.count(), 3);
  // The path is compared as well as the node count, because a leftover closing edge would show
  // only in the path's points.
  EXPECT_EQ(pathPointCount(withTail), pathPointCount(without));
}

TEST(GO_Polygon, ALongRunOfEqualLastNodesShrinksToOneNode) {
  // A record of 16 points whose last ones are left at (0, 0) (unset points of a crowd field).
  PointF points[16] = {{10, 10}, {40, 10}, {40, 30}};
  GO_Polygon p(points, 16, 0xFF000000, true);
  // The 13 unset points collapse into one, which stays as node 3 after the three real ones.
  EXPECT_EQ(p.count(), 4);
  EXPECT_EQ(p.point(3).X, 0.0f);
  // Fourteen distinct nodes followed by two equal ones: only the last is dropped, leaving 15.
  for (int i = 0; i < 14; ++i) points[i] = PointF{10.0f + 5.0f * static_cast<float>(i), static_cast<float>(i * i)};
  points[14] = points[15] = PointF{0, 0};
  GO_Polygon tail(points, 16, 0xFF000000, true);
  EXPECT_EQ(tail.count(), 15);
  for (int i = 0; i < 16; ++i) points[i] = PointF{5, 5};
  GO_Polygon dot(points, 16, 0xFF000000, true);
  // All 16 nodes are equal, so the dropping runs until the minimum of three stops it.
  EXPECT_EQ(dot.count(), 3);
}

TEST(GO_Polygon, ShortAndLongPointListsAreHeldToWhatFits) {
  std::vector<PointF> many;
  for (int i = 0; i < 17; ++i) many.push_back(PointF{static_cast<float>(i * 10), static_cast<float>(i % 2)});
  GO_Polygon capped(many.data(), 17, 0xFF000000, false);
  // The cap keeps the first 16 nodes: the last one held is number 15 at x 150, and the one at x
  // 160 is cut off.
  EXPECT_EQ(capped.count(), 16);
  EXPECT_FLOAT_EQ(capped.point(15).X, 150.0f);
  fakesg::FakeBuilder builder(SG::kBuilder4Id);
  // Counts too small for a shape, a negative one included, must survive hit testing, building and
  // moving. The shared builder is checked after the loop and must have recorded nothing.
  for (int n : {0, 1, -3}) {
    GO_Polygon tiny(many.data(), n, 0xFF000000, true);
    EXPECT_EQ(tiny.hitTest(0, 0, nullptr) <= 999, true);
    tiny.build(nullptr, &builder, nullptr);
    tiny.translate(5, 5);
  }
  GO_Polygon none(nullptr, 5, 0xFF000000, true);
  EXPECT_EQ(none.count(), 0);
  EXPECT_EQ(none.path(), nullptr);
  EXPECT_TRUE(builder.calls.empty());
  // The shape holds 16 nodes, so 3 are refused and 16 are taken. Starting at element 1, the 16
  // points end exactly at the last of the 17.
  EXPECT_FALSE(capped.replacePoints(many.data(), 3));
  EXPECT_TRUE(capped.replacePoints(many.data() + 1, 16));
}

TEST(GO_Polygon, TranslateIsHeldByTheBoxAndTheLogicalArea) {
  GraphicCanvas canvas(nullptr, nullptr);
  canvas.setLogicalSize(176, 144);
  const PointF beyond[3] = {{170, 50}, {180, 50}, {175, 60}};
  GO_Polygon p(beyond, 3, 0xFF000000, true);
  // The canvas supplies the right and bottom limits through its logical size of 176 by 144.
  p.setCanvas(&canvas);
  p.translate(0, 0);  // beyond the right edge: pulled back by any move
  EXPECT_FLOAT_EQ(p.box()[2], 176.0f);
  // The box starts at (166, 50) after the pull back, so the full move would end at (-34, -50);
  // both edges stop at 0 instead.
  p.translate(-200, -100);  // held at the left and top edges
  EXPECT_FLOAT_EQ(p.box()[0], 0.0f);
  EXPECT_FLOAT_EQ(p.box()[1], 0.0f);
  const PointF left[3] = {{-5, 10}, {5, 10}, {0, 20}};
  // This shape gets no canvas, yet the left limit of 0 still holds for it.
  GO_Polygon q(left, 3, 0xFF000000, true);
  q.translate(1, 0);  // beyond the left edge and moving in: as asked
  EXPECT_FLOAT_EQ(q.box()[0], -4.0f);
  // From -4 the move would lead to -7. The result is not the old position but the edge itself.
  q.translate(-3, 0);  // pointing further out: pulled back to 0
  EXPECT_FLOAT_EQ(q.box()[0], 0.0f);
}

TEST(GO_Polygon, SceneEmissionOfAFilledDashedHaloedSelectedPolygon) {
  GO_Polygon p(kSquare, 4, 0xFF336699, true);
  p.setFilled(true);
  p.setDashed(true);
  p.setHalo(true);
  p.setLineWidth(2.0f);
  p.setState(kShapeSelected);
  fakesg::FakeBuilder builder(SG::kBuilder4Id);
  p.build(nullptr, &builder, nullptr);
  // The order is part of the check: the white line has to come before the dashed one to lie
  // beneath it.
  EXPECT_EQ(callNames(builder),
            (std::vector<std::string>{"fillColor", "fillPolygon", "addNode",                  // interior
                                      "lineColor", "lineWidth", "polyline", "addNode",        // light outline
                                      "lineColor", "lineWidth", "polyline", "addNode",        // halo
                                      "lineColor", "lineWidth", "polyline", "addNode",        // white under dashes
                                      "lineColor", "lineWidth", "dashPattern", "polyline", "addNode"}));
  EXPECT_EQ(builder.calls[1].points.size(), 4u);
  EXPECT_EQ(builder.calls[5].points.size(), 5u);  // the closed outline repeats node 0
  // The widths follow the order of the calls above: light outline 2, halo 9, then 3 for both the
  // white line and the dashes.
  EXPECT_EQ(builder.widths, (std::vector<float>{2.0f, 9.0f, 3.0f, 3.0f}));
  // Building must give back every reference it obtained from the builder, or nodes would leak on
  // each repaint.
  EXPECT_EQ(builder.outstandingReferences(), 0);
  // Two equal points emit nothing; two points a line.
  const PointF same[2] = {{3, 3}, {3, 3}};
  const PointF two[2] = {{3, 3}, {9, 3}};
  builder.calls.clear();
  GO_Polygon(same, 2, 0xFF000000, false).build(nullptr, &builder, nullptr);
  EXPECT_TRUE(builder.calls.empty());
  GO_Polygon(two, 2, 0xFF000000, false).build(nullptr, &builder, nullptr);
  EXPECT_EQ(callNames(builder), (std::vector<std::string>{"lineColor", "lineWidth", "line", "addNode"}));
}

TEST(GO_Polygon, TheFillCarriesItsAlphaInsideAndLeavesTheOutsideAlone) {
  overlaytest::OverlayHost host(176, 144, 176, 144);
  host.bind();
  const PointF field[4] = {{20, 20}, {120, 20}, {120, 100}, {20, 100}};
  GO_Polygon p(field, 4, 0xFF2080F0, true);
  p.setFilled(true);
  p.setLineWidth(3.0f);
  // Blending has to be on, since the last check relies on the second drawing adding to the first.
  GdipSetCompositingMode(host.canvas().graphics(), CompositingModeSourceOver);
  p.draw(host.canvas().graphics());
  const ARGB inside = host.pixel(70, 60);
  // The shape's colour is opaque, but its fill is laid down with alpha 0x40. The colour channels
  // get a tolerance of 4 for rounding at that low alpha.
  EXPECT_EQ(inside >> 24, 0x40u);
  EXPECT_NEAR(static_cast<int>((inside >> 16) & 0xFF), 0x20, 4);
  EXPECT_NEAR(static_cast<int>(inside & 0xFF), 0xF0, 4);
  EXPECT_EQ(host.pixel(10, 10), 0u);
  EXPECT_EQ(host.pixel(120, 60) >> 24, 0xFFu);  // the outline, opaque
  p.setAreaColour(0x80FF0000);                   // a fill colour of its own keeps both alphas
  p.setState(kShapeHover);
  p.draw(host.canvas().graphics());
  // Nothing clears the bitmap between the drawings. One layer of alpha 0x80 over the earlier 0x40
  // would reach only about 0xA0, so this bound demands more coverage than that.
  EXPECT_GT(host.pixel(70, 60) >> 24, 0xC0u);
}

TEST(GO_Polygon, TheInteriorIsEvenOddAsShapelyFindsIt) {
  std::mt19937 random(141);
  std::uniform_int_distribution<int> coordinate(0, 40);
  std::vector<std::vector<PointF>> polygons;
  std::ostringstream input;
  // Random star-shaped polygons (nodes sorted by angle about a centre) are simple.
  for (int k = 0; k < 30; ++k) {
    // Gives 3 to 16 nodes, never more than the shape can hold; a longer list would be cut and no
    // longer match the polygon sent to the script.
    const int n = 3 + k % 14;
    std::vector<std::pair<float, PointF>> byAngle;
    for (int i = 0; i < n; ++i) {
      const PointF p{static_cast<float>(coordinate(random)), static_cast<float>(coordinate(random))};
      // The centre lies at half units while nodes are whole, so no node falls on it and each has a
      // defined angle.
      byAngle.push_back({std::atan2(p.Y - 20.5f, p.X - 20.5f), p});
    }
    std::sort(byAngle.begin(), byAngle.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<PointF> nodes;
    for (const auto& e : byAngle) nodes.push_back(e.second);
    polygons.push_back(nodes);
    input << "inside " << n;
    for (const PointF& p : nodes) input << ' ' << p.X << ' ' << p.Y;
    // Samples at half units cannot coincide with a node or lie on a horizontal or vertical edge.
    // The comparison below must walk y and x in this same order.
    for (int y = 0; y < 40; y += 3)
      for (int x = 0; x < 40; x += 3) input << ' ' << x + 0.5f << ' ' << y + 0.5f;
    input << '\n';
  }
  RYL_RUN_PYTHON_REFERENCE(reference, testref::sourcePath("tests/common/graphics/shapes_reference.py"), input.str());
  std::istringstream expected(reference.output);
  for (const auto& nodes : polygons) {
    GO_Polygon p(nodes.data(), static_cast<std::int32_t>(nodes.size()), 0xFF000000, true);
    for (int y = 0; y < 40; y += 3) {
      for (int x = 0; x < 40; x += 3) {
        int in = 0;
        ASSERT_TRUE(expected >> in);
        // Verdict 2 is not compared. It is skipped only after being read, so that later answers
        // stay matched to their points.
        if (in == 2) continue;
        BOOL ours = FALSE;
        // The path is asked directly, because a hit test also weighs the distance to nodes and
        // edges.
        GdipIsVisiblePathPoint(p.path(), x + 0.5f, y + 0.5f, nullptr, &ours);
        EXPECT_EQ(ours != FALSE, in != 0) << x << "," << y << " in a polygon of " << nodes.size();
      }
    }
  }
  // A pentagram is even-odd: its centre lies outside, a point.
  const PointF star[5] = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
  GO_Polygon pentagram(star, 5, 0xFF000000, true);
  std::int32_t inside = 0;
  pentagram.hitTest(50, 50, &inside);
  EXPECT_EQ(inside, 0);
  pentagram.hitTest(50, 15, &inside);
  EXPECT_EQ(inside, 1);
}

}  // namespace
