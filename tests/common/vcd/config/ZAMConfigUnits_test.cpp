// Units of configuration fields: binary angles, fixed point and percentages.
#include <gtest/gtest.h>

#include <random>

#include "common/vcd/config/ZAMConfigTags.h"
#include "common/vcd/config/ZAMConfigUnits.h"

namespace {

TEST(ZAMConfigUnits, BinaryAnglesAndFixedPoint) {
  EXPECT_EQ(radiansToBinaryAngle(90.0f), kZamRightAngleBinary);
  EXPECT_EQ(radiansToBinaryAngle(0.0f), 0u);
  EXPECT_NEAR(static_cast<double>(radiansToBinaryAngle(3.14159265f)), 2147483648.0, 512.0);
  EXPECT_NEAR(static_cast<double>(radiansToBinaryAngle(-1.5707963f)), 3221225472.0, 512.0);
  EXPECT_EQ(toFixed16_16(100.0), 0x00640000);
  EXPECT_EQ(toFixed16_16(1.99999), 0x0001FFFF);
  EXPECT_EQ(toFixed8_24(0.5), 0x00800000);
  EXPECT_EQ(percentToU16(12.344), 1234);
  EXPECT_EQ(percentToU16(12.346), 1235);
  EXPECT_EQ(percentToU16(0.996), 100);
}

TEST(ZAMConfigUnits, CameraScalesAndFocalValues) {
  EXPECT_EQ(zamScaleFromFocal(176, 0x03E80000), 2952790u);  // 2^24 * 176 / 1000
  std::uint32_t focal = 1;
  ASSERT_TRUE(zamFocalFromScale(176, 2952790, focal));
  EXPECT_EQ(focal, 0x03E80000u);
  ASSERT_TRUE(zamFocalFromScale(128, 1u << 21, focal));
  EXPECT_EQ(focal, 0x04000000u);  // 1024.0
  EXPECT_EQ(zamScaleFromFocal(176, 0), 0u);
  ASSERT_TRUE(zamFocalFromScale(176, 0, focal));
  EXPECT_EQ(focal, 0u);
  // The scale of the largest focal value is written as that value, not refused.
  const std::uint32_t smallest = zamScaleFromFocal(1, UINT32_MAX);
  EXPECT_EQ(smallest, 256u);
  ASSERT_TRUE(zamFocalFromScale(1, smallest, focal));
  EXPECT_EQ(focal, UINT32_MAX);
  // A scale that only a focal value past 32 bits stands for is refused, and so is one beyond the
  // largest that the reader gives without its quotient passing 32 bits.
  EXPECT_FALSE(zamFocalFromScale(65535, 1, focal));
  // A focal value up to 256 * side stands for a scale of 256 or more, which 8.24 cannot hold: it
  // gives no scale, never the low bits of the quotient.
  EXPECT_EQ(zamScaleFromFocal(18, 256 * 18), 0u) << "2^32";
  EXPECT_EQ(zamScaleFromFocal(18, 256 * 18 - 1), 0u);
  EXPECT_EQ(zamScaleFromFocal(21601, 0x002F2F40), 0u) << "7.7 * 2^32";
  EXPECT_EQ(zamScaleFromFocal(65535, 1), 0u);
  const std::uint32_t largest = zamScaleFromFocal(18, 256 * 18 + 1);
  ASSERT_TRUE(zamFocalFromScale(18, largest, focal));
  EXPECT_EQ(zamScaleFromFocal(18, focal), largest);
  EXPECT_FALSE(zamFocalFromScale(18, largest + 1, focal));
  EXPECT_FALSE(zamFocalFromScale(18, UINT32_MAX, focal));
}

// A focal value read as a scale and written back gives a focal value that reads as the same
// scale and is then written again unchanged (one whose quotient passes 32 bits reads as no
// scale, which is written as no focal value): a configuration that is read and saved keeps its
// camera values.
TEST(ZAMConfigUnits, CameraScalesReadAndWrittenAgainKeepTheirValues) {
  std::mt19937_64 random(11);
  int whole = 0;
  for (int i = 0; i < 200000; ++i) {
    const auto side = static_cast<std::uint16_t>(1 + random() % 65535);
    std::uint32_t focal = static_cast<std::uint32_t>(random());
    if (i % 3 == 1) focal >>= random() % 32;
    if (i % 3 == 2) focal = UINT32_MAX - static_cast<std::uint32_t>(random() % 100000);
    if (focal == 0) continue;
    const std::uint32_t scale = zamScaleFromFocal(side, focal);
    const bool pastScale = (std::uint64_t{side} << 40) / focal > UINT32_MAX;
    if (pastScale) {
      ASSERT_EQ(scale, 0u) << side << " " << focal;
      continue;
    }
    ++whole;
    std::uint32_t written = 0;
    ASSERT_TRUE(zamFocalFromScale(side, scale, written)) << "a scale read is written: " << side << " " << focal;
    ASSERT_EQ(zamScaleFromFocal(side, written), scale) << side << " " << focal;
    std::uint32_t again = 0;
    ASSERT_TRUE(zamFocalFromScale(side, zamScaleFromFocal(side, written), again)) << side << " " << focal;
    ASSERT_EQ(again, written) << side << " " << focal;
  }
  EXPECT_GT(whole, 100000);
}

}  // namespace
