/*
 * Checks the conversions of a 64-bit time value that counts 90000 ticks a second from 1 January
 * 2000. The tests turn tick counts into UTC and local text, into 32-bit stream timestamps and
 * back, and compare the current time with the system clock. Only the low 51 bits are time, so
 * several tests set the bits above them and expect the same result. TZ is state of the whole
 * process, so the tests of local text hold a ScopedTimeZone while they format.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "common/util/Time64.h"

namespace {

// Ticks in a second: 90 ticks are a millisecond and 9 ticks are 100 microseconds.
constexpr Time64 kSecond = 90000;
// Thirteen set bits, 51 to 63. A test ORs them into a time to show that formatting and comparing
// leave them out.
constexpr Time64 kUpperBits = Time64{0x1FFF} << 51;

// The returned std::string copies the text, so it stays valid after the local buffer is gone.
std::string stamp(Time64 t) {
  char buffer[64];
  return formatTime64Stamp(t, buffer, sizeof buffer);
}

std::string local(Time64 t) {
  char buffer[32];
  return formatTime64(t, buffer, sizeof buffer);
}

class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    // The value is copied into m_old at once, because a later setenv may invalidate the pointer
    // that getenv returned.
    const char* old = std::getenv("TZ");
    m_hadOld = old != nullptr;
    if (m_hadOld) m_old = old;
    setenv("TZ", zone, 1);
    // The C library takes over the changed variable here; the destructor calls it again after
    // restoring TZ.
    tzset();
  }
  ~ScopedTimeZone() {
    if (m_hadOld) setenv("TZ", m_old.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  // Tells an unset TZ from an empty one, so that a variable which did not exist is removed again
  // and not left empty.
  bool m_hadOld;
  std::string m_old;
};

TEST(Time64, StampFormatsUtcAtHundredMicrosecondResolution) {
  struct Case {
    Time64 time;
    const char* text;
  } cases[] = {
      {0, "2000.01.01T00:00:00.000"},
      {kSecond, "2000.01.01T00:00:01.000"},
      {8, "2000.01.01T00:00:00.000"},      // less than 100 us
      {89, "2000.01.01T00:00:00.000"},
      {90, "2000.01.01T00:00:00.001"},
      {kSecond * 86400 * 59, "2000.02.29T00:00:00.000"},  // leap day of 2000
      {kSecond * 86400 * 366, "2001.01.01T00:00:00.000"},
      {kSecond * (86400 - 1) + 90 * 999, "2000.01.01T23:59:59.999"},
      {kUpperBits | kSecond, "2000.01.01T00:00:01.000"},  // bits above 50 are not time
  };
  for (const Case& c : cases) EXPECT_EQ(stamp(c.time), c.text) << c.time;
}

TEST(Time64, StampAgreesWithTheCLibraryCalendar) {
  // Times spread over the whole 51-bit range, against gmtime_r.
  for (Time64 t = 12345; t < (Time64{1} << 51); t = t * 3 + 7777777) {
    // 946684800 is the Unix time of 2000-01-01 00:00:00 UTC, which moves the tick epoch onto that
    // of gmtime_r.
    const std::time_t seconds = static_cast<std::time_t>(t / kSecond) + 946684800;
    std::tm utc{};
    ASSERT_NE(gmtime_r(&seconds, &utc), nullptr);
    char expected[64];
    // The milliseconds are cut, not rounded: 89 ticks give 9 units of 100 us and so 0 ms, 90 ticks
    // give 10 units and 1 ms.
    std::snprintf(expected, sizeof expected, "%04d.%02d.%02dT%02d:%02d:%02d.%03d",
                  utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min,
                  utc.tm_sec, static_cast<int>(t / 9 % 10000 / 10));
    EXPECT_EQ(stamp(t), expected) << t;
  }
}

TEST(Time64, UtcTextIsCutToTheBufferAndAlwaysTerminated) {
  char buffer[10];
  std::memset(buffer, '#', sizeof buffer);
  // Ten bytes hold nine characters and the terminator.
  EXPECT_STREQ(formatTime64Stamp(0, buffer, sizeof buffer), "2000.01.0");

  char fields[64];
  // 3723 seconds are 1 h 2 min 3 s and 90 * 45 ticks are 45 ms. The format receives seven
  // integers, from the year down to the milliseconds.
  EXPECT_STREQ(formatTime64Utc(kSecond * 3723 + 90 * 45, fields, sizeof fields,
                               "%d/%d/%d %d-%d-%d %d"),
               "2000/1/1 1-2-3 45");

  char one[1] = {'#'};
  formatTime64Stamp(0, one, 1);
  EXPECT_EQ(one[0], '\0');
  EXPECT_EQ(formatTime64Stamp(0, nullptr, 10), nullptr);
}

TEST(Time64, LocalTextFollowsTheTimeZone) {
  {
    ScopedTimeZone utc("UTC0");
    struct Case {
      Time64 time;
      const char* text;
    } cases[] = {
        {0, "01.01.2000 00:00:00.000"},
        {90089, "01.01.2000 00:00:01.000"},  // 89 ticks are less than a millisecond
        {90090, "01.01.2000 00:00:01.001"},
        {kUpperBits | 90090, "01.01.2000 00:00:01.001"},
        {kSecond * 86400 * 59 + kSecond * 45296, "29.02.2000 12:34:56.000"},
    };
    // The last case is 59 days after 1 January, the leap day, plus 45296 seconds, which are 12 h
    // 34 min 56 s.
    for (const Case& c : cases) EXPECT_EQ(local(c.time), c.text) << c.time;
  }
  {
    // A POSIX zone string counts its offset westward, so CET-1 is one hour ahead of UTC and EST5
    // is five hours behind it.
    ScopedTimeZone east("CET-1");
    EXPECT_EQ(local(0), "01.01.2000 01:00:00.000");
  }
  {
    ScopedTimeZone west("EST5");
    EXPECT_EQ(local(0), "31.12.1999 19:00:00.000");
  }
}

TEST(Time64, LocalTextIsCutToASmallBuffer) {
  ScopedTimeZone utc("UTC0");
  char exact[kTime64LocalTextSize];
  // The text has 23 characters, so the constant must leave room for at least 24 bytes.
  EXPECT_STREQ(formatTime64(0, exact, sizeof exact), "01.01.2000 00:00:00.000");
  char small[8];
  std::memset(small, '#', sizeof small);
  EXPECT_STREQ(formatTime64(0, small, sizeof small), "01.01.2");
  char roomy[32];  // the size callers pass: its last byte is set as well
  std::memset(roomy, '#', sizeof roomy);
  formatTime64(0, roomy, sizeof roomy);
  EXPECT_EQ(roomy[31], '\0');
}

TEST(Time64, StreamTimeConversionsTakeSignedThirtyTwoBitDifferences) {
  // The low word is 16 below its overflow, so adding 0x7FFFFFFF has to carry into the high word.
  const std::uint32_t base[2] = {0x00000012, 0xFFFFFFF0};  // high word, low word
  const Time64 baseTime = makeTime64(base[0], base[1]);
  struct Case {
    std::uint32_t timestamp, reference;
    std::int64_t ticks;
  } cases[] = {
      {5, 4294967291u, 10},     // the timestamps wrapped between reference and now
      {0, 100, -100},           // before the reference
      {1000, 1000, 0},
      {0x7FFFFFFF, 0, 0x7FFFFFFF},
      {0x80000000u, 0, -static_cast<std::int64_t>(0x80000000u)},
  };
  for (const Case& c : cases) {
    // The difference is taken modulo 2^32 and then read as signed: 5 - 4294967291 gives 10, while
    // 0x80000000 - 0 gives -2^31.
    const Time64 t = streamTimeToTime64(c.timestamp, c.reference, base);
    EXPECT_EQ(t, baseTime + static_cast<Time64>(c.ticks)) << c.timestamp << " " << c.reference;
    EXPECT_EQ(time64ToStreamTime(t, c.reference, base), c.timestamp);
  }
}

TEST(Time64, CurrentTimeMatchesTheSystemClock) {
  const Time64 now = getCurrentTime64();
  const auto unixNow = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
  const std::int64_t fromTime64 =
      static_cast<std::int64_t>(now / 90) + std::int64_t{946684800} * 1000;
  // The two clocks are read one after the other, hence the tolerance of 2000 ms.
  EXPECT_NEAR(static_cast<double>(fromTime64), static_cast<double>(unixNow), 2000.0);
  EXPECT_EQ(now % 9, 0u) << "100 us resolution";
  EXPECT_EQ(now & ~kTime64TickMask, 0u);
}

TEST(Time64, WordHelpersMaskTheUpperBits) {
  const Time64 t = kUpperBits | (kSecond * 5 + 7);
  EXPECT_EQ(time64Seconds(t), 5u);
  // As a plain integer t is far larger than the right side; the comparison holds because the upper
  // bits are masked.
  EXPECT_TRUE(time64LessEqual(t, kSecond * 5 + 7));
  EXPECT_FALSE(time64LessEqual(kSecond * 6, t));
  // Splitting and joining does not mask: the upper bits come back too.
  EXPECT_EQ(makeTime64(time64High(t), time64Low(t)), t);
  EXPECT_EQ(time64AddTicks(kTime64TickMask, 1), 0u) << "carry into bit 51 is dropped";
  EXPECT_EQ(time64AddTicks(kSecond, -90), kSecond - 90);
}

}  // namespace
