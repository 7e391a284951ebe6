#include "common/wizard/task_model/Utf8Text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(Utf8Text, CountsUtf16Units) {
  struct Case {
    const char* text;
    std::size_t units;
  } cases[] = {
      {"", 0}, {"abc", 3}, {"\xC3\xA9", 1}, {"\xE2\x82\xAC", 1}, {"\xF0\x9F\x98\x80", 2},
      {"\xE2\x82", 2},  // a cut sequence: each byte stands alone
      {"\xFF" "a", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(utf16Length(c.text, std::strlen(c.text)), c.units) << c.text;
}

TEST(Utf8Text, PrefixNeverEndsInsideASequence) {
  // 29 ASCII letters, then a euro sign (3 bytes), then more.
  const std::string text = std::string(29, 'a') + "\xE2\x82\xAC" + "bc";
  EXPECT_EQ(utf8Prefix(text.data(), text.size(), 30, 90), 32u);  // the euro sign is the 30th
  EXPECT_EQ(utf8Prefix(text.data(), text.size(), 30, 31), 29u);  // would end inside it
  const std::string emoji = std::string(29, 'a') + "\xF0\x9F\x98\x80";
  EXPECT_EQ(utf8Prefix(emoji.data(), emoji.size(), 30, 90), 29u);  // two units do not fit
  EXPECT_EQ(utf8Prefix(emoji.data(), emoji.size(), 31, 90), 33u);
}
