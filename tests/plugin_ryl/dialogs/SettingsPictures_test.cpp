// Pictures of the settings window and its pages, as a user sees them in the property panel:
// each page fresh, with pending changes and with an invalid value, and the window on each of its
// tabs. The tests check what a picture must show: the buttons' states and default button.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/controls/ColorScheme.h"
#include "common/controls/ColoredListBox.h"
#include "common/controls/TitleDialog.h"
#include "common/graphics/BlockEditor.h"
#include "common/util/TextFitChecker.h"
#include "common/util/MessageIds.h"
#include "platform/modal_fakes.h"
#include "plugin_ryl/dialogs/ConfigTabs.h"
#include "plugin_ryl/dialogs/CrowdLevelSettingsDialog.h"
#include "plugin_ryl/dialogs/DetectorStatistics.h"
#include "plugin_ryl/dialogs/GlobalSettings.h"
#include "plugin_ryl/dialogs/IdleRemovedParameters.h"
#include "plugin_ryl/dialogs/InfoTabs.h"
#include "plugin_ryl/dialogs/InsensitiveAreaDialog.h"
#include "plugin_ryl/dialogs/ObjectPropertyDialog.h"
#include "plugin_ryl/dialogs/Popup.h"
#include "plugin_ryl/dialogs/SensitiveSettingsDialog.h"
#include "plugin_ryl/dialogs/TrackingSettings.h"
#include "support/settings_harness.h"

namespace {

using settingstest::defaultId;
using settingstest::enabled;
using settingstest::FakeUi;
using settingstest::Panel;

// Opens the settings window on records filled with plausible values, takes its pages through
// fresh, pending and invalid states, and saves a picture of each. open picks the algorithm
// version, selectTab shows a page, press and type act as the user, and save writes the picture and
// checks the page's title panel. Page numbers and tab positions can differ, so tests turn one into
// the other with tabOfPage.
class SettingsPicturesTest : public ::testing::Test {
 protected:
  SettingsPicturesTest() {
    ZamModelRecords& r = m_ui.configuration.records();
    // Marks each record as held by the configuration. A test withdraws one with setSeen to get the
    // page that does without it.
    for (std::uint16_t tag : {zamtag::AnalysisFlags, zamtag::Tag24, zamtag::DeviceCapabilities, zamtag::Tag64,
                              zamtag::Tag69, zamtag::Tag71, zamtag::Tag70, zamtag::Tag37, zamtag::Tag65,
                              zamtag::SettingsObjectBasedZAM})
      m_ui.present(tag);
    r.analysisFlags.flags = 0xF0;
    r.tag24 = {11, 48};
    r.tag64 = {10, 20000, 0, 0, 0};
    r.tag69.switches[0] = 1;
    r.tag69.hasOptional = 1;
    r.tag69.value = 10;
    r.tag69.optional[0] = 30;
    r.tag69.optional[1] = 50;
    r.tag69.optional[2] = 40000;
    r.capabilities.words[0] = (1u << 30) | (1u << 27) | (1u << 29);
    r.tag65.switches[0] = 1;
    r.tag70 = 1;
    r.tag37 = 128;
    r.imageSize = {704, 576};
  }
  ConfigTabs& open(std::uint32_t algorithm) {
    // Comes before the window is built, because the version decides which pages it has: page 2 is
    // the masks page for 0x80F06 but the sensitive area page for 0xA0004.
    m_ui.configuration.setVersion(algorithm);
    m_sheet = std::make_unique<ConfigTabs>(&m_panel, &m_ui);
    // A fixed size keeps the pictures comparable from one test to the next.
    m_sheet->MoveWindow(0, 0, 330, 500, TRUE);
    m_sheet->ShowWindow(SW_SHOW);
    return *m_sheet;
  }
  void selectTab(int tab) {
    m_sheet->tabControl().SetCurSel(tab);
    // SetCurSel sends no notification, so the page change is asked for directly.
    m_sheet->activatePage(true, true);
    m_panel.pump();
  }
  // Saves the panel's picture and answers its pixels.
  std::vector<std::uint32_t> save(const std::string& name) {
    // The picture holds what was painted last, so pending changes must be painted before it is
    // taken.
    m_panel.paint();
    const platform::Image picture = m_panel.picture();
    EXPECT_TRUE(platform::writePng(picture, settingstest::picturePath(name)));
    // Checked with every picture, so a control that slides under the title shows up in any state
    // of any page pictured.
    expectNothingUnderTheTitle(name);
    return picture.pixels;
  }
  // The title panel at the top of the current page covers none of the page's visible controls.
  void expectNothingUnderTheTitle(const std::string& name) {
    const int index = m_sheet->currentPage();
    // Without a current page there is no title to check.
    if (index < 0 || m_sheet->page(index) == nullptr) return;
    const HWND page = m_sheet->page(index)->m_hWnd;
    HWND title = nullptr;
    for (HWND c = ::GetWindow(page, GW_CHILD); c != nullptr; c = ::GetWindow(c, GW_HWNDNEXT)) {
      // The title panel is recognised by what it contains: it is the child window that has the
      // title text as a child of its own.
      if (::GetDlgItem(c, CTitleDialog::kTitleId) != nullptr) title = c;
    }
    // A failed ASSERT leaves only this helper; the test that called save goes on.
    ASSERT_NE(title, nullptr) << name;
    RECT panel{};
    ::GetWindowRect(title, &panel);
    // Its own texts fit their places, their lines above the line that closes it.
    for (const int id : {CTitleDialog::kTitleId, CTitleDialog::kSubtitleId}) {
      const HWND text = ::GetDlgItem(title, id);
      SIZE size{};
      // A negative answer counts as text that does not fit. The call also fills in the text's
      // size, which the check below needs.
      EXPECT_GE(TextFitChecker::instance().checkFit(text, size), 0) << name << ": " << id;
      RECT r{};
      ::GetWindowRect(text, &r);
      // Uses the height of the text, not of its control, and keeps 3 pixels free at the bottom of
      // the panel for the closing line.
      EXPECT_LE(r.top + size.cy, panel.bottom - 3) << name << ": " << id;
    }
    for (HWND c = ::GetWindow(page, GW_CHILD); c != nullptr; c = ::GetWindow(c, GW_HWNDNEXT)) {
      // Hidden controls cover nothing, so they may lie under the title.
      if (c == title || !::IsWindowVisible(c)) continue;
      RECT r{};
      RECT both{};
      ::GetWindowRect(c, &r);
      // Rectangles that only share an edge do not intersect, so a control may start exactly at the
      // panel's bottom.
      EXPECT_FALSE(::IntersectRect(&both, &r, &panel)) << name << ": control " << ::GetDlgCtrlID(c);
    }
  }
  // The user clicks a button: it toggles as a click does and tells the page.
  void press(CWnd& page, int id) {
    ::SendMessageW(::GetDlgItem(page.m_hWnd, id), BM_CLICK, 0, 0);
    m_panel.pump();
  }
  // Setting the text of a single-line edit control raises EN_CHANGE as typing does, so unlike a
  // tab change it needs no notification by hand.
  void type(CWnd& page, int id, const char16_t* value) {
    ::SetWindowTextW(::GetDlgItem(page.m_hWnd, id), value);
    m_panel.pump();
  }

  Panel m_panel;
  FakeUi m_ui;
  // Declared last and so destroyed first, while the panel and the UI controller it points to still
  // exist.
  std::unique_ptr<ConfigTabs> m_sheet;
};

TEST_F(SettingsPicturesTest, GlobalSettingsFreshPendingAndInvalid) {
  // Withdraws one record the fixture supplies, which gives the page its other layout; the next
  // test keeps the record and pictures the calibration layout.
  m_ui.configuration.setSeen(zamtag::Tag65, 0);
  ConfigTabs& sheet = open(0xA0004);
  selectTab(sheet.tabOfPage(1));
  CConfigDialog& page = *sheet.page(1);
  save("global_settings_fresh");
  EXPECT_FALSE(enabled(page, CConfigDialog::kIdApply));
  // With nothing to apply or cancel, Reset is the default button; the first change passes that on
  // to Apply.
  EXPECT_EQ(defaultId(page), CConfigDialog::kIdReset);
  press(page, GlobalSettings::kRemoved);
  save("global_settings_pending");
  EXPECT_TRUE(enabled(page, CConfigDialog::kIdApply));
  EXPECT_EQ(defaultId(page), CConfigDialog::kIdApply);
  type(page, GlobalSettings::kMaxArea, u"700");
  save("global_settings_invalid");
  // The page's edit controls judge their own content, so the state is asked of the control itself.
  EXPECT_FALSE(static_cast<CEditIP*>(page.GetDlgItem(GlobalSettings::kMaxArea))->isValid());
}

TEST_F(SettingsPicturesTest, GlobalSettingsInTheCalibrationLayout) {
  ConfigTabs& sheet = open(0xA0004);
  selectTab(sheet.tabOfPage(1));
  // The only check here is the one save makes: this layout, too, must keep clear of the title
  // panel.
  save("global_settings_calibrated");
}

TEST_F(SettingsPicturesTest, TrackingFreshPendingAndInvalid) {
  ConfigTabs& sheet = open(0xA0F04);
  selectTab(sheet.tabOfPage(3));
  CConfigDialog& page = *sheet.page(3);
  save("tracking_fresh");
  EXPECT_FALSE(enabled(page, CConfigDialog::kIdApply));
  EXPECT_EQ(defaultId(page), CConfigDialog::kIdReset);
  // One toggled switch is enough to make the page pending, which enables Cancel and makes Apply
  // the default.
  press(page, TrackingSettings::kNoiseSuppression);
  save("tracking_pending");
  EXPECT_TRUE(enabled(page, CConfigDialog::kIdCancel));
  EXPECT_EQ(defaultId(page), CConfigDialog::kIdApply);
  type(page, TrackingSettings::kMaxArea, u"900");
  save("tracking_invalid");
}

TEST_F(SettingsPicturesTest, TrackingThreeDAndOlder) {
  ConfigTabs& threeD = open(0xA0F08);
  selectTab(threeD.tabOfPage(3));
  save("tracking_3d");
  // open builds the new window before it lets go of the old one, so without this two settings
  // windows would share the panel for a while.
  m_sheet.reset();
  ConfigTabs& older = open(0xA0004);
  selectTab(older.tabOfPage(3));
  save("tracking_older");
}

TEST_F(SettingsPicturesTest, IdleRemovedFreshPendingAndInvalid) {
  ConfigTabs& sheet = open(0xA0F08);
  selectTab(sheet.tabOfPage(4));
  CConfigDialog& page = *sheet.page(4);
  save("idle_removed_fresh");
  EXPECT_FALSE(enabled(page, CConfigDialog::kIdCancel));
  EXPECT_EQ(defaultId(page), CConfigDialog::kIdReset);
  // Changes a switch on a fresh page, so the default button moves from Reset to Apply.
  press(page, IdleRemovedParameters::kStartedStopped);
  save("idle_removed_pending");
  EXPECT_EQ(defaultId(page), CConfigDialog::kIdApply);
  type(page, IdleRemovedParameters::kStaticDebounce, u"70000");
  save("idle_removed_invalid");
}

TEST_F(SettingsPicturesTest, MasksFreshPendingAndInvalid) {
  m_ui.present(zamtag::FlowSettings);
  m_ui.configuration.records().flow = ZamFlowSettings{2, 1, 150, 1, 20};
  m_ui.overlays[kGeometryKindMask][1] = FakeUi::square(200, 150, 30);
  ConfigTabs& sheet = open(0x80F06);
  // Guards the cast below, which is unchecked and would be wrong for any other kind of page.
  ASSERT_EQ(sheet.pageKind(2), SettingsPageKind::kMasks);
  m_ui.configuration.imageFormat().setImageSize(704, 576);
  selectTab(sheet.tabOfPage(2));
  auto& page = static_cast<InsensitiveAreaDialog&>(*sheet.page(2));
  // The mask was written straight into the fake's overlays; this tells the page that the editor's
  // content has changed.
  m_ui.editorChanged();
  save("masks_fresh");
  EXPECT_EQ(page.masks().count(), 1);
  settingstest::click(page, InsensitiveAreaDialog::kAdd);
  save("masks_pending");
  EXPECT_TRUE(enabled(page, InsensitiveAreaDialog::kApply));
  EXPECT_EQ(defaultId(page), static_cast<UINT>(InsensitiveAreaDialog::kApply));
  // Apply refuses this value: it shows the message box answered below and the configuration stays
  // as it was.
  type(page, InsensitiveAreaDialog::kDuration, u"3.5");
  save("masks_invalid");
  platform::queueMessageBoxAnswer(IDOK);
  settingstest::click(page, InsensitiveAreaDialog::kApply);
  EXPECT_EQ(m_ui.configChanges, 0);
}

TEST_F(SettingsPicturesTest, CrowdFieldsFreshPendingAndInvalid) {
  // Ids 1 and 3 are taken and 2 is left free, so the field added later gets id 2 and lands in the
  // middle row of the list.
  m_ui.overlays[kGeometryKindCrowdField][1] = FakeUi::square(200, 150, 30);
  m_ui.overlays[kGeometryKindCrowdField][3] = FakeUi::square(400, 300, 30);
  ConfigTabs& sheet = open(0x80F06);
  ASSERT_EQ(sheet.pageKind(4), SettingsPageKind::kCrowdFields);
  m_ui.configuration.imageFormat().setImageSize(704, 576);
  auto& page = static_cast<CCrowdLevelSettingsDialog&>(*sheet.page(4));
  selectTab(sheet.tabOfPage(4));
  // Stores the two fields first. Otherwise the record would not match the overlays, and the page
  // would show them as changes instead of being fresh.
  settingstest::click(page, CCrowdLevelSettingsDialog::kApply);
  m_panel.pump();
  save("crowd_fields_fresh");
  EXPECT_FALSE(enabled(page, CCrowdLevelSettingsDialog::kApply));
  settingstest::click(page, CCrowdLevelSettingsDialog::kAdd);
  const std::vector<std::uint32_t> pending = save("crowd_fields_pending");
  EXPECT_TRUE(enabled(page, CCrowdLevelSettingsDialog::kCancel));
  EXPECT_EQ(defaultId(page), static_cast<UINT>(CCrowdLevelSettingsDialog::kApply));
  // With the third field added, Add is off.
  EXPECT_FALSE(enabled(page, CCrowdLevelSettingsDialog::kAdd));
  // An area needs at least three points, so Apply has to refuse this one. The overlay with id 2 is
  // row 1 of the list, which is where the error is expected.
  m_ui.overlays[kGeometryKindCrowdField][2].count = 2;  // the field being drawn has two points
  m_ui.editorChanged();
  const std::vector<std::uint32_t> invalid = save("crowd_fields_invalid");
  // The field Apply refuses shows in the error colours; the others do not.
  const CColoredListBox& list = *static_cast<CColoredListBox*>(page.GetDlgItem(CCrowdLevelSettingsDialog::kList));
  EXPECT_EQ(std::vector<bool>({list.ItemError(0), list.ItemError(1), list.ItemError(2)}),
            std::vector<bool>({false, true, false}));
  // The error must be visible in the pixels, not just set as a flag in the list.
  EXPECT_NE(invalid, pending);
  platform::queueMessageBoxAnswer(IDOK);
  settingstest::click(page, CCrowdLevelSettingsDialog::kApply);
  // After the refusal the changes are still there to be corrected and applied.
  EXPECT_TRUE(enabled(page, CCrowdLevelSettingsDialog::kApply));
}

TEST_F(SettingsPicturesTest, SensitiveAreaFreshPendingAndInvalid) {
  C_BlockEditor blocks(true);
  C_VCDImageFormat format;
  format.setConfigVersion(0xA0004);
  ASSERT_TRUE(blocks.setGrid(format));
  m_ui.editors[settingsslot::kBlocks] = &blocks;
  ConfigTabs& sheet = open(0xA0004);
  ASSERT_EQ(sheet.pageKind(2), SettingsPageKind::kSensitiveArea);
  selectTab(sheet.tabOfPage(2));
  CConfigDialog& page = *sheet.page(2);
  // Selecting the tab is enough to make the page the editor's notify window; nothing sets it by
  // hand here.
  EXPECT_EQ(blocks.notifyWindow(), page.m_hWnd);
  save("sensitive_area_fresh");
  EXPECT_FALSE(enabled(page, CSensitiveSettingsDialog::kApply));
  settingstest::click(page, CSensitiveSettingsDialog::kClearAll);
  save("sensitive_area_pending");
  // Clearing everything makes Cancel the default button, and Set All below gives that role back to
  // Apply.
  EXPECT_EQ(defaultId(page), static_cast<UINT>(CSensitiveSettingsDialog::kCancel));
  settingstest::click(page, CSensitiveSettingsDialog::kSetAll);
  EXPECT_EQ(defaultId(page), static_cast<UINT>(CSensitiveSettingsDialog::kApply));
  // The configuration holds no camera parameters: Apply refuses and the changes stay pending.
  platform::queueMessageBoxAnswer(IDOK);
  settingstest::click(page, CSensitiveSettingsDialog::kApply);
  save("sensitive_area_invalid");
  EXPECT_TRUE(enabled(page, CSensitiveSettingsDialog::kApply));
  EXPECT_EQ(m_ui.configChanges, 0);
  // The editor is local to this test while the window is a member that would outlive it, so the
  // window has to go first. Its end must also take the page off the editor as notify window.
  m_sheet.reset();
  EXPECT_EQ(blocks.notifyWindow(), nullptr);
}

// The information window on each of its tabs; the screen's area histogram rises where the
// values are.
class InfoPicturesTest : public ::testing::Test {
 protected:
  InfoTabs& open() {
    // Two fields give four tabs: the object, the screen, then field 1 and field 2 at positions 2
    // and 3.
    m_ui.fields = {1, 2};
    m_ui.page = panelpage::kInspection;
    m_window = std::make_unique<InfoTabs>(&m_panel, &m_ui);
    m_window->MoveWindow(0, 0, 330, 500, TRUE);
    m_window->ShowWindow(SW_SHOW);
    return *m_window;
  }
  void select(int tab) {
    m_window->tabControl().SetCurSel(tab);
    // Stands in for the notification a user's click would send, as SetCurSel sends none.
    NMHDR header{m_window->tabControl().m_hWnd, static_cast<UINT_PTR>(InfoTabs::kTabControl), TCN_SELCHANGE};
    m_window->SendMessage(WM_NOTIFY, InfoTabs::kTabControl, reinterpret_cast<LPARAM>(&header));
    // Makes the window show the values posted so far. It is sent, not posted, so it is done before
    // the painting below.
    m_window->SendMessage(WM_COMMAND, kCmdLiveValues, 0);
    m_panel.paint();
  }
  void save(const std::string& name) {
    EXPECT_TRUE(platform::writePng(m_panel.picture(), settingstest::picturePath(name)));
  }
  Panel m_panel;
  FakeUi m_ui;
  std::unique_ptr<InfoTabs> m_window;
};

TEST_F(InfoPicturesTest, TheObjectScreenAndFieldTabs) {
  InfoTabs& window = open();
  const ColorEntry entries[] = {{100, 200, 40, 40, 0}, {60, 40, 160, 40, 1}, {30, 40, 40, 200, 2}, {10, 90, 90, 90, 3}};
  // The entries themselves lie with the UI controller; only their number, 4, is posted as a value
  // below.
  m_ui.colors = ColorList(4, entries);
  for (float v : {2.0f, 2.5f, 3.0f}) window.postValue(kInfoChannelObject, 1, 0, kInfoKindArea, v);
  for (float v : {0.4f, 0.5f}) window.postValue(kInfoChannelObject, 1, 0, kInfoKindAspectRatio, v);
  for (float v : {1.5f, 1.4f}) window.postValue(kInfoChannelObject, 1, 0, kInfoKindSpeed, v);
  window.postValue(kInfoChannelObject, 1, 0, kInfoKindDirection, 120.0f);
  window.postValue(kInfoChannelObject, 1, 0, kInfoKindColorCount, 4.0f);
  select(0);
  save("info_object");
  // Areas cycle through 2.1, 2.2 and 2.3, so they pile up in one place of the histogram. Speeds
  // run from 1.0 to 4.0 in steps of 0.5. Steps of 37 degrees spread the directions round the
  // circle, 333 being followed by 10, and every fourth of them, 15 in all, is in alarm.
  for (int i = 0; i < 60; ++i) {
    window.postValue(kInfoChannelStatistics, 0, 0, kInfoKindArea, 2.1f + static_cast<float>(i % 3) * 0.1f);
    window.postValue(kInfoChannelStatistics, 0, 0, kInfoKindSpeed, 1.0f + static_cast<float>(i % 7) * 0.5f);
    window.postValue(kInfoChannelStatistics, 0, i % 4 == 0 ? 1 : 0, kInfoKindDirection, static_cast<float>((i * 37) % 360));
  }
  select(1);
  save("info_screen");
  // The normal series of the area histogram (no area value in alarm, so nothing overdraws it):
  // at its top in the bin of the values, at its base far from them.
  DetectorStatistics* screen = window.statisticsPage(1);
  CWnd* box = screen->GetDlgItem(DetectorStatistics::kAreaBox);
  const HistoData& h = *screen->areaHistogram();
  const float pitch = static_cast<float>(h.width - 4) / static_cast<float>(h.displayBins);
  // Adding half a bin aims at the middle of its column, so rounding cannot slip into the
  // neighbour. With a width of 104 and 50 bins the pitch is 2, and bin 8 is probed at xOffset +
  // 17.
  const auto columnOf = [&](int bin) { return static_cast<int>(h.xOffset + (static_cast<float>(bin) + 0.5f) * pitch); };
  // Both points lie at the same height, 2 pixels below the top of the histogram, so only a series
  // that rises almost to the top can colour them.
  POINT top{columnOf(8), h.y + 2};
  POINT low{columnOf(24), h.y + 2};
  // The histogram's coordinates are relative to its group box, while the picture covers the whole
  // panel.
  box->MapWindowPoints(&m_panel, &top, 1);
  box->MapWindowPoints(&m_panel, &low, 1);
  const std::uint32_t line = ColorScheme::instance(-1)->getColor(kPenHistogramDefaultLine);
  // A COLORREF keeps red in its lowest byte, a picture's pixel keeps blue there, so the two are
  // swapped: 0x112233 becomes 0x332211.
  const std::uint32_t rgb = ((line & 0xFF) << 16) | (line & 0xFF00) | ((line >> 16) & 0xFF);
  const platform::Image picture = m_panel.picture();
  // The top byte of a pixel is no part of its colour and is masked off.
  EXPECT_EQ(picture.at(top.x, top.y) & 0xFFFFFFu, rgb);
  EXPECT_NE(picture.at(low.x, low.y) & 0xFFFFFFu, rgb);
  // An alarm value for field 2, whose tab is at position 3.
  window.postValue(kInfoChannelStatistics, 2, 1, kInfoKindArea, 5.0f);
  select(3);
  save("info_field");
}

// The popup with its three tabs; the UI controller's windows would lie on its inner page.
TEST(PopupPicture, TheThreeTabsOverTheEmptyPage) {
  Panel panel;
  FakeUi ui;
  ui.configuration.setVersion(0x000D0301u);
  // Declared after the panel and the UI controller, so it is destroyed before them.
  Popup popup(&panel, &ui);
  ASSERT_NE(popup.m_hWnd, nullptr);
  popup.ShowWindow(SW_SHOW);
  // Paints at once, with frame and child windows, instead of waiting for a paint message, so the
  // picture below is complete.
  RedrawWindow(popup.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
  panel.pump();
  // The popup floats in a window of its own, so the picture is composed from that window and not
  // taken from the panel.
  const platform::Image picture = platform::composeWindow(popup.m_hWnd);
  EXPECT_GT(picture.width, 300);
  EXPECT_TRUE(platform::writePng(picture, settingstest::picturePath("popup")));
}

}  // namespace
