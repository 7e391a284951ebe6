/*
 * Exercises the event engine that spreads rule, system, alarm, state and configuration events to
 * subscribers. A direct subscriber gets events without any filter, while a queued one first names
 * types and profile masks, which a new configuration turns into send decisions. Queued events live
 * in fixed pools: a receiver that keeps one must release it, and the buffer becomes free again at
 * the next frame end. A fake world supplies profile, time and objects, so tests fill it before
 * calling the engine.
 */
#include "common/event_engine/EE_EventEngine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/pipeline/Event.h"
#include "common/pipeline/EventAlarmState.h"
#include "common/pipeline/EventConfig.h"
#include "common/pipeline/EventKinds.h"
#include "common/pipeline/EventState.h"
#include "common/pipeline/EventSystem.h"
#include "common/util/VCDAlloc.h"
#include "support/byte_builder.h"
#include "support/fake_read_world_state.h"
#include "support/recording_receiver_ee.h"
#include "support/VCDTraceCapture.h"

namespace {

// Subscription records: u16 type, u32 payload each.
std::vector<std::uint8_t> records(std::initializer_list<std::pair<std::uint16_t, std::uint32_t>> list) {
  // Each record takes six bytes, two for the type and four for the payload, so three records make
  // the length 18 used below.
  testbytes::Bytes out;
  for (const auto& [type, payload] : list) {
    testbytes::appendU16(out, type);
    testbytes::appendU32(out, payload);
  }
  return out;
}

C_EventZAM ruleEvent(std::uint32_t id, std::uint32_t object = 0) {
  // The begin time 1000 and end time 2000 differ so that a test can tell which one is delivered.
  // The flags and the box are set for the same reason: queued delivery drops them, direct delivery
  // keeps them.
  C_EventZAM e(id, 1000, 2000);
  e.flags = kEventFlagReport;
  e.setObjectId(object);
  e.setValue(77);
  e.setBox(1, 2, 3, 4);
  return e;
}

class C_EventEngine_EETest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Object tracking must be on for object-present events; one test resets it to show that they
    // stop.
    m_types.setFlag(kZamObjects);
    m_engine = std::make_unique<C_EventEngine_EE>(&m_world, &m_types, 0);
    ASSERT_TRUE(m_engine->init());
  }
  // A queued subscriber with the given records.
  std::uint32_t subscribeQueued(C_RecordingReceiver_EE& r,
                                std::initializer_list<std::pair<std::uint16_t, std::uint32_t>> list) {
    // A queued subscriber receives nothing by its id alone. The records select the types, and
    // configure() then decides whether they apply to the current profile.
    const std::uint32_t id = m_engine->subscribeToEventEngine(&r, kSubscribeQueued);
    const std::vector<std::uint8_t> bytes = records(list);
    EXPECT_TRUE(m_engine->subscribeToEvents(id, bytes.data(), static_cast<std::int32_t>(bytes.size())));
    return id;
  }
  // The profile and rule-engine flag of a new configuration.
  void configure(std::uint8_t profile, bool rules) {
    // The world is filled first because the engine takes both values from it during
    // eventNewConfig.
    m_world.profileId = profile;
    m_world.rulesConfigured = rules;
    m_engine->eventNewConfig();
  }

  C_FakeReadWorldState m_world;
  C_ZamTypes m_types;
  // Declared last and so destroyed first: the engine was given pointers to the world and the types
  // above.
  std::unique_ptr<C_EventEngine_EE> m_engine;
};

TEST_F(C_EventEngine_EETest, TwentySubscribersAtMostAndFreedIdsComeBackLowestFirst) {
  C_RecordingReceiver_EE r;
  // Ids run from 1 to 20, which leaves 0 free to mean refusal.
  for (std::uint32_t i = 1; i <= 20; ++i) EXPECT_EQ(m_engine->subscribeToEventEngine(&r, kSubscribeDirect), i);
  EXPECT_EQ(m_engine->subscribeToEventEngine(&r, kSubscribeDirect), 0u);
  EXPECT_EQ(m_engine->subscribeToEventEngine(nullptr, kSubscribeDirect), 0u);
  EXPECT_TRUE(m_engine->unsubscribeFromEventEngine(7));
  EXPECT_TRUE(m_engine->unsubscribeFromEventEngine(3));
  EXPECT_EQ(m_engine->getSubscriberCount(), 18u);
  // 7 was freed before 3, yet 3 is handed out first: the lowest free id wins, not the latest one
  // freed.
  EXPECT_EQ(m_engine->subscribeToEventEngine(&r, kSubscribeDirect), 3u);
  EXPECT_EQ(m_engine->subscribeToEventEngine(&r, kSubscribeDirect), 7u);
  EXPECT_TRUE(m_engine->unsubscribeFromEventEngine(20));
  // Id 20 was the highest in use, so the upper bound falls to 19 when it goes.
  EXPECT_EQ(m_engine->getMaxIndex(), 19u);
}

TEST_F(C_EventEngine_EETest, UnsubscribingAFreeIdKeepsTheCount) {
  C_RecordingReceiver_EE r;
  const std::uint32_t id = m_engine->subscribeToEventEngine(&r, kSubscribeDirect);
  EXPECT_TRUE(m_engine->unsubscribeFromEventEngine(id));
  // An id already freed, zero and one past the last are all refused. The count is 0 by now, so a
  // decrement without this check would leave it wrong.
  for (std::uint32_t bad : {id, 0u, 21u}) EXPECT_FALSE(m_engine->unsubscribeFromEventEngine(bad)) << bad;
  EXPECT_EQ(m_engine->getSubscriberCount(), 0u);
  EXPECT_EQ(m_engine->getMaxIndex(), 0u);
}

TEST_F(C_EventEngine_EETest, SubscribeToEventsRefusesBadIdsAndLengths) {
  C_RecordingReceiver_EE r;
  const std::uint32_t id = m_engine->subscribeToEventEngine(&r, kSubscribeQueued);
  const std::vector<std::uint8_t> bytes = records({{2, 1}, {3, 1}, {1, 0}, {4, 9}, {2, 1}});
  // Accepted lengths are whole records of six bytes, one to four of them. 30 bytes are five
  // well-formed records and fail by number alone.
  for (std::int32_t length : {0, 5, 7, 30, -6}) EXPECT_FALSE(m_engine->subscribeToEvents(id, bytes.data(), length)) << length;
  for (std::int32_t length : {6, 12, 18, 24}) EXPECT_TRUE(m_engine->subscribeToEvents(id, bytes.data(), length)) << length;
  // Id 2 lies in the valid range but was never handed out, so the range check alone is not enough.
  for (std::uint32_t bad : {0u, 2u, 21u}) EXPECT_FALSE(m_engine->subscribeToEvents(bad, bytes.data(), 6)) << bad;
  // Unsubscribing takes bare types of two bytes, high byte first: here types 2 and 3.
  const std::vector<std::uint8_t> types = {0, 2, 0, 3};
  // The array holds only four bytes, so length 11 has to be refused before the list is read.
  for (std::int32_t length : {0, 1, 11}) EXPECT_FALSE(m_engine->unsubscribeFromEvents(id, types.data(), length)) << length;
  EXPECT_TRUE(m_engine->unsubscribeFromEvents(id, types.data(), 4));
  const std::vector<std::uint8_t> unknown = {0, 9};
  EXPECT_FALSE(m_engine->unsubscribeFromEvents(id, unknown.data(), 2));
}

TEST_F(C_EventEngine_EETest, ProcessedAllWithPayloadZeroSelectsEveryProfile) {
  // This receiver refuses what it is offered, so the engine must put the buffer back at once,
  // without waiting for a release.
  C_RecordingReceiver_EE r(false);
  subscribeQueued(r, {{kEventTypeProcessedAll, 0}});
  configure(0, false);
  EXPECT_TRUE(m_engine->sendsProcessedAll()) << "the mask became 0xFFFFFFFF, bit 31 included";
  m_engine->sendProcessedAll();
  EXPECT_EQ(r.kinds, "P");
  EXPECT_EQ(m_engine->getSmallPoolFree(), kEventEngineSmallPoolItems) << "a refused event goes back";
}

TEST_F(C_EventEngine_EETest, AnUnknownTypeStopsTheListWithEarlierRecordsApplied) {
  C_RecordingReceiver_EE r;
  const std::uint32_t id = m_engine->subscribeToEventEngine(&r, kSubscribeQueued);
  // The first record is valid, the second has the unknown type 9, and the third would be valid by
  // itself. The list is applied in order without undoing, so the call fails and yet the first
  // selection stays.
  const std::vector<std::uint8_t> bytes = records({{kEventTypeZam, 0x4}, {9, 1}, {kEventTypeObjectPresent, 0x4}});
  EXPECT_FALSE(m_engine->subscribeToEvents(id, bytes.data(), 18));
  // Profile 3 matches mask 0x4 in both valid records, so the difference below comes only from
  // where the list stopped.
  configure(3, true);
  EXPECT_TRUE(m_engine->sendsRuleEvents());
  EXPECT_FALSE(m_engine->sendsObjectPresent());
}

TEST_F(C_EventEngine_EETest, RuleEventsFollowTheProfileBitOnlyWithARuleEngine) {
  struct Case {
    std::uint8_t profile;
    bool rules;
    std::uint32_t mask;
    bool sent;
  };
  // Profile n tests bit n - 1: profile 3 needs 0x4 and profile 10 needs 0x200. Profiles 0 and 11
  // have no bit, so even a full mask sends nothing, and neither does a missing rule engine.
  const Case cases[] = {
      {0, true, 0xFFFFFFFFu, false}, {0, false, 0xFFFFFFFFu, false}, {3, true, 0x4, true},
      {3, true, 0x3, false},         {3, false, 0xFFFFFFFFu, false}, {10, true, 0x200, true},
      {11, true, 0xFFFFFFFFu, false},
  };
  for (const Case& c : cases) {
    // A fresh engine for each case keeps subscribers and masks of the former case out.
    SetUp();
    C_RecordingReceiver_EE r;
    subscribeQueued(r, {{kEventTypeZam, c.mask}});
    configure(c.profile, c.rules);
    const C_EventZAM e = ruleEvent(makeEventId(2, 1));
    m_engine->pushEvent(&e);
    EXPECT_EQ(r.kinds, c.sent ? "Z" : "") << int(c.profile) << " " << c.rules << " " << c.mask;
    // Kept events are handed back and collected by a frame end while this receiver still exists.
    r.releaseAll();
    m_engine->sendProcessedAll();
  }
}

TEST_F(C_EventEngine_EETest, AQueuedRuleEventCarriesTaskNameAndProfileButNoBoxOrFlags) {
  // The name is stored for task 5 and found through the second part of the event id. Event 6 below
  // has no name and gets an empty string.
  m_world.setTaskName(5, "Field 5");
  C_RecordingReceiver_EE r;
  subscribeQueued(r, {{kEventTypeZam, 0x2}});
  configure(2, true);
  const C_EventZAM e = ruleEvent(makeEventId(2, 5), 42);
  m_engine->pushEvent(&e);
  ASSERT_EQ(r.zam.size(), 1u);
  const S_ZamEventRecord& z = r.zam[0];
  EXPECT_EQ(z.eventId, makeEventId(2, 5));
  EXPECT_EQ(z.streamTime, 2000u) << "the end time";
  EXPECT_EQ(z.value, 77u);
  EXPECT_EQ(z.objectId, 42u);
  EXPECT_EQ(z.profileId, 2);
  EXPECT_STREQ(z.taskName, "Field 5");
  // The source box is 1, 2, 3, 4, so a copied box would make this sum 10.
  EXPECT_EQ(z.left + z.top + z.right + z.bottom, 0);
  EXPECT_EQ(z.flags, 0u);
  EXPECT_EQ(m_engine->getSentEvents(), 1u);
  const C_EventZAM noTask = ruleEvent(makeEventId(2, 6));
  m_engine->pushEvent(&noTask);
  EXPECT_STREQ(r.zam[1].taskName, "");
  r.releaseAll();
}

TEST_F(C_EventEngine_EETest, KeptEventsGoBackToTheirPoolsAtTheEndOfTheFrame) {
  C_RecordingReceiver_EE r;
  subscribeQueued(r, {{kEventTypeZam, 0x1}, {kEventTypeProcessedAll, 0}});
  configure(1, true);
  const C_EventZAM e = ruleEvent(makeEventId(2, 1));
  for (int i = 0; i < 3; ++i) m_engine->pushEvent(&e);
  m_engine->sendProcessedAll();
  EXPECT_EQ(r.kinds, "ZZZP");
  // The receiver still holds three rule events, so their buffers are missing from the pool even
  // though the frame has ended.
  EXPECT_EQ(m_engine->getZamPoolFree(), kEventEngineZamPoolItems - 3);
  r.releaseAll();
  // Releasing only puts the three rule events and the frame-end event in a waiting list; the pools
  // do not grow until the next frame end.
  EXPECT_EQ(m_engine->getReturnedWaiting(), 4u);
  m_engine->sendProcessedAll();
  EXPECT_EQ(m_engine->getReturnedWaiting(), 0u);
  EXPECT_EQ(m_engine->getZamPoolFree(), kEventEngineZamPoolItems);
  EXPECT_EQ(m_engine->getSmallPoolFree(), kEventEngineSmallPoolItems - 1) << "this frame's own";
  // The mark is one above the lowest free count, which was three below full. That fits a mark
  // noted before each take: 64, 63, 62.
  EXPECT_EQ(m_engine->getZamPoolLowest(), kEventEngineZamPoolItems - 2);
  r.releaseAll();
}

TEST_F(C_EventEngine_EETest, The65thKeptRuleEventFindsThePoolEmpty) {
  C_RecordingReceiver_EE r;
  subscribeQueued(r, {{kEventTypeZam, 0x1}});
  configure(1, true);
  C_VCDTraceCapture trace;
  const C_EventZAM e = ruleEvent(makeEventId(2, 1));
  for (int i = 0; i < 65; ++i) m_engine->pushEvent(&e);
  // The pool holds 64 buffers and the receiver keeps each one, so the last push is dropped with a
  // trace message and the earlier deliveries stand.
  EXPECT_EQ(r.zam.size(), 64u);
  EXPECT_TRUE(trace.contains("ERROR sendEventQueued failed due to missing memory!\n"));
  EXPECT_EQ(m_engine->getZamPoolLowest(), 0u);
  r.releaseAll();
  // Exhaustion is not lasting: one release and one frame end fill the pool again.
  m_engine->sendProcessedAll();
  EXPECT_EQ(m_engine->getZamPoolFree(), kEventEngineZamPoolItems);
}

TEST_F(C_EventEngine_EETest, IdleRemovedAndStaleObjectsAreNeverPresent) {
  C_VCDObjectState& moving = m_world.addObject(1);
  moving.left = 10;
  moving.top = 20;
  moving.right = 30;
  moving.bottom = 40;
  // The box centre is 20, 30. The position 21, 31 differs on purpose, to show that the event takes
  // its point from the trajectory and not from the box.
  moving.trajectory[0].baryX = 21;
  moving.trajectory[0].baryY = 31;
  m_world.addObject(2, 0x20);
  m_world.addObject(3, 0x10);
  m_world.addObject(4, 0, false);
  m_world.frameTime = 5555;
  C_RecordingReceiver_EE r;
  subscribeQueued(r, {{kEventTypeObjectPresent, kEventMaskAnyProfile}});
  configure(0, false);
  // The frame time has to be taken over before the events are sent, since they carry it as their
  // stream time.
  m_engine->updateTime();
  m_engine->sendProcessedAll();
  ASSERT_EQ(r.present.size(), 1u);
  const S_ObjectPresentRecord& p = r.present[0];
  EXPECT_EQ(p.objectId, 1u);
  EXPECT_EQ(p.streamTime, 5555u);
  EXPECT_EQ(p.x, 21);
  EXPECT_EQ(p.y, 31);
  EXPECT_EQ(p.left, 10);
  EXPECT_EQ(p.bottom, 40);
  r.releaseAll();

  // No new configuration follows, so the flag is looked at when sending. The count below stays at
  // the one event from before.
  m_types.reset();  // no object tracking: no object-present events
  m_engine->sendProcessedAll();
  EXPECT_EQ(r.present.size(), 1u);
}

TEST_F(C_EventEngine_EETest, ObjectPresentWithARuleEngineFollowsTheProfileBit) {
  m_world.addObject(1);
  C_RecordingReceiver_EE any, third;
  subscribeQueued(any, {{kEventTypeObjectPresent, kEventMaskAnyProfile}});
  subscribeQueued(third, {{kEventTypeObjectPresent, 0x4}});
  // With a rule engine, profile 3 looks at bit 2 alone. The first subscriber set only bit 31 and
  // gets nothing; the second set 0x4 and is served.
  configure(3, true);
  m_engine->sendProcessedAll();
  EXPECT_EQ(any.kinds, "") << "bit 31 counts only without a rule engine";
  EXPECT_EQ(third.kinds, "O");
  third.releaseAll();
}

TEST_F(C_EventEngine_EETest, DirectSubscribersSeeEveryKindWithItsFields) {
  C_RecordingReceiver_EE r(false);
  // No records and no configuration follow: a direct subscriber needs neither, and pool buffers
  // play no part in what it sees.
  m_engine->subscribeToEventEngine(&r, kSubscribeDirect);
  const C_EventZAM zam = ruleEvent(makeEventId(2, 3), 9);
  const C_EventSystem system(0x123, 10, 20, 30);
  const C_EventAlarmState alarm(8, 0x5, -1, 2, 3, 4);
  const C_EventState state(0x80000001u);
  const C_EventConfig config(0x000A0400, 320, 240);
  const C_Event plain(0x55, 1, 2);
  for (const C_Event* e : std::initializer_list<const C_Event*>{&zam, &system, &alarm, &state, &config, &plain})
    m_engine->pushEvent(e);
  ASSERT_EQ(r.kinds, "ZSAEC") << "a plain event reaches nobody";
  EXPECT_EQ(r.zam[0].eventId, makeEventId(2, 3));
  EXPECT_EQ(r.zam[0].streamTime, 2000u);
  EXPECT_EQ(r.zam[0].value, 77u);
  EXPECT_EQ(r.zam[0].objectId, 9u);
  // Unlike a queued rule event, the direct one keeps its box and its flags.
  EXPECT_EQ(r.zam[0].right, 3);
  EXPECT_EQ(r.zam[0].flags, kEventFlagReport);
  EXPECT_EQ(r.system[0].values[0], 0x123u);
  // The record swaps the constructor's order: the event was built with begin 10 and end 20, and
  // the end comes first.
  EXPECT_EQ(r.system[0].values[1], 20u) << "end time";
  EXPECT_EQ(r.system[0].values[2], 10u) << "begin time";
  EXPECT_EQ(r.system[0].values[3], 30u);
  EXPECT_EQ(r.alarm[0].alarmBits, 0x5u);
  EXPECT_EQ(r.alarm[0].objectId, 8u);
  EXPECT_EQ(r.alarm[0].left, -1);
  EXPECT_EQ(r.state[0].state, 0x80000001u);
  EXPECT_EQ(r.config[0].value, 0x000A0400u);
  EXPECT_EQ(r.config[0].first, 320);
  EXPECT_EQ(r.config[0].second, 240);
  // The frame end also arrives without a subscription to its type.
  m_engine->sendProcessedAll();
  EXPECT_EQ(r.kinds, "ZSAECP");
}

TEST_F(C_EventEngine_EETest, UtcTimeStampsAddTheSignedStreamStep) {
  C_RecordingReceiver_EE r;
  m_engine->subscribeToEventEngine(&r, kSubscribeDirect);
  m_world.syncUtc = 900000;
  m_world.syncRtp = 100;
  // The difference 0xFFFFFF00 - 100 is 0xFFFFFE9C, which read as signed is -356. The stamp is thus
  // 900000 - 356 = 899644; an unsigned step would point far into the future.
  m_world.frameTime = 0xFFFFFF00u;  // 356 ticks before the reference, across the wrap
  m_engine->sendUtcTimeStamp();
  ASSERT_EQ(r.utc.size(), 1u);
  EXPECT_EQ(r.utc[0].utcTime, 900000u - 356u);
  EXPECT_EQ(r.utc[0].referenceStreamTime, 100u);
  EXPECT_EQ(r.utc[0].referenceTime, 900000u);
}

TEST_F(C_EventEngine_EETest, CounterValuesAreReadButNeverDelivered) {
  C_RecordingReceiver_EE direct, queued;
  m_engine->subscribeToEventEngine(&direct, kSubscribeDirect);
  // The queued subscriber selects several types, so the silence below is not due to an empty
  // selection.
  subscribeQueued(queued, {{kEventTypeZam, 0xFFFFFFFFu}, {kEventTypeProcessedAll, 0}, {kEventTypeFour, 1}});
  m_engine->readCounterValues();
  EXPECT_EQ(m_world.counterReads, 1);
  // The values were read and stored in the engine, three of them, though neither subscriber hears
  // of it.
  EXPECT_EQ(m_engine->counterValues().record().length, 3u);
  EXPECT_EQ(direct.kinds + queued.kinds, "");
}

TEST_F(C_EventEngine_EETest, PrintShowsSubscribersFiltersAndPools) {
  C_RecordingReceiver_EE r;
  subscribeQueued(r, {{kEventTypeZam, 0x1}});
  m_engine->subscribeToEventEngine(&r, kSubscribeDirect);
  // Profile 1 matches mask 0x1 with a rule engine present, which makes both TRUE lines below
  // appear.
  configure(1, true);
  char text[4096];
  C_VCDTraceCapture trace;
  const std::int32_t n = m_engine->print(text, sizeof text);
  // The returned length leaves out the terminator, so it is the exact size of the text.
  const std::string s(text, static_cast<std::size_t>(n));
  for (const char* line : {"    eventEngine\n", "      num subscribers           : 2\n",
                           "      subscriber ids            : 3\n", "      bRuleEngineSet            : TRUE\n",
                           "\t      ZamEvent               : TRUE\n", "      Subscriber with id         :2\n",
                           "      num remainBuf1  64  min   : 64\n"})
    EXPECT_NE(s.find(line), std::string::npos) << line;
  // With room for 16 bytes, 15 characters are written and the terminator takes the last place.
  EXPECT_EQ(m_engine->print(text, 16), 15) << "bounded by the room";
  EXPECT_EQ(text[15], '\0');
}

}  // namespace
