// The property history's record: samples kept oldest first up to the capacity, and the value
// scale with its rounded limits, kept while the samples stay inside it.
#include "common/controls/ObjectPropertyHistoData.h"

#include <gtest/gtest.h>

namespace {

ObjectPropertyHistoData history(int capacity = 30) { return ObjectPropertyHistoData(capacity, 10, 8, 147, 37); }

TEST(ObjectPropertyHistoData, KeepsTheNewestSamplesUpToItsCapacity) {
  ObjectPropertyHistoData h = history(3);
  EXPECT_FLOAT_EQ(h.tickStep, 0.5f);
  for (float v : {1.0f, 2.0f, 3.0f, 4.0f}) h.addSample(v);
  EXPECT_EQ(h.sampleCount, 3);
  EXPECT_EQ(h.samples, (std::vector<float>{2.0f, 3.0f, 4.0f}));
  h.reset();
  EXPECT_EQ(h.sampleCount, 0);
  EXPECT_FLOAT_EQ(h.upperBound, -1.0f);
  EXPECT_FALSE(h.updateScale());  // nothing to plot
  ObjectPropertyHistoData none = history(0);
  none.addSample(5.0f);
  EXPECT_EQ(none.sampleCount, 0);
}

TEST(ObjectPropertyHistoData, EqualSamplesGetLimitsAroundThem) {
  ObjectPropertyHistoData h = history();
  for (int i = 0; i < 30; ++i) h.addSample(2.0f);
  ASSERT_TRUE(h.updateScale());
  // 1.6 to 2.4 (x 0.8 and x 1.2): 2.4 plus half a unit stays 2.4, 1.6 less half a unit is 1.5.
  EXPECT_EQ(h.maxLabel, u"2.4");
  EXPECT_EQ(h.minLabel, u"1.5");
  EXPECT_FLOAT_EQ(h.axisMax, 2.4f);
  EXPECT_FLOAT_EQ(h.axisMin, 1.5f);
  const float unit = 0.9f / 37.0f;
  EXPECT_NEAR(h.lowerBound, 1.5f - 9 * unit, 1e-5);
  EXPECT_NEAR(h.upperBound, 2.4f + 8 * unit, 1e-5);
  EXPECT_NEAR(h.yOf(h.lowerBound), 8 + 37, 1e-4);
  EXPECT_NEAR(h.yOf(h.upperBound), 8, 1e-4);
}

TEST(ObjectPropertyHistoData, TheScaleStaysWhileTheSamplesFitAndShrinksWhenTheirRangeDoes) {
  ObjectPropertyHistoData h = history();
  h.addSample(10.0f);
  h.addSample(50.0f);
  ASSERT_TRUE(h.updateScale());
  EXPECT_EQ(h.maxLabel, u"50");  // 50.5 cut to the units
  EXPECT_EQ(h.minLabel, u"9");   // 9.5 cut
  const float lower = h.lowerBound;
  h.addSample(30.0f);  // inside: kept
  ASSERT_TRUE(h.updateScale());
  EXPECT_FLOAT_EQ(h.lowerBound, lower);
  for (int i = 0; i < 30; ++i) h.addSample(30.0f + static_cast<float>(i % 2));  // 30 to 31: under 0.3 of the scale
  ASSERT_TRUE(h.updateScale());
  EXPECT_EQ(h.maxLabel, u"31");
  EXPECT_EQ(h.minLabel, u"29");
}

TEST(ObjectPropertyHistoData, SamplesWithoutValueOrOfZeroStillGiveAScale) {
  ObjectPropertyHistoData h = history();
  h.addSample(-1.0f);
  h.addSample(-1.0f);
  ASSERT_TRUE(h.updateScale());  // no value at all: 0 to 1
  EXPECT_EQ(h.maxLabel, u"1");  // 1.05 cut to one decimal
  EXPECT_EQ(h.minLabel, u"0");
}

}  // namespace
