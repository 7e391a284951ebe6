// The settings window: which pages the algorithm and the configuration offer, their tabs, the
// page switch with its preparation (help, editor over the video, the editors' callbacks), the
// pending-changes question with each answer, a refused switch, the refresh and the digit keys.
#include "plugin_ryl/dialogs/ConfigTabs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/graphics/BlockEditor.h"
#include "common/util/MessageIds.h"
#include "plugin_ryl/dialogs/ConfigDialog.h"
#include "plugin_ryl/dialogs/GlobalSettings.h"
#include "plugin_ryl/dialogs/InsensitiveAreaDialog.h"
#include "plugin_ryl/dialogs/SensitiveSettingsDialog.h"
#include "support/settings_harness.h"

namespace {

using settingstest::FakeUi;
using settingstest::Panel;

// A page that records what the sheet asks of it.
class FakePage : public CConfigDialog {
 public:
  // Each page enters itself in made() when built and takes itself out when destroyed, so an empty
  // list after the sheet is gone proves that the sheet deleted its pages.
  explicit FakePage(CWnd* parent) : CConfigDialog(1030, parent) { made().push_back(this); }
  ~FakePage() override { std::erase(made(), this); }

  bool hasPendingChanges() override { return pending; }
  // The call is logged first and then passed to the base, which installs or removes the keyboard
  // hook; without the base call the hook check after destroying the sheet would test nothing.
  void activate(bool active) override {
    log.push_back(active ? "activate" : "deactivate");
    CConfigDialog::activate(active);
  }
  // Applying clears the flag, as a real page stops differing from the configuration once it is
  // stored; otherwise the sheet would find the same changes pending again.
  void update() override {
    log.push_back("update");
    pending = false;
  }
  // The message is written only on failure. Its closing line break is part of the text and turns
  // up again at the end of the expected error box.
  bool validateAndStore(CString& message) override {
    if (valid) return true;
    message = u"The value is too large.\n";
    return false;
  }
  // Discarding ends the pending state just as applying does; the log entry alone tells the two
  // apart.
  void OnCancel() override {
    log.push_back("cancel");
    pending = false;
  }
  void reload() override { log.push_back("reload"); }
  void notify(void*) override { log.push_back("notify"); }
  void detachUi() override { log.push_back("detach"); }

  // The list is a static shared by all tests of the process, so the fixture empties it before each
  // test.
  static std::vector<FakePage*>& made() {
    static std::vector<FakePage*> pages;
    return pages;
  }
  bool pending = false;
  bool valid = true;
  std::vector<std::string> log;
};

// The UI argument is ignored: the fake pages work on their own flags and log, and the tests read
// the UI's side from FakeUi.
CConfigDialog* makeFake(CWnd* parent, SettingsUiIfc*) { return new FakePage(parent); }

// Every kind gets the same maker, so the kinds, titles and order seen in the tests come from the
// sheet and not from the pages.
SettingsPageMakers fakeMakers() {
  SettingsPageMakers makers;
  for (auto& m : makers.makers) m = makeFake;
  return makers;
}

class ConfigTabsTest : public ::testing::Test {
 protected:
  ConfigTabsTest() { FakePage::made().clear(); }
  // The sheet keeps using the panel and the UI until it is destroyed, so it goes before them. The
  // members are declared in an order that gives the same result; keep m_sheet last.
  ~ConfigTabsTest() override { m_sheet.reset(); }

  // The version must be set before the sheet is built, because the constructor picks the pages
  // from it; records that influence the choice must be filled in before this call too. A second
  // call builds the new sheet before the old one is deleted.
  ConfigTabs& open(std::uint32_t algorithm) {
    m_ui.configuration.setVersion(algorithm);
    m_sheet = std::make_unique<ConfigTabs>(&m_panel, &m_ui, fakeMakers());
    m_sheet->ShowWindow(SW_SHOW);
    return *m_sheet;
  }
  // Reads the labels back from the control itself, so hidden pages do not appear. The buffer takes
  // 63 characters and the terminator, and is zeroed so that a failed read gives an empty string.
  std::vector<std::u16string> tabs() {
    std::vector<std::u16string> out;
    CXPTabCtrl& t = m_sheet->tabControl();
    for (int i = 0; i < t.GetItemCount(); ++i) {
      char16_t buffer[64] = {};
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = buffer;
      item.cchTextMax = 64;
      t.GetItem(i, &item);
      out.emplace_back(buffer);
    }
    return out;
  }
  // Takes a page index, not a tab index; the two differ as soon as a page has no tab. The cast
  // holds only for sheets built with fakeMakers().
  FakePage& page(int index) { return *static_cast<FakePage*>(m_sheet->page(index)); }
  // The user selects a tab.
  bool select(int tab) {
    // Setting the selection from code sends no change notification, so the switch a user's click
    // would start is started by hand. The result is false when the sheet refuses the switch.
    m_sheet->tabControl().SetCurSel(tab);
    return m_sheet->activatePage(true, true);
  }
  // Both conditions are needed for the crowd fields page: bit 29 of the first capability word set,
  // and firstExtra zero. Call it before open(), which reads them.
  void allowCrowdFields() {
    m_ui.configuration.records().capabilities.words[0] |= 1u << 29;
    m_ui.configuration.records().analysisFlags.firstExtra = 0;
  }

  Panel m_panel;
  FakeUi m_ui;
  std::unique_ptr<ConfigTabs> m_sheet;
};

TEST_F(ConfigTabsTest, TheFirstGenerationOffersCalibrationGlobalSettingsAndSensitiveArea) {
  // The result is the tab row for version 0x70001: three pages, each with a tab, so page and tab
  // indices agree throughout this test.
  ConfigTabs& sheet = open(0x70001);
  EXPECT_EQ(tabs(), (std::vector<std::u16string>{u"Calibration", u"Global Settings", u"Sensitive Area"}));
  EXPECT_EQ(sheet.pageCount(), 3);
  // Index 2 is the place that changes with the version: here it is the sensitive area, for 0xA0F04
  // it is the masks page under the same label.
  EXPECT_EQ(sheet.pageKind(2), SettingsPageKind::kSensitiveArea);
  EXPECT_EQ(std::u16string(page(1).getPageTitle().c_str()), u"Global Settings");
  // The calibration page lies over the tab control's display area.
  EXPECT_TRUE(page(0).IsWindowVisible());
  EXPECT_FALSE(page(1).IsWindowVisible());
  // Showing the sheet, as opposed to changing tabs, passes false first; the page that is already
  // selected is then prepared and stays current.
  ASSERT_TRUE(sheet.activatePage(false, true));
  EXPECT_EQ(sheet.currentPage(), 0);
  // Key "4" names no tab: the selection stays, and the current page, selected again, is left
  // as it is (neither prepared nor deactivated, which would drop what it holds).
  page(0).log.clear();
  // The digit counts from one, so '4' means index 3, one past the last of three tabs. The key is
  // still consumed, as the TRUE result shows.
  MSG four{sheet.tabControl().m_hWnd, WM_KEYDOWN, '4', 0, 0, {}};
  EXPECT_TRUE(sheet.PreTranslateMessage(&four));
  EXPECT_EQ(sheet.currentPage(), 0);
  EXPECT_TRUE(page(0).log.empty());
  // The digit '2' means index 1, and here the key alone makes the switch: no call of activatePage
  // follows.
  MSG two{sheet.tabControl().m_hWnd, WM_KEYDOWN, '2', 0, 0, {}};
  EXPECT_TRUE(sheet.PreTranslateMessage(&two));
  EXPECT_EQ(sheet.currentPage(), 1);
}

TEST_F(ConfigTabsTest, TheVariantWithMasksOffersTrackingIdleAndCrowdFields) {
  allowCrowdFields();
  ConfigTabs& sheet = open(0xA0F04);
  EXPECT_EQ(tabs(), (std::vector<std::u16string>{u"Calibration", u"Global Settings", u"Sensitive Area", u"Tracking",
                                                 u"Idle/Removed", u"Crowd Fields"}));
  // The label "Sensitive Area" is the same for both kinds, so only the kind shows that the masks
  // page was built.
  EXPECT_EQ(sheet.pageKind(2), SettingsPageKind::kMasks);
  EXPECT_EQ(sheet.pageKind(5), SettingsPageKind::kCrowdFields);
}

// Six tabs are wider than the sheet: the row scrolls, and every tab is reached by clicks (on the
// arrows, then on the tab) and by keys, its page becoming current with its tab shown whole.
TEST_F(ConfigTabsTest, EveryTabIsReachedByClicksAndKeysThoughTheRowIsWiderThanTheSheet) {
  allowCrowdFields();
  ConfigTabs& sheet = open(0xA0F04);
  ASSERT_TRUE(sheet.activatePage(false, true));
  CXPTabCtrl& tabs = sheet.tabControl();
  // When the labels do not fit, the tab control creates an up-down control as a child window for
  // scrolling; that is the child fetched here.
  CWnd* arrows = tabs.GetWindow(GW_CHILD);
  ASSERT_NE(arrows, nullptr);
  ASSERT_TRUE(arrows->IsWindowVisible());
  // A tab counts as whole when it starts inside the control and ends before the arrows, which
  // cover the right end of the row. The arrows' rectangle comes in screen coordinates and must be
  // converted before the two can be compared.
  const auto whole = [&](int tab) {
    CRect r;
    tabs.GetItemRect(tab, &r);
    CRect a;
    arrows->GetWindowRect(&a);
    tabs.ScreenToClient(&a);
    return r.left >= 0 && r.right <= a.left;
  };
  // The row starts unscrolled: the first tab is whole and the sixth is cut off or hidden, which is
  // what makes the clicks below necessary.
  EXPECT_TRUE(whole(0));
  EXPECT_FALSE(whole(5));
  CRect a;
  arrows->GetClientRect(&a);
  // A point four pixels from the right edge lies on the right-hand arrow. The bound of six clicks
  // ends the loop if the row does not scroll, and the assertion after it then reports that.
  for (int i = 0; i < 6 && !whole(5); ++i) m_panel.input().click(arrows->m_hWnd, POINT{a.right - 4, a.bottom / 2});
  ASSERT_TRUE(whole(5));
  CRect last;
  // The rectangle is read after the scrolling, since scrolling moves the tabs within the control;
  // an earlier one would send the click beside the tab.
  tabs.GetItemRect(5, &last);
  m_panel.input().click(tabs.m_hWnd, last.CenterPoint());
  // The click went through the window messages alone, so the sheet's own handling of the
  // notification changed the page.
  EXPECT_EQ(sheet.currentPage(), 5);
  // The sheet gives each new page the focus: the keys go to the tabs once they have it again.
  tabs.SetFocus();
  m_panel.input().key(VK_HOME);
  EXPECT_EQ(sheet.currentPage(), 0);
  EXPECT_TRUE(whole(0));
  // Home has left tab 0 selected, so each Right arrow moves on by one and the loop visits tabs 1
  // to 5. The focus is given back on every pass because each switch takes it away.
  for (int tab = 1; tab < 6; ++tab) {
    tabs.SetFocus();
    m_panel.input().key(VK_RIGHT);
    EXPECT_EQ(sheet.currentPage(), tab);
    EXPECT_TRUE(whole(tab)) << tab;
  }
}

TEST_F(ConfigTabsTest, CrowdFieldsNeedTheCapabilityAndNoWithdrawnFunctions) {
  // Each refusal has one cause. 0xA0F04 fails once for the missing capability and once for the
  // non-zero firstExtra, while 0x70002 fails on its version alone: 0x70003 with the same records
  // is offered.
  struct Case {
    std::uint32_t algorithm;
    bool capability;
    std::uint8_t byte4;
    bool offered;
  } cases[] = {{0xA0F04, false, 0, false}, {0xA0F04, true, 1, false}, {0x70003, true, 0, true},
               {0x70002, true, 0, false}, {0x80003, true, 0, true},  {0xD0001, true, 0, true}};
  for (const Case& c : cases) {
    m_ui.configuration.setVersion(c.algorithm);
    // The whole word is overwritten, not just bit 29, so no capability of an earlier case carries
    // over into the next.
    m_ui.configuration.records().capabilities.words[0] = c.capability ? 1u << 29 : 0;
    m_ui.configuration.records().analysisFlags.firstExtra = c.byte4;
    // The offer is asked for directly, without building a sheet, so this covers the choice of
    // pages and not their creation.
    EXPECT_EQ(settingsPagesOffered(m_ui).crowdFields, c.offered) << std::hex << c.algorithm;
  }
}

TEST_F(ConfigTabsTest, TheSixthGenerationPutsIdleRemovedRightAfterTheSensitiveArea) {
  ConfigTabs& sheet = open(0xD0002);
  EXPECT_EQ(tabs(), (std::vector<std::u16string>{u"Calibration", u"Global Settings", u"Sensitive Area", u"Idle/Removed"}));
  // There is no tracking page for this version, so Idle/Removed moves up to index 3; for 0xA0F04
  // it is at index 4.
  EXPECT_EQ(sheet.pageKind(3), SettingsPageKind::kIdleRemoved);
  ASSERT_TRUE(select(3));
  EXPECT_EQ(m_ui.helpContexts.back(), helpcontext::kIdleRemoved);
  // This page is prepared with notify as its first call, where the global settings page gets
  // reload.
  EXPECT_EQ(page(3).log.front(), "notify");
}

TEST_F(ConfigTabsTest, ACameraThatCalibratesItselfHidesTheCalibrationTabUntilARefreshFindsItBack) {
  m_ui.present(zamtag::LensSettings);
  // The lens record takes part only once its tag is present; a zero in the first switch then hides
  // the calibration tab. Both must be in place before the sheet is built.
  m_ui.configuration.records().lens.switches[0] = 0;
  ConfigTabs& sheet = open(0x70001);
  EXPECT_EQ(tabs(), (std::vector<std::u16string>{u"Global Settings", u"Sensitive Area"}));
  // The calibration page keeps index 0 although it has no tab, so every tab index is one lower
  // than its page index: tab 0 is page 1.
  EXPECT_EQ(sheet.pageOfTab(0), 1);
  ASSERT_TRUE(select(1));
  EXPECT_EQ(sheet.currentPage(), 2);
  m_ui.configuration.records().lens.switches[0] = 1;
  // SendMessage returns after the command has been handled, so the tab row can be read at once.
  sheet.SendMessage(WM_COMMAND, kCmdReloadConfiguration, 0);
  EXPECT_EQ(tabs(), (std::vector<std::u16string>{u"Calibration", u"Global Settings", u"Sensitive Area"}));
  // The returning calibration tab pushes the others one to the right: the selected tab goes from 1
  // to 2 while the page stays 2. Keeping the tab index instead would have switched to the global
  // settings.
  EXPECT_EQ(sheet.tabControl().GetCurSel(), 2);  // still the sensitive area
  EXPECT_EQ(sheet.currentPage(), 2);
  EXPECT_EQ(page(2).log.back(), "notify");
}

TEST_F(ConfigTabsTest, EachPageIsPreparedWithItsHelpItsEditorAndTheCallbacks) {
  ConfigTabs& sheet = open(0x70001);
  ASSERT_TRUE(sheet.activatePage(false, true));
  EXPECT_EQ(m_ui.pageEditors.back(), settingsslot::kCalibration);
  EXPECT_EQ(m_ui.helpContexts.back(), helpcontext::kCalibration);
  // The calibration editor calls back to the page through this pointer, so it must name the page
  // only while that page is current.
  EXPECT_EQ(m_ui.calibration.ownerCallback(), &page(0));
  // From the calibration page the global settings keep the calibration editor until the
  // calibration page is resolved; then the global-settings editor comes.
  m_ui.pageEditors.clear();
  ASSERT_TRUE(select(1));
  // The list was emptied before the switch, so the comparison also proves that exactly one editor
  // was asked for.
  EXPECT_EQ(m_ui.pageEditors, (std::vector<std::uint32_t>{settingsslot::kGlobalSettings}));
  EXPECT_EQ(m_ui.calibration.ownerCallback(), nullptr);
  // This is the page's whole history since it was built: it is filled before it becomes active,
  // and nothing was asked of it while another page was current.
  EXPECT_EQ(page(1).log, (std::vector<std::string>{"reload", "activate"}));
  ASSERT_TRUE(select(2));
  EXPECT_EQ(m_ui.pageEditors.back(), settingsslot::kBlocks);
  // The block editor reports to a window, not to an object, so the page's window handle is
  // registered here and must be withdrawn when the page is left.
  EXPECT_EQ(m_ui.blockNotify, page(2).m_hWnd);
  EXPECT_EQ(m_ui.helpContexts.back(), helpcontext::kSensitiveArea);
  ASSERT_TRUE(select(0));
  EXPECT_EQ(m_ui.blockNotify, nullptr);
}

TEST_F(ConfigTabsTest, LeavingTheSheetClearsTheCalibrationEditorsOwner) {
  ConfigTabs& sheet = open(0x70001);
  ASSERT_TRUE(sheet.activatePage(false, true));
  EXPECT_EQ(m_ui.calibration.ownerCallback(), &page(0));
  ASSERT_TRUE(sheet.activatePage(false, false));
  EXPECT_EQ(m_ui.calibration.ownerCallback(), nullptr);
  EXPECT_EQ(page(0).log.back(), "deactivate");
  // Leaving the sheet deactivates the page but does not forget it, so showing the sheet again can
  // return to the same one.
  EXPECT_EQ(sheet.currentPage(), 0);
}

TEST_F(ConfigTabsTest, PendingChangesAreAppliedOrDiscardedByTheAnswer) {
  ConfigTabs& sheet = open(0x70001);
  ASSERT_TRUE(select(1));
  page(1).pending = true;
  // The answer is queued beforehand because the question is asked inside the switch, before
  // select() returns.
  platform::queueMessageBoxAnswer(IDYES);
  ASSERT_TRUE(select(2));
  // The update is the page's last entry, so nothing more is asked of it once its changes are
  // stored.
  EXPECT_EQ(page(1).log.back(), "update");
  const auto boxes = platform::messageBoxRecords();
  // One box means that valid changes bring the question alone, with no error box before or after
  // it.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            u"The following settings sheet contains unsaved changes: Global Settings.\nDo you want to save the changes?");
  EXPECT_EQ(boxes[0].caption, u"Warning");
  EXPECT_EQ(boxes[0].type, MB_YESNO);
  // The same question is now answered with No on the other page: its changes are dropped by cancel
  // and the switch goes through as before.
  page(2).pending = true;
  platform::queueMessageBoxAnswer(IDNO);
  ASSERT_TRUE(select(1));
  EXPECT_EQ(page(2).log.back(), "cancel");
  EXPECT_EQ(sheet.currentPage(), 1);
}

TEST_F(ConfigTabsTest, InvalidChangesAreNamedWithThePageAndThrownAway) {
  ConfigTabs& sheet = open(0x70001);
  ASSERT_TRUE(select(1));
  page(1).pending = true;
  page(1).valid = false;
  // Validation comes before the question. Invalid changes produce only the error box, whose single
  // OK button leaves no choice of saving.
  platform::queueMessageBoxAnswer(IDOK);
  ASSERT_TRUE(select(2));
  const auto boxes = platform::messageBoxRecords();
  ASSERT_EQ(boxes.size(), 1u);
  // The text joins the page's title and the message that validateAndStore filled in, including its
  // line break.
  EXPECT_EQ(boxes[0].text, u"Error in the following settings sheet: Global Settings.\nThe value is too large.\n");
  EXPECT_EQ(boxes[0].caption, u"Error");
  EXPECT_EQ(boxes[0].type, MB_OK);
  // The refused values are discarded so that the switch can complete; invalid changes do not hold
  // the user on the page.
  EXPECT_EQ(page(1).log.back(), "cancel");
  EXPECT_EQ(sheet.currentPage(), 2);
}

TEST_F(ConfigTabsTest, ARefusedSwitchPutsTheTabAndThePageBack) {
  ConfigTabs& sheet = open(0x70001);
  ASSERT_TRUE(select(1));
  page(1).pending = true;
  // Clearing the log makes the entries checked below belong to the refused switch and not to the
  // earlier selection.
  page(1).log.clear();
  // No answer can be given: the question cannot be asked.
  EXPECT_FALSE(select(2));
  EXPECT_EQ(sheet.currentPage(), 1);
  EXPECT_EQ(sheet.tabControl().GetCurSel(), 1);
  EXPECT_TRUE(page(1).IsWindowVisible());
  EXPECT_FALSE(page(2).IsWindowVisible());
  // The new page is prepared and activated before the old one's changes are settled, so a refusal
  // has to deactivate it again.
  EXPECT_EQ(page(2).log, (std::vector<std::string>{"notify", "activate", "deactivate"}));
  EXPECT_EQ(page(1).log.back(), "activate");
  // A refusal neither applies nor cancels: the flag would be false after either, and the user's
  // values would be lost.
  EXPECT_TRUE(page(1).pending);
  // Leaving the sheet is refused the same way, and the page is current again.
  EXPECT_FALSE(sheet.activatePage(false, false));
  EXPECT_EQ(page(1).log.back(), "activate");
}

TEST_F(ConfigTabsTest, ApplyingPendingChangesAppliesOnlyValidOnesAndAsksNothing) {
  ConfigTabs& sheet = open(0x70001);
  ASSERT_TRUE(select(1));
  page(1).pending = true;
  page(1).valid = false;
  // Invalid values are skipped silently and stay pending, so the user can still correct them; only
  // the second call, with valid values, stores them.
  sheet.applyPendingChanges();
  EXPECT_TRUE(page(1).pending);
  page(1).valid = true;
  sheet.applyPendingChanges();
  EXPECT_FALSE(page(1).pending);
  EXPECT_TRUE(platform::messageBoxRecords().empty());
}

TEST_F(ConfigTabsTest, ARefreshThatTakesTheSelectedTabAwaySelectsTheFirstTab) {
  ConfigTabs& sheet = open(0x70001);
  ASSERT_TRUE(sheet.activatePage(false, true));
  m_ui.present(zamtag::LensSettings);
  m_ui.configuration.records().lens.switches[0] = 0;
  // Only while the sheet is the UI controller's current page.
  m_ui.page = panelpage::kTasks;
  sheet.SendMessage(WM_COMMAND, kCmdReloadConfiguration, 0);
  EXPECT_EQ(tabs().size(), 3u);
  m_ui.page = panelpage::kGeneration;
  sheet.SendMessage(WM_COMMAND, kCmdReloadConfiguration, 0);
  EXPECT_EQ(tabs(), (std::vector<std::u16string>{u"Global Settings", u"Sensitive Area"}));
  // The selected calibration tab is gone, so the selection falls to tab 0, which is now page 1.
  // The old index would have named the same tab, but the current page had to change with it.
  EXPECT_EQ(sheet.tabControl().GetCurSel(), 0);
  EXPECT_EQ(sheet.currentPage(), 1);
  EXPECT_TRUE(page(1).IsWindowVisible());
  EXPECT_EQ(page(1).log.back(), "reload");
}

TEST_F(ConfigTabsTest, WithoutTheUiNothingIsBuiltOrSwitched) {
  ConfigTabs orphan(&m_panel, nullptr, fakeMakers());
  // Without a UI there is no configuration to choose pages from, so the sheet stays empty and
  // refuses to switch.
  EXPECT_EQ(orphan.pageCount(), 0);
  EXPECT_FALSE(orphan.activatePage(true, true));
  ConfigTabs& sheet = open(0x70001);
  // Detaching is passed on to the pages, so that none of them goes on using the UI; from then on
  // the sheet refuses to switch.
  sheet.detachUi();
  EXPECT_EQ(page(0).log.back(), "detach");
  EXPECT_FALSE(sheet.activatePage(true, true));
}

TEST_F(ConfigTabsTest, AKindWithoutAMakerHasNoTabAndTheOthersKeepTheirOrder) {
  m_ui.configuration.setVersion(0xA0004);
  SettingsPageMakers makers = fakeMakers();
  // A null maker means that the kind is offered by the version but cannot be built.
  makers[SettingsPageKind::kCalibration] = nullptr;
  makers[SettingsPageKind::kSensitiveArea] = nullptr;
  m_sheet = std::make_unique<ConfigTabs>(&m_panel, &m_ui, makers);
  EXPECT_EQ(tabs(), (std::vector<std::u16string>{u"Global Settings", u"Tracking", u"Idle/Removed"}));
  // Pages keep the index of their kind even when no page was made: calibration is 0, global
  // settings 1, sensitive area 2, tracking 3, idle/removed 4. Tab 1 is therefore page 3, and page
  // 4 has tab 2.
  EXPECT_EQ(m_sheet->pageOfTab(1), 3);
  EXPECT_EQ(m_sheet->tabOfPage(4), 2);
  EXPECT_FALSE(m_sheet->calibrationTabShown());
}

TEST_F(ConfigTabsTest, DestroyingTheSheetLeavesNoCallbackOnItsPages) {
  ConfigTabs& sheet = open(0x70001);
  ASSERT_TRUE(sheet.activatePage(false, true));
  // This callback points at a page that is not current, so deactivating the current page is not
  // enough; the sheet has to clear callbacks to any of its pages before it deletes them.
  m_ui.sizes.setCallback(&page(1));
  m_sheet.reset();
  EXPECT_EQ(m_ui.calibration.ownerCallback(), nullptr);
  EXPECT_EQ(m_ui.sizes.callback(), nullptr);
  EXPECT_TRUE(FakePage::made().empty());
  EXPECT_FALSE(CConfigDialog::isKeyboardHookInstalled());
}

// The sheet with its own pages: selecting the page that is current again (a click on its tab,
// its digit, the plug-in showing the sheet again) and the refresh keep what the user has not
// applied, and Apply says whether the page differs from the configuration.
class ConfigTabsWithPagesTest : public ::testing::Test {
 protected:
  ConfigTabsWithPagesTest() : m_blocks(true) {
    ZamModelRecords& r = m_ui.configuration.records();
    // The pages look at a record only when its tag is present, so the tags are announced before
    // the values are filled in.
    for (std::uint16_t tag : {zamtag::AnalysisFlags, zamtag::CameraParameters, zamtag::Tag64})
      m_ui.present(tag);
    r.analysisFlags.flags = 0xE0;  // idle, removed, stabilization; no enhanced separation
    r.tag64 = {10, 20000, 0, 0, 0};
  }
  ~ConfigTabsWithPagesTest() override { m_sheet.reset(); }
  // The block editor gets its grid and its slot in the UI before the sheet is built. The slot
  // holds a plain pointer to the fixture's editor, which must outlive the sheet.
  ConfigTabs& open(std::uint32_t algorithm) {
    m_ui.configuration.setVersion(algorithm);
    m_ui.configuration.imageFormat().setImageSize(704, 576);
    C_VCDImageFormat format;
    format.setConfigVersion(algorithm);
    // EXPECT is used because a fatal ASSERT returns without a value and cannot stand in a function
    // that returns a reference.
    EXPECT_TRUE(m_blocks.setGrid(format));
    m_ui.editors[settingsslot::kBlocks] = &m_blocks;
    // No makers are passed, so the sheet builds its real pages.
    m_sheet = std::make_unique<ConfigTabs>(&m_panel, &m_ui);
    m_sheet->ShowWindow(SW_SHOW);
    return *m_sheet;
  }
  // The three ways to the page that is current: its tab clicked, its digit, the sheet shown.
  void selectAgain(int way) {
    const int tab = m_sheet->tabControl().GetCurSel();
    if (way == 0) {
      m_sheet->tabControl().SetCurSel(tab);
      m_sheet->activatePage(true, true);
    } else if (way == 1) {
      // The digit is worked out from the selected tab: tab 2 gives '3'. Selecting another tab
      // would test a switch instead of a reselection.
      MSG digit{m_sheet->tabControl().m_hWnd, WM_KEYDOWN, static_cast<WPARAM>('1' + tab), 0, 0, {}};
      m_sheet->PreTranslateMessage(&digit);
    } else {
      m_sheet->activatePage(false, true);
    }
    m_panel.pump();
  }
  void select(int tab) {
    m_sheet->tabControl().SetCurSel(tab);
    // A failed assertion here leaves only this helper; the test that called it goes on.
    ASSERT_TRUE(m_sheet->activatePage(true, true));
    m_panel.pump();
  }
  void refresh() {
    m_sheet->SendMessage(WM_COMMAND, kCmdReloadConfiguration, 0);
    m_panel.pump();
  }
  // The default id is that of the base's Apply button; a page whose button has another id, such as
  // the sensitive area, passes its own.
  bool applyEnabled(CConfigDialog& page, int id = CConfigDialog::kIdApply) { return settingstest::enabled(page, id); }

  Panel m_panel;
  FakeUi m_ui;
  C_BlockEditor m_blocks;
  std::unique_ptr<ConfigTabs> m_sheet;
};

TEST_F(ConfigTabsWithPagesTest, TheSensitiveAreaSelectedAgainStillHearsEveryStroke) {
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    ConfigTabs& sheet = open(0x70001);
    select(sheet.tabOfPage(2));
    CConfigDialog& page = *sheet.page(2);
    selectAgain(way);
    // Selecting the current page again must not run the leaving half of a switch, which would
    // withdraw the window the editor reports to.
    ASSERT_EQ(m_blocks.notifyWindow(), page.m_hWnd);
    // A stroke of the block editor: cells painted and its notice to the page.
    m_blocks.paintCells(4, 5, true, 0);
    ::PostMessageW(m_blocks.notifyWindow(), WM_COMMAND, kCmdBlockCellsChanged, 0);
    // The notice was posted, not sent, so the page sees it only when the queue is emptied.
    m_panel.pump();
    ASSERT_TRUE(applyEnabled(page, CSensitiveSettingsDialog::kApply));
    settingstest::click(page, CSensitiveSettingsDialog::kApply);
    EXPECT_TRUE(m_ui.configuration.records().camera.mask.getCell(4, 5));
    // The block editor outlives the sheet, so its cells and their backup are cleared; otherwise
    // the next pass would start with a painted cell.
    m_blocks.setAll(false);
    m_blocks.storeBackup();
    m_sheet.reset();
  }
}

TEST_F(ConfigTabsWithPagesTest, AMaskAddedAndNotAppliedStaysPendingWhenItsPageIsSelectedAgain) {
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    // The overlays belong to the UI and survive the sheet, so a mask left by the previous pass
    // would spoil the check that the page starts without changes.
    m_ui.overlays.clear();
    ConfigTabs& sheet = open(0xA0F04);
    ASSERT_EQ(sheet.pageKind(2), SettingsPageKind::kMasks);
    select(sheet.tabOfPage(2));
    CConfigDialog& page = *sheet.page(2);
    ASSERT_FALSE(page.hasPendingChanges());
    settingstest::click(page, InsensitiveAreaDialog::kAdd);
    ASSERT_TRUE(page.hasPendingChanges());
    selectAgain(way);
    EXPECT_TRUE(page.hasPendingChanges());
    refresh();
    EXPECT_TRUE(page.hasPendingChanges());
    // Exactly one overlay shows that the refresh neither dropped the new mask nor added it a
    // second time.
    EXPECT_EQ(m_ui.overlays[kGeometryKindMask].size(), 1u);
    // Leaving the page asks about the mask.
    platform::queueMessageBoxAnswer(IDNO);
    select(sheet.tabOfPage(1));
    ASSERT_EQ(platform::messageBoxRecords().size(), 1u);
    EXPECT_EQ(platform::messageBoxRecords()[0].type, MB_YESNO);
    // This also empties the recorded boxes, so the single box expected in the next pass is its
    // own.
    EXPECT_EQ(platform::resetModalFakes(), 0u);
    m_sheet.reset();
  }
}

TEST_F(ConfigTabsWithPagesTest, AGlobalSwitchTickedAndNotAppliedSurvivesSelectionAndRefresh) {
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    // The previous pass ended with 0xF0, where the separation switch is already set; the click
    // would then clear it instead of setting it.
    m_ui.configuration.records().analysisFlags.flags = 0xE0;
    ConfigTabs& sheet = open(0x70001);
    select(sheet.tabOfPage(1));
    CConfigDialog& page = *sheet.page(1);
    ::SendMessageW(::GetDlgItem(page.m_hWnd, GlobalSettings::kSeparation), BM_CLICK, 0, 0);
    ASSERT_TRUE(settingstest::checked(page, GlobalSettings::kSeparation));
    ASSERT_TRUE(page.hasPendingChanges());
    selectAgain(way);
    EXPECT_TRUE(settingstest::checked(page, GlobalSettings::kSeparation));
    EXPECT_TRUE(page.hasPendingChanges());
    refresh();
    EXPECT_TRUE(settingstest::checked(page, GlobalSettings::kSeparation));
    EXPECT_TRUE(page.hasPendingChanges());
    // The configuration comes to hold what the page shows: nothing is pending any more.
    m_ui.configuration.records().analysisFlags.flags = 0xF0;
    refresh();
    EXPECT_TRUE(settingstest::checked(page, GlobalSettings::kSeparation));
    EXPECT_FALSE(page.hasPendingChanges());
    EXPECT_EQ(platform::resetModalFakes(), 0u);
    m_sheet.reset();
  }
}

}  // namespace
