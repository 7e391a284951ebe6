// The value histogram's record: values counted in their source and display bins, the range that
// widens for a larger value and the display bins rebuilt for it, reset, and records whose
// ranges or bins are nothing.
#include "common/controls/HistoData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace {

// The area histogram of the detector statistics: 0 to 8 in 32 bins.
HistoData area() { return HistoData(0, 8, 32, 13, 20, 200, 40, 0); }

std::uint32_t sum(const std::vector<std::uint32_t>& series) { return std::accumulate(series.begin(), series.end(), 0u); }

TEST(HistoData, ARecordSpansItsRangeAtTwoResolutions) {
  const HistoData h = area();
  EXPECT_EQ(h.sourceBins, 3200);
  EXPECT_EQ(h.sourceRange, 800);
  EXPECT_EQ(h.displayRange, 8);
  EXPECT_FLOAT_EQ(h.xOffset, 15.0f);
  EXPECT_FLOAT_EQ(h.xScale, 196.0f / 8.0f);
  EXPECT_FLOAT_EQ(h.tickStep, 2.0f);
  EXPECT_EQ(h.displayNormal.size(), 32u);
  EXPECT_EQ(h.sourceAlarm.size(), 3200u);
}

TEST(HistoData, ValuesLandInTheirBinsAndALargerOneWidensTheRangeCountedOnce) {
  HistoData h = area();
  h.addValue(8.0f, false);
  EXPECT_EQ(h.displayNormal[31], 1u);  // exactly the maximum: the last bin
  EXPECT_EQ(h.displayRange, 8);
  h.addValue(8.5f, true);              // between 8 and 9: the range stays
  EXPECT_EQ(h.displayRange, 8);
  EXPECT_EQ(h.displayAlarm[31], 1u);
  h.addValue(9.5f, false);
  EXPECT_EQ(h.displayRange, 9);        // widened to the value's integer part
  EXPECT_FLOAT_EQ(h.tickStep, 2.25f);
  EXPECT_EQ(h.rescaled, 1);
  EXPECT_EQ(h.displayNormal[31], 1u);  // rebuilt from the source bins, which hold it once
  EXPECT_EQ(h.displayNormal[28] + h.displayNormal[29], 1u);  // 8 at the new scale: near 8 / (9 / 32)
  EXPECT_EQ(sum(h.displayNormal), 2u);
  EXPECT_EQ(sum(h.displayAlarm), 1u);
  h.addValue(20.0f, false);
  EXPECT_EQ(h.displayRange, 20);
  EXPECT_FLOAT_EQ(h.xScale, 196.0f / 20.0f);
  EXPECT_EQ(sum(h.displayNormal), 3u);
  EXPECT_EQ(sum(h.sourceNormal), 3u);
}

TEST(HistoData, ValuesJustBelowTheMinimumCountInTheFirstBinAndLowerOnesNot) {
  HistoData h = area();
  h.addValue(-0.2f, false);
  EXPECT_EQ(h.sourceNormal[0], 1u);
  EXPECT_EQ(h.displayNormal[0], 1u);
  h.addValue(-0.25f, false);
  h.addValue(NAN, false);
  h.addValue(-1e30f, true);
  EXPECT_EQ(sum(h.sourceNormal) + sum(h.sourceAlarm), 1u);
  EXPECT_EQ(sum(h.displayNormal) + sum(h.displayAlarm), 1u);
  h.addValue(1e30f, true);  // widened as far as a range goes; the last source bin holds it
  EXPECT_EQ(h.sourceAlarm[3199], 1u);
  EXPECT_EQ(h.displayRange, 1000000000);
  EXPECT_EQ(sum(h.displayAlarm), 1u);
}

TEST(HistoData, RebinningAddsEachSourceBinToOneDisplayBin) {
  HistoData h = area();
  for (float v = 0.05f; v < 8.0f; v += 0.25f) h.addValue(v, static_cast<int>(v) % 2 == 0);
  const std::uint32_t normal = sum(h.displayNormal);
  const std::uint32_t alarm = sum(h.displayAlarm);
  h.displayRange = 16;
  h.Rebin();
  EXPECT_EQ(sum(h.displayNormal), normal);
  EXPECT_EQ(sum(h.displayAlarm), alarm);
  EXPECT_FLOAT_EQ(h.xScale, 196.0f / 16.0f);
  // At twice the range everything lies in the first half of the bins.
  for (std::size_t i = 17; i < 32; ++i) EXPECT_EQ(h.displayNormal[i] + h.displayAlarm[i], 0u) << i;
}

TEST(HistoData, AfterTheRangeWidensEachValueLandsInTheBinThatHoldsIt) {
  // 0 to 100 in 10 bins: source bins of 10 up to 1000.
  struct Case {
    float value, widening;
    std::size_t bin;
  } cases[] = {{25.0f, 300.0f, 0}, {150.0f, 200.0f, 7}, {60.0f, 300.0f, 2}, {90.0f, 300.0f, 3}, {0.0f, 300.0f, 0}};
  for (const Case& c : cases) {
    HistoData h(0, 100, 10, 0, 0, 104, 40, 1);
    h.addValue(c.value, false);
    h.addValue(c.widening, true);
    ASSERT_EQ(h.displayRange, static_cast<int>(c.widening));
    EXPECT_EQ(h.displayNormal[c.bin], 1u) << c.value << " then " << c.widening;
    EXPECT_EQ(h.displayAlarm[9], 1u) << c.widening;  // the widening value: the last bin
  }
  // Every source bin that lies within one display bin, at a widening to three and to two times.
  for (const float widening : {300.0f, 200.0f}) {
    HistoData h(0, 100, 10, 0, 0, 104, 40, 1);
    for (int v = 5; v < 100; v += 10) h.addValue(static_cast<float>(v), false);
    h.addValue(widening, true);
    const float width = widening / 10.0f;
    for (int v = 5; v < 100; v += 10) h.addValue(static_cast<float>(v), false);  // counted directly
    for (std::size_t d = 0; d < 10; ++d) {
      std::uint32_t expected = 0;
      for (int v = 5; v < 100; v += 10) expected += static_cast<std::size_t>(static_cast<float>(v) / width) == d ? 2u : 0u;
      EXPECT_EQ(h.displayNormal[d], expected) << "bin " << d << " at " << widening;
    }
  }
}

TEST(HistoData, ResetClearsTheCountsAndSetsTheRange) {
  HistoData h = area();
  h.addValue(20.0f, false);
  h.changed = 0;
  h.reset(8);
  EXPECT_EQ(h.displayRange, 8);
  EXPECT_FLOAT_EQ(h.tickStep, 2.0f);
  EXPECT_EQ(h.changed, 1);
  EXPECT_EQ(sum(h.sourceNormal) + sum(h.displayNormal), 0u);
  h.reset(0);
  EXPECT_EQ(h.displayRange, 8);  // 0 keeps the range
}

TEST(HistoData, RecordsOfNothingNeverDivideByIt) {
  HistoData flat(5, 5, 32, 0, 0, 100, 40, 1);  // a display range of nothing
  EXPECT_FLOAT_EQ(flat.xScale, 0.0f);
  flat.addValue(5.5f, false);
  EXPECT_EQ(flat.displayNormal[0], 1u);
  flat.addValue(8.0f, false);  // a unit or more beyond: the range widens to it
  EXPECT_EQ(flat.displayRange, 3);
  EXPECT_EQ(sum(flat.displayNormal), 2u);
  HistoData none(0, 0, 32, 0, 0, 100, 40, 1);  // no source span either
  none.addValue(3.0f, false);
  EXPECT_EQ(sum(none.sourceNormal), 0u);
  HistoData empty(0, 8, 0, 0, 0, 100, 40, 1);  // no bins
  empty.addValue(4.0f, true);
  empty.Rebin();
  EXPECT_TRUE(empty.displayAlarm.empty());
}

}  // namespace
