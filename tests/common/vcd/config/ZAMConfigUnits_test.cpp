// Units of configuration fields: binary angles, fixed point and percentages.
#include <gtest/gtest.h>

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

}  // namespace
