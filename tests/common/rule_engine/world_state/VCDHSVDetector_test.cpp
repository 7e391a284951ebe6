/*
 * Checks which colour signatures a detector accepts and which histograms count as a match. The
 * acceptance test encodes settings into a byte buffer and hands them straight to a detector. The
 * matching tests put the same settings through a configuration block into a world state, feed it
 * frames and ask for the result. That result is kept per object and tied to the histogram stamp,
 * so changing the bins alone does not refresh it.
 */
#include "common/rule_engine/world_state/VCDHSVDetector.h"

#include <gtest/gtest.h>

#include "common/rule_engine/image_geometry/SimplexEMD.h"
#include "support/world_state_stream.h"

namespace {

using namespace wstest;

// Each pair is a bin index and its weight; bins that are not listed keep the default of
// ZamColorSettings.
ZamColorSettings signature(std::uint16_t similarity, std::uint16_t otherShare,
                           std::initializer_list<std::pair<int, int>> bins) {
  ZamColorSettings c;
  c.id = 1;
  c.similarity = similarity;
  c.otherShare = otherShare;
  for (const auto& b : bins) c.bins[b.first] = static_cast<std::uint8_t>(b.second);
  return c;
}

bool configured(const ZamColorSettings& c) {
  C_SimplexEMD emd;
  C_VCDHSVDetector d(&emd, nullptr);
  std::uint8_t payload[256] = {};
  C_VCDBitStreamWriter w(payload, sizeof payload);
  // The encoder has to run first, because getLength() is only meaningful once the payload is
  // written. A false result can come from either step.
  return encodeZamColorSettings(w, c) && d.configure(payload, w.getLength());
}

TEST(VCDHSVDetector, SignaturesOfSixColoursOrWeightsOfFiveHundredTwelveAreRefused) {
  // Five bins weighing 4 * 100 + 111 = 511 are the largest case accepted here. The next signature
  // weighs only 60 but has six bins, and the last has five bins but weighs 512.
  EXPECT_TRUE(configured(signature(5000, 0, {{1, 100}, {2, 100}, {3, 100}, {4, 100}, {5, 111}})));
  EXPECT_FALSE(configured(signature(5000, 0, {{1, 10}, {2, 10}, {3, 10}, {4, 10}, {5, 10}, {6, 10}})));
  EXPECT_FALSE(configured(signature(5000, 0, {{1, 100}, {2, 100}, {3, 100}, {4, 100}, {5, 112}})));
}

class ColourMatch : public ::testing::Test {
 protected:
  void configure(const ZamColorSettings& c) {
    ConfigBlock block;
    block.add(zamtag::ColorSettings, encodeZamColorSettings, c);
    ASSERT_TRUE(block.applyTo(w));
  }
  const C_VCDObjectState* show(std::uint32_t time, const std::uint8_t* bins) {
    ObjectSpec o;
    o.id = 2;
    o.hsv = bins;
    Frame(time).object(o).feedTo(w);
    return w.findObject(2);
  }
  TestWorldState w;
};

TEST_F(ColourMatch, ObjectsOfTheSignatureColourMatchOthersDoNot) {
  configure(signature(8000, 0, {{15, 100}}));  // red
  std::uint8_t red[192] = {}, blue[192] = {};
  red[15] = 200;
  red[14] = 55;
  blue[143] = 255;
  // isObjectOfColour takes the configured id, here 1, while isSimilarToColour takes a position
  // counted from 0.
  EXPECT_TRUE(w.isObjectOfColour(1, show(1000, red)));
  EXPECT_FALSE(w.isObjectOfColour(1, show(2000, blue)));
  EXPECT_TRUE(w.isSimilarToColour(0, red));
  EXPECT_FALSE(w.isSimilarToColour(0, blue));
  EXPECT_FALSE(w.isSimilarToColour(1, red));  // no second colour
  EXPECT_EQ(w.firstColour(), 1u);
}

TEST_F(ColourMatch, WithoutSimilarityOrWithAllOtherColoursEveryObjectMatches) {
  std::uint8_t blue[192] = {};
  blue[143] = 255;
  for (const auto& c : {signature(0, 0, {{15, 100}}), signature(5000, 10000, {{15, 100}})}) {
    // A fresh world for each signature makes position 0 refer to the signature under test.
    TestWorldState world;
    ConfigBlock block;
    block.add(zamtag::ColorSettings, encodeZamColorSettings, c);
    ASSERT_TRUE(block.applyTo(world));
    EXPECT_TRUE(world.isSimilarToColour(0, blue));
  }
}

TEST_F(ColourMatch, AnEmptyHistogramWithAStampMatchesAndTheMatchFollowsTheStamp) {
  configure(signature(8000, 0, {{15, 100}}));
  std::uint8_t blue[192] = {};
  blue[143] = 255;
  const C_VCDObjectState* r = show(1000, blue);
  EXPECT_FALSE(w.isObjectOfColour(1, r));
  // The same stamp with other bins: not evaluated again.
  C_VCDObjectState* record = w.findObject(2);
  std::memset(record->hsvHistogram, 0, sizeof record->hsvHistogram);
  // The stamp is unchanged, so the earlier mismatch with blue stands although the bins are now
  // zero.
  w.evaluateObject(2);
  EXPECT_FALSE(w.isObjectOfColour(1, record));
  // A new stamp over all-zero bins: distance 0, a match.
  record->hsvStamp = nextHistogramStamp(record->hsvStamp);
  w.evaluateObject(2);
  EXPECT_TRUE(w.isObjectOfColour(1, record));
}

TEST_F(ColourMatch, AColourThatFailsToConfigureIsSkippedAndTheBlockGoesOn) {
  ConfigBlock block;
  block.add(zamtag::ColorSettings, encodeZamColorSettings,
            signature(5000, 0, {{1, 10}, {2, 10}, {3, 10}, {4, 10}, {5, 10}, {6, 10}}));
  block.add(zamtag::ImageArea, encodeZamImageArea, field(1, {{0, 0}, {50, 0}, {50, 50}}));
  // The six-bin signature is refused, yet applyTo still succeeds and the area after it is
  // configured.
  EXPECT_TRUE(block.applyTo(w));
  EXPECT_FALSE(w.colourExists(1));
  EXPECT_TRUE(w.areaExists(1));
  EXPECT_EQ(w.primitiveCount(), 1u);
}

}  // namespace
