/*
 * Checks the platform's wide-character formatting, number parsing and string functions. Numeric
 * output is compared with the C library's narrow snprintf, while text directives, which mean
 * something else there, are compared with literal results. The buffer tests pin down when
 * formatting fails and what it leaves behind. The locale test changes the numeric locale of the
 * whole process and must restore it before later tests run.
 */
#include "platform/crt.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/codepage.h"
#include "support/CommaLocale.h"

namespace {
std::u16string wide(const char* ascii) { return platform::utf8ToUtf16(ascii); }
}  // namespace

TEST(Crt, WideFormatNumericConversionsMatchTheCLibrary) {
  // The narrow snprintf of the C library is the reference for every numeric directive.
  struct Case {
    const char16_t* wideFormat;
    const char* narrowFormat;
    double d;
    // A nonzero value marks an integer case; 0 means that d is formatted instead.
    long long i;
  };
  const Case cases[] = {
      {u"%d|%5d|%-5d|%05d|%+d", "%lld|%5lld|%-5lld|%05lld|%+lld", 0, -42},
      {u"%x|%X|%#x|%o|%u", "%llx|%llX|%#llx|%llo|%llu", 0, 0xBEEF},
      {u"%I64d", "%lld", 0, -1234567890123ll},
      {u"%f|%.2f|%10.3f|%-10.1f|%e|%g|%G", "%f|%.2f|%10.3f|%-10.1f|%e|%g|%G", 1234.5678, 0},
      {u"%.0f|%#.0f|%+.3e", "%.0f|%#.0f|%+.3e", 2.5, 0},
      {u"%g|%g", "%g|%g", 1e-10, 0},
  };
  for (const Case& c : cases) {
    WCHAR out[256];
    char expected[256];
    if (c.i != 0) {
      if (std::u16string(c.wideFormat) == u"%I64d") {
        ASSERT_GT(swprintf_s(out, 256, c.wideFormat, c.i), 0);
        std::snprintf(expected, sizeof expected, c.narrowFormat, c.i);
      } else {
        // The plain wide directives read 32-bit integers, while the narrow formats use ll and read
        // 64-bit ones. Hence v for one call and w for the other, five times each for the five
        // directives.
        const int v = static_cast<int>(c.i);
        ASSERT_GT(swprintf_s(out, 256, c.wideFormat, v, v, v, v, v), 0);
        const long long w = c.i;
        std::snprintf(expected, sizeof expected, c.narrowFormat, w, w, w, w, w);
      }
    } else {
      // Seven arguments serve the longest format; shorter ones leave the rest unread.
      ASSERT_GT(swprintf_s(out, 256, c.wideFormat, c.d, c.d, c.d, c.d, c.d, c.d, c.d), 0);
      std::snprintf(expected, sizeof expected, c.narrowFormat, c.d, c.d, c.d, c.d, c.d, c.d, c.d);
    }
    EXPECT_EQ(std::u16string(out), wide(expected)) << expected;
  }
}

TEST(Crt, WideFormatTextConversionsHaveMsvcMeaning) {
  WCHAR out[128];
  // In a wide format %s and %ls take wide text, %S and %hs narrow text, whose UTF-8 bytes C3 A4
  // become one character. The width 5 pads on the left, -4 on the right, and .2 cuts "abc" to
  // "ab".
  ASSERT_GT(swprintf_s(out, 128, u"[%s|%S|%hs|%ls|%c|%C|%5s|%-4S|%.2s]", u"w\u00E4", "n\xC3\xA4",
                       "h", u"l", u'\u20AC', 'c', u"r", "l", u"abc"),
            0);
  EXPECT_EQ(std::u16string(out), u"[w\u00E4|n\u00E4|h|l|\u20AC|c|    r|l   |ab]");
  ASSERT_GT(swprintf_s(out, 128, u"%s %S %%", static_cast<const char16_t*>(nullptr),
                       static_cast<const char*>(nullptr)),
            0);
  EXPECT_EQ(std::u16string(out), u"(null) (null) %");
  // Each * takes its number from the arguments, ahead of the value: 4 and 7 give "   7". 2.25 is
  // an exact tie and rounds to the even digit, 2.2.
  ASSERT_GT(swprintf_s(out, 128, u"%*d|%-*d|%.*f", 4, 7, 3, 1, 1, 2.25), 0);
  EXPECT_EQ(std::u16string(out), u"   7|1  |2.2");
  // "l" is 32 bits, as on Windows, even though long is 64 bits here.
  ASSERT_GT(swprintf_s(out, 128, u"%lu %ld", 4000000000u, -5), 0);
  EXPECT_EQ(std::u16string(out), u"4000000000 -5");
  // Pointers print as 16 uppercase hex digits with leading zeros and no 0x.
  ASSERT_GT(swprintf_s(out, 128, u"%p", reinterpret_cast<void*>(0x12FF7C)), 0);
  EXPECT_EQ(std::u16string(out), u"000000000012FF7C");
}

TEST(Crt, WideFormatRefusesWhatDoesNotFitAndDangerousDirectives) {
  WCHAR out[6] = {u'#'};
  // Five digits and the terminator fill the six units exactly.
  EXPECT_EQ(swprintf_s(out, 6, u"%d", 12345), 5);
  EXPECT_EQ(swprintf_s(out, 6, u"%d", 123456), -1);  // no room for the terminator
  // A failed call leaves an empty string, not the digits that would have fitted.
  EXPECT_EQ(out[0], 0);
  int count = 0;
  // %n would write through its argument, so the whole format is refused.
  EXPECT_EQ(swprintf_s(out, 6, u"a%n", &count), -1);
  EXPECT_EQ(swprintf_s(out, 6, u"%q", 1), -1);
  EXPECT_EQ(swprintf_s(out, 0, u"x"), -1);
  EXPECT_EQ(swprintf_s(nullptr, 6, u"x"), -1);
}

TEST(Crt, WideFormatDecimalSeparatorIsChosenNotTakenFromTheProcessLocale) {
  WCHAR out[32];
  // Even with a process locale that writes a comma, the plain functions write a point.
  if (test_locale::setCommaNumericLocale()) {
    ASSERT_GT(swprintf_s(out, 32, u"%.2f", 1.5), 0);
    EXPECT_EQ(std::u16string(out), u"1.50");
    char narrow[32];
    platform::formatClassic(narrow, sizeof narrow, "%.1f", 2.5);
    EXPECT_STREQ(narrow, "2.5");
    EXPECT_EQ(platform::parseDoubleClassic("3.25", nullptr), 3.25);
    EXPECT_EQ(platform::wcstod(u"3.25", nullptr), 3.25);
    // The locale belongs to the process, so the comma would otherwise stay for the tests that
    // follow.
    test_locale::restoreNumericLocale();
  } else {
    // Without such a locale the checks above would prove nothing, so the test fails instead of
    // passing silently.
    ADD_FAILURE() << "no locale with a decimal comma could be made";
  }

  auto withComma = [&](const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = platform::vformatWide(out, 32, format, args, ',');
    va_end(args);
    return n;
  };
  // The chosen comma replaces the decimal point and adds no grouping: 1000 stays 1000.
  ASSERT_GT(withComma(u"%.3f|%d|%g", 0.125, 1000, 1.5), 0);
  EXPECT_EQ(std::u16string(out), u"0,125|1000|1,5");
}

TEST(Crt, WideStringsLengthCompareAndNumberParsing) {
  EXPECT_EQ(platform::wcslen(u""), 0u);
  EXPECT_EQ(platform::wcslen(u"a\u00E4\U0001F600"), 4u);
  EXPECT_EQ(platform::wcscmp(u"abc", u"abc"), 0);
  EXPECT_LT(platform::wcscmp(u"ab", u"abc"), 0);
  // Read as signed 16-bit, U+FFFF would be -1 and sort before "a".
  EXPECT_GT(platform::wcscmp(u"\uFFFF", u"a"), 0);  // unsigned units

  struct Case {
    const char16_t* text;
    double value;
    std::size_t used;
  };
  // The last number counts the units consumed, leading spaces included: two spaces and "1.5e3"
  // make 7. Text without a number consumes nothing, and a comma ends the number.
  const Case cases[] = {
      {u"  1.5e3xyz", 1500.0, 7}, {u"-0.25", -0.25, 5}, {u"abc", 0.0, 0},
      {u"", 0.0, 0},              {u"0x1p4", 16.0, 5},  {u"1,5", 1.0, 1},
      {u"7\u00E4", 7.0, 1},
  };
  for (const Case& c : cases) {
    WCHAR* end = nullptr;
    EXPECT_EQ(platform::wcstod(c.text, &end), c.value);
    EXPECT_EQ(static_cast<std::size_t>(end - c.text), c.used);
  }
  EXPECT_TRUE(std::isinf(platform::wcstod(u"inf", nullptr)));
}
