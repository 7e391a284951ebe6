// The shape base: the rectangle hit test, state colours, owner and canvas, clamped moves, the
// edit handles in both renderings, and the node references of the scene graph.
#include "common/graphics/GraphicObject.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "common/controls/ColorScheme.h"
#include "common/graphics/GraphicEditorI.h"
#include "common/graphics/SharedDrawingObjects.h"
#include "support/fake_scene_graph.h"
#include "support/overlay_host.h"

namespace {

// Both rendering hooks are empty, so what the tests below see of a Box comes from GraphicObject
// itself. The copy constructor is private, which leaves clone() as the way to copy one from
// outside; clone() therefore calls new directly, since std::make_unique could not reach that
// constructor.
class Box : public GraphicObject {
 public:
  explicit Box(const Rect& r, std::uint32_t colour = 0xFF112233) : GraphicObject(r, colour) {}
  void build(GpGraphics*, SG::Builder4*, HomoTransform*) override {}
  void draw(GpGraphics*) override {}
  std::unique_ptr<GraphicObject> clone() const override { return std::unique_ptr<GraphicObject>(new Box(*this)); }

 private:
  Box(const Box& other) = default;
};

// Hands out the canvas it was given without owning it, so the canvas has to outlive this owner.
class CanvasOwner : public GraphicEditorI {
 public:
  explicit CanvasOwner(GraphicCanvas* c) : m_canvas(c) {}
  GraphicCanvas* canvas() override { return m_canvas; }

 private:
  GraphicCanvas* m_canvas;
};

// Overrides nothing, so its answers are the defaults of GraphicEditorI: no canvas, no overlays,
// and false for each geometry change.
class NothingOwner : public GraphicEditorI {};

// The Rect holds a position and a size, so this box spans x 10 to 40 and y 20 to 60. The result is
// a signed distance: 0 on the border, negative within, positive outside. The out value is 1 for a
// hit, border included, and 2 for a miss.
TEST(GraphicObject, TheRectangleHitTestCountsPointsOnItsBorder) {
  Box box(Rect{10, 20, 30, 40});
  std::int32_t inside = 0;
  EXPECT_EQ(box.hitTest(10.0f, 25.0f, &inside), 0);
  EXPECT_EQ(inside, 1);
  EXPECT_EQ(box.hitTest(9.0f, 25.0f, &inside), 1);
  // 15 from the left and right sides, 20 from the top and bottom: the smaller one counts, negated.
  EXPECT_EQ(box.hitTest(25.0f, 40.0f, &inside), -15);  // minus the distance to the nearest side
  // The point lies 60 beyond the right side and 40 below the bottom.
  EXPECT_EQ(box.hitTest(100.0f, 100.0f, &inside), 60);  // the larger per-axis excess
  EXPECT_EQ(inside, 2);
}

TEST(GraphicObject, HoverAndSelectionBrightenEachChannelUpToItsTop) {
  struct Case {
    std::uint32_t base, hover, selected;
  };
  // Hover takes each channel times 1.5 and selection times 2, cut off at 255: in the first case
  // 0x64 (100) becomes 150 (0x96) and 200 (0xC8), while 0xC8 (200) stops at 0xFF both times.
  // Fractions are dropped, so a channel of 1 stays 1 on hover. Both states force the alpha to
  // 0xFF; the normal state returns the base with its own alpha.
  for (const Case& c : {Case{0x80C86432, 0xFFFF964B, 0xFFFFC864}, Case{0x00AB0100, 0xFFFF0100, 0xFFFF0200},
                        Case{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}}) {
    Box box(Rect{}, c.base);
    box.setState(kShapeHover);
    EXPECT_EQ(box.currentColour(), c.hover) << std::hex << c.base;
    box.setState(kShapeSelected);
    EXPECT_EQ(box.currentColour(), c.selected) << std::hex << c.base;
    box.setState(kShapeNormal);
    EXPECT_EQ(box.currentColour(), c.base);
  }
}

TEST(GraphicObject, OwnerCanvasAndClone) {
  GraphicCanvas canvas(nullptr, nullptr);
  Box box(Rect{1, 2, 3, 4});
  CanvasOwner owner(&canvas);
  box.setEditor(&owner);
  EXPECT_EQ(box.canvas(), &canvas);
  box.setEditor(nullptr);  // keeps the canvas
  EXPECT_EQ(box.canvas(), &canvas);
  NothingOwner nothing;
  Box lone(Rect{});
  lone.setEditor(&nothing);
  // An owner without a canvas leaves the shape without one too.
  EXPECT_EQ(lone.canvas(), nullptr);
  EXPECT_FALSE(nothing.replaceGeometry(nullptr));
  EXPECT_FALSE(nothing.removeGeometry(1, 2));
  EXPECT_FALSE(nothing.addGeometry(nullptr));
  EXPECT_EQ(nothing.firstOverlay(), nullptr);

  box.setEditor(&owner);
  box.setNext(&lone);
  box.setHighlightColour(0xFF00FF00);
  box.setFillColour(0xFF0000FF);
  box.setLineWidth(2.5f);
  box.setUserWord(7);
  box.setState(kShapeSelected);
  // A copy keeps its owner, canvas, fill, line width, user word and rectangle. The list link, the
  // highlight colour and the state start afresh, so a copy neither drags the original's successors
  // along nor appears selected.
  const std::unique_ptr<GraphicObject> copy = box.clone();
  EXPECT_EQ(copy->editor(), &owner);
  EXPECT_EQ(copy->canvas(), &canvas);
  EXPECT_EQ(copy->next(), nullptr);
  EXPECT_EQ(copy->highlightColour(), 0xFF000000u);
  EXPECT_EQ(copy->currentColour(), 0xFF000000u);
  EXPECT_EQ(copy->fillColour(), 0xFF0000FFu);
  EXPECT_EQ(copy->lineWidth(), 2.5f);
  EXPECT_EQ(copy->userWord(), 7u);
  EXPECT_EQ(copy->state(), kShapeNormal);
  EXPECT_EQ(copy->rect().Width, 3);
}

TEST(GraphicObject, MovesAreClampedToTheLogicalAreaButNeverPulledBack) {
  GraphicCanvas canvas(nullptr, nullptr);
  canvas.setLogicalSize(176, 144);
  Box box(Rect{});
  struct Case {
    std::int32_t x, dx, expected;
  };
  std::int32_t dy = 0;
  std::int32_t unlimited = 500;
  box.clampDelta(0, 0, &unlimited, &dy);  // no canvas yet: nothing
  EXPECT_EQ(unlimited, 500);
  box.setCanvas(&canvas);
  // The limit is the logical width itself: from 170 a move of 10 is cut to 6, ending at 176. A
  // point already outside, at 200 or -4, gets 0 for a move further out, not a correction back to
  // the edge.
  for (const Case& c : {Case{170, 10, 6}, Case{3, -10, -3}, Case{200, 0, 0}, Case{200, 5, 0}, Case{-4, -3, 0},
                        Case{50, -20, -20}}) {
    std::int32_t dx = c.dx;
    dy = 0;
    box.clampDelta(c.x, 10, &dx, &dy);
    EXPECT_EQ(dx, c.expected) << c.x << " by " << c.dx;
    // The float variant has to agree with the integer one on the same cases.
    float fx = static_cast<float>(c.dx);
    float fy = 0.0f;
    box.clampDeltaF(static_cast<float>(c.x), 10.0f, &fx, &fy);
    EXPECT_EQ(fx, static_cast<float>(c.expected));
  }
  dy = 200;
  std::int32_t dx = 0;
  box.clampDelta(5, 10, &dx, &dy);
  EXPECT_EQ(dy, 134);
}

TEST(GraphicObject, MoveByInvalidatesTheOldAndTheNewRectangle) {
  overlaytest::OverlayHost host(176, 144, 176, 144);
  host.bind();
  Box box(Rect{10, 10, 5, 5});
  box.setCanvas(&host.canvas());
  box.moveBy(20, 30);
  EXPECT_EQ(box.rect().X, 30);
  EXPECT_EQ(box.rect().Y, 40);
  // One rectangle covers both places: x from 10 to 30 + 5 and y from 10 to 40 + 5. Without the old
  // place in it, the shape's former image would stay on screen.
  const Rect& d = host.canvas().dirtyRect();
  EXPECT_EQ(d.X, 10);
  EXPECT_EQ(d.Y, 10);
  EXPECT_EQ(d.X + d.Width, 35);
  EXPECT_EQ(d.Y + d.Height, 45);
}

TEST(GraphicObject, HandlesFillWithTheSchemesNodeColours) {
  const COLORREF node = ColorScheme::instance(-1)->getColor(kPenGraphicNode);
  const COLORREF hover = ColorScheme::instance(-1)->getColor(kPenGraphicNodeHover);
  overlaytest::OverlayHost host(160, 80, 40, 20);  // four pixels a unit
  host.bind();
  GpGraphics* g = host.canvas().graphics();
  GdipSetCompositingMode(g, CompositingModeSourceOver);
  GraphicObject::drawHandle(g, 10.0f, 10.0f, 0, false, nullptr, nullptr, nullptr);
  GraphicObject::drawHandle(g, 30.0f, 10.0f, 1, true, nullptr, nullptr, nullptr);
  EXPECT_EQ(host.pixel(40, 40), colorrefToArgb(node));
  EXPECT_EQ(host.pixel(120, 40), colorrefToArgb(hover));
  EXPECT_EQ(host.pixel(40, 70), 0u);  // outside the square of half side 1.5
  // A given brush wins.
  GpSolidFill* red = nullptr;
  GdipCreateSolidFill(0xFFFF0000, &red);
  // Drawn over the first handle, so the pixel turns red only if the given brush replaces the
  // scheme's. The brush remains the caller's to delete.
  GraphicObject::drawHandle(g, 10.0f, 10.0f, 0, false, nullptr, red, nullptr);
  EXPECT_EQ(host.pixel(40, 40), 0xFFFF0000u);
  GdipDeleteBrush(red);
}

TEST(GraphicObject, SceneHandlesUseFixedColoursAndTheirOwnOutline) {
  fakesg::FakeBuilder builder(SG::kBuilder4Id);
  GraphicObject::buildHandle(&builder, 10.0f, 20.0f, 0, false, 0xFF123456, 0.0f, 0, 0);
  std::vector<std::string> names;
  for (const auto& c : builder.calls) names.push_back(c.name);
  EXPECT_EQ(names, (std::vector<std::string>{"fillColor", "triangleStrip", "addNode", "lineColor", "lineWidth",
                                             "polyline", "addNode"}));
  // Four strip points fill the square of half side 1.5 around (10, 20); the outline takes five,
  // one more than the corners, to close it.
  ASSERT_EQ(builder.calls[1].points.size(), 4u);
  EXPECT_FLOAT_EQ(builder.calls[1].points[0].X, 8.5f);
  EXPECT_FLOAT_EQ(builder.calls[1].points[1].X, 11.5f);
  EXPECT_FLOAT_EQ(builder.calls[1].points[2].Y, 21.5f);
  EXPECT_EQ(builder.calls[5].points.size(), 5u);
  EXPECT_EQ(builder.widths, (std::vector<float>{0.6f}));  // an outline width of 0 keeps the default
  builder.calls.clear();
  GraphicObject::buildHandle(&builder, 0.0f, 0.0f, 1, true, 0xFF123456, 2.0f, 0, 0);
  names.clear();
  for (const auto& c : builder.calls) names.push_back(c.name);
  EXPECT_EQ(names, (std::vector<std::string>{"fillColor", "filledArc", "addNode", "lineColor", "lineWidth", "arc",
                                             "addNode"}));
  // Only the calls were cleared above, so the widths still hold the 0.6 of the first handle and
  // the last entry is the one to check.
  EXPECT_EQ(builder.widths.back(), 2.0f);
  EXPECT_EQ(builder.outstandingReferences(), 0);
}

TEST(SharedDrawingObjects, MadeOnceAndGoneWithTheLastCanvas) {
  // Declared outside the block so that the handles can still be queried once both canvases are
  // gone.
  SharedDrawingObjects::HandleObjects first{};
  {
    GraphicCanvas one(nullptr, nullptr);
    first = SharedDrawingObjects::handleObjects();
    std::vector<SharedDrawingObjects::HandleObjects> seen(4);
    std::vector<std::thread> threads;
    // Each thread writes its own element of a vector sized beforehand, so the results need no
    // lock.
    for (auto& s : seen) threads.emplace_back([&s] { s = SharedDrawingObjects::handleObjects(); });
    for (std::thread& t : threads) t.join();
    for (const auto& s : seen) EXPECT_EQ(s.normal, first.normal);
    {
      // A second canvas comes and goes while the first lives; its end must not free the shared
      // objects.
      GraphicCanvas two(nullptr, nullptr);
    }
    ARGB colour = 0;
    EXPECT_EQ(GdipGetSolidFillColor(static_cast<GpSolidFill*>(first.normal), &colour), Ok);  // one canvas left
  }
  ARGB colour = 0;
  EXPECT_NE(GdipGetSolidFillColor(static_cast<GpSolidFill*>(first.normal), &colour), Ok);
  EXPECT_NE(GdipDeletePen(first.outline), Ok);
}

// A node that counts its references.
class CountedNode final : public SG::Node {
 public:
  void addRef() override { ++refs; }
  // Counts without deleting, so the nodes can live on the stack and be read after reaching 0.
  void release() override { --refs; }
  int refs = 0;
};

TEST(NodeRef, AssignmentAddsBeforeItReleasesSoSelfAssignmentIsSafe) {
  CountedNode a;
  CountedNode b;
  SG::NodeRef ref(&a);
  const SG::NodeRef& same = ref;
  // The count goes from 1 to 2 and back to 1. Releasing first would take it through 0, where a
  // node that deletes itself would be gone before the add.
  ref = same;
  EXPECT_EQ(a.refs, 1);
  SG::NodeRef other(&b);
  // b now has two holders, ref and other, and a has none; the two steps below give up one each.
  ref = other;
  EXPECT_EQ(a.refs, 0);
  EXPECT_EQ(b.refs, 2);
  ref = SG::NodeRef();
  other.reset();
  EXPECT_EQ(b.refs, 0);
}

}  // namespace
