// The field and crowd-field overlays: their records on moves and node edits, the rule text, the
// crowd-level colours and the enabled flag.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "common/graphics/GO_AreaDetector.h"
#include "common/graphics/GO_CrowdLevelDetector.h"
#include "support/overlay_host.h"
#include "support/overlay_owner.h"

namespace {

// Drives field and crowd-field overlays against a host that supplies the canvas and a recording
// owner that keeps what they submit. Moves, node deletions, creation and deletion go through
// moveBy and editAt, and the tests then read the owner's replaced, added and removed lists. The
// crowd tests set level, usage and alarm, draw, and read back colours or a pixel. Overlay indexes
// count from 0, while rule text and removal records carry the index plus one.
const PointF kSquare[4] = {{10, 20}, {30, 20}, {30, 40}, {10, 40}};

class AreaDetectorTest : public ::testing::Test {
 protected:
  AreaDetectorTest() : m_host(352, 288, 352, 288), m_owner(&m_host.canvas()) { m_host.bind(); }

  std::unique_ptr<GO_AreaDetector> field(const PointF* points, std::int32_t count) {
    auto f = std::make_unique<GO_AreaDetector>(points, count, 0xFF7F007F, &m_owner, 0);
    f->setEditor(&m_owner);
    return f;
  }

  // Must stay declared before the owner, whose constructor takes the address of this host's
  // canvas: members are built in declaration order.
  overlaytest::OverlayHost m_host;
  overlaytest::RecordingOverlayOwner m_owner;
};

// A field is stored only while it is simple: two nodes (the start of a drawing) would be stored
// as three with one repeated, so nothing is submitted until a third node comes.
TEST_F(AreaDetectorTest, AFieldIsSubmittedOnlyWhileItIsSimple) {
  const PointF two[2] = {{10, 10}, {50, 30}};
  auto f = field(two, 2);
  f->moveBy(1, 1);
  EXPECT_TRUE(m_owner.replaced.empty());
  EXPECT_EQ(f->point(0).X, 11.0f);
  const PointF three[3] = {{10, 10}, {50, 30}, {20, 40}};
  auto g = field(three, 3);
  g->moveBy(1, 1);
  ASSERT_EQ(m_owner.replaced.size(), 1u);
  const FieldGeometry& part = m_owner.replaced[0].field;
  EXPECT_EQ(part.pointCount, 3);
  EXPECT_EQ(part.x[0], 11);
  EXPECT_EQ(part.y[2], 41);
  // A move that leaves the field crossing itself is drawn, not stored; moving back is stored.
  const PointF bow[4] = {{10, 10}, {50, 10}, {50, 50}, {10, 50}};
  auto h = field(bow, 4);
  h->setState(kShapeSelected);
  const PointF corner{50, 50};
  // Hovering a corner of the selected field picks node 2, so the moves below shift that node and
  // not the whole field.
  h->hover(&corner);
  m_owner.replaced.clear();
  // Node 2 goes from (50, 50) to (50, 0); its edge to (10, 50) then cuts the top edge y = 10 at x
  // = 42.
  h->moveBy(0, -50);
  EXPECT_EQ(h->point(2).Y, 0.0f);
  // At (10, 0) the edge to (10, 50) runs through node 0 at (10, 10), so the field is still not
  // simple.
  h->moveBy(-40, 0);
  EXPECT_TRUE(m_owner.replaced.empty());
  h->moveBy(40, 50);
  ASSERT_EQ(m_owner.replaced.size(), 1u);
  EXPECT_EQ(m_owner.replaced[0].field.y[2], 50);
}

TEST_F(AreaDetectorTest, NodeEditsKeepTheFieldFlags) {
  const PointF five[5] = {{10, 20}, {30, 15}, {40, 30}, {30, 45}, {10, 40}};
  auto f = field(five, 5);
  f->setFieldFlags(kFieldCovering | kFieldBoundingBox);
  f->setState(kShapeSelected);
  ASSERT_TRUE(f->editAt(kEditDeleteNode, 40, 30));
  ASSERT_EQ(m_owner.replaced.size(), 1u);
  EXPECT_EQ(m_owner.replaced[0].field.flags, 3);
  EXPECT_EQ(m_owner.replaced[0].field.pointCount, 4);
  // Creation submits the raw points with the default debounce time.
  f->editAt(kDetectorCreated, -1, -1);
  ASSERT_EQ(m_owner.added.size(), 1u);
  EXPECT_EQ(m_owner.added[0].field.debounceTime, 500u);
  // The flags set on this overlay above do not reach the creation record.
  EXPECT_EQ(m_owner.added[0].field.flags, 0);
}

TEST_F(AreaDetectorTest, DeletionWithoutAnIndexSubmitsNothing) {
  auto f = field(kSquare, 4);
  // Index -1 means the overlay has no number yet, so there is no stored item to remove.
  f->setIndex(-1);
  f->editAt(kDetectorDeleted, -1, -1);
  EXPECT_TRUE(m_owner.removed.empty());
  EXPECT_EQ(f->index(), -1);
  f->setIndex(2);
  f->editAt(kDetectorDeleted, -1, -1);
  ASSERT_EQ(m_owner.removed.size(), 1u);
  EXPECT_EQ(m_owner.removed[0].first, 3u);
  EXPECT_EQ(m_owner.removed[0].second, 2u);
}

// Points count from 0 here: four points break before point 2, five before points 2 and 4. The
// returned length leaves out the terminator.
TEST_F(AreaDetectorTest, RuleTextBreaksBeforeEveryEvenPoint) {
  auto f = field(kSquare, 4);
  char text[256];
  const std::uint32_t n = f->writeRuleText(text, sizeof text);
  EXPECT_STREQ(text, "Field #1 := { Point(10, 20) Point(30, 20)\r\n\t Point(30, 40) Point(10, 40) };");
  EXPECT_EQ(n, std::strlen(text));
  const PointF five[5] = {{10, 20}, {30, 15}, {40, 30}, {30, 45}, {10, 40}};
  auto g = field(five, 5);
  g->writeRuleText(text, sizeof text);
  EXPECT_EQ(std::string(text),
            "Field #1 := { Point(10, 20) Point(30, 15)\r\n\t Point(40, 30) Point(30, 45)\r\n\t Point(10, 40) };");
  // A buffer too small for the whole text is refused, not cut.
  char small[20];
  // The text needs 75 characters plus the terminator; on refusal the buffer still ends up as a
  // valid empty string.
  EXPECT_EQ(f->writeRuleText(small, sizeof small), 0u);
  EXPECT_STREQ(small, "");
}

TEST_F(AreaDetectorTest, CrowdLevelShades) {
  // The pairs fit 55 + 40 * (level / 10) in integer division, capped at 255: level 49 gives 55 +
  // 160 = 215.
  const std::pair<int, std::uint32_t> levels[] = {{0, 55}, {9, 55}, {10, 95}, {49, 215}, {50, 255}, {250, 255}};
  for (const auto& [level, shade] : levels) EXPECT_EQ(GO_CrowdLevelDetector::levelShade(level), shade) << level;
}

TEST_F(AreaDetectorTest, CrowdFieldColoursFollowUsageAlarmAndLevel) {
  GO_CrowdLevelDetector crowd(kSquare, 4, 0xFF7F007F, &m_owner, 0);
  crowd.setEditor(&m_owner);
  crowd.setEnabled(true);
  crowd.setCrowdLevel(49);
  GpGraphics* g = m_host.canvas().graphics();
  crowd.draw(g);
  EXPECT_EQ(crowd.baseColour(), 0xFF1E5A5Au);
  // Level 49 has shade 215, or 0xD7: in all three channels while unused, in green once used, in
  // red in alarm.
  EXPECT_EQ(crowd.areaColour(), 0x40D7D7D7u);
  crowd.setUsage(1);
  crowd.draw(g);
  EXPECT_EQ(crowd.baseColour(), 0xFF00C814u);
  EXPECT_EQ(crowd.areaColour(), 0x4000D714u);
  crowd.setAlarm(true, 3, 0);
  crowd.draw(g);
  // The countdown highlights first.
  EXPECT_EQ(crowd.baseColour(), 0xFFC80000u);
  // Runs the countdown down to 0 while the alarm stays set, so the next draw shows the lasting
  // alarm colour, which differs from the countdown's in its blue channel.
  while (crowd.tick() > 0) {
  }
  crowd.draw(g);
  EXPECT_EQ(crowd.baseColour(), 0xFFC80014u);
  EXPECT_EQ(crowd.areaColour(), 0x40D70014u);
}

TEST_F(AreaDetectorTest, DisabledCrowdFieldDrawsNothingEvenWhenSelected) {
  GO_CrowdLevelDetector crowd(kSquare, 4, 0xFF7F007F, &m_owner, 0);
  crowd.setEditor(&m_owner);
  crowd.setEnabled(true);
  crowd.setState(kShapeSelected);
  // Deleting a crowd field clears its enabled flag and submits no removal, unlike a plain field.
  crowd.editAt(kDetectorDeleted, -1, -1);
  EXPECT_FALSE(crowd.isEnabled());
  EXPECT_TRUE(m_owner.removed.empty());
  m_host.canvas().invalidate();
  m_host.pump();
  crowd.draw(m_host.canvas().graphics());
  // (20, 30) is the centre of the square, so a fill would show here.
  EXPECT_EQ(m_host.pixel(20, 30), 0u);
}

}  // namespace
