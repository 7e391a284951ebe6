// The statistics page: which display bin a value lands in, how the ranges widen (a widening value
// counted once), the units of speeds and areas, the two series, what is not counted, and Reset.
#include "plugin_ryl/dialogs/DetectorStatistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "support/settings_harness.h"

namespace {

using settingstest::FakeUi;
using settingstest::Panel;

// Sums a whole series whatever bin each value fell into, so a check on the total shows that a
// value was counted once and not lost or doubled when the bins moved.
std::uint32_t total(const std::vector<std::uint32_t>& series) {
  return std::accumulate(series.begin(), series.end(), 0u);
}

// The page gets pointers to the panel, the UI and the lock, so the critical section is initialised
// before any test can open a page and deleted only after the page's window is destroyed. A test
// that destroys its page must open another or set m_page to nullptr, or the destructor would call
// DestroyWindow on it again.
class DetectorStatisticsTest : public ::testing::Test {
 protected:
  DetectorStatisticsTest() { InitializeCriticalSection(&m_lock); }
  ~DetectorStatisticsTest() override {
    if (m_page != nullptr) m_page->DestroyWindow();
    DeleteCriticalSection(&m_lock);
  }
  // Overwrites m_page without destroying the earlier page, so a test that opens a second one
  // destroys the first beforehand.
  DetectorStatistics& open() {
    m_page = new DetectorStatistics(&m_panel, &m_ui, &m_lock);
    EXPECT_NE(m_page->m_hWnd, nullptr);
    return *m_page;
  }
  // The histograms are fetched from the current page on each call, so these accessors stay right
  // after a test reopens it.
  HistoData& area() { return *m_page->areaHistogram(); }
  HistoData& speed() { return *m_page->speedHistogram(); }
  HistoData& direction() { return *m_page->directionHistogram(); }

  Panel m_panel;
  FakeUi m_ui;
  CRITICAL_SECTION m_lock;
  DetectorStatistics* m_page = nullptr;
};

TEST_F(DetectorStatisticsTest, AreasLandInTheirBinsAndLargerOnesWidenTheRangeCountingOnce) {
  DetectorStatistics& page = open();
  // The first range is 8 over 32 bins. A value of exactly 8 works out at 8 x 32 / 8 = 32, one past
  // the end, and is expected in the last bin, 31.
  page.addValue(0, false, 8.0f);
  EXPECT_EQ(area().displayNormal[31], 1u);
  // The range widens to the whole part of the value, 9. The earlier 8 now belongs at 8 x 32 / 9 =
  // 28.4, bin 28, which leaves bin 31 to the 9.5 alone.
  page.addValue(0, false, 9.5f);
  EXPECT_EQ(area().displayRange, 9);
  EXPECT_EQ(area().displayNormal[31], 1u);  // 9.5; the 8 moved to its bin of the wider range
  EXPECT_EQ(total(area().displayNormal), 2u);
  page.addValue(0, false, 20.0f);
  EXPECT_EQ(area().displayRange, 20);
  EXPECT_EQ(total(area().displayNormal), 3u);  // each value once, also the ones that widened it
  EXPECT_EQ(total(area().sourceNormal), 3u);
  EXPECT_FLOAT_EQ(area().tickStep, 5.0f);
}

TEST_F(DetectorStatisticsTest, JustBelowTheMinimumCountsInTheFirstBinFurtherBelowNotAtAll) {
  DetectorStatistics& page = open();
  // A display bin is 8 / 32 = 0.25 wide here. -0.2 is less than one bin below zero and still
  // counts in bin 0, while -0.25 is a full bin below and is dropped.
  page.addValue(0, false, -0.2f);
  EXPECT_EQ(area().sourceNormal[0], 1u);
  EXPECT_EQ(area().displayNormal[0], 1u);
  page.addValue(0, false, -0.25f);
  page.addValue(0, false, -3.0f);
  page.addValue(0, false, std::nanf(""));
  // An infinite value must not reach the widening step either; the range check at the end of the
  // test expects 8 still.
  page.addValue(0, false, INFINITY);
  page.addValue(5, false, 1.0f);  // no such kind
  EXPECT_EQ(total(area().sourceNormal), 1u);
  EXPECT_EQ(total(area().displayNormal), 1u);
  EXPECT_EQ(area().displayRange, 8);
}

TEST_F(DetectorStatisticsTest, SpeedsAreShownInKilometresOrMilesPerHour) {
  DetectorStatistics& kmh = open();
  kmh.addValue(3, false, 10.0f);  // 36 km/h: past 30, the range widens to 36
  EXPECT_EQ(speed().displayRange, 36);
  m_page->DestroyWindow();
  m_ui.imperial = true;
  DetectorStatistics& mph = open();
  mph.addValue(3, false, 10.0f);  // 22.37 mph
  EXPECT_EQ(speed().displayRange, 30);
  // 22.37 x 32 / 30 = 23.86, so the value belongs in bin 23.
  EXPECT_EQ(speed().displayNormal[static_cast<std::size_t>(22.37f * 32 / 30)], 1u);
  mph.addValue(0, false, 1.0f);  // 10.764 square feet
  EXPECT_EQ(area().displayRange, 10);
}

TEST_F(DetectorStatisticsTest, ObjectsInAlarmAreCountedInTheirOwnSeries) {
  DetectorStatistics& page = open();
  // 90 x 32 / 359 = 8.02 and 91 x 32 / 359 = 8.11, so all three directions share bin 8 and only
  // the alarm flag separates them.
  page.addValue(2, true, 90.0f);
  page.addValue(2, false, 90.0f);
  page.addValue(2, false, 91.0f);
  const auto bin = static_cast<std::size_t>(90.0f * 32 / 359);
  EXPECT_EQ(direction().displayAlarm[bin], 1u);
  EXPECT_EQ(direction().displayNormal[bin], 2u);
  EXPECT_FLOAT_EQ(direction().tickStep, 90.0f);
}

TEST_F(DetectorStatisticsTest, ResetReturnsTheFirstRangesAndEmptiesTheSeries) {
  DetectorStatistics& page = open();
  // 40 goes past the first area range of 8 and 20 m/s, 72 km/h, past the first speed range of 30,
  // so Reset has two widened ranges to take back.
  page.addValue(0, false, 40.0f);
  page.addValue(3, true, 20.0f);
  page.addValue(2, false, 10.0f);
  settingstest::click(page, DetectorStatistics::kReset);
  EXPECT_EQ(area().displayRange, 8);
  EXPECT_EQ(speed().displayRange, 30);
  EXPECT_EQ(direction().displayRange, 359);
  EXPECT_EQ(total(area().sourceNormal) + total(speed().sourceAlarm) + total(direction().sourceNormal), 0u);
}

TEST_F(DetectorStatisticsTest, OnlyTheAreaOfImageSharesIsLabelledInPercent) {
  // Speeds in km/h and directions in degrees never read "%"; areas only under the caption "[% of
  // Image]", whatever the use-calibration flag says.
  for (const bool calibrated : {true, false}) {
    m_ui.calibrationUsed = calibrated;
    for (const std::uint8_t flag : {0, 1}) {
      m_ui.configuration.records().tag65.switches[0] = flag;
      DetectorStatistics& page = open();
      // The first pass checks the page as it was created, the second after applySpeedMode, which
      // must not change which histograms are labelled in percent.
      for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(std::to_string(calibrated) + " " + std::to_string(flag) + " " + std::to_string(pass));
        EXPECT_EQ(area().absoluteValues, calibrated ? 1 : 0);
        EXPECT_EQ(speed().absoluteValues, 1);
        EXPECT_EQ(direction().absoluteValues, 1);
        page.applySpeedMode();  // as the information window calls it before its layout
      }
      CString caption;
      page.GetDlgItem(DetectorStatistics::kAreaBox)->GetWindowText(caption);
      EXPECT_EQ(std::u16string(caption.GetString()).find(u"%") != std::u16string::npos, !calibrated);
      m_page->DestroyWindow();
      m_page = nullptr;
    }
  }
}

TEST_F(DetectorStatisticsTest, ThePlotLiesInsideTheAreaBox) {
  DetectorStatistics& page = open();
  CRect box;
  page.GetDlgItem(DetectorStatistics::kAreaBox)->GetClientRect(&box);
  // The plot leaves 3/17 of the box height above it, in whole pixels: a box 170 high gives t = 30
  // and a plot of 170 - 60 - 2 = 108.
  const int t = 3 * box.Height() / 17;
  for (HistoData* h : {&area(), &speed(), &direction()}) {
    EXPECT_EQ(h->x, 13);
    EXPECT_EQ(h->y, t);
    EXPECT_EQ(h->width, box.Width() - 26);
    EXPECT_EQ(h->height, box.Height() - 2 * t - 2);
    EXPECT_EQ(h->displayBins, 32);
    // 3200 source bins over 32 display bins make 100 source bins for each one drawn.
    EXPECT_EQ(h->sourceBins, 3200);
  }
}

}  // namespace
