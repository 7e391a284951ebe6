/*
 * Checks the conversion between hexadecimal digits and numbers in both directions, then the parser
 * that reads a bounded run of digits from the start of a text.
 */
#include "common/util/HexDigits.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HexDigits, DigitsAndValuesBothWays) {
  const std::string lower = "0123456789abcdef";
  const std::string upper = "0123456789ABCDEF";
  for (std::uint32_t v = 0; v < 16; ++v) {
    EXPECT_EQ(hexDigitChar(v), lower[v]);
    // Adding 0x30 sets only higher bits: for v = 10 the argument is 0x3A, whose low four bits
    // still select 'A'.
    EXPECT_EQ(hexDigitChar(v + 0x30, true), upper[v]) << "only the low four bits count";
    EXPECT_EQ(hexDigitValue(lower[v]), static_cast<int>(v));
    EXPECT_EQ(hexDigitValue(upper[v]), static_cast<int>(v));
  }
  // Most of these border the valid ranges: '/' and ':' enclose 0-9, '@' and 'G' enclose A-F, '`'
  // and 'g' enclose a-f.
  for (char c : std::string("gG/:@`x -")) EXPECT_EQ(hexDigitValue(c), -1) << c;
  char byte[2];
  hexByte(0xA5, byte);
  EXPECT_EQ(std::string(byte, 2), "a5");
}

TEST(HexDigits, ParsingStopsAtTheFirstOtherCharacterOrTheLimit) {
  struct Case {
    const char* text;
    unsigned maxDigits;
    unsigned digits;
    std::uint32_t value;
  };
  const Case cases[] = {{"815", 8, 3, 0x815},       {"DeadBeef", 8, 8, 0xDEADBEEF},
                        {"123456789", 8, 8, 0x12345678}, {"12g4", 8, 2, 0x12},
                        {"", 8, 0, 0},              {"x1", 8, 0, 0},
                        {"fff", 2, 2, 0xFF}};
  for (const Case& c : cases) {
    // Preset to a value no case expects, so the cases without digits prove that 0 is really
    // written.
    std::uint32_t value = 99;
    EXPECT_EQ(parseHexDigits(c.text, c.maxDigits, value), c.digits) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

}  // namespace
