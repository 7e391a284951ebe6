// Conversions of number records, and the clamped float and tick conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/evtmgr/ParserNumber.h"

namespace {

// Checks how number records, a kind plus a 32-bit value, turn into floats, integers, milliseconds
// and hundredths, and how plain doubles are clamped to integer types. The small builders make one
// record per kind, and the table runs every record through all five conversions. The last tests
// cover the clamping helpers and the step from milliseconds to ticks, which reports overflow
// through its return value.
T_ParserNumber u(std::uint32_t v) { return {kNumberUnsigned, v}; }
T_ParserNumber neg(std::int32_t v) { return {kNumberNegative, static_cast<std::uint32_t>(v)}; }
T_ParserNumber fl(float v) { return {kNumberFloat, parserFloatValue(v)}; }
// Open bounds carry no value of their own; the kind alone decides the result. The upper one
// converts to the largest value of each target, the lower one to 0, or to -kParserFloatMax as a
// float.
const T_ParserNumber kOpenUpper{kNumberOpenUpper, 0};
const T_ParserNumber kOpenLower{kNumberOpenLower, 0};

struct ConversionCase {
  T_ParserNumber number;
  float asFloat;
  std::uint32_t asUnsigned;
  std::uint8_t asByte;
  std::uint32_t asMilliseconds;
  std::uint16_t asHundredths;
};

TEST(ParserNumber, ConversionTable) {
  // Integers and floats differ in ToByte: 300 keeps its low byte, 300 - 256 = 44, while 255.6
  // stops at 255. Scaled results saturate: 4294967 * 1000 still fits in 32 bits but 4294968 * 1000
  // does not, and 655 * 100 = 65500 fits in 16 bits while 656 * 100 = 65600 becomes 65535.
  // Negative numbers and the unknown kind 7 give the largest integer, not 0.
  const ConversionCase cases[] = {
      {u(2), 2.0f, 2, 2, 2000, 200},
      {u(300), 300.0f, 300, 44, 300000, 30000},
      {u(4294967), 4294967.0f, 4294967, 0x37, 4294967000u, 65535},
      {u(4294968), 4294968.0f, 4294968, 0x38, 0xFFFFFFFFu, 65535},
      {u(655), 655.0f, 655, 143, 655000, 65500},
      {u(656), 656.0f, 656, 144, 656000, 65535},
      {fl(0.5f), 0.5f, 1, 1, 500, 50},
      {fl(2.25f), 2.25f, 2, 2, 2250, 225},
      {fl(255.4f), 255.4f, 255, 255, 255400, 25540},
      {fl(255.6f), 255.6f, 256, 255, 255600, 25560},
      {fl(655.35f), 655.35f, 655, 255, 655350, 65535},
      {fl(-0.5f), -0.5f, 0xFFFFFFFFu, 255, 0xFFFFFFFFu, 65535},
      {fl(1e20f), 1e20f, 0xFFFFFFFFu, 255, 0xFFFFFFFFu, 65535},
      {neg(-3), -3.0f, 0xFFFFFFFFu, 255, 0xFFFFFFFFu, 65535},
      {kOpenLower, -kParserFloatMax, 0, 0, 0, 0},
      {kOpenUpper, kParserFloatMax, 0xFFFFFFFFu, 255, 0xFFFFFFFFu, 65535},
      {T_ParserNumber{7, 5}, 0.0f, 0xFFFFFFFFu, 255, 0xFFFFFFFFu, 65535},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.number.kind << " value " << c.number.value);
    EXPECT_FLOAT_EQ(ToFloat(c.number), c.asFloat);
    EXPECT_EQ(ToUnsigned(c.number), c.asUnsigned);
    EXPECT_EQ(ToByte(c.number), c.asByte);
    EXPECT_EQ(ToMilliseconds(c.number), c.asMilliseconds);
    EXPECT_EQ(ToHundredths(c.number), c.asHundredths);
  }
  EXPECT_TRUE(IsInteger(u(1)));
  // The kind decides, not the value: 1.0 is whole but still a float record.
  EXPECT_FALSE(IsInteger(fl(1)));
  EXPECT_TRUE(IsFloat(fl(1)));
  EXPECT_FALSE(IsFloat(kOpenLower));
  // NaN is never in range.
  EXPECT_EQ(ToUnsigned(fl(std::numeric_limits<float>::quiet_NaN())), 0xFFFFFFFFu);
}

TEST(ParserNumber, FloatToIntegerConversionsAreClamped) {
  EXPECT_EQ(clampToUInt16(70000.0), 65535);
  EXPECT_EQ(clampToUInt16(-5.0), 0);
  // These helpers cut the fraction off, 12.9 to 12 and -2.7 to -2, whereas ToUnsigned above rounds
  // 255.6 to 256.
  EXPECT_EQ(clampToUInt16(12.9), 12);
  EXPECT_EQ(clampToUInt8(1e30), 255);
  EXPECT_EQ(clampToUInt32(1e30), 0xFFFFFFFFu);
  EXPECT_EQ(clampToInt32(-1e30), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(clampToInt32(-2.7), -2);
  // NaN becomes 0 here, but ToUnsigned turns a NaN record into 0xFFFFFFFF.
  EXPECT_EQ(clampToUInt32(std::nan("")), 0u);
  EXPECT_EQ(clampToUInt16(std::numeric_limits<double>::infinity()), 65535);
}

TEST(ParserNumber, TicksWithoutOverflow) {
  std::uint32_t ticks = 7;
  EXPECT_TRUE(millisecondsToTicks(500, ticks));
  EXPECT_EQ(ticks, 45000u);
  // One millisecond is 90 ticks, so 47721858 gives 4294967220, the last result that fits in 32
  // bits; one millisecond more would need 4294967310.
  EXPECT_TRUE(millisecondsToTicks(47721858, ticks));
  EXPECT_EQ(ticks, 4294967220u);
  // Reset to a known value to show that a failed conversion leaves the output untouched.
  ticks = 7;
  EXPECT_FALSE(millisecondsToTicks(47721859, ticks));
  EXPECT_FALSE(millisecondsToTicks(0xFFFFFFFFu, ticks));
  EXPECT_EQ(ticks, 7u);
}

}  // namespace
