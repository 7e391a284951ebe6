/*
 * Checks the conversions between UTF-8 and UTF-16, with glibc's iconv as a second opinion on valid
 * text and hand-written tables for malformed text. Random text goes from UTF-16 to UTF-8 and back
 * through both decoders. The other tests fix the returned counts, the replacement characters and
 * the error codes, which are read straight after the failing call because they live in the
 * last-error value.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <random>
#include <string>

namespace {

// Converts in two calls: one without a buffer for the length, one to fill a string of exactly that
// length. A failed conversion returns 0 and so comes out as an empty string.
std::u16string toWide(const std::string& utf8, DWORD flags = 0) {
  const int n = MultiByteToWideChar(CP_UTF8, flags, utf8.data(), static_cast<int>(utf8.size()),
                                    nullptr, 0);
  std::u16string out(static_cast<std::size_t>(n), u'\0');
  if (n > 0) {
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, flags, utf8.data(), static_cast<int>(utf8.size()),
                                  out.data(), n),
              n);
  }
  return out;
}

// UTF-16LE of valid UTF-8 text as glibc's iconv computes it: the independent reference.
std::u16string iconvUtf16(const std::string& utf8) {
  iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
  std::string in = utf8;
  // UTF-16 never needs more units than UTF-8 has bytes (a 4-byte sequence becomes 2 units), so
  // this is always enough room.
  std::u16string out(utf8.size() + 1, u'\0');
  char* inp = in.data();
  size_t inLeft = in.size();
  char* outp = reinterpret_cast<char*>(out.data());
  size_t outLeft = out.size() * 2;
  const size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
  iconv_close(cd);
  EXPECT_NE(r, static_cast<size_t>(-1));
  // outLeft counts unused bytes. For the 3 bytes of U+20AC the buffer has 8 bytes, 6 stay unused,
  // and (8 - 6) / 2 leaves 1 unit.
  out.resize((out.size() * 2 - outLeft) / 2);
  return out;
}

}  // namespace

TEST(CodePage, ConvertsValidTextLikeIconvBothWays) {
  std::mt19937 rng(1234);
  std::uniform_int_distribution<std::uint32_t> pick(1, 0x10FFFF);
  for (int round = 0; round < 200; ++round) {
    std::u16string wide;
    for (int i = 0; i < 20; ++i) {
      std::uint32_t cp = pick(rng);
      if (round % 2 == 0) cp %= 0x800;  // half the rounds in the 1- and 2-byte range
      // A surrogate is no character by itself and would come back as U+FFFD, which would break the
      // round trip.
      if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0x20AC;
      // Only the modulo above can give 0, for example from 0x800.
      if (cp == 0) cp = 'a';
      if (cp >= 0x10000) {
        // U+1F600 less 0x10000 is 0xF600: the upper bits give 0xD83D and the lower ten give
        // 0xDE00.
        wide.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
        wide.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
      } else {
        wide.push_back(static_cast<char16_t>(cp));
      }
    }
    const std::string utf8 = platform::utf16ToUtf8(wide);
    ASSERT_EQ(iconvUtf16(utf8), wide);
    ASSERT_EQ(toWide(utf8, MB_ERR_INVALID_CHARS), wide);
  }
}

TEST(CodePage, TerminatedInputCountsItsTerminator) {
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "", -1, nullptr, 0), 1);
  // Two characters, one of them two bytes long, plus the terminator make 3 units.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a\xC3\xA4", -1, nullptr, 0), 3);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"", -1, nullptr, 0, nullptr, nullptr), 1);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u20AC", -1, nullptr, 0, nullptr, nullptr), 4);
  WCHAR out[4] = {u'x', u'x', u'x', u'x'};
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "ab", -1, out, 4), 3);  // CP_ACP is UTF-8 too
  EXPECT_EQ(std::u16string(out), u"ab");
}

TEST(CodePage, ReplacesEachMaximalInvalidSubpartOnce) {
  struct Case {
    const char* input;
    const char16_t* expected;
  };
  // A lead byte followed by a byte it cannot take is replaced alone, and the continuation bytes
  // after it are then strays: E0 80 AF gives three replacements. E2 82 is a good start cut short,
  // so it gives one.
  const Case cases[] = {
      {"a\x80z", u"a\uFFFDz"},              // stray continuation byte
      {"\xC0\xAF", u"\uFFFD\uFFFD"},        // overlong '/': C0 is never valid
      {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},  // overlong 3-byte form
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xE2\x82", u"\uFFFD"},              // truncated sequence at the end
      {"\xE2\x82z", u"\uFFFDz"},            // truncated, next byte kept
      {"\xF0\x9F\x98", u"\uFFFD"},          // truncated 4-byte sequence
      {"\xFF", u"\uFFFD"},
  };
  for (const Case& c : cases) {
    // The std::string made from the input leaves out the terminator, so the truncated cases really
    // end in mid-sequence. The strict call below passes -1 and has the terminator follow instead.
    EXPECT_EQ(toWide(c.input), std::u16string(c.expected)) << c.input;
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, c.input, -1, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  }
}

TEST(CodePage, UnpairedSurrogatesBecomeReplacementUnlessStrict) {
  const char16_t lone[] = {u'a', 0xD800, u'b', 0xDC00, 0};
  char out[16];
  const int n = WideCharToMultiByte(CP_UTF8, 0, lone, -1, out, sizeof out, nullptr, nullptr);
  // The count includes the terminator: 1 + 3 + 1 + 3 + 1 = 9. The explicit 9 keeps that zero in
  // the expected string, and the split literal stops the hex escape from swallowing the b.
  EXPECT_EQ(std::string(out, static_cast<std::size_t>(n)),
            std::string("a\xEF\xBF\xBD" "b\xEF\xBF\xBD", 9));
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone, -1, out, sizeof out, nullptr,
                                nullptr),
            0);
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
}

TEST(CodePage, FailsCleanlyOnBadArgumentsAndShortBuffers) {
  WCHAR wide[4] = {u'#', u'#', u'#', u'#'};
  char narrow[4] = {'#', '#', '#', '#'};
  auto check = [](int result, DWORD error) {
    EXPECT_EQ(result, 0);
    EXPECT_EQ(GetLastError(), error);
  };
  // The text needs 4 units with its terminator and gets room for 2.
  check(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, wide, 2), ERROR_INSUFFICIENT_BUFFER);
  check(MultiByteToWideChar(CP_UTF8, 0, nullptr, -1, nullptr, 0), ERROR_INVALID_PARAMETER);
  check(MultiByteToWideChar(CP_UTF8, 0, "abc", 0, nullptr, 0), ERROR_INVALID_PARAMETER);
  check(MultiByteToWideChar(1252, 0, "abc", -1, nullptr, 0), ERROR_INVALID_PARAMETER);
  check(MultiByteToWideChar(CP_UTF8, 0x1, "abc", -1, nullptr, 0), ERROR_INVALID_FLAGS);
  // Two bytes for the letter and one for the terminator do not fit in 2.
  check(WideCharToMultiByte(CP_UTF8, 0, u"\u00E4", -1, narrow, 2, nullptr, nullptr),
        ERROR_INSUFFICIENT_BUFFER);
  BOOL used = FALSE;
  // Here the room would do, so the error comes from the argument: UTF-8 accepts neither a
  // used-default flag nor, below, a default character.
  check(WideCharToMultiByte(CP_UTF8, 0, u"a", -1, narrow, 2, nullptr, &used),
        ERROR_INVALID_PARAMETER);
  check(WideCharToMultiByte(CP_UTF8, 0, u"a", -1, narrow, 2, "?", nullptr),
        ERROR_INVALID_PARAMETER);
  // Nothing is written beyond the given room.
  EXPECT_EQ(wide[2], u'#');
  EXPECT_EQ(narrow[2], '#');
}

TEST(CodePage, CountedInputNeedsNoTerminator) {
  // With no terminator in the array, the count alone ends the reading, and the result of 2 adds
  // none.
  const char text[3] = {'a', 'b', 'c'};
  WCHAR out[2];
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, 2, out, 2), 2);
  EXPECT_EQ(out[0], u'a');
  EXPECT_EQ(out[1], u'b');
}
