/*
 * Pins down the behaviour of cstring, which is either null, borrows a caller's pointer, or shares
 * a counted heap buffer. Since copies share, a write must first obtain a private buffer; the tests
 * watch addresses and use counts to see when that happens. size() includes the terminator and is 0
 * for a null string, and a failed search returns size(). substr and replace take ranges whose last
 * index is included. The later tests cover pattern search, number formatting independent of the
 * locale, and conversion from UTF-16.
 */
#include "common/util/cstring.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <string>

#include "support/CommaLocale.h"

namespace {
// A null string also yields "", so this helper cannot tell null from empty; tests that care check
// size() or owns() as well.
std::string text(const cstring& s) { return s.c_str(); }
}  // namespace

TEST(cstring, SizeCountsTheTerminatorAndNullIsEmpty) {
  const cstring null;
  const cstring borrowedEmpty("");
  const cstring owned("abc", 3);
  EXPECT_EQ(null.size(), 0u);
  EXPECT_EQ(null.length(), 0u);
  EXPECT_TRUE(null.empty());
  EXPECT_EQ(borrowedEmpty.size(), 1u);
  EXPECT_TRUE(borrowedEmpty.empty());
  EXPECT_EQ(owned.size(), 4u);
  EXPECT_EQ(null.find('x'), 0u);  // not found is size(), 0 for a null string
  EXPECT_STREQ(null.c_str(), "");
  EXPECT_NE(null.c_str(), nullptr);
  EXPECT_EQ(null.c_str(), borrowedEmpty.c_str());  // the shared constant empty text
  EXPECT_EQ(cstring("abc", 0).size(), 0u);
  EXPECT_EQ(cstring(0).size(), 0u);
  EXPECT_EQ(cstring(-5).size(), 0u);
  // A positive number reserves room and gives an owned empty text, hence size 1. Zero and negative
  // numbers give a null string instead.
  const cstring room(10);
  EXPECT_EQ(room.size(), 1u);
  EXPECT_TRUE(room.owns());
}

TEST(cstring, CopiesShareBorrowsDoNotOwn) {
  const char literal[] = "hello";
  const cstring borrowed(literal);
  EXPECT_EQ(borrowed.c_str(), literal);
  EXPECT_FALSE(borrowed.owns());
  const cstring owned = borrowed.copy();
  EXPECT_NE(owned.c_str(), literal);
  EXPECT_EQ(text(owned), "hello");
  EXPECT_EQ(owned.useCount(), 1);
  {
    const cstring shared = owned;
    EXPECT_EQ(shared.c_str(), owned.c_str());
    EXPECT_EQ(owned.useCount(), 2);
  }
  EXPECT_EQ(owned.useCount(), 1);
  // toOwned() shares a buffer that is already owned and copies only a borrowed one, unlike copy(),
  // which made a new buffer above.
  EXPECT_EQ(owned.toOwned().c_str(), owned.c_str());
  EXPECT_NE(borrowed.toOwned().c_str(), literal);
  EXPECT_EQ(cstring("").copy().size(), 0u);  // an empty text copies to null

  cstring target("abc", 3);
  const cstring& alias = target;
  // target is the sole owner here, so releasing the old buffer before taking the new one would
  // free the very text being kept.
  target = alias;  // self-assignment keeps the text
  EXPECT_EQ(text(target), "abc");
  cstring other = owned;
  target = other;
  // The three owners are owned, other and target; the two assignments of null strings below bring
  // the count back to 1.
  EXPECT_EQ(owned.useCount(), 3);
  other = cstring();
  target = cstring();
  EXPECT_EQ(owned.useCount(), 1);
}

TEST(cstring, AdoptsHeapBuffers) {
  char* heap = new char[4]{'x', 'y', 'z', 0};
  // Passing true hands the new[] buffer to the string, so the test must not delete it itself.
  cstring adopted(heap, true);
  EXPECT_TRUE(adopted.owns());
  EXPECT_EQ(adopted.c_str(), heap);
  char local[] = "abc";
  const cstring wrapped(local, false);
  EXPECT_FALSE(wrapped.owns());
  EXPECT_EQ(cstring(static_cast<char*>(nullptr), true).size(), 0u);
  // A (buffer, count) pair copies; it never adopts a local buffer.
  const cstring counted(local, 2);
  EXPECT_TRUE(counted.owns());
  EXPECT_EQ(text(counted), "ab");
}

TEST(cstring, MakeUniqueAndCopyOnWrite) {
  cstring a("abc", 3);
  cstring b = a;
  b.makeUnique();
  EXPECT_NE(a.c_str(), b.c_str());
  EXPECT_EQ(a.useCount(), 1);
  const char* before = b.c_str();
  // b is now the sole owner, so a second call has nothing to separate and the address stays the
  // same.
  b.makeUnique();
  EXPECT_EQ(b.c_str(), before);
  cstring emptyBorrowed("");
  emptyBorrowed.makeUnique();
  // An empty text is turned into a null string rather than an owned empty one, as with copy().
  EXPECT_EQ(emptyBorrowed.size(), 0u);

  cstring shared = a;
  char* buffer = shared.getBuffer();
  buffer[0] = 'X';
  EXPECT_EQ(text(shared), "Xbc");
  EXPECT_EQ(text(a), "abc");  // the other string keeps its text
  EXPECT_EQ(shared.getBuffer(), buffer);  // now private: the same buffer again
}

TEST(cstring, GetBufferNeverHandsOutSharedEmptyText) {
  cstring null;
  char* b = null.getBuffer();
  ASSERT_NE(b, nullptr);
  // Null strings all return the same constant empty text from c_str(), so a writable pointer to it
  // would let one string alter the others.
  EXPECT_NE(b, cstring().c_str());
  b[0] = 0;  // writable
  EXPECT_EQ(null.size(), 1u);
  EXPECT_TRUE(null.owns());

  cstring borrowedEmpty("");
  EXPECT_NE(borrowedEmpty.getBuffer(), cstring().c_str());

  // A shared buffer with room keeps its room when it is made private.
  cstring room(32);
  cstring copy = room;
  char* w = copy.getBuffer();
  // The 30 characters and the terminator need 31 of the 32 reserved bytes. A private copy sized by
  // the empty text alone would be overrun here.
  std::strcpy(w, "thirty characters of text.....");
  EXPECT_EQ(copy.length(), 30u);
  EXPECT_EQ(room.length(), 0u);

  // A borrowed literal is copied before it can be written.
  cstring literal("abc");
  char* lw = literal.getBuffer();
  lw[0] = 'z';
  EXPECT_EQ(text(literal), "zbc");
}

TEST(cstring, EmptySortsLastAndBytesAreUnsigned) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  const Case cases[] = {
      {"", "a", 1},       {"a", "", -1},        {"", "", 0},      {"a", "a", 0},
      {"ab", "abc", -1},  {"abd", "abc", 1},    {"\xE4", "z", 1},  // 0xE4 > 'z' unsigned
      {"B", "a", -1},
  };
  for (const Case& c : cases) {
    // The result is exactly -1, 0 or 1, not merely a value with the right sign.
    EXPECT_EQ(cstring(c.a).compare(cstring(c.b)), c.expected) << c.a << " vs " << c.b;
  }
  EXPECT_EQ(cstring().compare(cstring("")), 0);  // null equals an empty text
  EXPECT_TRUE(cstring() == cstring(""));
  EXPECT_TRUE(cstring("x") != cstring("y"));
  EXPECT_TRUE(cstring("abc") == "abc");
  EXPECT_TRUE("abc" == cstring("abc"));

  std::map<cstring, int> ordered{{cstring(""), 0}, {cstring("b"), 2}, {cstring("a"), 1}};
  EXPECT_EQ(text(ordered.begin()->first), "a");
  EXPECT_TRUE(ordered.rbegin()->first.empty());
}

TEST(cstring, CharacterSearchesAndAt) {
  const cstring s("abcabc");
  EXPECT_EQ(s.find('c'), 2u);
  EXPECT_EQ(s.find('c', 3), 5u);
  // The text has length 6 and size 7, so 7 means not found, while 6 is a real hit on the
  // terminator.
  EXPECT_EQ(s.find('x'), 7u);
  EXPECT_EQ(s.find('\0'), 6u);  // the terminator position counts
  EXPECT_EQ(s.find('a', 7), 7u);
  EXPECT_EQ(s.find('a', 100), 7u);
  EXPECT_EQ(s.rfind('a', 5), 3u);
  EXPECT_EQ(s.rfind('a', 2), 0u);
  EXPECT_EQ(s.rfind('x', 5), 7u);
  EXPECT_EQ(s.rfind('\0', 6), 6u);
  EXPECT_EQ(s.rfind('a', 7), 7u);  // start beyond length()
  EXPECT_EQ(s.at(0), 'a');
  EXPECT_EQ(s.at(6), '\0');
  // Reading past the terminator is allowed and yields a null character, also for a null string.
  EXPECT_EQ(s.at(7), '\0');
  EXPECT_EQ(cstring().at(0), '\0');
}

TEST(cstring, SubstringSearches) {
  const cstring s("abcabc");
  EXPECT_EQ(s.find(cstring("bc")), 1u);
  EXPECT_EQ(s.find(cstring("bc"), 2), 4u);
  EXPECT_EQ(s.find(cstring("abcabc")), 0u);
  EXPECT_EQ(s.find(cstring("cx")), 7u);
  EXPECT_EQ(s.find(cstring("")), 0u);
  EXPECT_EQ(s.find(cstring(""), 4), 4u);
  // An empty needle matches at the start position itself, but a start beyond the terminator gives
  // size().
  EXPECT_EQ(s.find(cstring(""), 9), 7u);
  EXPECT_EQ(s.rfind(cstring("abc"), 6), 3u);
  // The start limits where a match may begin, not where it ends: the match at 0 counts although it
  // reaches index 2.
  EXPECT_EQ(s.rfind(cstring("abc"), 2), 0u);
  EXPECT_EQ(s.rfind(cstring("x"), 6), 7u);
  EXPECT_EQ(s.rfind(cstring("a"), 9), 7u);
  EXPECT_EQ(s.findFirstOf(cstring("xc")), 2u);
  EXPECT_EQ(s.findFirstOf(cstring("")), 7u);
  EXPECT_EQ(s.findFirstOf(cstring("xyz")), 7u);
  EXPECT_EQ(cstring("  x ").findFirstNotOf(cstring(" ")), 2u);
  EXPECT_EQ(cstring("   ").findFirstNotOf(cstring(" ")), 3u);  // length(): the terminator
  EXPECT_EQ(cstring("ab").findFirstNotOf(cstring(""), 1), 1u);
  EXPECT_EQ(cstring("ab").findFirstNotOf(cstring("a"), 5), 3u);
}

TEST(cstring, FindWithNeedleLongerThanTextStaysInsideBuffer) {
  // The haystacks are exact-size heap buffers, so a scan past their end shows under the
  // address sanitizer.
  const cstring needle("a much longer needle than the text");
  const cstring shortText("ab", 2);
  // The unsigned difference of the two lengths would wrap to a huge last start position, so a
  // needle longer than the text has to be ruled out before scanning.
  EXPECT_EQ(shortText.find(needle), 3u);
  EXPECT_EQ(shortText.find(needle, 1), 3u);
  EXPECT_EQ(shortText.rfind(needle, 2), 3u);
  EXPECT_EQ(cstring().find(needle), 0u);
  EXPECT_EQ(cstring("x", 1).find(cstring("xy")), 2u);
  EXPECT_EQ(cstring("xy", 2).find(cstring("xy")), 0u);  // exactly as long: found
}

TEST(cstring, FindMatchingAndCount) {
  const cstring s("[a[b]c]d");
  // The character at the start is the opener. From 0 the depth is 1, rises to 2 at index 2, falls
  // to 1 at index 4 and reaches 0 at index 6.
  EXPECT_EQ(s.findMatching(']', 0), 6u);
  EXPECT_EQ(s.findMatching(']', 2), 4u);
  EXPECT_EQ(cstring("[a[b]").findMatching(']', 0), 6u);  // unbalanced: size()
  // When opener and closer are the same character nothing nests, and the next occurrence is the
  // match.
  EXPECT_EQ(cstring("\"ab\"c").findMatching('"', 0), 3u);
  EXPECT_EQ(s.findMatching(']', 20), 9u);
  EXPECT_EQ(s.findMatching(']', 8), 9u);  // the terminator opens nothing
  EXPECT_EQ(s.findMatching(']', 0xFFFFFFFFu), 9u);  // a start that wraps to 0 when counted on
  EXPECT_EQ(cstring().findMatching(']', 0xFFFFFFFFu), 0u);

  // The result is the number of hits, plus one if the range reaches the terminator, so a whole
  // text gives its number of lines. "a\nb\nc" from 0 to 2 holds one newline and stops short of the
  // end, giving 1; from 2 to 100 it gives 1 + 1 = 2.
  EXPECT_EQ(cstring("a\nb").count('\n', 0, 100), 2u);
  EXPECT_EQ(cstring("a\n").count('\n', 0, 100), 2u);
  EXPECT_EQ(cstring("a").count('\n', 0, 100), 1u);
  EXPECT_EQ(cstring().count('\n', 0, 100), 0u);
  EXPECT_EQ(cstring("a\nb\nc").count('\n', 2, 100), 2u);
  EXPECT_EQ(cstring("a\nb\nc").count('\n', 0, 2), 1u);
  EXPECT_EQ(cstring("abc").count('b', 3, 2), 0u);
}

TEST(cstring, Substrings) {
  const cstring s("abcdef");
  EXPECT_EQ(text(s.substr(2, 4)), "cde");
  EXPECT_EQ(text(s.substr(0, 6)), "abcdef");  // last = length(): the terminator is copied too
  // A last index beyond the terminator, or before the first, gives a null string instead of a
  // shortened text.
  EXPECT_EQ(s.substr(0, 7).size(), 0u);
  EXPECT_EQ(s.substr(4, 3).size(), 0u);
  EXPECT_EQ(cstring("").substr(0, 0).size(), 0u);
  EXPECT_TRUE(s.substr(1, 1).owns());
}

TEST(cstring, ConcatenationSharesWhenOneSideIsEmpty) {
  const cstring a("abc", 3);
  const cstring empty("");
  const cstring joined = empty + a;
  EXPECT_EQ(joined.c_str(), a.c_str());
  EXPECT_EQ(a.useCount(), 2);
  const cstring other = a + cstring();
  EXPECT_EQ(other.c_str(), a.c_str());
  const char literal[] = "lit";
  EXPECT_EQ((cstring() + cstring(literal)).c_str(), literal);  // the borrowed pointer is kept
  const cstring both = a + cstring("de");
  EXPECT_EQ(text(both), "abcde");
  EXPECT_EQ(both.size(), 6u);
  cstring grow("x");
  grow += cstring("y");
  // The right side is the string being changed, so its old text must stay readable until the
  // joined text "xyxy" is built.
  grow += grow;
  EXPECT_EQ(text(grow), "xyxy");
  EXPECT_EQ(text(a), "abc");
}

TEST(cstring, Replace) {
  cstring s("hello world", 11);
  const char* buffer = s.c_str();
  // Both ends are included: indexes 0 to 4 are the five letters of "hello".
  EXPECT_TRUE(s.replace(0, 4, cstring("HI")));
  EXPECT_EQ(text(s), "HI world");
  EXPECT_EQ(s.c_str(), buffer);  // shorter: in place
  EXPECT_TRUE(s.replace(3, 7, cstring("there, everyone")));
  EXPECT_EQ(text(s), "HI there, everyone");
  EXPECT_TRUE(s.replace(17, 18, cstring("E!")));  // the range may reach the terminator
  EXPECT_EQ(text(s), "HI there, everyonE!");
  EXPECT_FALSE(s.replace(5, 4, cstring("x")));
  // The text now has length 19, so 19 is the last index accepted and 20 is refused. A refused call
  // leaves the text as it was, which the next check confirms.
  EXPECT_FALSE(s.replace(0, 20, cstring("x")));
  EXPECT_EQ(text(s), "HI there, everyonE!");

  const char literal[] = "abc";
  cstring borrowed(literal);
  // The result would fit in the old space, but the bytes belong to the caller's array, so the
  // string has to copy them first.
  EXPECT_TRUE(borrowed.replace(1, 1, cstring("")));  // never written in place
  EXPECT_EQ(text(borrowed), "ac");
  EXPECT_STREQ(literal, "abc");
  cstring sharedA("xyz", 3);
  cstring sharedB = sharedA;
  EXPECT_TRUE(sharedB.replace(0, 0, cstring("Q")));
  EXPECT_EQ(text(sharedA), "xyz");
  EXPECT_EQ(text(sharedB), "Qyz");
}

TEST(cstring, ReplaceReachingTheTerminatorStaysInsideBuffer) {
  // Exact-size owned buffers: a write past the end shows under the address sanitizer.
  cstring s("abc", 3);
  EXPECT_TRUE(s.replace(2, 3, cstring("Y")));  // in place, the terminator stays the last byte
  EXPECT_EQ(text(s), "abY");
  // Index 3 is the terminator alone, so nothing is removed and the new text goes at the end.
  EXPECT_TRUE(s.replace(3, 3, cstring("Z")));  // appends
  EXPECT_EQ(text(s), "abYZ");
  EXPECT_TRUE(s.replace(1, 2, cstring()));  // a null text removes the range
  EXPECT_EQ(text(s), "aZ");
  EXPECT_TRUE(s.replace(0, 1, s));  // the string as its own replacement
  EXPECT_EQ(text(s), "aZ");
  cstring null;
  EXPECT_TRUE(null.replace(0, 0, cstring("new")));
  EXPECT_EQ(text(null), "new");
}

TEST(cstring, ReplaceByAPieceOfItsOwnBuffer) {
  cstring s("abcdefgh", 8);
  const cstring tail(s.c_str() + 2);  // borrows "cdefgh" inside s's buffer
  // Indexes 0 to 6 are replaced by the six bytes at 2 to 7, leaving the final "h" to follow them.
  // The copy must allow for overlap, and the surviving "h" must not be moved before the source has
  // been read.
  EXPECT_TRUE(s.replace(0, 6, tail));  // in place; source and target overlap
  EXPECT_EQ(text(s), "cdefghh");
}

TEST(cstring, PatternElementsAndAnchors) {
  struct Case {
    const char* text;
    const char* pattern;
    // On input, end is the first index not searched, and 0 means the whole text. On output,
    // matchEnd is the last matched index, so a match of one character has equal start and end.
    unsigned int start, end;  // in
    bool found;
    unsigned int matchStart, matchEnd;  // out
  };
  const Case cases[] = {
      {"ab  x", "[ \t]+x", 0, 0, true, 2, 4},
      {"ab  x", "^[ \t]+x", 0, 0, false, 0, 0},
      {"ab  x", "^ab", 0, 0, true, 0, 1},
      {"abc", "b.", 0, 0, true, 1, 2},
      {"a*b", "a\\*b", 0, 0, true, 0, 2},
      {"a-b", "[-]", 0, 0, true, 1, 1},           // a hyphen is a plain member, no ranges
      {"b", "[a-c]", 0, 0, false, 0, 0},           // "b" is not listed
      {"x\"name\"", "\"[^\"]*\"", 0, 0, true, 1, 6},
      {"colour", "colou?r", 0, 0, true, 0, 5},
      {"color", "colou?r", 0, 0, true, 0, 4},
      {"abc", "c$", 0, 0, true, 2, 2},
      {"abcx", "c$", 0, 0, false, 0, 0},           // an unmet end anchor stops the search
      {"a$b", "a$b", 0, 0, true, 0, 2},            // "$" not last is plain
      {"a^b", "a^b", 0, 0, true, 0, 2},
      {"abc", "^", 1, 0, true, 1, 0},              // only a caret: empty match at start
      {"abc", "[x]*", 0, 0, true, 0, 0},           // empty match
      {"12 34", "[0123456789]+", 2, 0, true, 3, 4},
      {"abcdef", "e", 0, 4, false, 0, 0},          // stops at end
      {"abcdef", "d", 0, 4, true, 3, 3},
      {"aaa", "[a]*$", 0, 0, true, 0, 2},
      {"aaa", "[a]*$", 0, 2, false, 0, 0},         // the star ate the whole range
      {"abc", "", 0, 0, false, 0, 0},
      {"abc", "a", 4, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    // regexFind writes its result into these two arguments, so each case works on copies.
    unsigned int start = c.start;
    unsigned int end = c.end;
    EXPECT_EQ(cstring(c.text).regexFind(c.pattern, start, end), c.found)
        << c.text << " ~ " << c.pattern;
    if (c.found) {
      EXPECT_EQ(start, c.matchStart) << c.text << " ~ " << c.pattern;
      // An empty match reports an end one before its start, as for "^" from 1, which gives 1 and
      // 0. At start 0 the end stays 0 instead of wrapping, so "[x]*" reports the same pair as a
      // one-character match there.
      EXPECT_EQ(end, c.matchEnd) << c.text << " ~ " << c.pattern;
    }
  }
  unsigned int start = 0, end = 0;
  EXPECT_FALSE(cstring().regexFind("a", start, end));
  // An end beyond the text is held to the text.
  start = 0;
  end = 1000;
  // The star could run on through the text, so trusting an end of 1000 would read past the
  // three-byte buffer.
  EXPECT_FALSE(cstring("ab", 2).regexFind("[b]*x", start, end));
}

TEST(cstring, FindsTaskHeaderLine) {
  const cstring script(
      "Resolution := { Min(0,0) Max(100,100) };\n"
      "//@Task T:3 V:1 I:2 \"Line crossing\" {\n"
      "body\n"
      "//@}\n");
  unsigned int start = 0, end = 0;
  ASSERT_TRUE(script.regexFind(
      "//@Task[ \t]+T:[0123456789]+[ \t]+V:[0123456789]+[ \t]+I:[0123456789]+[ \t]+\"[^\"]*\"",
      start, end));
  // The inclusive match end fits the inclusive last index of substr, so the pair can be passed on
  // unchanged. The header ends at the closing quote, without the " {" behind it.
  EXPECT_EQ(text(script.substr(start, end)), "//@Task T:3 V:1 I:2 \"Line crossing\"");
}

TEST(cstring, FromIntAndFromLong) {
  EXPECT_EQ(text(cstring::fromInt(0)), "0");
  EXPECT_EQ(text(cstring::fromInt(-7)), "-7");
  EXPECT_EQ(text(cstring::fromInt(INT_MAX)), "2147483647");
  // The magnitude of INT_MIN does not fit in an int, so simply negating the value before producing
  // digits would overflow.
  EXPECT_EQ(text(cstring::fromInt(INT_MIN)), "-2147483648");
  EXPECT_EQ(cstring::fromInt(INT_MIN).length(), 11u);
  EXPECT_EQ(text(cstring::fromLong(-123456)), "-123456");
  // The expected text holds only where long has 64 bits.
  EXPECT_EQ(text(cstring::fromLong(std::numeric_limits<long>::min())), "-9223372036854775808");
}

TEST(cstring, FromFloatRoundsHalfUpAndDropsTrailingZeros) {
  struct Case {
    float value;
    unsigned int digits, maxDecimals;
    const char* expected;
  };
  // The decimals are digits minus the digits before the point, held to maxDecimals and 8; a lone
  // leading zero is not counted. 123.456 with 5 digits keeps 5 - 3 = 2 and gives "123.46"; 9.96
  // with 2 keeps one, rounds to 10.0 and drops the zero. Digits before the point are never cut, so
  // 12345.4 with 3 stays "12345".
  const Case cases[] = {
      {123.456f, 5, 2, "123.46"}, {2.5f, 3, 8, "2.5"},     {12345.4f, 3, 2, "12345"},
      {0.000123f, 4, 8, "0.0001"}, {-0.5f, 1, 1, "-0.5"},  {0.0f, 3, 3, "0"},
      {-0.0f, 3, 3, "0"},          {1.0f, 5, 5, "1"},      {9.96f, 2, 8, "10"},
      {0.995f, 3, 2, "1"},         {0.25f, 1, 1, "0.3"},   {1.5f, 1, 8, "2"},
      {0.123456789f, 12, 20, "0.12345679"},                // at most 8 decimals
      {-1234.5f, 6, 1, "-1234.5"}, {100.0f, 2, 2, "100"},  {0.05f, 3, 0, "0"},
      // An exact half whose sum with 0.05 a double cannot hold (7.3 is 7.2999...).
      {7.25f, 3, 1, "7.3"},        {10.25f, 3, 1, "10.3"}, {99.75f, 3, 1, "99.8"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text(cstring::fromFloat(c.value, c.digits, c.maxDecimals)), c.expected)
        << c.value << " " << c.digits << " " << c.maxDecimals;
  }
  // Asking for no digits gives a null string, not "0".
  EXPECT_EQ(cstring::fromFloat(1.5f, 0, 2).size(), 0u);
}

TEST(cstring, FromFloatTerminatesOnInfinityAndHugeValues) {
  const float inf = std::numeric_limits<float>::infinity();
  // Dividing infinity by ten leaves it infinite, so a loop that counts digits that way would not
  // end.
  EXPECT_EQ(text(cstring::fromFloat(inf, 5, 2)), "inf");
  EXPECT_EQ(text(cstring::fromFloat(-inf, 5, 2)), "-inf");
  EXPECT_EQ(text(cstring::fromFloat(std::nanf(""), 5, 2)), "nan");
  // The largest float, printed in full (its exact integer value).
  EXPECT_EQ(text(cstring::fromFloat(std::numeric_limits<float>::max(), 5, 2)),
            "340282346638528859811704183484516925440");
  EXPECT_EQ(text(cstring::fromFloat(-1e30f, 3, 2)), "-1000000015047466219876688855040");
  // The smallest denormal lies far below the eighth decimal, so it rounds to a plain zero.
  EXPECT_EQ(text(cstring::fromFloat(std::numeric_limits<float>::denorm_min(), 8, 8)), "0");
}

TEST(cstring, FromDoubleFormatsWithTheCallersFormat) {
  EXPECT_EQ(text(cstring::fromDouble(2.5f, "%.2f")), "2.50");
  EXPECT_EQ(text(cstring::fromDouble(1e20f, "%.3e")), "1.000e+20");
  EXPECT_EQ(cstring::fromDouble(1.0f, "%040.1f").length(), 31u);  // at most 31 characters
  EXPECT_EQ(cstring::fromDouble(1.0f, nullptr).size(), 0u);
}

TEST(cstring, NumberTextIgnoresTheProcessLocale) {
  if (!test_locale::setCommaNumericLocale()) GTEST_SKIP() << "no locale with a decimal comma";
  EXPECT_EQ(text(cstring::fromFloat(1.25f, 3, 2)), "1.25");
  EXPECT_EQ(text(cstring::fromDouble(2.5f, "%.2f")), "2.50");
  char check[16];
  // Plain snprintf follows the process locale. A comma here proves that the two conversions above
  // ran under the comma locale and did not reset it.
  std::snprintf(check, sizeof check, "%.1f", 2.5);
  EXPECT_STREQ(check, "2,5");  // the process locale itself is left as it was
  test_locale::restoreNumericLocale();
}

TEST(cstring, Utf16ToUtf8) {
  // The three characters take two, three and four bytes in UTF-8. The last is a surrogate pair in
  // UTF-16 and must be joined into one code point before encoding.
  EXPECT_EQ(text(cstring(u"\u00E4\u20AC\U0001F600")), "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80");
  const cstring empty(u"");
  EXPECT_EQ(empty.size(), 1u);  // an owned empty string, not a null one
  EXPECT_TRUE(empty.owns());
  EXPECT_EQ(cstring(static_cast<const char16_t*>(nullptr)).size(), 0u);
  EXPECT_EQ(text(cstring(u"abcdef", 3)), "abc");
  // An explicit count of 0 gives a null string, unlike the empty literal above, which gives an
  // owned empty one.
  EXPECT_EQ(cstring(u"abc", 0).size(), 0u);
}
