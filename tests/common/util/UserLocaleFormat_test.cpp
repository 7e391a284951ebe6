/*
 * Formats UTF-16 text with the decimal separator of the user locale, whatever the C locale of the
 * process is. The user locale is process-wide, so each test resets it at the end.
 */
#include "common/util/UserLocaleFormat.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "platform/kernel.h"
#include "support/CommaLocale.h"

TEST(UserLocaleFormat, UsesTheUserDecimalSeparator) {
  char16_t out[32];
  platform::setUserLocale("de_DE.UTF-8");
  // The result counts characters without the terminator: "1,50 m/s" has 8.
  EXPECT_EQ(swprintfUserLocale(out, 32, u"%.2f m/s", 1.5), 8);
  EXPECT_EQ(std::u16string(out), u"1,50 m/s");
  platform::setUserLocale("en_GB");
  EXPECT_EQ(swprintfUserLocale(out, 32, u"%.2f %s", 1.5, u"m"), 6);
  EXPECT_EQ(std::u16string(out), u"1.50 m");
  platform::setUserLocale(nullptr);
}

TEST(UserLocaleFormat, FollowsTheUserLocaleNotTheProcessLocale) {
  char16_t out[8];
  platform::setUserLocale("fr_FR");
  // Eight digits and a terminator need nine units; the result is -1 and an empty text, not a cut
  // one.
  EXPECT_EQ(swprintfUserLocale(out, 8, u"%d", 12345678), -1);  // does not fit
  EXPECT_EQ(out[0], 0);
  swprintfUserLocale(out, 8, u"%.1f", 0.5);
  EXPECT_EQ(std::u16string(out), u"0,5");
  if (test_locale::setCommaNumericLocale()) {
    // Now the process uses a comma and the user a full stop, so the result shows which locale is
    // followed.
    platform::setUserLocale("en_US");
    swprintfUserLocale(out, 8, u"%.1f", 0.5);
    EXPECT_EQ(std::u16string(out), u"0.5");
    char narrow[8];
    std::snprintf(narrow, sizeof narrow, "%.1f", 0.5);
    EXPECT_STREQ(narrow, "0,5");  // the process locale is left as the host set it
    test_locale::restoreNumericLocale();
  }
  platform::setUserLocale(nullptr);
}
