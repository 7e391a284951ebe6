// The live display plane: the picking rule, picks and misses reported to the UI controller, the
// Show menu with its entries and check marks, and which layer carries a Show command out.
#include "plugin_ryl/display/DisplayZAMObjects.h"

#include <gtest/gtest.h>

#include "platform/menus/menus.h"
#include "platform/messages.h"
#include "support/display_records.h"
#include "support/fake_editor_owner.h"

namespace {

using displaytest::DisplayHost;
using displaytest::ObjectSpec;
using displaytest::objectRecord;

DisplayObjectRecord* boxed(FrameSlot& slot, std::uint32_t id, std::uint8_t state, std::int32_t x0, std::int32_t y0,
                           std::int32_t x1, std::int32_t y1) {
  DisplayObjectRecord* r = slot.addRecord(id, 0, state);
  r->currentShape = objectshapes::rectangleShape(x0, y0, x1 - 1, y1 - 1);  // the box (x0, y0)-(x1, y1)
  r->hasShape = true;
  return r;
}

TEST(DisplayPicking, BordersCountAsInsideAndABoxOneUnitAwayStillQualifies) {
  DisplayZAMObjects display;
  FrameSlot slot;
  boxed(slot, 1, 0, 10, 10, 20, 20);
  struct Case {
    std::int32_t x, y;
    std::uint32_t id;  // 0: none
  } cases[] = {{10, 15, 1}, {20, 20, 1}, {9, 15, 1}, {8, 15, 0}, {15, 22, 0}, {15, 21, 1}};
  for (const Case& c : cases) {
    const DisplayObjectRecord* r = display.findObjectAt(slot, c.x, c.y);
    EXPECT_EQ(r != nullptr ? r->objectId : 0u, c.id) << c.x << "," << c.y;
  }
}

TEST(DisplayPicking, OfOverlappingBoxesTheOneWhoseNearestEdgeIsFarthestWinsAndTheFirstOfEquals) {
  DisplayZAMObjects display;
  FrameSlot slot;
  boxed(slot, 1, 1, 0, 0, 100, 100);
  boxed(slot, 2, 0, 40, 40, 60, 60);
  EXPECT_EQ(display.findObjectAt(slot, 42, 50)->objectId, 1u);  // 2 from box 2's edge, 42 from box 1's
  EXPECT_EQ(display.findObjectAt(slot, 50, 50)->objectId, 1u);
  FrameSlot equal;
  boxed(equal, 5, 1, 0, 0, 20, 20);
  boxed(equal, 6, 0, 0, 0, 20, 20);
  EXPECT_EQ(display.findObjectAt(equal, 10, 10)->objectId, 6u);  // state 0 is met first
}

TEST(DisplayPicking, ARecordWithoutADrawnShapeIsNeverPickedWhateverItsBoxHolds) {
  DisplayZAMObjects display;
  FrameSlot slot;
  DisplayObjectRecord* shapeless = boxed(slot, 1, 0, 10, 10, 30, 40);
  shapeless->hasShape = false;
  DisplayObjectRecord* invalid = boxed(slot, 2, 1, 10, 10, 30, 40);
  invalid->currentShape.valid = 0;
  EXPECT_EQ(display.findObjectAt(slot, 20, 25), nullptr);
  EXPECT_EQ(display.findObjectAt(slot, 9, 25), nullptr);
  boxed(slot, 3, 2, 0, 0, 100, 100);
  EXPECT_EQ(display.findObjectAt(slot, 20, 25)->objectId, 3u);  // the only drawn one, though its edge is nearer
}

class DisplayPlaneTest : public ::testing::Test {
 protected:
  DisplayPlaneTest() : m_host(352, 288, 176, 144, kOptionOutlines | kOptionClass), m_owner(&m_host.canvas()) {
    platform::resetMenuFake();
    m_host.display.setPluginUi(&m_owner);
    m_host.display.setDisplayMode(1);
  }
  ~DisplayPlaneTest() override {
    m_host.canvas().setPlane(1, nullptr);
    platform::resetMenuFake();
  }
  void click(std::uint32_t message, int x, int y) {
    // Device pixels: two a logical unit.
    m_host.canvas().handleMessage(message, 0, MAKELPARAM(2 * x, 2 * y));
  }
  void command(std::uint32_t id) { m_host.canvas().handleMessage(WM_COMMAND, id, 0); }

  DisplayHost m_host;
  overlaytest::FakeEditorOwner m_owner;
};

TEST_F(DisplayPlaneTest, AClickOnAnObjectPicksItAndAMissClearsTheSelection) {
  ObjectSpec o;
  o.id = 77;
  m_host.frame({objectRecord(o)}, 5000);
  click(WM_LBUTTONDOWN, 20, 25);
  EXPECT_EQ(m_owner.selected, 77u);
  EXPECT_EQ(m_host.display.pickCountdown(), kPickCountdown);
  EXPECT_EQ(m_host.display.pickedObjectId(), 77u);
  EXPECT_TRUE(m_host.display.currentSlot().recordAt(0)->picked);
  click(WM_LBUTTONDOWN, 150, 130);
  EXPECT_EQ(m_owner.selected, 0u);
  EXPECT_EQ(m_host.display.pickCountdown(), -1);
}

TEST_F(DisplayPlaneTest, OnlyAnObjectDrawnInTheCurrentFrameCanBePicked) {
  // The third frame reuses the first frame's slot: its record of object 2, which has no shape,
  // must not answer with object 1's box.
  ObjectSpec first;
  first.id = 1;
  m_host.frame({objectRecord(first)});
  m_host.frame({});
  ObjectSpec shapeless;
  shapeless.id = 2;
  shapeless.withShape = false;
  m_host.frame({objectRecord(shapeless)});
  click(WM_LBUTTONDOWN, 20, 25);
  EXPECT_EQ(m_owner.selected, 0u);
  EXPECT_EQ(m_host.display.pickCountdown(), -1);
  const DisplayObjectRecord* r = m_host.display.currentSlot().recordAt(0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->objectId, 2u);
  EXPECT_EQ(r->currentShape.boxMax.x, 0);  // nothing of object 1's shape is left in the record
}

TEST_F(DisplayPlaneTest, APickRunsOutElevenTicksAfterItsObjectLeft) {
  m_host.frame({objectRecord(ObjectSpec{})});
  click(WM_LBUTTONDOWN, 20, 25);
  m_host.frame({});
  m_host.tick(10);
  EXPECT_GE(m_host.display.pickCountdown(), 0);
  m_host.tick();
  EXPECT_EQ(m_host.display.pickCountdown(), -1);
}

TEST_F(DisplayPlaneTest, WithoutInteractionClicksPickNothingAndNoMenuOpens) {
  m_host.display.setDisplayMode(0);
  m_host.frame({objectRecord(ObjectSpec{})});
  click(WM_LBUTTONDOWN, 20, 25);
  click(WM_RBUTTONDOWN, 20, 25);
  EXPECT_EQ(m_owner.selected, 0u);
  EXPECT_TRUE(platform::menuRequests().empty());
  m_host.tick(3);
  EXPECT_EQ(m_host.display.tickCount(), 3u);
}

TEST_F(DisplayPlaneTest, TheShowMenuListsTheOptionsWithTheirCheckMarks) {
  platform::queueMenuChoice(platform::MenuChoice::cancel());
  click(WM_RBUTTONDOWN, 20, 25);
  std::vector<platform::MenuRequest> requests = platform::menuRequests();
  ASSERT_EQ(requests.size(), 1u);
  ASSERT_EQ(requests[0].items.size(), 1u);
  EXPECT_EQ(requests[0].items[0].text, u"Show");
  const std::vector<platform::MenuItemRecord>& entries = requests[0].items[0].popup;
  const std::uint32_t ids[] = {kCmdShowOutlines, kCmdShowBoxes, kCmdShowTrajectories, kCmdShowHeadFlag, kCmdShowClass};
  ASSERT_EQ(entries.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(entries[i].id, ids[i]);
  EXPECT_NE(entries[0].flags & MF_CHECKED, 0u);
  EXPECT_EQ(entries[1].flags & MF_CHECKED, 0u);
  EXPECT_NE(entries[4].flags & MF_CHECKED, 0u);
  // With a log level the object ids and crowd levels are offered too.
  m_host.display.setRegistryLogLevel(1);
  platform::resetMenuFake();
  platform::queueMenuChoice(platform::MenuChoice::byId(kCmdShowObjectId));
  click(WM_RBUTTONDOWN, 20, 25);
  requests = platform::menuRequests();
  ASSERT_EQ(requests[0].items[0].popup.size(), 7u);
  EXPECT_EQ(requests[0].items[0].popup[5].text, u"Show Object Id");
  EXPECT_EQ(requests[0].items[0].popup[6].id, kCmdShowCrowdLevel);
  m_host.host().pump();
  EXPECT_TRUE(m_host.display.showObjectId());
  EXPECT_EQ(platform::liveMenuCount(), 0u);
}

// Both layers receive every command: the task-geometry editor toggles the options while it is
// layer 1, the display otherwise, so that a bit flips once.
TEST_F(DisplayPlaneTest, AShowCommandIsCarriedOutByExactlyOneLayer) {
  command(kCmdShowBoxes);
  EXPECT_EQ(m_host.canvas().mode() & kOptionBoxes, kOptionBoxes);
  command(kCmdShowMasks);
  EXPECT_EQ(m_host.canvas().mode() & 0x100u, 0x100u);
  overlaytest::RecordingPlane editor;
  m_owner.editors[0] = &editor;
  m_host.canvas().setPlane(1, &editor);
  command(kCmdShowBoxes);
  EXPECT_EQ(m_host.canvas().mode() & kOptionBoxes, kOptionBoxes);  // the editor's to do
  m_host.canvas().setPlane(1, nullptr);
  command(kCmdShowBoxes);
  EXPECT_EQ(m_host.canvas().mode() & kOptionBoxes, 0u);
}

TEST_F(DisplayPlaneTest, ObjectIdsAndCrowdLevelsAreTheDisplaysOwnTogglesAndViewOriginalDataIsNot) {
  command(kCmdShowObjectId);
  command(kCmdShowCrowdLevel);
  EXPECT_TRUE(m_host.display.showObjectId());
  EXPECT_TRUE(m_host.display.showCrowdLevel());
  const std::uint32_t mode = m_host.canvas().mode();
  command(kCmdViewOriginalData);
  EXPECT_TRUE(m_host.display.showObjectId());
  EXPECT_EQ(m_host.canvas().mode(), mode);
}

}  // namespace
