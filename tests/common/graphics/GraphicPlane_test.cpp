// Layers: the context menu with the owner's lock left while it is open, its command reaching
// both layers, the editor base, and the table of ids that every layer's menu shares.
#include "common/graphics/GraphicPlane.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "common/graphics/CanvasLock.h"
#include "common/graphics/Editor.h"
#include "platform/menus/menus.h"
#include "platform/mfc/afx_menu.h"
#include "support/fake_editor_owner.h"
#include "support/overlay_host.h"

namespace {

using overlaytest::OverlayHost;
using overlaytest::RecordingPlane;

// Notes what happened around the menu: whether the menu was shown when the lock was left and
// when it was entered again.
class RecordingLock : public CanvasLock {
 public:
  void enter() override {
    ++depth;
    entered.push_back(platform::menuRequests().size());
  }
  void leave() override {
    --depth;
    left.push_back(platform::menuRequests().size());
  }
  int depth = 1;  // the owner holds it while it calls the layer
  std::vector<std::size_t> left;
  std::vector<std::size_t> entered;
};

class GraphicPlaneTest : public ::testing::Test {
 protected:
  GraphicPlaneTest() : m_host(176, 144, 176, 144) {
    platform::resetMenuFake();
    m_host.canvas().setPlane(0, &m_display);
    m_host.canvas().setPlane(1, &m_editor);
    m_host.bind();
    m_host.canvas().setLock(&m_lock);
  }
  ~GraphicPlaneTest() override { platform::resetMenuFake(); }

  void showMenu(const PointF* point) {
    auto* menu = new CMenu;
    menu->CreatePopupMenu();
    menu->AppendMenu(MF_STRING, kCmdShowOutlines, u"Object Outlines");
    m_editor.trackPopupMenu(menu, point);
    delete menu;
  }

  OverlayHost m_host;
  RecordingLock m_lock;
  RecordingPlane m_display;
  RecordingPlane m_editor;
};

TEST_F(GraphicPlaneTest, AContextMenuRunsWithTheLockLeftAndItsCommandReachesBothLayers) {
  platform::queueMenuChoice(platform::MenuChoice::byId(kCmdShowOutlines));
  const std::size_t menusBefore = platform::liveMenuCount();
  const PointF at{20, 30};
  showMenu(&at);
  EXPECT_EQ(m_lock.left, (std::vector<std::size_t>{0}));     // left before the menu opened
  EXPECT_EQ(m_lock.entered, (std::vector<std::size_t>{1}));  // entered after it closed
  EXPECT_EQ(m_lock.depth, 1);
  ASSERT_EQ(platform::menuRequests().size(), 1u);
  EXPECT_EQ(platform::menuRequests()[0].owner, m_host.window().handle());
  EXPECT_EQ(platform::menuRequests()[0].flags, TPM_CENTERALIGN | TPM_RIGHTBUTTON);
  EXPECT_EQ(platform::liveMenuCount(), menusBefore);  // destroyed afterwards
  // The command comes later, through the host, to both layers.
  m_display.messages.clear();
  m_editor.messages.clear();
  m_host.pump();
  for (const RecordingPlane* layer : {&m_display, &m_editor}) {
    ASSERT_EQ(layer->messageIds(), (std::vector<std::uint32_t>{WM_COMMAND}));
    EXPECT_EQ(LOWORD(layer->messages[0].wParam), kCmdShowOutlines);
  }
}

TEST_F(GraphicPlaneTest, AMenuWorksWithoutALockOrACanvas) {
  m_host.canvas().setLock(nullptr);
  showMenu(nullptr);
  EXPECT_TRUE(m_lock.left.empty());
  RecordingPlane loose;
  auto* menu = new CMenu;
  menu->CreatePopupMenu();
  loose.trackPopupMenu(menu);
  EXPECT_EQ(menu->m_hMenu, nullptr);
  delete menu;
}

TEST(Editor, InvalidateMarksTheWholeCanvasAndNeedsOne) {
  OverlayHost host(176, 144, 176, 144);
  host.bind();
  Editor editor;
  EXPECT_EQ(editor.owner(), nullptr);
  editor.invalidate();  // no canvas: nothing
  editor.setCanvas(&host.canvas());
  editor.invalidate();
  EXPECT_TRUE(host.canvas().isDirty());
  EXPECT_EQ(host.canvas().dirtyRect().Width, 176);
}

TEST(Editor, ItsOwnerPutsEditorsIntoLayerOne) {
  OverlayHost host(176, 144, 176, 144);
  host.bind();
  overlaytest::FakeEditorOwner owner(&host.canvas());
  Editor editor(&owner);
  owner.editors[6] = &editor;
  editor.owner()->setPageEditor(6);
  EXPECT_EQ(host.canvas().plane(1), &editor);
  EXPECT_EQ(editor.canvas(), &host.canvas());
  EXPECT_EQ(editor.owner()->getFaceWidthLowerLimit(), 8);
  EXPECT_FALSE(editor.owner()->setFaceWidthMin(4));
  editor.owner()->notifyConfigChanged();
  EXPECT_EQ(owner.configChanges, 1);
}

// Both layers receive every menu command, so an id means one thing in every menu.
TEST(MessageIds, EveryMenuCommandIsOneIdInTheLayersRange) {
  const std::uint32_t commands[] = {
      kCmdCut,          kCmdCopy,          kCmdPaste,           kCmdAddInCounters,   kCmdInsertNode,
      kCmdDeleteNode,   kCmdCreateCrowdField, kCmdCreateField,  kCmdCreateLine,      kCmdCreateRoute,
      kCmdCreateMask,   kCmdShowMasks,     kCmdShowOutlines,    kCmdShowBoxes,       kCmdShowItems,
      kCmdShowOption400, kCmdShowTrajectories, kCmdShowHeadFlag, kCmdShowClass,      kCmdShowCalibrationEditor,
      kCmdShowBlockEditor, kCmdRuleEditor, kCmdShowObjectId,    kCmdViewOriginalData, kCmdShowCrowdLevel};
  std::set<std::uint32_t> seen;
  for (std::uint32_t id : commands) {
    EXPECT_TRUE(seen.insert(id).second) << std::hex << id;
    EXPECT_GE(id, 0x8100u);
    EXPECT_LE(id, 0x811Cu);
  }
  // The Show commands toggle the display options in this order.
  const std::uint32_t bits[] = {0x100, 0x001, 0x002, 0x200, 0x400, 0x010, 0x020, 0x040};
  std::uint32_t all = 0;
  for (std::uint32_t c = kCmdShowFirst; c <= kCmdShowLast; ++c) {
    EXPECT_EQ(showOptionBit(c), bits[c - kCmdShowFirst]);
    all |= showOptionBit(c);
  }
  EXPECT_EQ(all, 0x773u);
  EXPECT_EQ(showOptionBit(kCmdCreateMask), 0u);
  EXPECT_EQ(showOptionBit(kCmdShowObjectId), 0u);
}

}  // namespace
