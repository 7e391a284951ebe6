// The scores of a comparison method over the colour-image database and their statistics, against
// numpy; the ordering of ranked records.
#include "plugin_ryl/display/SimilaritySeries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/python_reference.h"

namespace {

// Builds a series from two parallel lists. bestFalse needs at least as many entries as trueValues,
// because the same index reads both.
SimilaritySeries series(const std::vector<float>& trueValues, const std::vector<float>& bestFalse) {
  SimilaritySeries s;
  s.resize(static_cast<std::uint32_t>(trueValues.size()));
  for (std::size_t i = 0; i < trueValues.size(); ++i) {
    s.trueSimilarity()[i] = trueValues[i];
    s.maxFalseSimilarity()[i] = bestFalse[i];
    // Set as well because isValid also looks at this array: an infinity here alone makes a series
    // invalid.
    s.falseSimilarity()[i] = 0.0f;
  }
  return s;
}

TEST(SimilaritySeries, StatisticsMatchNumpy) {
  std::mt19937 random(9161);
  std::uniform_real_distribution<float> similarity(-0.3f, 1.0f);
  std::uniform_real_distribution<float> falses(0.0f, 0.8f);
  std::ostringstream input;
  // Nine significant digits bring any float back unchanged from text, so both sides compute from
  // the same values.
  input.precision(9);
  std::vector<SimilaritySeries> all;
  const int sizes[] = {1, 2, 3, 4, 7, 10, 64, 257};
  const int bins[] = {1, 2, 3, 4, 5, 10, 20, 7};
  input << std::size(sizes) << "\n";
  for (std::size_t k = 0; k < std::size(sizes); ++k) {
    std::vector<float> t(static_cast<std::size_t>(sizes[k])), f(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
      t[i] = similarity(random);
      f[i] = i % 3 == 0 ? 0.0f : falses(random);
    }
    // Series 3 has four values anyway, so the replacement still fits f. With four bins the edges
    // lie at 0.25, 0.5 and 0.75, and 1.0 is the top edge.
    if (k == 3) t = {0.0f, 0.25f, 0.5f, 1.0f};  // values on the bin edges
    all.push_back(series(t, f));
    input << bins[k] << "\n";
    for (const float v : t) input << v << " ";
    input << "\n";
    for (const float v : f) input << v << " ";
    input << "\n0\n";
  }
  RYL_RUN_PYTHON_REFERENCE(reference, testref::sourcePath("tests/plugin_ryl/display/statistics_reference.py"),
                           input.str());
  std::istringstream lines(reference.output);
  for (std::size_t k = 0; k < all.size(); ++k) {
    const SimilaritySeries& s = all[k];
    // The reference prints ten statistics for each series and then its bins, so series 0 with one
    // bin takes 11 numbers. The order of ours below must match that output.
    std::vector<double> expected(10 + static_cast<std::size_t>(bins[k]));
    for (double& v : expected) ASSERT_TRUE(lines >> v) << reference.output;
    const float ours[10] = {s.minTrue(),   s.medianTrue(),   s.meanTrue(),   s.stdDevTrue(),   s.maxTrue(),
                            s.minMargin(), s.medianMargin(), s.meanMargin(), s.stdDevMargin(), s.maxMargin()};
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(ours[i], expected[static_cast<std::size_t>(i)], 2e-6) << "series " << k << " statistic " << i;
    // A count is never negative, so a bin that histogramTrue failed to write would show up as -1.
    std::vector<float> histogram(static_cast<std::size_t>(bins[k]), -1.0f);
    s.histogramTrue(bins[k], histogram.data());
    for (int b = 0; b < bins[k]; ++b) EXPECT_EQ(histogram[static_cast<std::size_t>(b)], expected[10 + static_cast<std::size_t>(b)]) << "series " << k << " bin " << b;
  }
}

TEST(SimilaritySeries, AnEmptySeriesHasStatisticsOfZero) {
  SimilaritySeries s;
  EXPECT_EQ(s.count(), 0u);
  const float values[] = {s.minTrue(),   s.medianTrue(), s.meanTrue(),  s.stdDevTrue(),  s.maxTrue(),
                          s.minMargin(), s.medianMargin(), s.meanMargin(), s.stdDevMargin(), s.maxMargin()};
  for (const float v : values) EXPECT_EQ(v, 0.0f);
  // Starts at 5 so that the zero sum proves the bins are written even when there is nothing to
  // count.
  float histogram[3] = {5, 5, 5};
  s.histogramTrue(3, histogram);
  EXPECT_EQ(histogram[0] + histogram[1] + histogram[2], 0.0f);
  EXPECT_TRUE(s.isValid());
}

TEST(SimilaritySeries, ValuesFarApartLandInTheirOwnBins) {
  // Each value goes to its own bin, however far it lies from the one before.
  const SimilaritySeries s = series({0.1f, 0.9f, 0.95f, 1.0f, -0.5f}, {0, 0, 0, 0, 0});
  float bins[4];
  s.histogramTrue(4, bins);
  EXPECT_EQ(bins[0], 2.0f);  // 0.1 and the negative value
  EXPECT_EQ(bins[1], 0.0f);
  EXPECT_EQ(bins[2], 0.0f);
  EXPECT_EQ(bins[3], 3.0f);  // 0.9, 0.95 and 1.0 (the top edge stays in the last bin)
  float none[1] = {7};
  // Zero bins must write nothing, so the 7 stays.
  s.histogramTrue(0, none);
  EXPECT_EQ(none[0], 7.0f);
}

TEST(SimilaritySeries, PositiveInfinityMakesTheSeriesInvalidButNanDoesNot) {
  SimilaritySeries s = series({0.5f, std::nanf(""), 0.2f}, {0, 0, 0});
  EXPECT_TRUE(s.isValid());
  float bins[2];
  s.histogramTrue(2, bins);
  EXPECT_EQ(bins[0] + bins[1], 2.0f);  // NaN is not counted
  // In rising order the values are 0.2, 0.5, NaN and the middle one is 0.5. The NaN still counts
  // towards the length; without it the median would be 0.35.
  EXPECT_EQ(s.medianTrue(), 0.5f);     // NaN sorts last
  s.falseSimilarity()[1] = std::numeric_limits<float>::infinity();
  EXPECT_FALSE(s.isValid());
}

// A caller that resizes to the same count finds the old values and has to overwrite them itself.
TEST(SimilaritySeries, ResizeKeepsTheValuesOnlyForTheSameCount) {
  SimilaritySeries s = series({0.5f, 0.25f}, {0, 0});
  s.resize(2);
  EXPECT_EQ(s.trueSimilarity()[1], 0.25f);
  s.resize(3);
  EXPECT_EQ(s.count(), 3u);
  s.clear();
  EXPECT_EQ(s.count(), 0u);
  EXPECT_TRUE(s.maxFalseSimilarity().empty());
}

TEST(SortIndicesByValue, OrdersFromTheLargestWithNanLast) {
  const float values[] = {0.2f, std::nanf(""), 0.9f, 0.2f, -1.0f, 0.5f};
  std::uint32_t order[6];
  sortIndicesByValue(values, order, 6);
  // The two values of 0.2 keep their index order, 0 before 3, so the ranking of equal scores is
  // repeatable.
  EXPECT_EQ(std::vector<std::uint32_t>(order, order + 6), (std::vector<std::uint32_t>{2, 5, 0, 3, 4, 1}));
  sortIndicesByValue(values, order, 0);
}

TEST(SquareMatrix, KeepsItsStorageForTheSameSize) {
  SquareMatrix m;
  m.resize(3);
  m.at(1, 2) = 4.0f;
  m.resize(3);
  // Rows lie one after the other: row 1, column 2 of a 3 x 3 matrix is element 1 x 3 + 2 = 5.
  EXPECT_EQ(m.data()[5], 4.0f);
  m.resize(2);
  EXPECT_EQ(m.size(), 2u);
}

}  // namespace
