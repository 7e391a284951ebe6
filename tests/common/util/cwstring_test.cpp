/*
 * Checks how cwstring shares, borrows and copies UTF-16 text, decodes UTF-8, and turns numbers
 * into text and back. Pointer identity of c_str() together with useCount() tells a borrowed
 * literal, a shared buffer and a fresh copy apart. The expected size() counts the terminator, so 0
 * marks a null string and 1 an owned empty one, while length() leaves the terminator out.
 */
#include "common/util/cwstring.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <limits>
#include <string>

#include "support/CommaLocale.h"

namespace {
std::u16string text(const cwstring& s) { return s.c_str(); }
}  // namespace

TEST(cwstring, SharesBorrowsAndCopiesLikeCstring) {
  const cwstring null;
  EXPECT_EQ(null.size(), 0u);
  EXPECT_NE(null.c_str(), nullptr);
  EXPECT_EQ(null.c_str()[0], 0);
  const char16_t literal[] = u"page";
  const cwstring borrowed(literal);
  EXPECT_EQ(borrowed.c_str(), literal);
  const cwstring owned = borrowed.toOwned();
  EXPECT_NE(owned.c_str(), literal);
  const cwstring shared = owned;
  EXPECT_EQ(owned.useCount(), 2);
  // An owned string hands out its own buffer again; only the borrowed literal above had to be
  // copied.
  EXPECT_EQ(shared.toOwned().c_str(), owned.c_str());
  EXPECT_EQ(text(owned + cwstring(u" 2")), u"page 2");
  EXPECT_EQ((cwstring() + owned).c_str(), owned.c_str());
  cwstring title(u"Settings");
  title += cwstring(u" - ");
  title += owned;
  EXPECT_EQ(text(title), u"Settings - page");
  EXPECT_EQ(text(owned), u"page");
  EXPECT_EQ(cwstring(u"").compare(cwstring(u"a")), 1);
  EXPECT_EQ(cwstring(u"\uFFFF").compare(cwstring(u"a")), 1);  // unsigned units
  EXPECT_EQ(cwstring(u"abcabc").find(u'c', 3), 5u);
  EXPECT_EQ(cwstring(u"abcabc").find(cwstring(u"ca")), 2u);
  // A failed search gives 3 for the two-character "ab", an index past its terminator, not -1.
  EXPECT_EQ(cwstring(u"ab").find(cwstring(u"abc")), 3u);
  // Both arguments are inclusive positions: 2 to 4 picks c, d and e.
  EXPECT_EQ(text(cwstring(u"abcdef").substr(2, 4)), u"cde");
}

TEST(cwstring, CapacityBufferHasZeroEnds) {
  const cwstring room(8);
  ASSERT_EQ(room.size(), 1u);
  EXPECT_EQ(room.get()[0], 0);
  EXPECT_EQ(room.get()[7], 0);
  EXPECT_EQ(cwstring(0).size(), 0u);
  EXPECT_EQ(cwstring(0u).size(), 0u);
  EXPECT_EQ(cwstring(-1).size(), 0u);
}

TEST(cwstring, Utf8ToUtf16) {
  EXPECT_EQ(text(cwstring("Gr\xC3\xBC\xC3\x9F" "e")), u"Gr\u00FC\u00DFe");
  const cwstring empty("");
  EXPECT_EQ(empty.size(), 1u);  // an owned empty string
  EXPECT_TRUE(empty.owns());
  EXPECT_EQ(cwstring(static_cast<const char*>(nullptr)).size(), 0u);
  // Length 5 covers "a" and one four-byte sequence, which becomes a surrogate pair.
  EXPECT_EQ(text(cwstring("a\xF0\x9F\x98\x80", 5)), u"a\U0001F600");
  EXPECT_EQ(text(cwstring("a\x80" "b")), u"a\uFFFDb");
}

TEST(cwstring, NumbersAsText) {
  // INT_MIN has no positive counterpart in int, so its sign needs separate care.
  EXPECT_EQ(text(cwstring::fromInt(INT_MIN)), u"-2147483648");
  EXPECT_EQ(cwstring::fromInt(INT_MIN).length(), 11u);
  EXPECT_EQ(text(cwstring::fromInt(42)), u"42");
  EXPECT_EQ(text(cwstring::fromUInt(4294967295u)), u"4294967295");
  EXPECT_EQ(text(cwstring::fromFloat(123.456f, 5, 2)), u"123.46");
  EXPECT_EQ(cwstring::fromFloat(1.0f, 0, 2).size(), 0u);
}

TEST(cwstring, WcsToFloatReadsPointDecimalsOnly) {
  EXPECT_FLOAT_EQ(wcsToFloat(u"3.25"), 3.25f);
  EXPECT_FLOAT_EQ(wcsToFloat(u"  -1e2"), -100.0f);
  EXPECT_FLOAT_EQ(wcsToFloat(u"12abc"), 12.0f);
  EXPECT_EQ(wcsToFloat(u"abc"), 0.0f);
  EXPECT_EQ(wcsToFloat(u""), 0.0f);
  EXPECT_EQ(wcsToFloat(nullptr), 0.0f);
}

TEST(cwstring, NumberTextIgnoresTheProcessLocale) {
  if (!test_locale::setCommaNumericLocale()) GTEST_SKIP() << "no locale with a decimal comma";
  EXPECT_FLOAT_EQ(wcsToFloat(u"0.5"), 0.5f);
  EXPECT_EQ(text(cwstring::fromFloat(0.5f, 2, 2)), u"0.5");
  // The locale belongs to the whole process, so later tests would inherit it.
  test_locale::restoreNumericLocale();
}
