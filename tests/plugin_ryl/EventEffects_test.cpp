/*
 * Tests how an event becomes coloured spans: a lead-in from the event up to one second before now,
 * and an alarm from one second before now to one after. The two meet at that point without
 * overlapping. Both rest on a signed difference of the tick parts, which keeps later times and
 * stream flags from looking like huge spans.
 */
#include "plugin_ryl/EventEffects.h"

#include <gtest/gtest.h>

#include "plugin_ryl/EffectFormat.h"

namespace {

constexpr Time64 kSecond = kTime64TicksPerSecond;
constexpr Time64 kNow = Time64{800000000} * kSecond;

TEST(EventEffects, LeadInRunsFromTheEventToOneSecondBeforeNow) {
  const auto leadIn = makeLeadInEffect(kNow - 5 * kSecond, kNow, 12, 3);
  ASSERT_TRUE(leadIn.has_value());
  EXPECT_EQ(leadIn->begin(), kNow - 5 * kSecond);
  EXPECT_EQ(leadIn->end(), kNow - kSecond);
  EXPECT_EQ(leadIn->color(), kEffectColorLeadIn);
  EXPECT_EQ(leadIn->level(), 1);
  EXPECT_EQ(leadIn->objectId(), 12u);
  EXPECT_EQ(leadIn->eventId(), 3u);
}

TEST(EventEffects, NoLeadInUnlessTheEventLiesMoreThanASecondBack) {
  struct Case {
    const char* what;
    Time64 eventTime;
  };
  for (const Case& c :
       {Case{"exactly one second", kNow - kSecond}, Case{"just now", kNow},
        Case{"after now", kNow + 10 * kSecond}, Case{"far after now", kNow + 1000000 * kSecond},
        Case{"after now in a stream that lost its flags", (Time64{1} << 55) | (kNow + 1)}}) {
    // With unsigned arithmetic an event after now would seem to lie far back and would get a
    // lead-in.
    EXPECT_FALSE(makeLeadInEffect(c.eventTime, kNow, 1, 1).has_value()) << c.what;
  }
  // One tick beyond the second is enough, giving a lead-in one tick long.
  EXPECT_TRUE(makeLeadInEffect(kNow - kSecond - 1, kNow, 1, 1).has_value());
}

TEST(EventEffects, AlarmSpansOneSecondAroundNowAndNotBelowTimeZero) {
  const EffectObjColor alarm = makeAlarmEffect(kNow, 4, 2);
  EXPECT_EQ(alarm.begin(), kNow - kSecond);
  EXPECT_EQ(alarm.end(), kNow + kSecond);
  EXPECT_EQ(alarm.color(), kEffectColorAlarm);
  EXPECT_EQ(alarm.level(), 2);
  const EffectObjColor early = makeAlarmEffect(kSecond / 2, 4, 2);
  // Half a second less one second would wrap around to a huge begin, so it stops at 0.
  EXPECT_EQ(early.begin(), 0u);
  EXPECT_EQ(early.end(), kSecond / 2 + kSecond);
}

TEST(EventEffects, TickDifferenceIsSignedOverTheTickParts) {
  EXPECT_EQ(time64TickDifference(10, 4), 6);
  EXPECT_EQ(time64TickDifference(4, 10), -6);
  EXPECT_EQ(time64TickDifference((Time64{1} << 60) | 10, 4), 6);
}

}  // namespace
