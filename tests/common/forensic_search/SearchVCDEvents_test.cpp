// The hit collector and the text receiver of forensic search, fed the events that a world-state
// operator's event engine delivers frame by frame.
#include "common/forensic_search/SearchVCDEvents.h"

#include <gtest/gtest.h>

#include <string>

#include "support/search_callback.h"
#include "support/VCDTraceCapture.h"

namespace {

// Feeds hand-made events to a hit collector and texts to a search receiver, and checks the reports
// that reach a recording callback. An object's or task's alarm opens a hit that grows while later
// frames repeat it; a frame without it, or flushAll(), closes the hit and sends it out. Rule
// events marked for reporting skip that path and become hits at once. Times are in ticks of
// 1/90000 second, and since kBase is a whole number of seconds, expected milliseconds follow from
// the offset alone.
constexpr Time64 kBase = 24ull * 365 * 86400 * 90000;  // a day in 2024
// 3000 ticks are 33 ms, so 30 frames make one second.
constexpr std::uint32_t kFrame = 3000;

class SearchVCDEventsFS : public ::testing::Test {
 protected:
  // The events of one frame: its UTC time, the alarmed objects, the state word, the frame end.
  void frame(std::uint32_t n, std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> alarms,
             std::uint32_t state) {
    // The time must come first, because the alarms and the state after it carry no time of their
    // own.
    E_utcTimeStamp_EE utc;
    utc.record().utcTime = kBase + n * kFrame;
    utc.record().referenceStreamTime = 0;
    utc.record().referenceTime = kBase;
    collector.receive(&utc);
    for (const auto& [object, bits] : alarms) {
      E_alarmState_EE a;
      a.record().objectId = object;
      a.record().alarmBits = bits;
      a.record().left = 10, a.record().top = 20, a.record().right = 30, a.record().bottom = 40;
      collector.receive(&a);
    }
    E_eventState_EE s;
    s.record().state = state;
    collector.receive(&s);
    E_processedAllEvents_EE end;
    collector.receive(&end);
  }

  // Declared before the collector, which is given its address, so it is built earlier and
  // destroyed later.
  C_RecordingSearchCallback callback;
  C_SearchVCDEventsFS collector{&callback, nullptr, nullptr};
};

// Bit 2 of the alarm word (0x4) stands for task 3, as task ids count from 1. The state word has
// the same bit set, yet the object hit covers the task and no second hit appears.
TEST_F(SearchVCDEventsFS, AnObjectAlarmedForTenFramesGivesOneHitSpanningThem) {
  for (std::uint32_t n = 1; n <= 10; ++n) frame(n, {{7, 0x4}}, 0x4);
  EXPECT_TRUE(callback.hits.empty());
  // The first frame without the alarm closes the hit, but its end stays at frame 10, the last
  // alarmed one: 10 - 1 = 9 frame steps, 27000 ticks or 300 ms.
  frame(11, {}, 0);
  ASSERT_EQ(callback.hits.size(), 1u);  // no task-level hit beside it
  const HitReport& h = callback.hits[0];
  EXPECT_EQ(h.objectId, 7u);
  EXPECT_EQ(h.taskId, 3);
  EXPECT_EQ(h.seconds, static_cast<std::uint32_t>((kBase + kFrame) / 90000));
  EXPECT_EQ(h.milliseconds, static_cast<std::uint16_t>((kBase + kFrame) % 90000 / 90));
  EXPECT_EQ(h.durationMs, 9 * kFrame / 90);
  EXPECT_EQ(h.zero, 0);
}

// With no object alarm to explain the task bit, the hit carries object id 0. Frames 1 and 2 are
// one step apart, so the duration is 3000 / 90 = 33 ms.
TEST_F(SearchVCDEventsFS, ATaskBitWithoutObjectHitsGivesOneTaskLevelHit) {
  frame(1, {}, 0x1);
  frame(2, {}, 0x1);
  frame(3, {}, 0);
  ASSERT_EQ(callback.hits.size(), 1u);
  const HitReport& h = callback.hits[0];
  EXPECT_EQ(h.objectId, 0u);
  EXPECT_EQ(h.taskId, 1);
  EXPECT_EQ(h.durationMs, kFrame / 90);
  // The whole image: 0, 0 and the far sides raised past the end, so 255.
  EXPECT_EQ(h.left, 0);
  EXPECT_EQ(h.top, 0);
  EXPECT_EQ(h.right, 255);
  EXPECT_EQ(h.bottom, 255);
}

TEST_F(SearchVCDEventsFS, ASixtyFifthObjectAlarmIsDroppedAndTheOpenHitsStillReported) {
  C_VCDTraceCapture trace;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> alarms;
  E_utcTimeStamp_EE utc;
  utc.record().utcTime = kBase;
  collector.receive(&utc);
  // One more object than the collector can hold open. No frame end follows, so the hits stay open
  // until flushAll() sends them, and the last one being object 64 shows that the 65th displaced
  // nothing.
  for (std::uint32_t id = 1; id <= 65; ++id) {
    E_alarmState_EE a;
    a.record().objectId = id;
    a.record().alarmBits = 1;
    collector.receive(&a);
  }
  EXPECT_EQ(collector.openObjectHits(), 64u);
  EXPECT_TRUE(trace.contains("Warning: no more object alarm states can be handled\n"));
  collector.flushAll();
  EXPECT_EQ(callback.hits.size(), 64u);
  EXPECT_EQ(callback.hits.back().objectId, 64u);
}

TEST_F(SearchVCDEventsFS, ReportedRuleEventsAreHitsAtOnce) {
  E_utcTimeStamp_EE utc;
  utc.record().utcTime = kBase + 90000;
  utc.record().referenceStreamTime = 1000;
  utc.record().referenceTime = kBase;
  collector.receive(&utc);
  E_zamEvent_EE e;
  e.record().eventId = 0x20005;
  // The hit's time comes from the reference pair, not from utcTime: 46000 - 1000 = 45000 ticks
  // after kBase, which is 500 ms. The task id is the low part of the event id, 5 from 0x20005.
  e.record().streamTime = 1000 + 45000;
  e.record().objectId = 3;
  e.record().left = 0, e.record().top = 0, e.record().right = 176, e.record().bottom = 144;
  collector.receive(&e);
  EXPECT_TRUE(callback.hits.empty());  // not to be reported
  e.record().flags = 1;
  collector.receive(&e);
  ASSERT_EQ(callback.hits.size(), 1u);
  EXPECT_EQ(callback.hits[0].taskId, 5);
  EXPECT_EQ(callback.hits[0].durationMs, 0u);
  EXPECT_EQ(callback.hits[0].milliseconds, static_cast<std::uint16_t>((kBase + 45000) % 90000 / 90));
  EXPECT_EQ(callback.hits[0].right, 255);
}

// The expected bytes agree with scaling to 255, cutting off the fraction, widening by 2 on each
// side and holding the result to 0 to 255. For the empty box at 88 of 176, 88 * 255 / 176 gives
// 127, hence 125 and 129.
TEST_F(SearchVCDEventsFS, HitBoxesScaleToBytesWithTheirMargins) {
  struct Case {
    std::int32_t box[4];
    std::uint8_t expected[4];
  };
  collector.setImageSize(176, 144);
  const Case cases[] = {
      {{0, 0, 176, 144}, {0, 0, 255, 255}},
      {{88, 72, 88, 72}, {125, 125, 129, 129}},
      {{1, 1, 2, 2}, {0, 0, 4, 5}},
      {{-20, -5, 500, 400}, {0, 0, 255, 255}},
  };
  for (const Case& c : cases) {
    C_SearchHitRecord hit;
    std::copy(c.box, c.box + 4, hit.box);
    const HitReport r = collector.makeHitReport(hit);
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}),
              (std::vector<int>{c.expected[0], c.expected[1], c.expected[2], c.expected[3]}));
  }
  C_SearchHitRecord tooLong;
  tooLong.begin = kBase;
  // This is 2^32 ms, one more than 32 bits hold, so the duration must stop at the maximum instead
  // of wrapping to 0.
  tooLong.end = kBase + 90ull * 0x100000000ull;
  EXPECT_EQ(collector.makeHitReport(tooLong).durationMs, 0xFFFFFFFFu);
  collector.setImageSize(0, 0);  // refused: the size stays
  EXPECT_EQ(collector.getImageWidth(), 176);
}

TEST_F(SearchVCDEventsFS, FlushReportsObjectsFirstThenOpenTasks) {
  // The state word names tasks 1 and 2 but the object alarm only task 1, which leaves task 2 for a
  // hit of its own.
  frame(1, {{9, 0x1}}, 0x3);
  collector.flushAll();
  ASSERT_EQ(callback.hits.size(), 2u);
  EXPECT_EQ(callback.hits[0].objectId, 9u);
  EXPECT_EQ(callback.hits[1].objectId, 0u);
  EXPECT_EQ(callback.hits[1].taskId, 2);  // task 1's marks went with the object hit
  // The first flush closed everything, so a second one must not report the hits again.
  collector.flushAll();
  EXPECT_EQ(callback.hits.size(), 2u);
}

TEST_F(SearchVCDEventsFS, ProgressIsReportedOncePerSecondOfStreamTime) {
  // Frames 0 to 29 fall in the first second and 30 to 59 in the next; a frame 60 would begin a
  // third.
  for (std::uint32_t n = 0; n < 60; ++n) frame(n, {}, 0);
  EXPECT_EQ(callback.progress.size(), 2u);  // two seconds of frames
}

// ------------------------------------------------------------------ text receiver

TEST(FSTextSearchReceiver, MatchesOnlyWithPatternAndReference) {
  C_RecordingSearchCallback callback;
  FSTextSearchReceiver receiver(&callback);
  receiver.setPattern("car", 3);
  EXPECT_FALSE(receiver.matchText(100, "a red car", 9));  // no reference yet
  // Ties stream time 100 to kBase, so a text at 100 + 4500 is reported 50 ms after kBase.
  receiver.setTime(100, kBase);
  EXPECT_FALSE(receiver.matchText(100, "a red bus", 9));
  // The text need not carry a terminator, and its last character counts.
  EXPECT_TRUE(receiver.matchText(100 + 4500, "a red car", 9));
  ASSERT_EQ(callback.texts.size(), 1u);
  EXPECT_EQ(callback.texts[0].text, "a red car");
  EXPECT_EQ(callback.texts[0].seconds, static_cast<std::uint32_t>((kBase + 4500) / 90000));
  EXPECT_EQ(callback.texts[0].milliseconds, static_cast<std::uint16_t>((kBase + 4500) % 90000 / 90));
}

TEST(FSTextSearchReceiver, LongTextsAndPatternsAreBounded) {
  C_RecordingSearchCallback callback;
  FSTextSearchReceiver receiver(&callback);
  const std::string pattern(150, 'p');
  receiver.setPattern(pattern.c_str(), 150);
  EXPECT_EQ(std::string(receiver.getPattern()), std::string(99, 'p'));
  receiver.setPattern("needle", 100);
  receiver.setTime(1, kBase);
  std::string text(300, 'x');
  // The match lies beyond the 256 characters that get reported, so the search has to cover the
  // whole text and only the report is cut.
  text.replace(280, 6, "needle");
  EXPECT_TRUE(receiver.matchText(1, text.c_str(), 300));
  ASSERT_EQ(callback.texts.size(), 1u);
  EXPECT_EQ(callback.texts[0].text.size(), 256u);
}

}  // namespace
