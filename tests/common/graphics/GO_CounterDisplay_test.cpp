// The counter overlay: its shown text, its moves limited at the left and top edges, the position
// it submits, and what it does not offer.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/graphics/GO_CounterDisplay.h"
#include "support/fake_scene_graph.h"
#include "support/overlay_host.h"
#include "support/overlay_owner.h"

namespace {

// Builds counter overlays from a label and a position, then checks them through three outlets: the
// text they show, the records a recording owner receives after moves, and the calls a fake
// scene-graph builder logs. The value and the label are set separately and joined when the text is
// read. As the host's canvas and buffer are both 352 x 288, positions can be compared with the
// canvas edges directly.
std::u16string text(const cwstring& s) { return std::u16string(s.c_str()); }

class CounterDisplayTest : public ::testing::Test {
 protected:
  CounterDisplayTest() : m_host(352, 288, 352, 288), m_owner(&m_host.canvas()) { m_host.bind(); }

  // The box the editor makes: 5 units per byte of the text plus 20 wide, 10 high.
  std::unique_ptr<GO_CounterDisplay> counter(float x, float y, const char* label) {
    const float w = 5.0f * static_cast<float>(std::string(label).size()) + 20.0f;
    // The corners run from the top left through the top right, so point 0 is the position and
    // point 2 the bottom right. "Persons" at x = 40 is 5 * 7 + 20 = 55 wide and ends at 95.
    const PointF box[4] = {{x, y}, {x + w, y}, {x + w, y + 10}, {x, y + 10}};
    auto c = std::make_unique<GO_CounterDisplay>(box, 0xFF00FF00, 1, label);
    c->setEditor(&m_owner);
    return c;
  }

  overlaytest::OverlayHost m_host;
  overlaytest::RecordingOverlayOwner m_owner;
};

TEST_F(CounterDisplayTest, ShowsTheLabelASpaceAndTheUnsignedValue) {
  auto c = counter(40, 60, "Persons");
  EXPECT_EQ(c->point(1).X, 95);
  EXPECT_EQ(c->point(2).Y, 70);
  EXPECT_EQ(text(c->shownText()), u"Persons 0");
  // The largest 32-bit value; read as signed it would show as -1.
  c->setValue(4294967295u);
  EXPECT_EQ(text(c->shownText()), u"Persons 4294967295");
  c->setText("In:");
  EXPECT_EQ(text(c->shownText()), u"In: 4294967295");
}

TEST_F(CounterDisplayTest, MovesAtMostFourUnitsBeyondTheLeftAndTopEdges) {
  auto c = counter(2, 50, "In:");
  const float x = c->point(0).X;
  // 2 - 10 would be -8; the move stops at -4.
  c->moveBy(-10, 0);
  EXPECT_EQ(c->point(0).X, -4) << x;
  ASSERT_EQ(m_owner.replaced.size(), 1u);
  EXPECT_EQ(m_owner.replaced[0].kind, geometrykind::CounterPosition);
  // The counter was made with index 1, and the record's id is one higher.
  EXPECT_EQ(m_owner.replaced[0].id, 2);
  // The record's x is an unsigned 16-bit field, so -4 is stored wrapped, as 65532.
  EXPECT_EQ(m_owner.replaced[0].counter.x, static_cast<std::uint16_t>(-4));
  // The right and bottom edges set no limit: -4 + 400 = 396 and 50 + 300 = 350 both lie outside
  // the canvas.
  c->moveBy(400, 300);
  EXPECT_EQ(c->point(0).X, 396);
  EXPECT_EQ(c->point(0).Y, 350);
}

TEST_F(CounterDisplayTest, OffersNoNodesAndSubmitsNothingOnCreationOrDeletion) {
  auto c = counter(40, 60, "In:");
  EXPECT_EQ(c->editCapabilities(40, 60), 0u);
  c->editAt(kDetectorCreated, -1, -1);
  c->editAt(kDetectorDeleted, -1, -1);
  EXPECT_TRUE(m_owner.added.empty());
  EXPECT_TRUE(m_owner.removed.empty());
  // Its clone is a plain polygon with the counter's box.
  std::unique_ptr<GraphicObject> copy = c->clone();
  EXPECT_EQ(dynamic_cast<GO_CounterDisplay*>(copy.get()), nullptr);
  ASSERT_NE(dynamic_cast<GO_EditablePolygon*>(copy.get()), nullptr);
  EXPECT_EQ(dynamic_cast<GO_EditablePolygon*>(copy.get())->point(1).X, c->point(1).X);
}

TEST_F(CounterDisplayTest, SceneGraphTextAtTheBoxAndABackdropWhenSelected) {
  auto c = counter(40, 60, "In:");
  fakesg::FakeBuilder builder(SG::kBuilder4Id);
  c->build(nullptr, &builder, nullptr);
  EXPECT_EQ(builder.count("fillPolygon"), 0);
  ASSERT_EQ(builder.count("translate"), 1);
  c->setState(kShapeSelected);
  // The same builder is used again, so its counts add up over both builds; the one fill comes from
  // this selected build.
  c->build(nullptr, &builder, nullptr);
  EXPECT_EQ(builder.count("fillPolygon"), 1);
  EXPECT_EQ(builder.fillColours.back(), 0x80000000u);
  EXPECT_EQ(builder.outstandingReferences(), 0);
}

}  // namespace
