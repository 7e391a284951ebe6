// The sensitive area page: the tools it gives the block editor, Set All and Clear All with their
// default buttons, the mask changes the block editor reports, Cancel back to the last Apply, and
// Apply storing the whole mask record with its mask bit, or refusing.
#include "plugin_ryl/dialogs/SensitiveSettingsDialog.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/graphics/BlockEditor.h"
#include "common/util/MessageIds.h"
#include "platform/modal_fakes.h"
#include "support/settings_harness.h"

namespace {

using settingstest::defaultId;
using settingstest::enabled;
using settingstest::FakeUi;
using settingstest::Panel;
using S = CSensitiveSettingsDialog;

// Puts a real block editor behind the sensitive area page, with a grid of 33 x 26 cells of which
// only (3, 4) is on. The page's buttons and tool list act on the editor's mask, Apply copies that
// mask into the camera record, and Cancel restores the editor's backup. The tests click, pump the
// messages, then look at the mask, the record and the button states. The editor is a member, so it
// outlives the page's window.
class SensitiveAreaTest : public ::testing::Test {
 protected:
  SensitiveAreaTest() : m_blocks(true) {
    C_VCDImageFormat format;
    format.setConfigVersion(0x00070000);  // 33 x 26 cells
    EXPECT_TRUE(m_blocks.setGrid(format));
    m_blocks.setAll(false);
    m_blocks.paintCells(3, 4, true, 0);
    // Cancel returns to this backup until an Apply replaces it, hence the single cell on after a
    // Cancel.
    m_blocks.storeBackup();
    m_ui.editors[settingsslot::kBlocks] = &m_blocks;
    // Marks the camera record as held by the configuration; without it Apply refuses.
    m_ui.present(zamtag::CameraParameters);
  }
  ~SensitiveAreaTest() override {
    if (m_page != nullptr) m_page->DestroyWindow();
  }
  S& open() {
    m_page = static_cast<S*>(CConfigDialog::createPage(new S(&m_panel, &m_ui, &m_blocks), &m_panel));
    EXPECT_NE(m_page, nullptr);
    m_page->ShowWindow(SW_SHOW);
    m_page->activate(true);
    // The editor posts its notices to this window until activate(false) clears it.
    m_ui.setBlockEditorNotifyWindow(m_page->m_hWnd);
    return *m_page;
  }
  void click(int id) {
    settingstest::click(*m_page, id);
    // Delivers what the click posted, so the checks after it see the final state.
    m_panel.pump();
  }
  // CB_SETCURSEL sends no CBN_SELCHANGE of its own, so the page is told by hand, as a user's
  // choice would tell it.
  void chooseTool(int position) {
    ::SendMessageW(::GetDlgItem(m_page->m_hWnd, S::kTool), CB_SETCURSEL, static_cast<WPARAM>(position), 0);
    ::SendMessageW(m_page->m_hWnd, WM_COMMAND, MAKEWPARAM(S::kTool, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(::GetDlgItem(m_page->m_hWnd, S::kTool)));
  }
  // Counts the cells that are on across the whole grid, 33 * 26 = 858 when all are.
  int onCells() const {
    int n = 0;
    for (unsigned y = 0; y < 26; ++y)
      for (unsigned x = 0; x < 33; ++x) n += m_blocks.mask().getCell(x, y) ? 1 : 0;
    return n;
  }
  ZamCameraParameters& camera() { return m_ui.configuration.records().camera; }

  Panel m_panel;
  FakeUi m_ui;
  C_BlockEditor m_blocks;
  S* m_page = nullptr;
};

TEST_F(SensitiveAreaTest, AFreshPageOffersTheFourToolsWithTheRubberBandChosen) {
  S& page = open();
  const HWND tool = ::GetDlgItem(page.m_hWnd, S::kTool);
  EXPECT_EQ(::SendMessageW(tool, CB_GETCOUNT, 0, 0), 4);
  EXPECT_EQ(::SendMessageW(tool, CB_GETCURSEL, 0, 0), 0);
  EXPECT_FALSE(enabled(page, S::kApply));
  EXPECT_FALSE(enabled(page, S::kCancel));
  EXPECT_EQ(settingstest::text(page, S::kClearAll), u"Clear All");
  EXPECT_TRUE(CConfigDialog::isKeyboardHookInstalled());
}

TEST_F(SensitiveAreaTest, EachToolPositionGivesTheBlockEditorItsTool) {
  open();
  // Starts away from position 0, which a fresh page already has, so each step must really change
  // the tool.
  const struct {
    int position;
    int tool;
  } cases[] = {{3, kToolLargeSquare}, {1, kToolSmallSquare}, {2, kToolMediumSquare}, {0, kToolRubberBand}};
  for (const auto& c : cases) {
    chooseTool(c.position);
    EXPECT_EQ(m_blocks.tool(), c.tool) << c.position;
  }
  // No selection names no tool: the block editor keeps its own.
  chooseTool(2);
  chooseTool(-1);
  EXPECT_EQ(m_blocks.tool(), kToolMediumSquare);
}

TEST_F(SensitiveAreaTest, ClearAllMakesCancelTheDefaultAndSetAllApply) {
  // Overrides the fixture's single cell, so that Clear All finds nothing to clear.
  m_blocks.setAll(false);
  m_blocks.storeBackup();
  S& page = open();
  click(S::kClearAll);  // already empty: still a change to offer
  EXPECT_TRUE(enabled(page, S::kApply));
  EXPECT_TRUE(enabled(page, S::kCancel));
  // With Cancel as the default, Enter takes the clearing back; after Set All it stores.
  EXPECT_EQ(defaultId(page), static_cast<UINT>(S::kCancel));
  click(S::kSetAll);
  EXPECT_EQ(onCells(), 33 * 26);
  EXPECT_EQ(defaultId(page), static_cast<UINT>(S::kApply));
}

TEST_F(SensitiveAreaTest, TheBlockEditorsNoticesMarkThePagePending) {
  S& page = open();
  ::PostMessageW(page.m_hWnd, WM_COMMAND, kCmdBlockCellsChanged, 0);
  // The notice arrives only here. No cell has changed, so the page goes by the notice and does not
  // compare masks.
  m_panel.pump();
  EXPECT_TRUE(enabled(page, S::kApply));
  EXPECT_EQ(defaultId(page), static_cast<UINT>(S::kApply));
}

TEST_F(SensitiveAreaTest, CancelAfterSetAllReturnsToTheLastAppliedMask) {
  S& page = open();
  click(S::kSetAll);
  click(S::kCancel);
  EXPECT_EQ(onCells(), 1);
  EXPECT_TRUE(m_blocks.mask().getCell(3, 4));
  EXPECT_FALSE(enabled(page, S::kApply));
  EXPECT_FALSE(enabled(page, S::kCancel));
}

TEST_F(SensitiveAreaTest, ApplyCopiesTheWholeMaskRecordAndSetsItsMaskBit) {
  // A flag already set shows that Apply adds its bit and keeps the others: 0x01 becomes 0x81.
  camera().flags = 0x01;
  S& page = open();
  click(S::kSetAll);
  // Switches off the last cell of the grid, so the stored mask differs from a plain full one and
  // its far corner is checked too.
  m_blocks.paintCells(32, 25, false, 0);
  click(S::kApply);
  // Compares the whole structure, so the grid's dimensions must be copied along with the cells.
  EXPECT_EQ(std::memcmp(&camera().mask, &m_blocks.mask(), sizeof(BlockMask)), 0);
  EXPECT_EQ(camera().mask.columns, 33);
  EXPECT_FALSE(camera().mask.getCell(32, 25));
  EXPECT_EQ(camera().flags, 0x81);
  EXPECT_EQ(m_ui.configChanges, 1);
  EXPECT_FALSE(enabled(page, S::kApply));
  // The applied mask is the one Cancel returns to.
  click(S::kClearAll);
  click(S::kCancel);
  // Apply renewed the backup, so Cancel brings back 857 cells and not the fixture's one.
  EXPECT_EQ(onCells(), 33 * 26 - 1);
}

TEST_F(SensitiveAreaTest, WithoutACameraRecordApplyRefusesAndStoresNothing) {
  // Takes back the mark the fixture set for the camera record.
  m_ui.configuration.setSeen(zamtag::CameraParameters, 0);
  S& page = open();
  click(S::kSetAll);
  // The message box opens inside the click, so its answer has to be queued beforehand.
  platform::queueMessageBoxAnswer(IDOK);
  click(S::kApply);
  const auto boxes = platform::messageBoxRecords();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"The configuration holds no camera parameters to store the sensitive area in.");
  // No columns means that not even part of the mask was copied.
  EXPECT_EQ(camera().mask.columns, 0);
  EXPECT_EQ(camera().flags & kZamCameraHasMask, 0);
  EXPECT_EQ(m_ui.configChanges, 0);
  // A refusal keeps the changes pending, so the user can still apply or cancel them.
  EXPECT_TRUE(enabled(page, S::kApply));
  page.update();  // the sheet's path: refused all the same
  EXPECT_EQ(m_ui.configChanges, 0);
}

TEST_F(SensitiveAreaTest, HidingThePageStopsTheBlockEditorsNotices) {
  S& page = open();
  EXPECT_EQ(m_blocks.notifyWindow(), page.m_hWnd);
  page.activate(false);
  // With no window to notify, the editor posts nothing to a page that is hidden.
  EXPECT_EQ(m_blocks.notifyWindow(), nullptr);
  EXPECT_FALSE(CConfigDialog::isKeyboardHookInstalled());
}

TEST_F(SensitiveAreaTest, EnterPressesTheDefaultButtonAndEscapeCancels) {
  S& page = open();
  click(S::kSetAll);
  ::SetFocus(::GetDlgItem(page.m_hWnd, S::kTool));
  // The focus is in the tool list, so Enter has to find its way to the default button, which is
  // Apply after Set All.
  m_panel.input().key(VK_RETURN);
  m_panel.pump();
  EXPECT_EQ(m_ui.configChanges, 1);  // Apply was the default button
  EXPECT_EQ(camera().mask.cellCount(), 33u * 26u);
  click(S::kClearAll);
  ::SetFocus(::GetDlgItem(page.m_hWnd, S::kTool));
  m_panel.input().key(VK_ESCAPE);
  m_panel.pump();
  // The Apply above renewed the backup with all 858 cells, so Escape restores those and not the
  // fixture's single cell.
  EXPECT_EQ(onCells(), 33 * 26);  // back to the applied mask
  EXPECT_FALSE(enabled(page, S::kApply));
}

}  // namespace
