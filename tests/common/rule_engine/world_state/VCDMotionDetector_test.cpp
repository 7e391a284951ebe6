/*
 * Checks motion detection on a grid of cells. Each test configures one detector, optionally tied
 * to a field, then writes a time and a motion map into the buffers of the world state between
 * startFrame and endFrame. The detector state read afterwards depends on the share of moving
 * cells, the size of connected regions, the field and its debounce time.
 */
#include "common/rule_engine/world_state/VCDMotionDetector.h"

#include <gtest/gtest.h>

#include "common/rule_engine/world_state/VCDRegionDetector.h"
#include "support/world_state_stream.h"

namespace {

using namespace wstest;

constexpr std::uint32_t kSecond = 90000;

ZamMotionDetectorSettings motion(std::uint8_t minPercentage, std::uint8_t maxPercentage,
                                 std::uint16_t minSize = 0, std::uint16_t maxSize = kMotionMaxSize,
                                 std::uint16_t fieldId = 0) {
  ZamMotionDetectorSettings m;
  m.id = 5;
  m.fieldId = fieldId;
  m.minPercentage = minPercentage;
  m.maxPercentage = maxPercentage;
  m.minSize = minSize;
  m.maxSize = maxSize;
  return m;
}

class MotionDetection : public ::testing::Test {
 protected:
  void configure(const ZamMotionDetectorSettings& m, std::uint8_t fieldFlags = 0,
                 std::uint32_t debounce = 0) {
    ConfigBlock block;
    // A fieldId of 0 leaves the detector without a field. The field is 88 of 176 pixels wide,
    // which is the left 8 of the 16 columns.
    if (m.fieldId != 0)
      block.add(zamtag::ImageArea, encodeZamImageArea,
                field(m.fieldId, {{0, 0}, {88, 0}, {88, 144}, {0, 144}}, fieldFlags, debounce));
    block.add(zamtag::MotionDetectorSettings, encodeZamMotionDetector, m);
    ASSERT_TRUE(block.applyTo(w));
  }
  // A 16 x 16 grid of 11 x 9 pixel cells; `set` marks cells (column, row) with motion.
  template <class Set>
  void frame(std::uint32_t time, Set set) {
    w.startFrame();
    *w.frameTimeBuffer() = time;
    MotionMapRecord* map = w.motionMapBuffer();
    // 16 cells of 11 pixels and 16 of 9 pixels cover an image of 176 x 144.
    map->header = VCDMapHeader{16, 16, 11, 9, 0, 0};
    for (std::uint32_t r = 0; r < 16; ++r)
      for (std::uint32_t c = 0; c < 16; ++c) map->cell(c, r) = set(c, r) ? 1 : 0;
    w.endFrame();
  }
  TestWorldState w;
};

TEST_F(MotionDetection, AShareOfMovingCellsWithinTheLimitsIsDetected) {
  configure(motion(10, 50));
  frame(1000, [](std::uint32_t c, std::uint32_t r) { return r < 4 && c < 16; });  // 25 %
  EXPECT_TRUE(w.motionState(5));
  // The cell was written as 1 and reads 129 afterwards: accepting it added 128.
  EXPECT_EQ(w.getMotionMap()[0], 129);  // accepted cells are marked in the motion map
  frame(2000, [](std::uint32_t, std::uint32_t r) { return r < 12; });  // 75 %
  EXPECT_FALSE(w.motionState(5));
  frame(3000, [](std::uint32_t c, std::uint32_t r) { return r == 0 && c < 8; });  // 3 %
  EXPECT_FALSE(w.motionState(5));
}

TEST_F(MotionDetection, AMaximumNotAboveTheMinimumMeansOneHundred) {
  configure(motion(20, 20));
  // 192 of 256 cells are 75 %, which a literal maximum of 20 would refuse.
  frame(1000, [](std::uint32_t, std::uint32_t r) { return r < 12; });
  EXPECT_TRUE(w.motionState(5));
}

TEST_F(MotionDetection, RegionsMustHaveTheConfiguredSize) {
  // Between 2 % and 5 % of the image: 1/256 percent units, in cells of 99 pixels of 25344.
  configure(motion(0, 100, 512, 1280));
  // The limits are 512 / 256 = 2 % and 1280 / 256 = 5 %, about 507 and 1267 pixels. Eight cells
  // have 792 pixels and fit.
  frame(1000, [](std::uint32_t c, std::uint32_t r) { return r == 3 && c < 8; });  // 8 cells, 3.1 %
  EXPECT_TRUE(w.motionState(5));
  // Rows 3 and 6 do not touch, so these are two regions of 198 pixels, each below the minimum.
  // With no region left the detector stays off even though its minimum percentage is 0.
  frame(2000, [](std::uint32_t c, std::uint32_t r) { return (r == 3 || r == 6) && c < 2; });  // 2 + 2
  EXPECT_FALSE(w.motionState(5));
  // 48 cells are 4752 pixels or 18.75 %, above the maximum size.
  frame(3000, [](std::uint32_t, std::uint32_t r) { return r < 3; });  // 48 cells in one region
  EXPECT_FALSE(w.motionState(5));
}

TEST_F(MotionDetection, TheFieldLimitsTheCellsAndItsDebounceTheHold) {
  configure(motion(50, 100, 0, kMotionMaxSize, 2), 0, kSecond);
  const auto left = [](std::uint32_t c, std::uint32_t) { return c < 8; };
  // The 128 cells fill the field, but the condition has only just begun; it must hold for the
  // debounce time and is reported exactly kSecond later.
  frame(1000, left);
  EXPECT_FALSE(w.motionState(5));
  frame(1000 + kSecond, left);
  EXPECT_TRUE(w.motionState(5));
  frame(2000 + kSecond, [](std::uint32_t c, std::uint32_t) { return c >= 8; });  // outside the field
  EXPECT_FALSE(w.motionState(5));
}

TEST_F(MotionDetection, FootPointFieldsSelectTheCellsUnderTheFootPoint) {
  // A foot-point field over the left half: the cells there count, so the detector can fire.
  configure(motion(50, 100, 0, kMotionMaxSize, 2), kFieldFootPoint);
  frame(1000, [](std::uint32_t c, std::uint32_t) { return c < 8; });
  EXPECT_TRUE(w.motionState(5));
}

}  // namespace
