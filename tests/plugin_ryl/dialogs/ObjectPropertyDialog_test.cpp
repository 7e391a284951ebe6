// The object page: the median of the values between two refreshes, the ranges and the cap of
// 30 values, the units, which fields show and stay enabled, the colour bars, and the reset from
// the page's thread and from another.
#include "plugin_ryl/dialogs/ObjectPropertyDialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "support/settings_harness.h"

namespace {

using settingstest::enabled;
using settingstest::FakeUi;
using settingstest::Panel;
using settingstest::text;
using O = ObjectPropertyDialog;

// Opens the object page over a fake panel and UI controller, feeds it single values and reads back
// the texts, enabled states and histograms its fields show. Values gather per property until
// refreshValues takes them all at once. valueCount names the properties by index: 0 area, 1 aspect
// ratio, 2 speed, 3 direction. The page works with a critical section the fixture owns, so the
// section has to exist before open and outlast the window.
class ObjectPropertyTest : public ::testing::Test {
 protected:
  ObjectPropertyTest() { InitializeCriticalSection(&m_lock); }
  ~ObjectPropertyTest() override {
    // Runs before the members are destroyed, so the panel, the UI controller and the lock still
    // exist while the window goes down.
    if (m_page != nullptr) m_page->DestroyWindow();
    DeleteCriticalSection(&m_lock);
  }
  O& open() {
    m_page = new O(&m_panel, &m_ui, &m_lock);
    EXPECT_NE(m_page->m_hWnd, nullptr);
    m_page->ShowWindow(SW_SHOW);
    return *m_page;
  }

  Panel m_panel;
  FakeUi m_ui;
  CRITICAL_SECTION m_lock;
  O* m_page = nullptr;
};

TEST_F(ObjectPropertyTest, ARefreshShowsTheUpperMedianOfTheValuesSinceTheLastOne) {
  O& page = open();
  // Added out of order: sorted they are 1, 3, 5 with 3 in the middle. The two directions have no
  // middle value, and the upper one is shown, not the mean of 3.
  for (float v : {1.0f, 5.0f, 3.0f}) page.addArea(v);
  page.addDirection(1.0f);
  page.addDirection(5.0f);
  page.refreshValues();
  EXPECT_EQ(text(page, O::kAreaField), u"3.00");
  EXPECT_EQ(text(page, O::kDirectionField), u"5.00");
  // A refresh without new values leaves what is shown.
  page.refreshValues();
  EXPECT_EQ(text(page, O::kAreaField), u"3.00");
  EXPECT_EQ(page.valueCount(0), 0);
}

TEST_F(ObjectPropertyTest, OnlyValuesWithinTheirRangeCountAndThirtyAtMost) {
  O& page = open();
  // Values past the cap are dropped, not the oldest ones. Had the newest 30 stayed, they would be
  // 10 to 39 and the median below 25 instead of 15.
  for (int i = 0; i < 40; ++i) page.addAspectRatio(static_cast<float>(i));
  EXPECT_EQ(page.valueCount(1), 30);
  page.addSpeed(-1.0f);
  page.addSpeed(10001.0f);
  // NaN fails every ordered comparison, so a check that only rejects values below or above the
  // limits would let it in.
  page.addSpeed(std::nanf(""));
  page.addSpeed(INFINITY);
  EXPECT_EQ(page.valueCount(2), 0);
  page.addDirection(361.0f);
  // The upper limit itself is still in range, so only the 361 is turned away.
  page.addDirection(360.0f);
  EXPECT_EQ(page.valueCount(3), 1);
  page.refreshValues();
  EXPECT_EQ(text(page, O::kAspectField), u"15.00");  // the first 30: 0 .. 29
}

TEST_F(ObjectPropertyTest, PropertiesWithoutValuesAreEmptiedAndAllButTheDirectionDisabled) {
  O& page = open();
  page.addArea(2.0f);
  page.addDirection(40.0f);
  page.refreshValues();
  // This refresh has a speed but no new area or direction, unlike a refresh with no values at all,
  // which changes nothing. 10 m/s times 3.6 gives the 36.00.
  page.addSpeed(10.0f);
  page.refreshValues();
  EXPECT_EQ(text(page, O::kSpeedField), u"36.00");
  EXPECT_TRUE(enabled(page, O::kSpeedField));
  EXPECT_EQ(text(page, O::kAreaField), u"");
  EXPECT_FALSE(enabled(page, O::kAreaField));
  EXPECT_FALSE(enabled(page, O::kAspectField));
  EXPECT_EQ(text(page, O::kDirectionField), u"");
  EXPECT_TRUE(enabled(page, O::kDirectionField));
}

TEST_F(ObjectPropertyTest, ImperialSpeedsAreMilesPerHour) {
  m_ui.imperial = true;
  O& page = open();
  page.addSpeed(10.0f);
  page.refreshValues();
  // 10 m/s is 36000 m an hour, and divided by 1609.344 m a mile that is 22.37.
  EXPECT_EQ(text(page, O::kSpeedField), u"22.37");
}

TEST_F(ObjectPropertyTest, TheColoursBecomeBarsThatThePointFinds) {
  O& page = open();
  const ColorEntry entries[] = {{100, 255, 0, 0, 0}, {50, 0, 255, 0, 1}, {25, 0, 0, 255, 2}};
  page.setColors(ColorList(3, entries));
  page.addArea(1.0f);
  page.refreshValues();
  CRect box;
  page.GetDlgItem(O::kColorBox)->GetWindowRect(&box);
  page.ScreenToClient(&box);
  int found = -1;
  // Scans the box column by column, so the test need not know where the bars lie. found only grows
  // and ends as the highest bar index hit.
  for (int x = box.left; x < box.right && found < 2; ++x) {
    for (int y = box.top; y < box.bottom; ++y) {
      const int bar = page.colorBarAt(POINT{x, y});
      if (bar > found) found = bar;
    }
  }
  EXPECT_EQ(found, 2);
  EXPECT_EQ(page.colorBarAt(POINT{box.left, box.top}), -1);
}

TEST_F(ObjectPropertyTest, AResetFromAnotherThreadReachesTheWindowsOnTheirOwn) {
  O& page = open();
  page.addArea(4.0f);
  page.refreshValues();
  auto* areaBox = static_cast<CXPObjectPropertyHistoGroupBox*>(page.GetDlgItem(O::kAreaBox));
  ASSERT_EQ(areaBox->GetHistogram()->sampleCount, 1);
  // Waits unrefreshed, so the reset has a stored value to drop besides the histogram sample.
  page.addArea(5.0f);
  // The stored values go at once on the calling thread, while the histogram keeps its sample until
  // the page's own thread handles its messages in pump.
  std::thread other([&page] { page.reset(); });
  other.join();
  EXPECT_EQ(page.valueCount(0), 0);
  EXPECT_EQ(areaBox->GetHistogram()->sampleCount, 1);  // not touched from the other thread
  m_panel.pump();
  EXPECT_EQ(areaBox->GetHistogram()->sampleCount, 0);
  // Nothing changes on screen until values arrive.
  page.refreshValues();
  EXPECT_EQ(text(page, O::kAreaField), u"4.00");
}

}  // namespace
