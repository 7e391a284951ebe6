/*
 * Feeds single-face frames with a chosen quality, score and box size into a test world state and
 * checks which view is reported as the best. Each test calls configure first, then face once per
 * view, and ends with an empty frame more than kSecond ticks after the last view. The 0xB0007
 * event is then looked up in the log of that same world state.
 */
#include "common/rule_engine/world_state/VCDBestFaceDetector.h"

#include <gtest/gtest.h>

#include "support/world_state_stream.h"

namespace {

using namespace wstest;

constexpr std::uint32_t kSecond = 90000;

class BestFace : public ::testing::Test {
 protected:
  // With 0 for both limits, as in the first test, the 20 x 20 face still counts.
  void configure(std::uint16_t minSize = 0, std::uint16_t maxSize = 0) {
    BestFaceDetector b;
    b.id = 7;
    b.firstThreshold = 100;   // quality
    b.secondThreshold = 200;  // score
    b.minFaceSize = minSize;
    b.maxFaceSize = maxSize;
    ConfigBlock block;
    block.add(zamtag::BestFaceDetector, encodeZamBestFaceDetector, b);
    ASSERT_TRUE(block.applyTo(w));
  }
  void face(std::uint32_t time, std::uint16_t quality, std::uint16_t score, std::int32_t size) {
    Frame(time).tag(VCD_FaceObjectPropertiesTag, faceRecord(4, 9, quality, score, 10, 10, 10 + size, 10 + size)).feedTo(w);
  }
  TestWorldState w;
};

TEST_F(BestFace, LaterSmallerOrWeakerViewsLeaveTheBestOneAndItIsReportedAtTheEnd) {
  configure();
  face(1000, 150, 300, 20);
  face(2000, 150, 250, 30);  // lower score
  face(3000, 150, 400, 10);  // smaller
  face(4000, 90, 900, 40);   // quality below the threshold
  Frame(4000 + kSecond + 1).feedTo(w);
  const C_EventZAM* best = w.log().find(0xB0007);
  ASSERT_NE(best, nullptr);
  EXPECT_EQ(best->beginTime, 1000u);
  EXPECT_EQ(best->objectId, 0u);
  EXPECT_EQ(best->value, 4u);
  // The box is that of the view at time 1000: 10 + 20 = 30.
  EXPECT_EQ(best->right, 30u);
  EXPECT_EQ(w.log().count(0xB0007), 1u);
}

TEST_F(BestFace, OnlyFacesWithinTheSizeLimitsCount) {
  // 176 x 144 = 25344 pixels; 1 % .. 4 % of them: face areas above 253 and below 1014.
  configure(256, 1024);
  face(1000, 150, 300, 10);  // 100 pixels: too small
  face(2000, 150, 300, 40);  // 1600 pixels: too large
  face(3000, 150, 300, 20);  // 400 pixels
  Frame(3000 + kSecond + 1).feedTo(w);
  ASSERT_EQ(w.log().count(0xB0007), 1u);
  EXPECT_EQ(w.log().find(0xB0007)->beginTime, 3000u);
}

}  // namespace
