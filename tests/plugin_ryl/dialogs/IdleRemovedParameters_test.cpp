// The idle and removed objects page: the debounce times and switches of tag 69 with their
// bounds, the areas of static objects on 3D-capable configurations, what Apply writes, Reset,
// and the editors it shows.
#include "plugin_ryl/dialogs/IdleRemovedParameters.h"

#include <gtest/gtest.h>

#include "support/settings_harness.h"

namespace {

using settingstest::checked;
using settingstest::defaultId;
using settingstest::enabled;
using settingstest::FakeUi;
using settingstest::Panel;
using settingstest::text;
using settingstest::visible;
using I = IdleRemovedParameters;

class IdleRemovedTest : public ::testing::Test {
 protected:
  IdleRemovedTest() {
    for (std::uint16_t tag : {zamtag::Tag69, zamtag::Tag65, zamtag::SettingsObjectBasedZAM}) m_ui.present(tag);
    ZamModelRecords& r = records();
    r.tag69.switches[0] = 1;
    r.tag69.switches[2] = 0;
    r.tag69.hasOptional = 1;
    r.tag69.value = 10;
    r.tag69.optional[0] = 30;
    r.tag69.optional[1] = 50;     // 0.5 m2
    r.tag69.optional[2] = 40000;  // 400 m2
    r.tag65.switches[0] = 1;
    r.imageSize = {704, 576};
  }
  ~IdleRemovedTest() override {
    if (m_page != nullptr) m_page->DestroyWindow();
  }
  ZamModelRecords& records() { return m_ui.configuration.records(); }
  I& open(std::uint32_t algorithm = 0xA0F08) {
    m_ui.configuration.setVersion(algorithm);
    m_page = static_cast<I*>(CConfigDialog::createPage(new I(&m_panel, &m_ui), &m_panel));
    EXPECT_NE(m_page, nullptr);
    m_page->ShowWindow(SW_SHOW);
    m_page->activate(true);
    return *m_page;
  }
  void type(int id, const char16_t* value) {
    ::SetWindowTextW(::GetDlgItem(m_page->m_hWnd, id), value);
    m_panel.pump();
  }
  void press(int id) {
    ::SendMessageW(::GetDlgItem(m_page->m_hWnd, id), BM_CLICK, 0, 0);
    m_panel.pump();
  }
  void apply() { settingstest::click(*m_page, CConfigDialog::kIdApply); }
  bool pendingShown() { return enabled(*m_page, CConfigDialog::kIdApply) && defaultId(*m_page) == CConfigDialog::kIdApply; }

  Panel m_panel;
  FakeUi m_ui;
  I* m_page = nullptr;
};

TEST_F(IdleRemovedTest, ARecordWithoutItsExtendedPartShowsOneDebounceTwiceAndStoresBoth) {
  records().tag69.hasOptional = 0;
  I& page = open();
  EXPECT_EQ(text(page, I::kStaticDebounce), u"10");
  EXPECT_EQ(text(page, I::kTrackedDebounce), u"10");
  EXPECT_FALSE(pendingShown());
  type(I::kTrackedDebounce, u"45");
  ASSERT_TRUE(pendingShown());
  apply();
  EXPECT_EQ(records().tag69.hasOptional, 1);
  EXPECT_EQ(records().tag69.value, 10);
  EXPECT_EQ(records().tag69.optional[0], 45);
  EXPECT_EQ(m_ui.configChanges, 1);
  EXPECT_FALSE(pendingShown());
}

// A typed debounce time is taken as typed: one outside 1 s to 18 hours, or no number, is refused
// with its message and nothing is stored; a time that the record already holds goes back as it
// was.
TEST_F(IdleRemovedTest, TypedDebounceTimesOutsideOneSecondAndEighteenHoursAreRefused) {
  struct Case {
    const char16_t* typed;
    int taken;
    std::u16string message;
  } cases[] = {
      {u"64800", 64800, u""},
      {u"64801", 64801, u"The debounce time must not be greater than the maximum value: 64800s\n"},
      {u"70000", 65536, u"The debounce time must not be greater than the maximum value: 64800s\n"},
      {u"0", 0, u"The debounce time must not be less than the minimum value: 1s\n"},
      {u"-1", -1, u"The debounce time must not be less than the minimum value: 1s\n"},
      {u"", 0, u"The debounce time must be a number.\n"},
      {u"0x1A", 0, u"The debounce time must be a number.\n"},
      {u"7", 7, u""},
  };
  open();
  for (const Case& c : cases) {
    type(I::kStaticDebounce, c.typed);
    EXPECT_EQ(m_page->staticDebounce(), c.taken);
    CString message;
    EXPECT_EQ(m_page->validateAndStore(message), c.message.empty());
    EXPECT_EQ(message.str(), c.message);
  }
  type(I::kStaticDebounce, u"70000");
  EXPECT_FALSE(static_cast<CEditIP*>(m_page->GetDlgItem(I::kStaticDebounce))->isValid());
  platform::queueMessageBoxAnswer(IDOK);
  apply();
  EXPECT_EQ(platform::messageBoxRecords().size(), 1u);
  EXPECT_EQ(records().tag69.value, 10);
  EXPECT_TRUE(pendingShown());
  // A record's time outside the bounds stays as it is when another value changes.
  m_page->DestroyWindow();
  records().tag69.value = 0;
  open();
  press(I::kStartedStopped);
  apply();
  EXPECT_EQ(records().tag69.value, 0);
  EXPECT_EQ(records().tag69.switches[2], 1);
}

TEST_F(IdleRemovedTest, PlacedTakenOffDisablesItsDebounceAndTheAreas) {
  I& page = open();
  EXPECT_TRUE(enabled(page, I::kStaticDebounce));
  EXPECT_TRUE(enabled(page, I::kMinArea));
  press(I::kPlacedTaken);
  EXPECT_FALSE(enabled(page, I::kStaticDebounce));
  EXPECT_FALSE(enabled(page, I::kMinArea));
  EXPECT_TRUE(pendingShown());
  apply();
  EXPECT_EQ(records().tag69.switches[0], 0);
  EXPECT_EQ(records().tag69.switches[1], 0);  // the copy goes with it
}

TEST_F(IdleRemovedTest, WithoutThreeDTheAreasAreHiddenNeitherComparedNorStored) {
  I& page = open(0xA0F04);
  for (int id : {I::kMinArea, I::kMaxArea, I::kAreaLabel, I::kMinTitle}) EXPECT_FALSE(visible(page, id)) << id;
  EXPECT_FLOAT_EQ(page.currentMinArea(), 0.1f);
  EXPECT_FLOAT_EQ(page.currentMaxArea(), 576.0f);
  EXPECT_EQ(m_ui.pageEditors.back(), settingsslot::kNone);
  press(I::kStartedStopped);
  apply();
  EXPECT_EQ(records().tag69.optional[2], 40000);
  EXPECT_EQ(records().tag69.switches[2], 1);
}

TEST_F(IdleRemovedTest, TheAreasOfStaticObjectsAreStoredInHundredthsAndShares) {
  I& page = open();
  EXPECT_EQ(text(page, I::kMinArea), u"0.5");
  EXPECT_EQ(text(page, I::kMaxArea), u"400.0");
  type(I::kMaxArea, u"600");
  apply();
  EXPECT_EQ(records().tag69.optional[2], 60000);
  records().tag65.switches[0] = 0;
  m_page->OnCancel();
  type(I::kMaxArea, u"4055.04");  // the whole image
  type(I::kMinArea, u"2027.52");  // 50 percent of the image
  apply();
  EXPECT_EQ(records().tag69.optional[4], 32768);
  EXPECT_EQ(records().tag69.optional[3], 16384);
}

// What lies over the largest area is refused with the page's message, metric and imperial, and
// never stored as another value (655.35 is the largest the record could hold; 700 once went in
// as 655.35 and came back as 655.4).
TEST_F(IdleRemovedTest, AreasOverTheLargestAreaAreRefusedNotChanged) {
  struct Case {
    bool imperial;
    const char16_t* minimum;
    const char16_t* maximum;
    std::u16string message;
  } cases[] = {
      {false, u"0.5", u"655.35", u"The maximum size must be less or equal than 600.\n"},
      {false, u"0.5", u"700", u"The maximum size must be less or equal than 600.\n"},
      {false, u"0.5", u"900", u"The maximum size must be less or equal than 600.\n"},
      {false, u"650", u"100", u"The maximum size must be less or equal than 600.\n"},
      {false, u"0.5", u"inf", u"The maximum size must be a number.\n"},
      {true, u"5.4", u"6459", u"The maximum size must be less or equal than 6458.\n"},
  };
  for (const Case& c : cases) {
    m_ui.imperial = c.imperial;
    I& page = open();
    type(I::kMinArea, c.minimum);
    type(I::kMaxArea, c.maximum);
    ASSERT_TRUE(pendingShown());
    platform::queueMessageBoxAnswer(IDOK);
    apply();
    const auto boxes = platform::messageBoxRecords();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.message);
    EXPECT_EQ(records().tag69.optional[2], 40000);
    EXPECT_EQ(m_ui.configChanges, 0);
    EXPECT_TRUE(pendingShown());
    EXPECT_EQ(text(page, I::kMaxArea), c.maximum);
    EXPECT_EQ(platform::resetModalFakes(), 0u);
    page.DestroyWindow();
    m_page = nullptr;
  }
}

// Without tag 69 the page shows no times; what the user types then reaches the configuration:
// Apply adds the record, as the calibration page adds its tag. Where the version cannot hold it,
// Apply says so and the page stays pending.
TEST_F(IdleRemovedTest, WithoutTheRecordApplyAddsItOrSaysWhyNot) {
  m_ui.configuration.setSeen(zamtag::Tag69, 0);
  records().tag69 = ZamTag69Settings{};
  I& page = open(0xA0F04);
  EXPECT_EQ(text(page, I::kStaticDebounce), u"");
  type(I::kTrackedDebounce, u"7");
  type(I::kStaticDebounce, u"10");
  ASSERT_TRUE(pendingShown());
  apply();
  EXPECT_TRUE(platform::messageBoxRecords().empty());
  EXPECT_NE(m_ui.configuration.seen(zamtag::Tag69), 0);
  EXPECT_EQ(records().tag69.value, 10);
  EXPECT_EQ(records().tag69.optional[0], 7);
  EXPECT_EQ(records().tag69.optional[1], 10);  // the areas the page holds: 0.1 to 576 m2
  EXPECT_EQ(records().tag69.optional[2], 57600);
  EXPECT_EQ(m_ui.configChanges, 1);
  EXPECT_FALSE(pendingShown());
  m_ui.configuration.setEncodePending();
  ASSERT_TRUE(m_ui.configuration.encode());
  page.DestroyWindow();
  m_page = nullptr;

  // A version whose block has no place for tag 69.
  m_ui.configuration.setSeen(zamtag::Tag69, 0);
  records().tag69 = ZamTag69Settings{};
  m_ui.configChanges = 0;
  I& refusing = open(0xA0002);
  type(I::kTrackedDebounce, u"7");
  type(I::kStaticDebounce, u"10");
  platform::queueMessageBoxAnswer(IDOK);
  apply();
  const auto boxes = platform::messageBoxRecords();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"This configuration holds no settings for idle and removed objects.\n");
  EXPECT_EQ(m_ui.configuration.seen(zamtag::Tag69), 0);
  EXPECT_EQ(m_ui.configChanges, 0);
  EXPECT_TRUE(pendingShown());
  EXPECT_TRUE(refusing.hasPendingChanges());
}

TEST_F(IdleRemovedTest, ResetTurnsBothSwitchesOnWithTheDefaultDebounceTimes) {
  records().tag69.switches[0] = 0;
  I& page = open();
  ::SetFocus(::GetDlgItem(page.m_hWnd, I::kStartedStopped));
  m_panel.input().key(VK_RETURN);  // Enter while Reset is the default button
  m_panel.pump();
  EXPECT_EQ(text(page, I::kStaticDebounce), u"10");
  EXPECT_EQ(text(page, I::kTrackedDebounce), u"30");
  EXPECT_TRUE(checked(page, I::kStartedStopped));
  EXPECT_TRUE(checked(page, I::kPlacedTaken));
  EXPECT_TRUE(pendingShown());
  // The squares over the video get the whole range of the calibrated scene: 0.1 to 500 m2.
  ASSERT_NE(m_ui.sizes.square(), nullptr);
  EXPECT_NEAR(m_ui.sizes.getArea(true), 500.0f, 0.05f);
  EXPECT_EQ(text(page, I::kMaxArea), u"500.0");
  EXPECT_EQ(records().tag69.switches[0], 0);
}

TEST_F(IdleRemovedTest, WhileCurrentTheGeometryEditorShowsNothingAndTheSquaresShowTheAreas) {
  I& page = open();
  EXPECT_EQ(m_ui.editKinds, 0);
  EXPECT_EQ(m_ui.pageEditors.back(), settingsslot::kGlobalSettings);
  EXPECT_EQ(m_ui.sizes.callback(), &page);
  EXPECT_NEAR(m_ui.sizes.getArea(true), 400.0f, 0.05f);
  page.activate(false);
  EXPECT_EQ(m_ui.editKinds, kGeometryDefaultEditKinds);
  EXPECT_EQ(m_ui.sizes.callback(), nullptr);
  EXPECT_FALSE(I::isKeyboardHookInstalled());
}

}  // namespace
