/*
 * Checks the short list of weighted colours that is drawn from a histogram. A list is filled from
 * a histogram or from text, both of which replace what it held, or built from an array. Text
 * carries just bin and weight, so display colours stay unset until updateRgb, while fromHistogram
 * sets them itself. The converter belongs to its list and does not travel with a copy.
 */
#include "common/rule_engine/colour/ColorList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

HsvHistogram redAndGreen() {
  HsvHistogram h;
  h.at(15) = 200;
  h.at(79) = 55;
  return h;
}

}  // namespace

TEST(ColorList, FromHistogramKeepsStrongestColoursWithinLimits) {
  struct Case {
    unsigned int maxCount, minWeight, entries;
  };
  // The limits act separately: with weights 200 and 55, a maximum of 1 cuts off green, and so does
  // a minimum of 60; a maximum of 0 gives an empty list even with no minimum.
  const Case cases[] = {{20, 13, 2}, {1, 13, 1}, {20, 60, 1}, {0, 0, 0}};
  for (const Case& c : cases) {
    ColorList list;
    list.fromHistogram(redAndGreen(), c.maxCount, c.minWeight);
    ASSERT_EQ(list.count(), c.entries) << c.maxCount << " " << c.minWeight;
    if (c.entries > 0) {
      EXPECT_EQ(list.entry(0).bin, 15);
      EXPECT_EQ(list.entry(0).weight, 200);
      EXPECT_EQ(list.entry(0).r, 255);  // display colours are set
      EXPECT_EQ(list.entry(0).g, 0);
    }
    if (c.entries > 1) {
      EXPECT_EQ(list.entry(1).bin, 79);
      EXPECT_EQ(list.entry(1).g, 255);
    }
  }
}

TEST(ColorList, FromHistogramWithoutMinimumWeightFillsUpWithZeroEntries) {
  HsvHistogram h;
  h.at(15) = 255;
  ColorList list;
  list.fromHistogram(h, 7, 0);
  ASSERT_EQ(list.count(), 7u);
  EXPECT_EQ(list.entry(0).bin, 15);
  for (unsigned int i = 1; i < 7; ++i) EXPECT_EQ(list.entry(i).weight, 0) << i;
  // The four greys come first, then places of the working list that stayed empty.
  EXPECT_EQ(list.entry(1).bin, 0);
  EXPECT_EQ(list.entry(4).bin, 3);
  EXPECT_EQ(list.entry(5).bin, 0);

  list.fromHistogram(h, 1000, 0);  // never more than the working list
  EXPECT_EQ(list.count(), ColorList::kMaxHistogramEntries);
}

TEST(ColorList, FromHistogramSumsGreysOfAllHuesPerValueLevel) {
  HsvHistogram h;
  // Apart, 20 and 30 would both rank below 40; summed to 50, the grey comes first.
  h.at(3, 0, 2) = 20;
  h.at(8, 0, 2) = 30;
  h.at(6, 2, 1) = 40;
  ColorList list;
  list.fromHistogram(h, 20, 1);
  ASSERT_EQ(list.count(), 2u);
  EXPECT_EQ(list.entry(0).bin, 2);  // grey of value level 2
  EXPECT_EQ(list.entry(0).weight, 50);
  EXPECT_EQ(list.entry(1).bin, 6 * 16 + 2 * 4 + 1);
}

TEST(ColorList, TextFormHasFourDigitsPerColour) {
  const ColorEntry entries[] = {{200, 0, 0, 0, 15}, {55, 0, 0, 0, 79}};
  ColorList list(2, entries);
  // Two hex digits of bin, then two of weight: 0f is 15 and c8 is 200.
  EXPECT_EQ(std::string(list.toString().c_str()), "0fc84f37");
  EXPECT_TRUE(ColorList().toString().empty());

  ColorList read;
  read.fromString("0fc84f37a");  // nine characters: two entries
  ASSERT_EQ(read.count(), 2u);
  EXPECT_EQ(read.entry(0).bin, 15);
  EXPECT_EQ(read.entry(0).weight, 200);
  EXPECT_EQ(read.entry(1).bin, 79);
  EXPECT_EQ(read.entry(1).r, 0);  // not set until updateRgb
  read.updateRgb();
  EXPECT_EQ(read.entry(1).g, 255);

  // Text without one whole group empties the list, and null leaves it empty too.
  read.fromString("zz");
  EXPECT_EQ(read.count(), 0u);
  read.fromString(nullptr);
  EXPECT_EQ(read.count(), 0u);
}

TEST(ColorList, InvalidBinKeepsItsColourOnUpdate) {
  ColorList list;
  // Bin ff is 255, past the last bin 191, so it has no display colour and the 9 set below must
  // survive.
  list.fromString("ff10");
  ASSERT_EQ(list.count(), 1u);
  list.entries()[0].r = 9;
  list.updateRgb();
  EXPECT_EQ(list.entry(0).r, 9);
}

TEST(ColorList, CopyTakesEntriesButNotTheConversion) {
  ColorList source;
  HsvSaturationSettings settings;
  settings.levels = 2;
  source.converter().setSettings(settings);
  source.fromString("0fc8");
  ColorList copy(source);
  EXPECT_EQ(copy.count(), 1u);
  EXPECT_EQ(copy.converter().settings().levels, 4);
  ColorList assigned;
  assigned = source;
  EXPECT_EQ(assigned.entry(0).weight, 200);
  EXPECT_EQ(assigned.converter().settings().levels, 4);
  // A negative count with no array gives an empty list.
  EXPECT_TRUE(ColorList(-1, nullptr).entries().empty());
}

TEST(ColorEntry, SetBinStoresTheBinOfTheThreeLevelsAndRefusesOnesOutOfRange) {
  // Saturation 4 shifted left by two is 16, the bin of hue 1, so an unchecked level would pass for
  // another colour.
  struct Case {
    unsigned int hue, saturation, value;
    ColorBin result;
  } cases[] = {
      {0, 0, 0, 0x00}, {2, 3, 2, 0x2E}, {11, 3, 3, 0xBF}, {5, 1, 0, 0x54},
      {12, 0, 0, kNoColorBin}, {0, 4, 0, kNoColorBin}, {0, 0, 4, kNoColorBin}, {0xFFFFFFFFu, 1, 1, kNoColorBin},
  };
  for (const Case& c : cases) {
    ColorEntry entry{40, 1, 2, 3, 0x13};
    EXPECT_EQ(entry.setBin(c.hue, c.saturation, c.value), c.result) << c.hue << " " << c.saturation << " " << c.value;
    EXPECT_EQ(entry.bin, c.result == kNoColorBin ? 0x13 : c.result);  // a refused one leaves the entry as it was
    EXPECT_EQ(entry.weight, 40);
  }
}
