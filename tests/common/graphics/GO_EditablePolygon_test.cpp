// The editable polygon: picking, node and edge drags with and without the rectangle lock, node
// insertion and deletion, the simplicity rules (against Shapely's is_simple), drawing point by
// point, and refused edits that leave the shape as it was.
#include "common/graphics/GO_EditablePolygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <vector>

#include <set>

#include "support/editor_host.h"
#include "support/exact_ring.h"
#include "support/fake_scene_graph.h"
#include "support/field_edits.h"
#include "support/python_reference.h"

namespace {

const PointF kSquare[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
// Large enough that the middle of an edge lies 7 or more from every node.
const PointF kBigSquare[4] = {{0, 0}, {30, 0}, {30, 30}, {0, 30}};

GO_EditablePolygon square(bool closed = true) { return GO_EditablePolygon(kSquare, 4, 0xFF00FF00, closed); }
GO_EditablePolygon bigSquare(bool closed = true) { return GO_EditablePolygon(kBigSquare, 4, 0xFF00FF00, closed); }

std::vector<PointF> nodes(const GO_Polygon& p) { return std::vector<PointF>(p.points(), p.points() + p.count()); }

bool sameNodes(const GO_Polygon& p, std::initializer_list<PointF> expected) {
  if (static_cast<std::size_t>(p.count()) != expected.size()) return false;
  std::size_t i = 0;
  for (const PointF& e : expected) {
    if (p.point(static_cast<std::int32_t>(i)).X != e.X || p.point(static_cast<std::int32_t>(i)).Y != e.Y) return false;
    ++i;
  }
  return true;
}

TEST(GO_EditablePolygon, HoverPicksANodeBeforeAnEdgeAndEdgesOnlyWhenClosed) {
  GO_EditablePolygon p = bigSquare();
  const PointF nearNode{29, 1};
  p.hover(&nearNode);
  EXPECT_EQ(p.activeNode(), 1);
  EXPECT_EQ(p.activeEdge(), -1);
  EXPECT_EQ(p.distanceToActiveNode(&nearNode), 1);
  const PointF onEdge{15, 29};
  p.hover(&onEdge);
  EXPECT_EQ(p.activeNode(), -1);
  EXPECT_EQ(p.activeEdge(), 2);
  EXPECT_EQ(p.distanceToActiveNode(&onEdge), -1);
  GO_EditablePolygon open = bigSquare(false);
  const PointF onClosing{0, 15};
  open.hover(&onClosing);
  EXPECT_EQ(open.activeEdge(), -1);
  p.setEdgesPickable(false);
  p.hover(&onEdge);
  EXPECT_EQ(p.activeEdge(), -1);
}

TEST(GO_EditablePolygon, ANodeDragIsRefusedOntoANeighbourAndCheckedForValidityAfterwards) {
  GO_EditablePolygon p = square();
  p.setActiveNode(2);
  p.moveBy(-10, 0);  // onto node 3
  EXPECT_TRUE(sameNodes(p, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
  struct Case {
    PointF to;
    bool valid;
  };
  for (const Case& c : {Case{{0, 0}, false}, Case{{5, 5}, true}, Case{{5, -5}, false}, Case{{10, 10}, true}}) {
    GO_EditablePolygon q = square();
    q.setActiveNode(2);
    q.moveBy(static_cast<std::int32_t>(c.to.X - 10), static_cast<std::int32_t>(c.to.Y - 10));
    EXPECT_EQ(q.point(2).X, c.to.X);
    EXPECT_EQ(q.isValid(), c.valid) << c.to.X << "," << c.to.Y;
  }
}

TEST(GO_EditablePolygon, TheRectangleLockKeepsTheRectangleAxisAligned) {
  GO_EditablePolygon p = square();
  p.setRectangleLock(true);
  p.setActiveNode(0);
  p.moveBy(2, 3);
  EXPECT_TRUE(sameNodes(p, {{2, 3}, {10, 3}, {10, 10}, {2, 10}}));
  GO_EditablePolygon q = bigSquare();
  q.setRectangleLock(true);
  const PointF onRight{30, 15};
  q.hover(&onRight);
  ASSERT_EQ(q.activeEdge(), 1);
  q.moveBy(4, 9);
  EXPECT_TRUE(sameNodes(q, {{0, 0}, {34, 0}, {34, 30}, {0, 30}}));
  // Node edits do nothing under the lock, and it never loses a node.
  EXPECT_TRUE(q.editAt(kEditInsertNode, 5, 0));
  EXPECT_EQ(q.count(), 4);
  EXPECT_EQ(q.deleteNode(0), -1);
}

TEST(GO_EditablePolygon, ALockedRectangleNeverLosesACornerToADrag) {
  const PointF corners[4] = {{30, 30}, {120, 30}, {120, 100}, {30, 100}};
  GO_EditablePolygon p(corners, 4, 0, true);
  p.setRectangleLock(true);
  p.setActiveNode(2);
  p.moveBy(50, 0);
  p.moveBy(-161, -70);  // onto the top: the bottom corners would meet the top ones
  EXPECT_TRUE(sameNodes(p, {{30, 30}, {170, 30}, {170, 100}, {30, 100}}));
  GO_EditablePolygon q(corners, 4, 0, true);
  q.setRectangleLock(true);
  const PointF top{75, 30};
  q.hover(&top);
  ASSERT_EQ(q.activeEdge(), 0);
  q.moveBy(0, 70);  // the top edge onto the bottom one
  EXPECT_EQ(q.count(), 4);
  EXPECT_TRUE(sameNodes(q, {{30, 30}, {120, 30}, {120, 100}, {30, 100}}));
  q.moveBy(0, 69);
  EXPECT_EQ(q.point(0).Y, 99.0f);
}

TEST(GO_EditablePolygon, InsertingProjectsOntoTheEdgeLine) {
  GO_EditablePolygon p = square();
  EXPECT_TRUE(p.insertNode(1, 5, 3));
  EXPECT_TRUE(sameNodes(p, {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}));
  GO_EditablePolygon q = square();
  EXPECT_TRUE(q.insertNode(1, 5, 30));  // far from the edge: its projection on the edge's line
  EXPECT_EQ(q.point(1).Y, 0.0f);
  // Refused: an edge without length, the closing edge of an open polyline, a full polygon.
  const PointF doubled[3] = {{0, 0}, {0, 0}, {5, 5}};
  GO_EditablePolygon d(doubled, 3, 0, true);
  EXPECT_FALSE(d.insertNode(1, 3, 3));
  EXPECT_EQ(d.count(), 3);
  GO_EditablePolygon open = square(false);
  EXPECT_FALSE(open.insertNode(0, 0, 5));
  EXPECT_EQ(open.count(), 4);
  std::vector<PointF> ring;
  for (int i = 0; i < 16; ++i) {
    const double a = i * 3.14159265 / 8;
    ring.push_back(PointF{static_cast<float>(50 + 40 * std::cos(a)), static_cast<float>(50 + 40 * std::sin(a))});
  }
  GO_EditablePolygon full(ring.data(), 16, 0, true);
  EXPECT_FALSE(full.insertNode(1, 70, 60));
  EXPECT_EQ(full.count(), 16);
  EXPECT_EQ(full.editCapabilities(-1, -1), 0x11u | kCanDeleteNode);
}

// A double click as the editor hands it: the pointer hovers there first.
bool doubleClick(GO_EditablePolygon& p, PointF at) {
  p.hover(&at);
  return p.editAt(kEditInsertNode, static_cast<std::int32_t>(at.X), static_cast<std::int32_t>(at.Y));
}

bool simple(const GO_EditablePolygon& p) { return p.clone()->isValid(); }  // a copy has no active node

TEST(GO_EditablePolygon, InsertingNeverFoldsAnEdgeBackOverOneOfItsEnds) {
  // Clicks near an edge but past one of its ends project onto the edge's line outside the edge.
  const PointF five[5] = {{20, 20}, {90, 15}, {150, 40}, {140, 120}, {60, 130}};
  struct Case {
    const PointF* nodes;
    std::int32_t count;
    PointF click;
  };
  for (const Case& c : {Case{kSquare, 4, {-5, -5}},    // past the start of edge 0-1
                        Case{kSquare, 4, {15, -5}},    // past its end
                        Case{five, 5, {142, 127}},     // 1.1 past node 3 on edge 3-4
                        Case{five, 5, {147, 124}}}) {  // 3 past node 3 on edge 2-3
    GO_EditablePolygon p(c.nodes, c.count, 0, true);
    EXPECT_FALSE(doubleClick(p, c.click)) << c.click.X << "," << c.click.Y;
    EXPECT_EQ(p.count(), c.count);
    EXPECT_TRUE(simple(p));
  }
  // Two nodes on the closing edge, then a click past the first of them (40.5, 37.0) on the edge
  // between them: its projection (46.7, 42.2) would run the edge to (28.5, 27.0) back over it.
  const PointF four[4] = {{20, 20}, {90, 15}, {150, 40}, {140, 120}};
  GO_EditablePolygon p(four, 4, 0, true);
  EXPECT_TRUE(doubleClick(p, {43, 34}));
  EXPECT_TRUE(doubleClick(p, {26, 30}));
  ASSERT_EQ(p.count(), 6);
  EXPECT_FALSE(doubleClick(p, {46, 43}));
  EXPECT_EQ(p.count(), 6);
  EXPECT_TRUE(simple(p));
}

TEST(GO_EditablePolygon, AnInsertedNodeNeverRoundsOntoTheStartOfItsEdge) {
  // The projection lies just inside the short edge 0-1 (at 0.9999993 of the way from node 1)
  // and rounds onto node 0: two equal nodes, of which the next geometry update drops one.
  const PointF triangle[3] = {{79.8567963f, 112.271156f}, {80.5782394f, 110.149719f}, {150, 40}};
  for (bool closed : {true, false}) {
    GO_EditablePolygon p(triangle, 3, 0, closed);
    EXPECT_FALSE(p.insertNode(1, 82, 113)) << closed;
    EXPECT_TRUE(sameNodes(p, {triangle[0], triangle[1], triangle[2]}));
  }
}

TEST(GO_EditablePolygon, DeletingKeepsTheMinimumAndTheShapeSimple) {
  const PointF triangle[3] = {{0, 0}, {10, 0}, {5, 8}};
  GO_EditablePolygon t(triangle, 3, 0, true);
  EXPECT_EQ(t.deleteNode(0), -1);
  GO_EditablePolygon line(triangle, 3, 0, false);
  EXPECT_EQ(line.deleteNode(0), 0);  // an end of a polyline goes without tests
  EXPECT_EQ(line.count(), 2);
  EXPECT_EQ(line.deleteNode(-1), -1);  // two nodes are the minimum
  // Removing node 1 of this arrow would make the new edge 0-2 run through node 3.
  const PointF arrow[5] = {{0, 0}, {10, -10}, {20, 0}, {10, 0}, {10, 10}};
  GO_EditablePolygon a(arrow, 5, 0, true);
  EXPECT_EQ(a.deleteNode(1), -1);
  EXPECT_EQ(a.count(), 5);
  GO_EditablePolygon s = square();
  EXPECT_EQ(s.deleteNode(-1), 3);  // no active node: the last one
  EXPECT_EQ(s.count(), 3);
}

TEST(GO_EditablePolygon, CapabilitiesAndEditActions) {
  GO_EditablePolygon p = square();
  EXPECT_EQ(p.editCapabilities(-1, -1), 29u);
  EXPECT_EQ(p.editCapabilities(5, 1), 0x11u | kCanInsertNode);  // near an edge, no node active
  EXPECT_EQ(p.editCapabilities(50, 50), 0x11u);
  EXPECT_TRUE(p.editAt(kEditInsertNode, 5, 1));
  EXPECT_EQ(p.count(), 5);
  EXPECT_TRUE(p.editAt(kEditDeleteNode, 5, 0));
  EXPECT_EQ(p.count(), 4);
  EXPECT_TRUE(p.editAt(0x1000, 1, 1));  // another action: nothing
  EXPECT_EQ(p.count(), 4);
}

TEST(GO_EditablePolygon, TheNearestEdgeOfAnOpenPolylineIsNeverTheClosingOne) {
  const PointF corner[3] = {{0, 0}, {10, 0}, {10, 10}};
  GO_EditablePolygon open(corner, 3, 0, false);
  GO_EditablePolygon closed(corner, 3, 0, true);
  EXPECT_EQ(closed.nearestEdge(4, 5), 0);  // the closing edge 2-0, by its end node
  EXPECT_EQ(open.nearestEdge(4, 5), 1);    // edge 0-1
  EXPECT_EQ(open.nearestEdge(80, 80), -1);
  EXPECT_TRUE(open.editAt(kEditInsertNode, 4, 5));
  EXPECT_EQ(open.count(), 4);
  EXPECT_EQ(open.point(1).Y, 0.0f);
}

TEST(GO_EditablePolygon, DrawingPointByPointEndsOnTheFirstNode) {
  const PointF start[2] = {{10, 10}, {10, 10}};  // the first node and the rubber band
  GO_EditablePolygon p(start, 2, 0, true);
  p.setActiveNode(1);
  for (PointF q : {PointF{60, 10}, PointF{60, 60}}) {
    EXPECT_TRUE(p.moveLastNode(&q));
    EXPECT_TRUE(p.addDrawingPoint(&q));
  }
  EXPECT_EQ(p.count(), 4);
  EXPECT_EQ(p.activeNode(), 3);
  const PointF first{12, 11};
  EXPECT_FALSE(p.addDrawingPoint(&first));  // on the first node: the rubber band goes
  EXPECT_EQ(p.count(), 3);
  EXPECT_TRUE(p.finishDrawing());
  EXPECT_EQ(p.activeNode(), -1);
  // A triangle whose first two nodes are 5 apart is refused.
  const PointF small[3] = {{0, 0}, {5, 0}, {20, 20}};
  GO_EditablePolygon s(small, 3, 0, true);
  EXPECT_FALSE(s.finishDrawing());
  // A new point on the last one is nudged, never equal.
  const PointF two[2] = {{0, 0}, {30, 30}};
  GO_EditablePolygon line(two, 2, 0, false);
  const PointF again{30, 30};
  EXPECT_TRUE(line.addDrawingPoint(&again));
  EXPECT_FLOAT_EQ(line.point(2).X, 30.1f);
  // An open polyline at capacity ends the drawing.
  std::vector<PointF> many(16, PointF{0, 0});
  for (int i = 0; i < 16; ++i) many[static_cast<std::size_t>(i)] = PointF{static_cast<float>(i * 7), static_cast<float>(i % 2 * 9)};
  GO_EditablePolygon fullLine(many.data(), 16, 0, false);
  const PointF more{200, 5};
  EXPECT_FALSE(fullLine.addDrawingPoint(&more));
  EXPECT_FALSE(fullLine.appendNode());
  // A move of the last node that breaks the polygon is refused.
  GO_EditablePolygon sq = square();
  const PointF crossing{5, -5};
  EXPECT_FALSE(sq.moveLastNode(&crossing));
  EXPECT_EQ(sq.point(3).X, 0.0f);
}

TEST(GO_EditablePolygon, RefusedPointListsLeaveTheShapeAsItWas) {
  GO_EditablePolygon p = square();
  std::vector<PointF> seventeen(17, PointF{1, 1});
  EXPECT_FALSE(p.setPoints(seventeen.data(), 17));
  EXPECT_FALSE(p.setPoints(nullptr, 3));
  EXPECT_FALSE(p.setPoints(seventeen.data(), -1));
  EXPECT_TRUE(sameNodes(p, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
  EXPECT_TRUE(p.setPoints(seventeen.data(), 2));
  EXPECT_EQ(p.count(), 2);
  // Whatever the list, the edits stay bounded: 0, 1 and 2 nodes, collinear and repeated ones.
  const PointF collinear[4] = {{0, 0}, {5, 0}, {10, 0}, {5, 0}};
  for (int n : {0, 1, 2, 4}) {
    GO_EditablePolygon e(collinear, n, 0, true);
    const PointF q{5, 0};
    e.hover(&q);
    e.moveBy(3, 3);
    e.editAt(kEditInsertNode, 5, 0);
    e.editAt(kEditDeleteNode, 5, 0);
    e.editAt(kEditAddDrawingPoint, 7, 7);
    e.finishDrawing();
    e.isValid();
    EXPECT_LE(e.count(), 16);
  }
}

TEST(GO_EditablePolygon, SimpleRingsAreValidAsShapelyFindsThem) {
  std::mt19937 random(142);
  std::uniform_int_distribution<int> coordinate(0, 8);
  std::vector<std::vector<PointF>> rings;
  std::ostringstream input;
  for (int k = 0; k < 400; ++k) {
    const int n = 3 + k % 6;
    std::vector<PointF> ring;
    for (int i = 0; i < n; ++i)
      ring.push_back(PointF{static_cast<float>(coordinate(random)), static_cast<float>(coordinate(random))});
    rings.push_back(ring);
    input << "simple";
    for (const PointF& p : ring) input << ' ' << p.X << ' ' << p.Y;
    input << '\n';
  }
  RYL_RUN_PYTHON_REFERENCE(reference, testref::sourcePath("tests/common/graphics/shapes_reference.py"), input.str());
  std::istringstream expected(reference.output);
  int simple = 0;
  for (const auto& ring : rings) {
    int isSimple = 0;
    ASSERT_TRUE(expected >> isSimple);
    // Repeated nodes are refused here and allowed by Shapely: stricter, never looser.
    bool repeated = false;
    for (std::size_t i = 0; i < ring.size(); ++i)
      for (std::size_t j = i + 1; j < ring.size(); ++j)
        repeated = repeated || (ring[i].X == ring[j].X && ring[i].Y == ring[j].Y);
    GO_EditablePolygon exact(ring.data(), static_cast<std::int32_t>(ring.size()), 0, true);
    if (repeated) {
      EXPECT_FALSE(exact.isValid() && exact.count() == static_cast<std::int32_t>(ring.size()));
      continue;
    }
    simple += isSimple;
    EXPECT_EQ(exact.isValid(), isSimple != 0) << ::testing::PrintToString(ring.size()) << " nodes from "
                                               << ring[0].X << "," << ring[0].Y;
  }
  EXPECT_GT(simple, 20);  // the sample holds simple rings as well as broken ones
}

TEST(GO_EditablePolygon, SelectedItDrawsTheActiveEdgeAndAHandleAtEveryNode) {
  GO_EditablePolygon p = bigSquare();
  p.setState(kShapeSelected);
  const PointF onEdge{15, 0};
  p.hover(&onEdge);
  fakesg::FakeBuilder builder(SG::kBuilder4Id);
  p.build(nullptr, &builder, nullptr);
  EXPECT_EQ(builder.count("line"), 1);
  EXPECT_EQ(builder.count("triangleStrip"), 4);  // square handles
  p.setHandleShape(1);
  builder.calls.clear();
  p.build(nullptr, &builder, nullptr);
  EXPECT_EQ(builder.count("filledArc"), 4);
  EXPECT_EQ(builder.outstandingReferences(), 0);
  const std::unique_ptr<GraphicObject> copy = p.clone();
  auto* polygon = dynamic_cast<GO_EditablePolygon*>(copy.get());
  ASSERT_NE(polygon, nullptr);
  EXPECT_EQ(polygon->handleShape(), 1u);
  EXPECT_EQ(polygon->activeEdge(), -1);
  EXPECT_EQ(nodes(*polygon).size(), 4u);
}

// A node inserted on an edge lands on the projection, whose fractions the record drops: the
// tests are made on the stored point, which may coincide with a node or lie on another edge.
TEST(GO_EditablePolygon, AnInsertIsTestedOnThePointThatIsStored) {
  struct Case {
    std::vector<PointF> nodes;
    std::int32_t edge;
    PointF at;
  };
  const Case cases[] = {
      // Stored at (45, 11), on node 1.
      {{{38, 3}, {45, 11}, {60, 27}, {35, 42}, {30, 20}}, 2, {21, 35}},
      // Stored at (39, 41), on the edge from (40, 41) to (38, 41).
      {{{38, 41}, {32, 49}, {47, 35}, {40, 41}}, 2, {7, 7}},
      {{{28, 57}, {3, 26}, {31, 10}, {27, 49}, {18, 22}}, 4, {31, 20}},
      {{{8, 15}, {45, 55}, {29, 28}, {58, 12}}, 2, {25, 31}},
      {{{32, 17}, {19, 47}, {26, 14}, {17, 55}}, 2, {7, 25}},
  };
  for (const Case& c : cases) {
    GO_EditablePolygon p(c.nodes.data(), static_cast<std::int32_t>(c.nodes.size()), 0, true);
    const bool inserted = p.insertNode(c.edge, c.at.X, c.at.Y);
    geometrytest::Ring stored;
    for (const PointF& q : nodes(p))
      stored.push_back({static_cast<std::int64_t>(std::trunc(q.X)), static_cast<std::int64_t>(std::trunc(q.Y))});
    EXPECT_TRUE(geometrytest::simpleRing(stored)) << c.nodes[0].X << "," << c.nodes[0].Y;
    if (!inserted) {
      EXPECT_EQ(p.count(), static_cast<std::int32_t>(c.nodes.size()));
    }
  }
}

// Random node drags, edge drags, whole-field drags, inserts and deletes on thin and concave
// fields through the editor, at pointer positions in quarter units: after every action each
// field the script stores is a simple ring, by an exact integer test and by Shapely.
TEST(GO_EditablePolygon, EditedFieldsAreStoredSimple) {
  std::set<std::vector<std::int64_t>> stored;
  int changes = 0;
  for (unsigned script = 0; script < 5; ++script) {
    editortest::EditorHost e(320, 240);
    ASSERT_TRUE(e.setScript(geometrytest::simpleFieldScript(script)));
    std::mt19937 random(1400 + script);
    const auto quarter = [&](float low, float high) {
      return std::round(std::uniform_real_distribution<float>(low, high)(random) * 4.0f) / 4.0f;
    };
    std::vector<geometrytest::Ring> before = geometrytest::storedFieldRings(e.document());
    for (int k = 0; k < 1500; ++k) {
      const int pick = std::uniform_int_distribution<int>(0, 99)(random);
      const geometrytest::FieldEdit edit = pick < 12   ? geometrytest::FieldEdit::Hover
                                           : pick < 27 ? geometrytest::FieldEdit::Press
                                           : pick < 57 ? geometrytest::FieldEdit::Drag
                                           : pick < 70 ? geometrytest::FieldEdit::Release
                                           : pick < 90 ? geometrytest::FieldEdit::Insert
                                                       : geometrytest::FieldEdit::Delete;
      // Mostly near an edge of a field, where the thin fields break.
      float x = quarter(0, 320);
      float y = quarter(0, 240);
      if (!before.empty() && pick % 4 != 0) {
        const geometrytest::Ring& ring = before[static_cast<std::size_t>(k) % before.size()];
        const std::size_t i = static_cast<std::size_t>(random()) % ring.size();
        const geometrytest::IntPoint a = ring[i];
        const geometrytest::IntPoint b = ring[(i + 1) % ring.size()];
        const float t = quarter(0, 1);
        x = static_cast<float>(a.x) + t * static_cast<float>(b.x - a.x) + quarter(-4, 4);
        y = static_cast<float>(a.y) + t * static_cast<float>(b.y - a.y) + quarter(-4, 4);
      }
      geometrytest::editField(e.editor(), edit, x, y);
      const std::vector<geometrytest::Ring> now = geometrytest::storedFieldRings(e.document());
      if (now != before) ++changes;
      for (const geometrytest::Ring& ring : now) {
        ASSERT_TRUE(geometrytest::simpleRing(ring)) << "script " << script << ", action " << k << ", "
                                                    << ::testing::PrintToString(ring.size()) << " nodes";
        std::vector<std::int64_t> flat;
        for (const geometrytest::IntPoint& q : ring) flat.insert(flat.end(), {q.x, q.y});
        stored.insert(flat);
      }
      before = now;
    }
  }
  EXPECT_GT(changes, 500);  // edits were accepted, not merely refused
  std::ostringstream input;
  for (const auto& flat : stored) {
    input << "simple";
    for (std::int64_t v : flat) input << ' ' << v;
    input << '\n';
  }
  RYL_RUN_PYTHON_REFERENCE(reference, testref::sourcePath("tests/common/graphics/shapes_reference.py"), input.str());
  std::istringstream expected(reference.output);
  int simple = 0;
  std::size_t rings = 0;
  while (expected >> simple) {
    ++rings;
    EXPECT_EQ(simple, 1);
  }
  EXPECT_EQ(rings, stored.size());
}

}  // namespace
