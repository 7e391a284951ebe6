/*
 * Checks the conversions between dates and day numbers by taking each day of 800 years to a date
 * and back, with a sample compared against gmtime_r. A table of years then checks the leap-year
 * rule together with the length of February.
 */
#include "platform/calendar.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

TEST(Calendar, DayCountsRoundTripAndAgreeWithTheCLibrary) {
  // Every day from 1601 to 2400, checked against gmtime for the part time_t covers.
  for (std::int64_t days = platform::daysFromCivil(1601, 1, 1);
       days <= platform::daysFromCivil(2400, 12, 31); ++days) {
    std::int64_t year = 0;
    unsigned month = 0, day = 0;
    platform::civilFromDays(days, year, month, day);
    ASSERT_EQ(platform::daysFromCivil(year, month, day), days);
    ASSERT_LE(day, platform::daysInMonth(year, month));
    // Only one day in 97 goes on to the slower library comparison.
    if (days % 97 != 0) continue;
    // This needs day 0 to be 1970-01-01; earlier days give negative seconds.
    const std::time_t seconds = static_cast<std::time_t>(days) * 86400;
    std::tm utc{};
    ASSERT_NE(gmtime_r(&seconds, &utc), nullptr);
    // tm_year counts from 1900 and tm_mon from 0, hence the two offsets.
    ASSERT_EQ(year, utc.tm_year + 1900);
    ASSERT_EQ(month, static_cast<unsigned>(utc.tm_mon + 1));
    ASSERT_EQ(day, static_cast<unsigned>(utc.tm_mday));
  }
}

TEST(Calendar, LeapYearsFollowTheGregorianRule) {
  struct Case {
    std::int64_t year;
    bool leap;
  };
  const Case cases[] = {{1600, true}, {1700, false}, {1900, false}, {2000, true}, {2024, true},
                        {2023, false}, {2100, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(platform::isLeapYear(c.year), c.leap) << c.year;
    EXPECT_EQ(platform::daysInMonth(c.year, 2), c.leap ? 29u : 28u) << c.year;
  }
  EXPECT_EQ(platform::daysInMonth(2023, 12), 31u);
  EXPECT_EQ(platform::daysInMonth(2023, 4), 30u);
}

}  // namespace
