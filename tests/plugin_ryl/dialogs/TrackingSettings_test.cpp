// The tracking page: the modes, the switch, the areas in their base unit and the sensitivity as
// the configuration holds them, what Apply writes, the warning of a mode that needs the
// calibration, Reset, and the layouts of the algorithms.
#include "plugin_ryl/dialogs/TrackingSettings.h"

#include <gtest/gtest.h>

#include <string>

#include "plugin_ryl/dialogs/PageText.h"
#include "support/settings_harness.h"

namespace {

using settingstest::checked;
using settingstest::defaultId;
using settingstest::enabled;
using settingstest::FakeUi;
using settingstest::Panel;
using settingstest::text;
using settingstest::visible;
using T = TrackingSettings;

// Each test sets records, calls open, drives the controls as a user would and then reads records,
// texts and button states. Records that the page is to load have to be set before open; a later
// change reaches an open page through a notice or through Cancel, as the refresh test shows.
class TrackingSettingsTest : public ::testing::Test {
 protected:
  TrackingSettingsTest() {
    // The flags record is not among these tags, so here the mode is held by tag 70 and the switch
    // by tag 71. The test of the flags record presents it itself.
    for (std::uint16_t tag : {zamtag::Tag64, zamtag::Tag70, zamtag::Tag71, zamtag::Tag37, zamtag::Tag65,
                              zamtag::SettingsObjectBasedZAM})
      m_ui.present(tag);
    ZamModelRecords& r = records();
    // Areas are held in hundredths of a square metre: 10 is shown as 0.10, and 20000 stands for
    // 200 square metres.
    r.tag64 = {10, 20000, 0, 0, 0};
    r.tag70 = 1;
    r.tag71 = 0;
    r.tag37 = 128;
    // This switch stands for a calibrated scene. Tests that set it to 0 get areas as shares of the
    // image and lose the modes that need the calibration.
    r.tag65.switches[0] = 1;
    // A is the pixel count divided by 10000 (704 x 576 = 405504). Without calibration one percent
    // of the image is shown as the area A.
    r.imageSize = {704, 576};  // A = 40.5504
  }
  // The window goes while m_panel and m_ui, to which the page was given pointers, still exist: a
  // destructor's body runs before the members are destroyed. A test that destroys its page itself
  // has to clear m_page or open another page, or the window would be destroyed twice.
  ~TrackingSettingsTest() override {
    if (m_page != nullptr) m_page->DestroyWindow();
  }
  ZamModelRecords& records() { return m_ui.configuration.records(); }
  // The version is set before the page is created because the layout and the meaning of the fourth
  // mode depend on it. Each call replaces m_page without destroying the former page, so a test
  // that opens several destroys each one first.
  T& open(std::uint32_t algorithm = 0xA0F04) {
    m_ui.configuration.setVersion(algorithm);
    m_page = static_cast<T*>(CConfigDialog::createPage(new T(&m_panel, &m_ui), &m_panel));
    EXPECT_NE(m_page, nullptr);
    m_page->ShowWindow(SW_SHOW);
    m_page->activate(true);
    return *m_page;
  }
  void type(int id, const char16_t* value) {
    ::SetWindowTextW(::GetDlgItem(m_page->m_hWnd, id), value);
    m_panel.pump();
  }
  void apply() {
    settingstest::click(*m_page, CConfigDialog::kIdApply);
    m_panel.pump();
  }
  // Setting a trackbar's position from code sends its parent no scroll message, so the one that a
  // user's drag would cause is sent by hand. Without it the page would not learn of the new
  // position.
  void slide(int position) {
    CSliderCtrl* slider = static_cast<CSliderCtrl*>(m_page->GetDlgItem(T::kSensitivity));
    slider->SetPos(position);
    ::SendMessageW(m_page->m_hWnd, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position),
                   reinterpret_cast<LPARAM>(slider->m_hWnd));
  }
  // Narrows each character by itself, which is enough for the digits, sign and point of a number
  // field.
  static double number(const std::u16string& shown) { return std::stod(std::string(shown.begin(), shown.end())); }
  int sliderPosition() { return static_cast<CSliderCtrl*>(m_page->GetDlgItem(T::kSensitivity))->GetPos(); }
  // Both signs are required: Apply is enabled and is the default button. With nothing pending the
  // default is Reset, which the test of the Enter key relies on.
  bool pendingShown() {
    return enabled(*m_page, CConfigDialog::kIdApply) && defaultId(*m_page) == CConfigDialog::kIdApply;
  }

  Panel m_panel;
  FakeUi m_ui;
  T* m_page = nullptr;
};

// A position is stored as 32 times itself, so 4 gives 128; the top would give 256 and is stored as
// 255. Loading adds one before dividing, so that 255 comes back as 256 / 32 = 8 and not as 7.
TEST_F(TrackingSettingsTest, TheSensitivityIsStoredInThirtySecondsAndTheTopAs255) {
  records().tag37 = 255;
  open();
  EXPECT_EQ(sliderPosition(), 8);
  slide(7);
  ASSERT_TRUE(pendingShown());
  // Back at the configured position nothing is pending: the page compares values and does not
  // remember that something was moved.
  slide(8);
  EXPECT_FALSE(pendingShown());
  slide(4);
  apply();
  EXPECT_EQ(records().tag37, 128);
  // Cancel loads the page from the configuration again, so the slider now shows the stored 128 and
  // not merely the position it was left at.
  m_page->OnCancel();
  EXPECT_EQ(sliderPosition(), 4);  // (128 + 1) / 32
  slide(8);
  apply();
  EXPECT_EQ(records().tag37, 255);
}

TEST_F(TrackingSettingsTest, TheFourthModeIsShipTrackingOnlyWhereTheConfigurationIsThreeDCapable) {
  struct Case {
    std::uint32_t algorithm;
    std::uint8_t stored;
    std::u16string text;
  } cases[] = {{0xA0F08, 4, u"Ship tracking"}, {0xA0F04, 0, u"Museum mode"}};
  for (const Case& c : cases) {
    // Set anew for each case, because Apply in the case before may have written another value:
    // 0xA0F04 stores the fourth mode as 0, although a 4 is loaded as that mode too.
    records().tag70 = 4;
    T& page = open(c.algorithm);
    EXPECT_TRUE(checked(page, T::kFourthMode));
    EXPECT_TRUE(visible(page, T::kFourthMode));
    EXPECT_EQ(text(page, T::kFourthMode), c.text);
    // Any change will do here. It makes Apply available, and Apply then writes the mode as well,
    // though nobody touched it.
    settingstest::click(page, T::kNoiseSuppression);
    apply();
    EXPECT_EQ(records().tag70, c.stored);
    page.DestroyWindow();
    m_page = nullptr;
  }
}

// The stored 3 is the people mode. The page falls back to the standard mode in what it shows, and
// this fallback does not count as an edit: nothing is pending after loading.
TEST_F(TrackingSettingsTest, WithoutCalibrationTheThreeDModesLoadAsStandardAndAreDisabled) {
  records().tag65.switches[0] = 0;
  records().tag70 = 3;
  T& page = open();
  EXPECT_EQ(page.selectedMode(), T::kStandardMode);
  EXPECT_FALSE(enabled(page, T::kSecondMode));
  EXPECT_FALSE(enabled(page, T::kPeopleMode));
  EXPECT_FALSE(pendingShown());
}

TEST_F(TrackingSettingsTest, AModeThatNeedsTheCalibrationWarnsWhereToCalibrate) {
  m_ui.configuration.setSeen(zamtag::Tag65, 0);  // the buttons stay enabled
  records().tag65.switches[0] = 0;
  records().lens.switches[0] = 1;
  T& page = open();
  // The answer is queued before the click, since the box opens and has to be answered while the
  // click is being handled.
  platform::queueMessageBoxAnswer(IDOK);
  settingstest::click(page, T::kPeopleMode);
  auto boxes = platform::messageBoxRecords();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            u"This setting only takes effect after you have calibrated the scene. To do so select the Calibration tab.");
  EXPECT_EQ(boxes[0].caption, u"Warning");
  // The warning only informs: the mode stays selected, and Apply stores it as 3.
  EXPECT_TRUE(pendingShown());
  apply();
  EXPECT_EQ(records().tag70, 3);
}

TEST_F(TrackingSettingsTest, StoringAMinimumAboveTheMaximumStoresItForBothAndShowsThem) {
  T& page = open();
  // The maximum is typed first, so the page passes through 0.10 to 2 before the minimum of 3
  // exceeds it. Apply then raises the maximum to the minimum, 300 hundredths for both, and
  // rewrites the field.
  type(T::kMaxArea, u"2");
  type(T::kMinArea, u"3");
  apply();
  EXPECT_EQ(records().tag64.firstValue, 300);
  EXPECT_EQ(records().tag64.secondValue, 300);
  EXPECT_EQ(text(page, T::kMaxArea), u"3.00");
  EXPECT_FLOAT_EQ(page.currentMaxArea(), 3.0f);
}

// Tag 64 is the global settings page's too: the tracking page takes no area that the global page
// refuses, with the same message in the unit shown, and leaves the configuration as it was.
TEST_F(TrackingSettingsTest, AreasOverTheLargestAreaAreRefusedWithTheGlobalPagesMessage) {
  // The limit is 600 square metres, itself allowed. 655.35 would still fit the record as 65535 but
  // is refused, and 1e1 is no number to the page although it could be read as 10. In square feet
  // the limit is 600 x 10.764 = 6458.4, shown as 6458.
  struct Case {
    bool imperial;
    const char16_t* minimum;
    const char16_t* maximum;
    const char16_t* message;
  } cases[] = {
      {false, u"0.10", u"620", u"The maximum size must be less or equal than 600.\n"},
      {false, u"0.10", u"655.35", u"The maximum size must be less or equal than 600.\n"},
      {false, u"610", u"200", u"The maximum size must be less or equal than 600.\n"},  // raised to the minimum
      {false, u"0.10", u"nan", u"The maximum size must be a number.\n"},
      {false, u"1e1", u"600", u"The minimum size must be a number.\n"},
      {true, u"1.08", u"6500", u"The maximum size must be less or equal than 6458.\n"},  // 603.9 m2
      {false, u"0.10", u"600", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.maximum, c.maximum + std::char_traits<char16_t>::length(c.maximum)));
    m_ui.imperial = c.imperial;
    records().tag64 = {10, 20000, 0, 0, 0};
    T& page = open();
    type(T::kMinArea, c.minimum);
    type(T::kMaxArea, c.maximum);
    ASSERT_TRUE(pendingShown());
    if (*c.message != 0) platform::queueMessageBoxAnswer(IDOK);
    apply();
    const auto boxes = platform::messageBoxRecords();
    if (*c.message == 0) {
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(records().tag64.secondValue, 60000);
      EXPECT_FALSE(pendingShown());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, c.message);
      EXPECT_EQ(boxes[0].caption, u"Error");
      // A refusal stores neither area, not even the acceptable one, and the edit stays pending so
      // that the user can correct it.
      EXPECT_EQ(records().tag64.firstValue, 10);
      EXPECT_EQ(records().tag64.secondValue, 20000);
      EXPECT_TRUE(pendingShown());
    }
    EXPECT_EQ(platform::resetModalFakes(), 0u);
    page.DestroyWindow();
    m_page = nullptr;
  }
}

// An area that the configuration already holds beyond the largest one is stored back as it was:
// it never keeps the page from applying another change.
TEST_F(TrackingSettingsTest, AnAreaAsConfiguredIsStoredBackUnchanged) {
  records().tag64 = {10, 65535, 0, 0, 0};
  T& page = open();
  EXPECT_EQ(text(page, T::kMaxArea), u"655.35");
  // Moving the slider makes Apply available while the areas stay as loaded. The sensitivity is
  // stored as 6 x 32 = 192, and the 65535 passes although typing 655.35 would be refused.
  slide(6);
  apply();
  EXPECT_TRUE(platform::messageBoxRecords().empty());
  EXPECT_EQ(records().tag37, 192);
  EXPECT_EQ(records().tag64.secondValue, 65535);
  type(T::kMinArea, u"-5");  // a negative minimum settles to 0, and the field shows it
  // 500 lies within the limit of 600, so this Apply is accepted with both areas changed.
  type(T::kMaxArea, u"500");
  apply();
  EXPECT_EQ(records().tag64.firstValue, 0);
  EXPECT_EQ(text(page, T::kMinArea), u"0.00");
}

// The sheet's refresh reaches the page as a notice from another sender: what the user typed stays,
// and Apply follows the configuration as it is now; Cancel still throws the edit away.
TEST_F(TrackingSettingsTest, ARefreshKeepsTypedAreasAndApplyFollowsTheConfiguration) {
  T& page = open();
  type(T::kMaxArea, u"300");
  ASSERT_TRUE(pendingShown());
  page.notify(&m_panel);
  EXPECT_EQ(text(page, T::kMaxArea), u"300");
  EXPECT_TRUE(pendingShown());
  // 30000 hundredths equal the typed 300, so after the notice nothing is left to apply. The text
  // stays "300" and is not rewritten as "300.00", which shows that the field was not loaded again.
  records().tag64.secondValue = 30000;  // the host configures what the page shows
  page.notify(&m_panel);
  EXPECT_EQ(text(page, T::kMaxArea), u"300");
  EXPECT_FALSE(pendingShown());
  type(T::kMaxArea, u"250");
  page.OnCancel();
  EXPECT_EQ(text(page, T::kMaxArea), u"300.00");
  EXPECT_FALSE(pendingShown());
}

// The record holds no shares yet, and the maximum then reads as the whole image: 100 x 40.5504 =
// 4055.04. The largest area allowed is the image too, and no longer 600.
TEST_F(TrackingSettingsTest, WithoutCalibrationTheAreasAreSharesOfTheImage) {
  records().tag65.switches[0] = 0;
  T& page = open();
  EXPECT_EQ(text(page, T::kMinArea), u"0.10");
  EXPECT_EQ(text(page, T::kMaxArea), u"4055.04");  // 100 x A
  type(T::kMaxArea, u"8000");  // about 197 percent: more than the whole image
  CString message;
  // Called directly, the check hands its message back instead of showing a box, so no answer has
  // to be queued.
  EXPECT_FALSE(page.validateAndStore(message));
  EXPECT_EQ(message.str(), u"The maximum size must be less or equal than 4055.\n");
  type(T::kMaxArea, u"4055.04");
  // Half of 4055.04, that is 50 percent. A share of 32768 is the whole image, so this one is
  // stored as 16384.
  type(T::kMinArea, u"2027.52");
  apply();
  EXPECT_EQ(records().tag64.hasOptional, 1);
  EXPECT_EQ(records().tag64.fourthValue, 32768);  // the whole image
  EXPECT_EQ(records().tag64.thirdValue, 16384);
  m_page->OnCancel();
  EXPECT_EQ(text(page, T::kMaxArea), u"4055.04");
}

// Without calibration the shares (steps of 1/327.68 percent) hold the areas: what Apply stored is
// what the page shows afterwards, and a fresh page shows it with nothing pending and stores the
// very same record again, on small images too, where one step is more than the fields' 0.01.
TEST_F(TrackingSettingsTest, SharesOfTheImageStoreAndLoadAsTheyWere) {
  // On 704 x 576 one step is 40.5504 / 327.68 = 0.124, so a typed 0.10 falls between two steps.
  // The test therefore compares with what the page showed after Apply, not with what was typed.
  struct Case {
    std::uint16_t width;
    std::uint16_t height;
    const char16_t* minimum;
    const char16_t* maximum;
  } cases[] = {{704, 576, u"0.10", u"40"}, {176, 144, u"0.10", u"2.1"}, {100, 100, u"0.33", u"0.5"},
               {704, 576, u"0.12", u"4055.04"}};
  for (const Case& c : cases) {
    // Takes exactly four characters, so each minimum in the table has to be four characters long.
    SCOPED_TRACE(std::string(c.minimum, c.minimum + 4));
    records().tag65.switches[0] = 0;
    records().imageSize = {c.width, c.height};
    records().tag64 = {10, 20000, 0, 0, 0};
    T& page = open();
    type(T::kMinArea, c.minimum);
    type(T::kMaxArea, c.maximum);
    apply();
    ASSERT_FALSE(pendingShown());
    // A copy, as records() returns a reference and the second page writes to the same record.
    const ZamTag64Settings stored = records().tag64;
    const double shownMin = number(text(page, T::kMinArea));
    const double shownMax = number(text(page, T::kMaxArea));
    page.DestroyWindow();
    T& fresh = open();
    EXPECT_DOUBLE_EQ(number(text(fresh, T::kMinArea)), shownMin);
    EXPECT_DOUBLE_EQ(number(text(fresh, T::kMaxArea)), shownMax);
    EXPECT_FALSE(pendingShown());
    CString message;
    // The fresh page has nothing pending and so offers no Apply; storing is called directly to
    // show that loading and storing lose nothing.
    ASSERT_TRUE(fresh.validateAndStore(message));
    fresh.update();
    EXPECT_EQ(records().tag64.firstValue, stored.firstValue);
    EXPECT_EQ(records().tag64.secondValue, stored.secondValue);
    EXPECT_EQ(records().tag64.thirdValue, stored.thirdValue);
    EXPECT_EQ(records().tag64.fourthValue, stored.fourthValue);
    fresh.DestroyWindow();
    m_page = nullptr;
  }
}

// One square metre is shown as 10.764 square feet: 200 gives 2152.80, and the typed 1076.4 goes
// back to 100, stored as 10000. The record stays metric whatever the fields show.
TEST_F(TrackingSettingsTest, ImperialFieldsShowSquareFeetAndStoreSquareMetres) {
  m_ui.imperial = true;
  T& page = open();
  EXPECT_EQ(text(page, T::kMaxArea), u"2152.80");
  type(T::kMaxArea, u"1076.4");
  EXPECT_NEAR(page.currentMaxArea(), 100.0f, 1e-3f);
  apply();
  EXPECT_EQ(records().tag64.secondValue, 10000);
}

TEST_F(TrackingSettingsTest, EnterResetsWhileResetIsTheDefaultButton) {
  records().tag70 = 2;
  records().tag71 = 0;
  T& page = open();
  EXPECT_EQ(page.selectedMode(), T::kSecondMode);
  ASSERT_EQ(defaultId(page), CConfigDialog::kIdReset);
  ::SetFocus(::GetDlgItem(page.m_hWnd, T::kNoiseSuppression));
  // The focus is on the check box and not on a push button, so Enter goes to the default button,
  // which is Reset as long as nothing is pending.
  m_panel.input().key(VK_RETURN);
  m_panel.pump();
  EXPECT_EQ(page.selectedMode(), T::kStandardMode);
  EXPECT_TRUE(checked(page, T::kNoiseSuppression));  // the variant 0x0F
  EXPECT_EQ(sliderPosition(), 4);
  EXPECT_TRUE(pendingShown());
  EXPECT_EQ(records().tag70, 2);  // nothing stored before Apply
}

TEST_F(TrackingSettingsTest, TheFlagsRecordHoldsTheModesWhereItIsPresent) {
  m_ui.present(zamtag::AnalysisFlags);
  m_ui.configuration.setSeen(zamtag::Tag71, 0);  // else tag 71 holds the switch
  // Tag 70 still holds the fixture's 1 and tag 71 its 0, so the second mode and the checked switch
  // can only come from the flags record.
  records().analysisFlags.flags = 0x02;  // not standard, not people: the second mode
  records().analysisFlags.secondExtra = 0xF0;
  records().analysisFlags.thirdExtra = 0x80;
  T& page = open();
  EXPECT_EQ(page.selectedMode(), T::kSecondMode);
  EXPECT_TRUE(checked(page, T::kNoiseSuppression));
  EXPECT_FALSE(visible(page, T::kFourthMode));
  settingstest::click(page, T::kPeopleMode);
  apply();
  // The people mode adds 0x04 to the 0x02 already set.
  EXPECT_EQ(records().analysisFlags.flags, 0x06);
  EXPECT_EQ(records().analysisFlags.secondExtra, 0x00);
  EXPECT_EQ(records().tag70, 1);  // tag 9 stands for the modes
}

// The oldest layout has neither areas nor sensitivity and names its texts differently; 0xA0F08
// keeps the sensitivity but offers a minimum area without a maximum.
TEST_F(TrackingSettingsTest, TheLayoutsFollowTheAlgorithm) {
  T& older = open(0xA0004);
  EXPECT_EQ(text(older, T::kOptionGroup), u"Tracking options");
  EXPECT_EQ(text(older, T::kNoiseSuppression), u"Smooth shapes");
  for (int id : {T::kMinArea, T::kMaxArea, T::kSensitivity, T::kAreaLabel}) EXPECT_FALSE(visible(older, id)) << id;
  older.DestroyWindow();
  m_page = nullptr;
  T& threeD = open(0xA0F08);
  EXPECT_TRUE(visible(threeD, T::kSensitivity));
  EXPECT_FALSE(visible(threeD, T::kMaxArea));
  EXPECT_EQ(text(threeD, T::kAreaLabel), u"Min. object area [m\u00B2]");
  EXPECT_EQ(pagetext::controlRect(threeD, T::kMinArea).left, 221);
}

TEST_F(TrackingSettingsTest, TheObjectSizeEditorShowsTheAreasWhileThePageIsCurrent) {
  T& page = open();
  EXPECT_EQ(m_ui.sizes.callback(), &page);
  ASSERT_NE(m_ui.sizes.square(), nullptr);
  // Asks for the maximum: 20000 hundredths are 200 square metres.
  EXPECT_NEAR(m_ui.sizes.getArea(true), 200.0f, 0.01f);
  // Leaving the page has to withdraw all that it lent to the shared editor, or the editor would go
  // on calling a page that is no longer current.
  page.activate(false);
  EXPECT_EQ(m_ui.sizes.callback(), nullptr);
  EXPECT_EQ(m_ui.sizes.square(), nullptr);
  EXPECT_FALSE(T::isKeyboardHookInstalled());
}

}  // namespace
