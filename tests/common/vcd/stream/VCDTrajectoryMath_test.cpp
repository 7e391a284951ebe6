// The integer helpers of the trajectory coders.
#include "common/vcd/stream/VCDTrajectoryMath.h"

#include <gtest/gtest.h>

namespace {

TEST(VCDTrajectoryMath, Scaling) {
  EXPECT_EQ(scaleRounded(-3, 1, 2), -1);  // (-3 + 1) / 2
  EXPECT_EQ(scaleRounded(3, 1, 2), 2);
  EXPECT_EQ(scaleRounded(7, 3, 4), 5);  // (21 + 2) / 4
  // scaleUp rounds a remainder up, so 3 / 2 and 1 * 3 / 2 both give 2, while the exact 4 / 2 stays
  // at 2.
  EXPECT_EQ(scaleUp(3, 1, 2), 2);
  EXPECT_EQ(scaleUp(4, 1, 2), 2);
  EXPECT_EQ(scaleUp(1, 3, 2), 2);
  EXPECT_EQ(mulDivRounded(5, 3, 2), 8u);                     // 7.5 rounds up
  EXPECT_EQ(mulDivRounded(4000000000u, 3, 4), 3000000000u);  // no 32-bit overflow
  EXPECT_EQ(mulDivRounded(1, 1, 3), 0u);
}

TEST(VCDTrajectoryMath, BitLengths) {
  EXPECT_EQ(floorLog2(0u), 0u);
  EXPECT_EQ(floorLog2(1u), 0u);
  EXPECT_EQ(floorLog2(1024u), 10u);
  EXPECT_EQ(floorLog2(static_cast<std::uint16_t>(0xFFFF)), 15u);
  EXPECT_EQ(bitLength(0), 0u);
  EXPECT_EQ(bitLength(255), 8u);
  // The result is the bit length of the magnitude plus one sign bit, so -128 gives 8 + 1 = 9
  // although two's complement holds it in 8.
  EXPECT_EQ(signedBitLength(0), 1u);
  EXPECT_EQ(signedBitLength(-1), 2u);
  EXPECT_EQ(signedBitLength(127), 8u);
  EXPECT_EQ(signedBitLength(-128), 9u);
}

TEST(VCDTrajectoryMath, SignExtension) {
  // Bit 8 is the sign of a 9-bit value: set in 0x01FF, clear in 0x00FF. A width of 0 returns the
  // value unchanged.
  EXPECT_EQ(signExtend(0x01FF, 9), 0xFFFF);
  EXPECT_EQ(signExtend(0x00FF, 9), 0x00FF);
  EXPECT_EQ(signExtend(0x8000, 16), 0x8000);
  EXPECT_EQ(signExtend(0x0001, 1), 0xFFFF);
  EXPECT_EQ(signExtend(0x0003, 0), 0x0003);
}

TEST(VCDTrajectoryMath, Conversions) {
  EXPECT_EQ(ceilFloat(1.2f), 2.0f);
  EXPECT_EQ(ceilFloat(-1.2f), -1.0f);
  EXPECT_EQ(ceilFloat(3.0f), 3.0f);
  EXPECT_FLOAT_EQ(hundredthsToFloat(250), 2.5f);
  // A full turn is 65536 units, so 16384 is a quarter turn, pi / 2.
  EXPECT_FLOAT_EQ(angle16ToRadians(16384), 1.5707964f);
}

}  // namespace
