/*
 * Exercises the event counters through their binary configuration: counterTag builds a payload,
 * add hands it over, then countEvent or setCounterValue moves the value and the getters read it
 * back. The tests share no state, since each builds its own counter object. Frame ends matter:
 * frameDone clears the change mark and drops the wraps counted so far, so a check means something
 * different before and after it. Times passed to updateTime are ticks of a 90 kHz clock, so 90000
 * is one second.
 */
#include "common/rule_engine/world_state/VCDWorldStateCounters.h"

#include <gtest/gtest.h>

#include <string>

#include "support/byte_builder.h"

namespace {

using testbytes::appendU16;
using testbytes::appendU32;
using testbytes::Bytes;

// A counter tag payload: id, event value, start, limit, report flag, mode, 64 name bytes.
Bytes counterTag(std::uint16_t id, std::uint32_t event, std::uint32_t start, std::uint32_t limit,
                 bool reported, std::uint32_t mode, const std::string& name = "") {
  // The fields are packed without padding: 2 + 5 x 4 + 64 = 86 bytes. A shorter name is filled up
  // with zeros, a longer one is cut.
  Bytes b;
  appendU16(b, id);
  appendU32(b, event);
  appendU32(b, start);
  appendU32(b, limit);
  appendU32(b, reported ? 1 : 0);
  appendU32(b, mode);
  for (std::size_t i = 0; i < 64; ++i) b.push_back(i < name.size() ? std::uint8_t(name[i]) : 0);
  return b;
}

bool add(C_VCDWorldStateCounters& c, const Bytes& tag) {
  return c.addCounter(tag.data(), static_cast<std::uint32_t>(tag.size()));
}

TEST(VCDWorldStateCounters, StopModeHoldsAtTheLimitWithoutAChange) {
  C_VCDWorldStateCounters c;
  ASSERT_TRUE(add(c, counterTag(1, 0x20005, 0, 3, true, 0)));
  // Three events take the value from 0 to the limit 3. frameDone then clears the mark they left,
  // so only the fourth event can decide hasChanged.
  for (int i = 0; i < 3; ++i) c.countEvent(0x20005);
  EXPECT_EQ(c.getCounterValue(1), 3u);
  c.frameDone();
  c.countEvent(0x20005);
  EXPECT_EQ(c.getCounterValue(1), 3u);
  EXPECT_FALSE(c.hasChanged());
}

TEST(VCDWorldStateCounters, WrapsCountWithinTheFrameAndAreDroppedAtItsEnd) {
  C_VCDWorldStateCounters c;
  ASSERT_TRUE(add(c, counterTag(2, 7, 0, 10, true, kCounterModeWrap)));
  // Starting at 9 of 10 lets two events cross the limit exactly once.
  c.setCounterValue(2, 9);
  c.frameDone();
  c.countEvent(0x20007);
  c.countEvent(0x20007);
  EXPECT_TRUE(c.hasChanged());
  EXPECT_EQ(c.getCounterValue(2), 11u);  // 1 + 10 x one wrap
  c.frameDone();
  EXPECT_EQ(c.getCounterValue(2), 1u);
}

TEST(VCDWorldStateCounters, EventsOfOtherNumbersAndUnreportedCountersRaiseNoChange) {
  C_VCDWorldStateCounters c;
  ASSERT_TRUE(add(c, counterTag(3, 4, 5, 9, false, 0)));
  // 0x20005 ends in 5, not in the configured 4, so the value stays at its start, 5.
  c.countEvent(0x20005);
  EXPECT_EQ(c.getCounterValue(3), 5u);
  c.countEvent(0x30004);  // only the lower 16 bits count
  EXPECT_EQ(c.getCounterValue(3), 6u);
  EXPECT_FALSE(c.hasChanged());
}

TEST(VCDWorldStateCounters, InvalidOrRepeatedIdsAreRefusedAndAddNothing) {
  C_VCDWorldStateCounters c;
  // 0 and 33 lie just outside the valid ids 1 to 32.
  EXPECT_FALSE(add(c, counterTag(0, 1, 0, 5, true, 0)));
  EXPECT_FALSE(add(c, counterTag(33, 1, 0, 5, true, 0)));
  EXPECT_FALSE(c.isConfigured());
  ASSERT_TRUE(add(c, counterTag(4, 1, 0, 5, true, 0)));
  EXPECT_FALSE(add(c, counterTag(4, 2, 0, 5, true, 0)));
  EXPECT_EQ(c.reportedCount(), 1u);
  Bytes shortTag = counterTag(5, 1, 0, 5, true, 0);
  // 80 of the 86 bytes still hold the numeric fields whole and lack only the end of the name, yet
  // the tag is refused.
  shortTag.resize(80);
  EXPECT_FALSE(add(c, shortTag));
}

TEST(VCDWorldStateCounters, SetValueClampsToStartAndLimit) {
  C_VCDWorldStateCounters c;
  ASSERT_TRUE(add(c, counterTag(6, 1, 10, 20, true, 0)));
  c.setCounterValue(6, 3);
  EXPECT_EQ(c.getCounterValue(6), 10u);
  c.setCounterValue(6, 99);
  EXPECT_EQ(c.getCounterValue(6), 20u);
  // A reset returns to the start value 10, not to 0.
  c.resetCounters();
  EXPECT_EQ(c.getCounterValue(6), 10u);
  EXPECT_TRUE(c.hasChanged());
}

TEST(VCDWorldStateCounters, NameKeepsThirtyOneUnitsBigEndian) {
  C_VCDWorldStateCounters c;
  // The 64 name bytes handed out are 32 units of two bytes, high byte first. The last unit stays
  // zero as terminator, so 31 letters remain.
  ASSERT_TRUE(add(c, counterTag(7, 1, 0, 5, true, 0, std::string(40, 'a') + "\xC3\xA9")));
  std::uint16_t id = 0;
  std::uint32_t value = 0;
  const std::uint8_t* name = nullptr;
  ASSERT_TRUE(c.getReportedCounter(0, id, value, name));
  EXPECT_EQ(id, 7);
  for (int i = 0; i < 31; ++i) {
    EXPECT_EQ(name[2 * i], 0);
    EXPECT_EQ(name[2 * i + 1], 'a');
  }
  EXPECT_EQ(name[62], 0);
  EXPECT_EQ(name[63], 0);

  ASSERT_TRUE(add(c, counterTag(8, 1, 0, 5, true, 0, "\x80\xC3\xA9x")));
  // The first argument is a zero-based position among the reported counters, not an id: position 1
  // is counter 8.
  ASSERT_TRUE(c.getReportedCounter(1, id, value, name));
  EXPECT_EQ(name[0], 0x00);  // the stray 0x80 is skipped; U+00E9 follows
  EXPECT_EQ(name[1], 0xE9);
  EXPECT_EQ(name[3], 'x');
}

TEST(VCDWorldStateCounters, CounterValuesSayHowManyEntriesTheyHold) {
  C_VCDWorldStateCounters c;
  for (std::uint16_t id = 1; id <= 32; ++id) ASSERT_TRUE(add(c, counterTag(id, id, 0, 100, true, 0)));
  c.countEvent(2);
  std::uint8_t buffer[2100];
  std::uint32_t size = sizeof buffer;
  // size carries the capacity in and the used length out: 1 + 28 entries x 70 bytes = 1961.
  ASSERT_TRUE(c.readCounterValues(buffer, size));
  EXPECT_EQ(size, 1961u);
  EXPECT_EQ(buffer[0], 28);  // entries written, not the 32 reported counters
  EXPECT_EQ(buffer[1], 1);   // first entry: id 1
  EXPECT_EQ(buffer[1 + 70], 2);
  EXPECT_EQ(buffer[1 + 70 + 69], 1);  // value of counter 2, low byte
  EXPECT_EQ(buffer[1961], 0);

  // The capacity demanded is more than the length returned: 2027 bytes are refused although 1961
  // are used.
  std::uint32_t small = 2027;
  EXPECT_FALSE(c.readCounterValues(buffer, small));
  EXPECT_FALSE(c.readCounterValues(nullptr, size));
}

TEST(VCDWorldStateCounters, TagRepeatsOnceMoreThanTwoSecondsPassedWithoutChange) {
  C_VCDWorldStateCounters c;
  ASSERT_TRUE(add(c, counterTag(1, 1, 0, 5, true, 0)));
  c.updateTime(1000);
  c.frameRefresh();
  EXPECT_FALSE(c.hasChanged());
  // Exactly 180000 ticks are still too few; the repeat needs one more.
  c.updateTime(1000 + 180000);
  c.frameRefresh();
  EXPECT_FALSE(c.hasChanged());
  c.updateTime(1000 + 180001);
  c.frameRefresh();
  EXPECT_TRUE(c.hasChanged());
  c.frameDone();
  c.updateTime(500);  // a jump back resynchronises at once
  c.frameRefresh();
  EXPECT_TRUE(c.hasChanged());
}

TEST(VCDWorldStateCounters, AnnouncementsComeAtMostOncePerSecond) {
  C_VCDWorldStateCounters c;
  ASSERT_TRUE(add(c, counterTag(1, 1, 0, 5, true, 0)));
  c.updateTime(1000);   // the last announcement counts as two seconds ago
  c.countEvent(1);
  EXPECT_TRUE(c.shouldAnnounce());
  c.countEvent(1);
  c.updateTime(1000 + 90000);
  // A refusal keeps the event pending, so the call one tick later succeeds without a new event. A
  // call that returns true uses it up, which makes the order of these calls matter.
  EXPECT_FALSE(c.shouldAnnounce());
  c.updateTime(1000 + 90001);
  EXPECT_TRUE(c.shouldAnnounce());
  EXPECT_FALSE(c.shouldAnnounce());  // nothing pending
}

}  // namespace
