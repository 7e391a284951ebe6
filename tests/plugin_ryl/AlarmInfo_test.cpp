/*
 * Checks an alarm record and the counted holder around it. A record is built either from a begin
 * and an end in ticks or from a search hit given in seconds and milliseconds, and both ways lead
 * to the same accessors. The arithmetic expects 90 ticks to the millisecond. The last tests cover
 * ownership: copies of the holder share one record, while a detached copy of a record has text of
 * its own.
 */
#include "plugin_ryl/AlarmInfo.h"

#include <gtest/gtest.h>

namespace {

constexpr Time64 kSecond = kTime64TicksPerSecond;

TEST(C_AlarmInfo, BeginIsSplitIntoSecondsAndMilliseconds) {
  // 90 ticks are one millisecond, so the begin is 0 s and 1 ms; the duration stays in ticks, 200 -
  // 90 = 110.
  const C_AlarmInfo record(Time64{90}, Time64{200}, 4, cwstring(u"Field"));
  EXPECT_EQ(record.beginSeconds(), 0u);
  EXPECT_EQ(record.beginMilliseconds(), 1);
  EXPECT_EQ(record.end(), 200u);
  EXPECT_EQ(record.duration(), 110u);
  EXPECT_EQ(record.id(), 4);
  EXPECT_EQ(record.objectId(), 0u);
  EXPECT_EQ(record.boundingBox(), (C_AlarmInfo::Box{0, 0, 0, 0}));
  EXPECT_EQ(record.text(), cwstring(u"Field"));

  // Flags above the tick part are kept in the end and left out of the arithmetic.
  const Time64 flag = Time64{1} << 60;
  // 4567 ms on top of 123 s carry over into the seconds: 127 s and 567 ms.
  const C_AlarmInfo flagged(flag | (123 * kSecond + 4567 * 90), flag | (130 * kSecond), 1,
                            cwstring());
  EXPECT_EQ(flagged.beginSeconds(), 123u + 4u);
  EXPECT_EQ(flagged.beginMilliseconds(), 567);
  EXPECT_EQ(flagged.end(), flag | (130 * kSecond));
}

TEST(C_AlarmInfo, DurationSaturatesAndKeepsTheLowBitsOfABackwardSpan) {
  EXPECT_EQ(C_AlarmInfo(Time64{0}, Time64{0xFFFFFFFF}, 1, cwstring()).duration(), 0xFFFFFFFFu);
  // 2^33 has only zeros in its low 32 bits, so plain truncation would give 0 where the largest
  // value is expected.
  EXPECT_EQ(C_AlarmInfo(Time64{0}, Time64{1} << 33, 1, cwstring()).duration(), 0xFFFFFFFFu);
  EXPECT_EQ(C_AlarmInfo(Time64{0}, Time64{0xFFFFFFFE}, 1, cwstring()).duration(), 0xFFFFFFFEu);
  // 990 - 1000 is -10, whose low 32 bits are 0xFFFFFFF6.
  EXPECT_EQ(C_AlarmInfo(Time64{1000}, Time64{990}, 1, cwstring()).duration(), 0xFFFFFFF6u);
}

TEST(C_AlarmInfo, SearchHitEndsItsDurationAfterItsBegin) {
  const C_AlarmInfo hit =
      C_AlarmInfo::fromSearchHit(1000, 250, 3, 1500, 77, {10, 20, 30, 40}, cwstring(u"Loiter"));
  const Time64 begin = (Time64{1000} * 1000 + 250) * 90;
  EXPECT_EQ(hit.end(), begin + 1500 * 90);
  EXPECT_EQ(hit.beginSeconds(), 1000u);
  EXPECT_EQ(hit.beginMilliseconds(), 250);
  // The duration comes back as the milliseconds passed in, not as the 135000 ticks between begin
  // and end.
  EXPECT_EQ(hit.duration(), 1500u);
  EXPECT_EQ(hit.objectId(), 77u);
  EXPECT_EQ(hit.boundingBox(), (C_AlarmInfo::Box{10, 20, 30, 40}));
  EXPECT_EQ(C_AlarmInfo::fromSearchHit(5, 0, 1, 0, 0, {}, cwstring()).end(), Time64{5} * kSecond);
}

TEST(C_AlarmInfo, ClearKeepsOnlyTheEnd) {
  C_AlarmInfo hit = C_AlarmInfo::fromSearchHit(9, 9, 9, 9, 9, {9, 9, 9, 9}, cwstring(u"x"));
  const Time64 end = hit.end();
  hit.clear();
  EXPECT_EQ(hit.end(), end);
  EXPECT_EQ(hit.beginSeconds(), 0u);
  EXPECT_EQ(hit.beginMilliseconds(), 0);
  EXPECT_EQ(hit.id(), 0);
  EXPECT_EQ(hit.duration(), 0u);
  EXPECT_EQ(hit.objectId(), 0u);
  EXPECT_EQ(hit.boundingBox(), (C_AlarmInfo::Box{0, 0, 0, 0}));
  EXPECT_TRUE(hit.text().empty());
}

TEST(AlarmInfo, CopiesShareOneRecordUntilTheLastGoes) {
  AlarmInfo empty;
  EXPECT_FALSE(empty);
  AlarmInfo entry(C_AlarmInfo(Time64{0}, Time64{90000}, 2, cwstring(u"Line")));
  EXPECT_EQ(entry.useCount(), 1);
  {
    AlarmInfo copy = entry;
    EXPECT_EQ(copy.get(), entry.get());
    EXPECT_EQ(entry.useCount(), 2);
    // Self-assignment must not let go of the only record before taking it again.
    copy = copy;
    EXPECT_EQ(entry.useCount(), 2);
    copy = empty;
    EXPECT_EQ(entry.useCount(), 1);
  }
  EXPECT_EQ(entry->id(), 2);
}

TEST(C_AlarmInfo, DetachedCopySharesNoText) {
  const C_AlarmInfo record(Time64{0}, Time64{1}, 1, cwstring(u"Name").copy());
  const C_AlarmInfo copy = record.detachedCopy();
  EXPECT_EQ(copy.text(), record.text());
  EXPECT_NE(copy.text().c_str(), record.text().c_str());
  // A count of one shows that the detached copy holds no share in the original's text.
  EXPECT_EQ(record.text().useCount(), 1);
}

}  // namespace
