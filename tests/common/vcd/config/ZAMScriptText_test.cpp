#include "common/vcd/config/ZAMScriptText.h"

#include <gtest/gtest.h>

#include <string>

TEST(ZAMScriptText, PiecesThatDoNotFitAreRefusedWhole) {
  char buffer[16];
  C_ZAMScriptText text(buffer, sizeof buffer);
  EXPECT_TRUE(text.append("Field #%d", 12));
  EXPECT_FALSE(text.append(" := {%s", "too long"));  // would need 16 + 1 bytes
  EXPECT_STREQ(text.text(), "Field #12");
  EXPECT_TRUE(text.append("%s", "abcdef"));  // exactly 15 characters and the zero
  EXPECT_EQ(text.length(), 15u);
  EXPECT_EQ(text.room(), 1u);
  EXPECT_FALSE(text.append("x"));
  EXPECT_FALSE(text.append("%s", ""));  // an empty piece counts as not written
  EXPECT_STREQ(text.text(), "Field #12abcdef");
}

TEST(ZAMScriptText, JoinsRollsBackAndDropsTrailingCharacters) {
  char buffer[64];
  C_ZAMScriptText text(buffer, sizeof buffer);
  bool first = true;
  ASSERT_TRUE(text.appendJoined(first, "A #%d", 1));
  ASSERT_TRUE(text.appendJoined(first, "B #%d", 2));
  EXPECT_STREQ(text.text(), "A #1 and B #2");
  const std::size_t mark = text.mark();
  ASSERT_TRUE(text.append("c1:1,"));
  text.dropTrailing(',');
  EXPECT_STREQ(text.text(), "A #1 and B #2c1:1");
  text.rollback(mark);
  EXPECT_STREQ(text.text(), "A #1 and B #2");
  // A joined piece that does not fit leaves no dangling " and ".
  EXPECT_FALSE(text.appendJoined(first, "%s", std::string(60, 'x').c_str()));
  EXPECT_STREQ(text.text(), "A #1 and B #2");

  C_ZAMScriptText none(nullptr, 10);
  EXPECT_FALSE(none.append("x"));
}
