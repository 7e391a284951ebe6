/*
 * Checks the 192-bin colour histogram with one byte per bin: how it is scaled to a sum of 255,
 * collapsed to one peak for a hue, and written to and read from text. Reading text replaces the
 * former contents and does not normalise, so the sum may pass 255 until normalize is called.
 */
#include "common/rule_engine/colour/HsvHistogram.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <string>

namespace {

unsigned int sum(const HsvHistogram& h) {
  return std::accumulate(h.data(), h.data() + 192, 0u);
}

}  // namespace

TEST(HsvHistogram, StartsAndClearsToZero) {
  HsvHistogram h;
  EXPECT_EQ(sum(h), 0u);
  h.at(3, 2, 1) = 9;
  EXPECT_EQ(h.at(3 * 16 + 2 * 4 + 1), 9);
  HsvHistogram copy;
  copy = h;
  EXPECT_EQ(copy.at(57), 9);
  h.clear();
  EXPECT_EQ(sum(h), 0u);
}

TEST(HsvHistogram, NormalizeSumsToExactly255) {
  HsvHistogram single;
  single.at(5) = 40;
  ASSERT_TRUE(single.normalize());
  EXPECT_EQ(single.at(5), 255);
  EXPECT_EQ(sum(single), 255u);

  HsvHistogram three;
  three.at(0) = three.at(100) = three.at(191) = 1;
  ASSERT_TRUE(three.normalize());
  EXPECT_EQ(three.at(0), 85);
  EXPECT_EQ(three.at(100), 85);
  EXPECT_EQ(three.at(191), 85);

  std::mt19937 random(3);
  for (int n = 0; n < 100; ++n) {
    HsvHistogram h;
    // Two bins in three stay empty on average; the fixed seed repeats the same data, and the 1
    // written next rules out an empty histogram, which normalize refuses.
    for (int i = 0; i < 192; ++i) h.at(static_cast<unsigned>(i)) = static_cast<std::uint8_t>(random() % 3 ? 0 : random() % 256);
    h.at(static_cast<unsigned>(random() % 192)) = 1;
    ASSERT_TRUE(h.normalize());
    EXPECT_EQ(sum(h), 255u);
  }
}

TEST(HsvHistogram, NormalizeOfEmptyHistogramFailsAndChangesNothing) {
  HsvHistogram h;
  EXPECT_FALSE(h.normalize());
  EXPECT_EQ(sum(h), 0u);
}

TEST(HsvHistogram, CollapseToPeaksGathersSaturatedBinsAndGreys) {
  HsvHistogram h;
  h.at(2, 1, 0) = 10;
  h.at(2, 2, 3) = 30;  // the peak of hue 2: saturation 2 comes before saturation 3
  h.at(2, 3, 2) = 30;  // as strong, but later
  h.at(5, 0, 1) = 7;   // greys of value level 1 in two hues
  h.at(9, 0, 1) = 8;
  h.at(4, 0, 3) = 4;
  h.collapseToPeaks();
  // 10 + 30 + 30 gather in the peak bin; greys go to hue 0 per value level, 7 + 8 = 15, so the
  // total stays 89.
  EXPECT_EQ(h.at(2, 2, 3), 70);
  EXPECT_EQ(h.at(2, 1, 0), 0);
  EXPECT_EQ(h.at(2, 3, 2), 0);
  EXPECT_EQ(h.at(0, 0, 1), 15);
  EXPECT_EQ(h.at(5, 0, 1), 0);
  EXPECT_EQ(h.at(0, 0, 3), 4);
  EXPECT_EQ(sum(h), 89u);
}

TEST(HsvHistogram, TextFormRoundTripsAndIgnoresBadGroups) {
  HsvHistogram h;
  h.at(15) = 200;
  h.at(79) = 55;
  EXPECT_EQ(std::string(h.toText().c_str()), "0fc84f37");
  EXPECT_TRUE(HsvHistogram().toText().empty());

  HsvHistogram read;
  // Groups for the same bin add up, 200 + 1 = 201.
  read.fromText("0fc84f370f01c0ff4f");  // bin 15 twice, index 192 ignored, a short rest
  EXPECT_EQ(read.at(15), 201);
  EXPECT_EQ(read.at(79), 55);
  EXPECT_EQ(sum(read), 256u);

  read.fromText("ab");
  EXPECT_EQ(sum(read), 0u);
  read.fromText(nullptr);
  EXPECT_EQ(sum(read), 0u);
}
