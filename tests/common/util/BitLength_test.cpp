/*
 * Checks the unsigned and signed bit-length helpers against tables of edge values, printing the
 * failing value.
 */
#include "common/util/BitLength.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(BitLength, LengthsOfTheEdgesOfEachWidth) {
  struct Case {
    std::uint32_t v;
    std::uint32_t bits, log2, hexDigits;
  };
  // Zero gives 0 in all three columns; 0x10000 has 17 bits, so log2 is 16 and it needs 5 hex
  // digits.
  const Case cases[] = {{0, 0, 0, 0},      {1, 1, 0, 1},          {2, 2, 1, 1},
                        {15, 4, 3, 1},     {16, 5, 4, 2},         {0xFFFF, 16, 15, 4},
                        {0x10000, 17, 16, 5}, {0xFFFFFFFFu, 32, 31, 8}};
  for (const Case& c : cases) {
    EXPECT_EQ(bitLength(c.v), c.bits) << c.v;
    EXPECT_EQ(floorLog2(c.v), c.log2) << c.v;
    EXPECT_EQ(hexDigitCount(c.v), c.hexDigits) << c.v;
  }
}

TEST(BitLength, SignedLengthHoldsTheValueInTwosComplement) {
  struct Case {
    std::int32_t v;
    std::uint32_t bits;
  };
  // Expected is the magnitude's bit count plus one: 256 takes 9 bits, so -256 gives 10.
  const Case cases[] = {{0, 1}, {1, 2}, {-1, 2}, {255, 9}, {-255, 9}, {-256, 10}, {INT32_MAX, 32},
                        {INT32_MIN, 33}};
  for (const Case& c : cases) EXPECT_EQ(signedBitLength(c.v), c.bits) << c.v;
}

}  // namespace
