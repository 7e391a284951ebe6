/*
 * Exercises a text value laid over a caller's buffer: appending narrow, wide and hexadecimal text
 * within the buffer's size, and reading the text back as a pointer value or as wide text. An
 * append either fits completely, terminator included, or fails and leaves the old text, which the
 * tests confirm by comparing the buffer itself after each refusal.
 */
#include "common/util/OptionValue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(OptionValue, AppendsOnlyWhatFits) {
  char buffer[8] = "ab";
  OptionValue value(buffer, sizeof buffer);
  // The text already in the buffer counts, so appending continues behind "ab".
  EXPECT_EQ(value.length(), 2u);
  EXPECT_EQ(value.size(), 8u);
  EXPECT_TRUE(value.append("cde"));
  EXPECT_STREQ(buffer, "abcde");
  EXPECT_FALSE(value.append("fgh"));  // 5 + 3 + 1 > 8
  EXPECT_STREQ(buffer, "abcde");
  EXPECT_TRUE(value.append("fg"));  // exactly full
  EXPECT_STREQ(buffer, "abcdefg");
  EXPECT_TRUE(value.append(""));
  // The cast picks the narrow overload, since a bare nullptr would fit the wide one as well.
  EXPECT_FALSE(value.append(static_cast<const char*>(nullptr)));
  EXPECT_EQ(value.text(), buffer);
}

TEST(OptionValue, AppendsWideTextAsUtf8OrCutsBack) {
  char buffer[8] = "x";
  OptionValue value(buffer, sizeof buffer);
  EXPECT_TRUE(value.append(u"\u00E4\u20AC"));  // 2 + 3 bytes
  EXPECT_STREQ(buffer, "x\xC3\xA4\xE2\x82\xAC");
  EXPECT_FALSE(value.append(u"\u00E4"));  // 6 + 2 + 1 > 8
  EXPECT_STREQ(buffer, "x\xC3\xA4\xE2\x82\xAC");  // cut back to the old end
  EXPECT_TRUE(value.append(u"z"));
  EXPECT_STREQ(buffer, "x\xC3\xA4\xE2\x82\xACz");
}

TEST(OptionValue, AppendHexNeedsNineBytes) {
  char nine[9] = "";
  OptionValue fits(nine, sizeof nine);
  // The number is padded to eight digits, so with the terminator even a 1 needs nine bytes.
  EXPECT_TRUE(fits.appendHex(0xBEEF));
  EXPECT_STREQ(nine, "0000beef");
  char eight[8] = "";
  OptionValue tooSmall(eight, sizeof eight);
  EXPECT_FALSE(tooSmall.appendHex(1));
  EXPECT_STREQ(eight, "");
}

TEST(OptionValue, ToPointerReadsEightHexDigits) {
  struct Case {
    const char* text;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {"0012ff7c", 0x0012FF7C}, {"DEADBEEF", 0xDEADBEEF}, {"deadbeef99", 0xDEADBEEF},
      {"12ab34", 0},             // shorter than 8 characters
      {"xyz12345", 0},           // does not start with a hexadecimal digit
      {"12g45678", 0x12},        // stops at the first other character
      {"", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OptionValue(c.text).toPointer(), c.expected) << c.text;
  }
  EXPECT_EQ(OptionValue(static_cast<char*>(nullptr), 10).toPointer(), 0u);
}

TEST(OptionValue, ReadOnlyViewAndWideCopy) {
  const char text[] = "caf\xC3\xA9";
  OptionValue view(text);
  // Five bytes of UTF-8 plus the terminator: the size leaves no room, so only an empty append
  // succeeds.
  EXPECT_EQ(view.size(), 6u);
  EXPECT_FALSE(view.append("x"));
  EXPECT_TRUE(view.append(""));  // nothing to add, nothing written
  EXPECT_EQ(std::u16string(view.wide()), u"caf\u00E9");
  // Compares addresses, not contents: the second call must return the same converted text.
  EXPECT_EQ(view.wide(), view.wide());  // made once
  view.release();
  OptionValue copy = view;
  EXPECT_EQ(copy.text(), view.text());
  EXPECT_EQ(std::u16string(copy.wide()), u"caf\u00E9");
  // An unterminated buffer is never read beyond its size.
  char raw[4] = {'a', 'b', 'c', 'd'};
  OptionValue unterminated(raw, sizeof raw);
  // The last byte is kept for the terminator, so the length is capped at size - 1 = 3, and one
  // more character would need 3 + 1 + 1 = 5 bytes.
  EXPECT_EQ(unterminated.length(), 3u);
  EXPECT_FALSE(unterminated.append("x"));
}
