// The "before" rule: its time window in ticks, the combined event, the newest matching earlier
// event, the negated form and its queue.
#include <gtest/gtest.h>

#include <optional>

#include "common/pipeline/EventKinds.h"
#include "common/rule_engine/RuleBefore.h"
#include "common/util/VCDAlloc.h"
#include "rule_fixtures.h"
#include "support/VCDTraceCapture.h"

namespace {

using namespace ryl_test;

constexpr std::uint32_t kA = 0x100001;  // EnteredField #1
constexpr std::uint32_t kB = 0x110001;  // LeftField #1
constexpr std::uint32_t kOut = 7;       // a node index

class RuleBefore : public ::testing::Test {
 protected:
  void make(std::uint32_t lowerMs, std::uint32_t upperMs, std::uint32_t negated = 0,
            C_CondNode* condition = nullptr, std::uint32_t a = kA, std::uint32_t b = kB) {
    rule.emplace(kOut, a, b, lowerMs, upperMs, negated, condition);
    rule->setCallback(&sink);
  }
  void send(std::uint32_t id, std::uint32_t time, std::uint32_t object = 1) {
    C_EventZAM e = objectEventAt(id, time, object);
    rule->ProcessEvent(&e);
  }
  std::optional<C_RuleBefore> rule;
  RecordingSink sink;
};

TEST_F(RuleBefore, TimeWindowInTicks) {
  struct Case {
    std::uint32_t lower, upper, aTime, bTime;
    bool match;
  };
  const Case cases[] = {
      {0, 0, 1000, 1000, true},           // no window: any earlier A, even at the same time
      {0, 5000, 1000, 1000, false},       // d must exceed 0
      {0, 5000, 1000, 1001, true},
      {0, 5000, 1000, 1000 + 450000, true},
      {0, 5000, 1000, 1001 + 450000, false},
      {2000, 0, 1000, 1000 + 180000, false},  // d must exceed the lower limit
      {2000, 0, 1000, 1001 + 180000, true},   // no upper limit
      {0, 5000, 5000, 1000, false},           // B before A: d wraps and fails an upper limit
      {0, 0, 5000, 1000, true},               // ... and passes without one
  };
  for (const Case& c : cases) {
    make(c.lower, c.upper);
    send(kA, c.aTime);
    send(kB, c.bTime);
    EXPECT_EQ(sink.events.size(), c.match ? 1u : 0u) << c.lower << " " << c.upper << " " << c.aTime << " " << c.bTime;
    sink.clear();
  }
}

// A window of more than 47721 seconds does not wrap when counted in ticks.
TEST_F(RuleBefore, LongWindowIsCountedWithoutWrapping) {
  make(0, 50000 * 1000);  // 50000 s
  send(kA, 0);
  send(kB, 3000000000u);  // 33333 s later
  EXPECT_EQ(sink.events.size(), 1u);
}

TEST_F(RuleBefore, CombinedEventTakesTimesFromBothAndObjectOfB) {
  make(0, 0);
  send(kA, 100, 1);
  send(kB, 200, 2);
  ASSERT_EQ(sink.events.size(), 1u);
  const C_EventZAM& c = sink.events[0];
  EXPECT_EQ(c.id, kOut);
  EXPECT_EQ(c.flags, 0u);
  EXPECT_EQ(c.beginTime, 200u);  // B's begin
  EXPECT_EQ(c.endTime, 105u);    // A's end
  EXPECT_EQ(c.objectId, 2u);
  EXPECT_EQ(c.value, 102u);
  EXPECT_EQ(c.left, 1u);  // A's box
  EXPECT_EQ(c.bottom, 4u);
}

TEST_F(RuleBefore, NewestMatchingAIsTakenAndStaysQueued) {
  ScriptedCondition condition(true);
  make(0, 0, 0, &condition);
  send(kA, 100, 1);
  send(kA, 110, 2);
  send(kB, 200, 3);
  send(kB, 210, 4);
  ASSERT_EQ(sink.events.size(), 2u);
  EXPECT_EQ(sink.events[0].left, 2u);  // the newest A
  EXPECT_EQ(sink.events[1].left, 2u);  // matched again
  EXPECT_EQ(rule->GetQueuedEventCount(), 2u);
  EXPECT_EQ(condition.lastFirstId, kA);  // evaluated with (A, B)
  EXPECT_EQ(condition.lastSecondId, kB);
  condition.answer = false;
  send(kB, 220, 5);
  EXPECT_EQ(sink.events.size(), 2u);
}

TEST_F(RuleBefore, NegatedEmitsForEveryUnmatchedB) {
  make(0, 1000, 1);
  send(kB, 100, 3);  // no A at all
  send(kA, 200, 1);
  send(kB, 300, 4);  // matched: nothing
  send(kB, 200 + 90001, 5);  // A too old
  ASSERT_EQ(sink.events.size(), 2u);
  EXPECT_EQ(sink.events[0].objectId, 3u);
  EXPECT_EQ(sink.events[0].beginTime, 100u);
  EXPECT_EQ(sink.events[0].endTime, 105u);
  EXPECT_EQ(sink.events[0].left, 3u);  // B's own box
  EXPECT_EQ(sink.events[1].objectId, 5u);
}

TEST_F(RuleBefore, SameIdIsTestedAsBThenQueuedAsA) {
  make(0, 0, 0, nullptr, kA, kA);
  send(kA, 100, 1);
  EXPECT_TRUE(sink.events.empty());
  send(kA, 200, 2);
  ASSERT_EQ(sink.events.size(), 1u);
  EXPECT_EQ(sink.events[0].left, 1u);
  EXPECT_EQ(rule->GetQueuedEventCount(), 2u);
}

TEST_F(RuleBefore, PlainEventsNeverCombine) {
  make(0, 0);
  C_Event a(kA, 1, 1), b(kB, 2, 2);
  rule->ProcessEvent(&a);
  rule->ProcessEvent(&b);
  EXPECT_TRUE(sink.events.empty());
}

TEST_F(RuleBefore, FullQueueDropsTheOldestAndResetEmptiesIt) {
  C_VCDTraceCapture trace;
  make(0, 0);
  for (std::uint32_t i = 0; i < kEventQueueZamCapacity + 2; ++i) send(kA, 100 + i, i + 1);
  EXPECT_EQ(rule->GetQueuedEventCount(), kEventQueueZamCapacity);
  EXPECT_TRUE(trace.contains("warning C_RuleBefore::PushEvent : ring buffer of rule 7 is full and  event "));
  rule->Reset();
  EXPECT_EQ(rule->GetQueuedEventCount(), 0u);
  send(kB, 1000);
  EXPECT_TRUE(sink.events.empty());  // no match across a reset
}

}  // namespace
