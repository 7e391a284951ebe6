// Rules: passing events on under their own ids, conditions, state-change triggers, the
// "before" window, and the rule chains that operator trees generate.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "common/pipeline/EventKinds.h"
#include "common/rule_engine/MMgrRules.h"
#include "common/rule_engine/OperatorNode.h"
#include "common/rule_engine/Rule.h"
#include "common/rule_engine/RuleBefore.h"
#include "support/VCDAllocSpy.h"
#include "support/VCDTraceCapture.h"
#include "fake_geometry_component.h"
#include "rule_fixtures.h"

namespace {

using namespace ryl_test;

// An id holds the kind above the low 16 bits and the number within them: kind 0x10 and number 1
// give 0x100001. A node index such as 7 is a small id of its own, used between the rules of a
// chain.
constexpr std::uint32_t kA = 0x100001;  // EnteredField #1
constexpr std::uint32_t kB = 0x110001;  // LeftField #1
constexpr std::uint32_t kOut = 7;       // a node index

// Records the id the event carried while it was fired (the rule restores it afterwards).
class IdAtFire : public C_EventSink {
 public:
  void ProcessEvent(C_Event* event) override {
    ids.push_back(event->id);
    flags.push_back(event->flags);
  }
  std::vector<std::uint32_t> ids, flags;
};

// Derives every field from the object number, so a test can tell which event a value came from:
// object 2 has value 102, a left edge of 2 and a bottom of 5. The end time is always 5 ticks after
// the begin time.
C_EventZAM zam(std::uint32_t id, std::uint32_t time, std::uint32_t object = 1) {
  C_EventZAM e(id, time, time + 5);
  e.setObjectId(object);
  e.setValue(object + 100);
  e.setBox(object, object + 1, object + 2, object + 3);
  return e;
}

TEST(Rules, PassOnUnderTheOutputIdAndRestoreTheId) {
  C_Rule rule(kOut, kA);
  IdAtFire internal, external;
  rule.setCallback(&internal);
  // A second call adds a sink and does not replace the first; both receive the event.
  rule.setCallback(&external);
  C_EventZAM e = zam(kA, 10);
  rule.ProcessEvent(&e);
  EXPECT_EQ(internal.ids, std::vector<std::uint32_t>{kOut});
  EXPECT_EQ(external.ids, std::vector<std::uint32_t>{kOut});
  // The rule changes the caller's event in place, so the id has to be put back before the same
  // event goes to another rule that looks for kA.
  EXPECT_EQ(e.id, kA);
  C_EventZAM other = zam(kB, 10);
  rule.ProcessEvent(&other);  // not an input id: ignored
  rule.ProcessEvent(nullptr);
  EXPECT_EQ(internal.ids.size(), 1u);
}

TEST(Rules, ExternalRuleSetsItsFlagsAndKeepsThem) {
  // The output id comes first, then the input id: events arriving as 7 leave as 0x20003.
  C_RuleExternal rule(makeEventId(kEventKindDefinition, 3), kOut, kRuleFlagExternal | kRuleFlagCounted);
  IdAtFire sink;
  rule.setCallback(&sink);
  C_EventZAM e = zam(kOut, 10);
  rule.ProcessEvent(&e);
  EXPECT_EQ(sink.ids, std::vector<std::uint32_t>{0x20003});
  EXPECT_EQ(sink.flags, std::vector<std::uint32_t>{3});
  // Unlike the id, the flags stay on the event after the call.
  EXPECT_EQ(e.flags, 3u);
  EXPECT_EQ(e.id, kOut);
}

TEST(Rules, ConditionAndOr) {
  ScriptedCondition condition(false);
  C_RuleCondition where(kOut, kA, &condition);
  // A rule without a condition passes every event that has its input id.
  C_RuleCondition always(kOut + 1, kA, nullptr);
  C_RuleOr either(kOut + 2, kA, kB);
  IdAtFire sink;
  where.setCallback(&sink);
  always.setCallback(&sink);
  either.setCallback(&sink);
  C_EventZAM a = zam(kA, 10), b = zam(kB, 10);
  where.ProcessEvent(&a);
  EXPECT_EQ(condition.calls, 1);
  EXPECT_EQ(condition.lastFirst, &a);
  // A condition on a single event gets null as its second event; only the "before" rule supplies a
  // pair.
  EXPECT_EQ(condition.lastSecond, nullptr);
  condition.answer = true;
  where.ProcessEvent(&a);
  always.ProcessEvent(&a);
  either.ProcessEvent(&a);
  either.ProcessEvent(&b);
  // The first call to the conditional rule left no entry because the condition refused it. The
  // rule for two inputs appears twice, once for each id.
  EXPECT_EQ(sink.ids, (std::vector<std::uint32_t>{kOut, kOut + 1, kOut + 2, kOut + 2}));
  EXPECT_EQ(either.GetInputEventId(1), kB);
  // A rule with one input reports 0 for the second.
  EXPECT_EQ(where.GetInputEventId(1), 0u);
}

TEST(Rules, ClassRecords) {
  C_RuleBefore before(1, 2, 3, 0, 0, 0, nullptr);
  C_RuleOr either(1, 2, 3);
  EXPECT_STREQ(before.className()->name, "C_RuleBefore");
  EXPECT_TRUE(before.isKindOf(&C_Rule::s_class));
  EXPECT_TRUE(before.isKindOf(&C_RuleBefore::s_class));
  // Sharing the base class C_Rule does not make two rule types kinds of each other.
  EXPECT_FALSE(before.isKindOf(&C_RuleOr::s_class));
  EXPECT_TRUE(either.isKindOf(&C_Rule::s_class));
  EXPECT_EQ(before.size(), sizeof(C_RuleBefore));
  EXPECT_EQ(C_RuleExternal(1, 2, 0).size(), sizeof(C_RuleExternal));
}

TEST(Rules, ChangingStateTriggers) {
  FakeGeometryComponent world;
  FakeObject* object = world.addObject(5);
  const std::uint32_t objectKey = makeEventId(kStateTypeObject, 2);
  const std::uint32_t simpleKey = makeEventId(kStateTypeSimple, 3);
  struct Case {
    std::uint32_t trigger, type;
    bool stateNow, passes;
  };
  // OnChange passes whatever the state is now, while OnSet and OnClear also need the current state
  // to agree. The state is read from the world and not from the event, so it must be updated
  // before the event is sent.
  const Case cases[] = {
      {kTriggerOnChange, kStateTypeObject, false, true}, {kTriggerOnSet, kStateTypeObject, true, true},
      {kTriggerOnSet, kStateTypeObject, false, false},   {kTriggerOnClear, kStateTypeObject, false, true},
      {kTriggerOnClear, kStateTypeObject, true, false},  {kTriggerOnSet, kStateTypeSimple, true, true},
      {kTriggerOnSet, kStateTypeSimple, false, false},   {kTriggerOnClear, kStateTypeSimple, false, true},
  };
  for (const Case& c : cases) {
    const std::uint32_t key = c.type == kStateTypeObject ? objectKey : simpleKey;
    // The value 2 makes object state #2 read as set, and 0 makes it read as cleared.
    object->objectStates = c.stateNow ? 2u : 0u;
    world.setSimpleState(3, c.stateNow);
    C_RuleChangingState rule(kOut, key, c.trigger, &world, c.type);
    IdAtFire sink;
    rule.setCallback(&sink);
    C_EventZAM e = world.objectEvent(eventKindOf(key), eventNumberOf(key), 5);
    rule.ProcessEvent(&e);
    EXPECT_EQ(sink.ids.size(), c.passes ? 1u : 0u) << c.trigger << " " << c.type << " " << c.stateNow;
  }
  // An object-state change about an unknown object, or not an object event, passes nothing.
  C_RuleChangingState onSet(kOut, objectKey, kTriggerOnSet, &world, kStateTypeObject);
  IdAtFire sink;
  onSet.setCallback(&sink);
  // The state is set for the known object, so only a failed lookup can hold back the two events
  // below. Object 99 was never added, and a plain C_Event carries no object at all.
  object->objectStates = 2;
  C_EventZAM unknown = world.objectEvent(kStateTypeObject, 2, 99);
  C_Event plain(objectKey, 0, 0);
  onSet.ProcessEvent(&unknown);
  onSet.ProcessEvent(&plain);
  EXPECT_TRUE(sink.ids.empty());
}

class BeforeRule : public ::testing::Test {
 protected:
  void make(std::uint32_t lowerMs, std::uint32_t upperMs, std::uint32_t negated = 0,
            C_CondNode* condition = nullptr, std::uint32_t a = kA, std::uint32_t b = kB) {
    // emplace destroys the previous rule together with its queue, so a test can call make
    // repeatedly without an old A matching. The sink is kept and has to be cleared separately.
    rule.emplace(kOut, a, b, lowerMs, upperMs, negated, condition);
    rule->setCallback(&sink);
  }
  void send(std::uint32_t id, std::uint32_t time, std::uint32_t object = 1) {
    C_EventZAM e = zam(id, time, object);
    rule->ProcessEvent(&e);
  }
  std::optional<C_RuleBefore> rule;
  RecordingSink sink;
};

TEST_F(BeforeRule, TimeWindowInTicks) {
  struct Case {
    std::uint32_t lower, upper, aTime, bTime;
    bool match;
  };
  // Limits are given in milliseconds and compared at 90 ticks each, so 5000 ms are 450000 ticks.
  // The lower limit is exclusive and the upper one inclusive: a gap of 450000 matches and 450001
  // does not. The gap d runs between like times, so begins of 1000 and 1001 give 1 although A ends
  // at 1005. For B before A, 1000 - 5000 wraps to 4294963296.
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
TEST_F(BeforeRule, LongWindowIsCountedWithoutWrapping) {
  // 50000 s are 4500000000 ticks, more than 32 bits can hold. Wrapped, the limit would be
  // 205032704 ticks and the B sent below at 3000000000 would be turned away.
  make(0, 50000 * 1000);  // 50000 s
  send(kA, 0);
  send(kB, 3000000000u);  // 33333 s later
  EXPECT_EQ(sink.events.size(), 1u);
}

TEST_F(BeforeRule, CombinedEventTakesTimesFromBothAndObjectOfB) {
  make(0, 0);
  send(kA, 100, 1);
  send(kB, 200, 2);
  ASSERT_EQ(sink.events.size(), 1u);
  const C_EventZAM& c = sink.events[0];
  EXPECT_EQ(c.id, kOut);
  EXPECT_EQ(c.flags, 0u);
  // The begin time is later than the end time here, so code that receives combined events cannot
  // rely on begin coming before end.
  EXPECT_EQ(c.beginTime, 200u);  // B's begin
  EXPECT_EQ(c.endTime, 105u);    // A's end
  EXPECT_EQ(c.objectId, 2u);
  EXPECT_EQ(c.value, 102u);
  EXPECT_EQ(c.left, 1u);  // A's box
  EXPECT_EQ(c.bottom, 4u);
}

TEST_F(BeforeRule, NewestMatchingAIsTakenAndStaysQueued) {
  ScriptedCondition condition(true);
  make(0, 0, 0, &condition);
  send(kA, 100, 1);
  send(kA, 110, 2);
  send(kB, 200, 3);
  send(kB, 210, 4);
  ASSERT_EQ(sink.events.size(), 2u);
  EXPECT_EQ(sink.events[0].left, 2u);  // the newest A
  EXPECT_EQ(sink.events[1].left, 2u);  // matched again
  // Only the two A events are queued. A match does not remove its A, and a B with a different id
  // is tested without being stored.
  EXPECT_EQ(rule->GetQueuedEventCount(), 2u);
  EXPECT_EQ(condition.lastFirstId, kA);  // evaluated with (A, B)
  EXPECT_EQ(condition.lastSecondId, kB);
  // The condition is asked for each candidate pair, so once it refuses, B finds no partner among
  // the queued events.
  condition.answer = false;
  send(kB, 220, 5);
  EXPECT_EQ(sink.events.size(), 2u);
}

TEST_F(BeforeRule, NegatedEmitsForEveryUnmatchedB) {
  // A window of 1000 ms is 90000 ticks. The B at 300 lies 100 ticks after A and matches, while the
  // last one lies 90001 ticks after it and counts as unmatched.
  make(0, 1000, 1);
  send(kB, 100, 3);  // no A at all
  send(kA, 200, 1);
  send(kB, 300, 4);  // matched: nothing
  send(kB, 200 + 90001, 5);  // A too old
  ASSERT_EQ(sink.events.size(), 2u);
  EXPECT_EQ(sink.events[0].objectId, 3u);
  // With no A to combine with, both times and the box come from B alone.
  EXPECT_EQ(sink.events[0].beginTime, 100u);
  EXPECT_EQ(sink.events[0].endTime, 105u);
  EXPECT_EQ(sink.events[0].left, 3u);  // B's own box
  EXPECT_EQ(sink.events[1].objectId, 5u);
}

TEST_F(BeforeRule, SameIdIsTestedAsBThenQueuedAsA) {
  make(0, 0, 0, nullptr, kA, kA);
  // The first event finds an empty queue. Were it queued before the test, it would match itself,
  // because a rule without a window accepts a gap of 0.
  send(kA, 100, 1);
  EXPECT_TRUE(sink.events.empty());
  send(kA, 200, 2);
  ASSERT_EQ(sink.events.size(), 1u);
  EXPECT_EQ(sink.events[0].left, 1u);
  EXPECT_EQ(rule->GetQueuedEventCount(), 2u);
}

TEST_F(BeforeRule, PlainEventsNeverCombine) {
  make(0, 0);
  // Ids and times would fit, so the missing C_EventZAM part is all that keeps these two from
  // combining.
  C_Event a(kA, 1, 1), b(kB, 2, 2);
  rule->ProcessEvent(&a);
  rule->ProcessEvent(&b);
  EXPECT_TRUE(sink.events.empty());
}

TEST_F(BeforeRule, FullQueueDropsTheOldestAndResetEmptiesIt) {
  C_VCDTraceCapture trace;
  make(0, 0);
  // Two events more than the queue holds push out the first two; the count stays at the capacity
  // and each loss is reported in the trace.
  for (std::uint32_t i = 0; i < kEventQueueZamCapacity + 2; ++i) send(kA, 100 + i, i + 1);
  EXPECT_EQ(rule->GetQueuedEventCount(), kEventQueueZamCapacity);
  EXPECT_TRUE(trace.contains("warning C_RuleBefore::PushEvent : ring buffer of rule 7 is full and  event "));
  rule->Reset();
  EXPECT_EQ(rule->GetQueuedEventCount(), 0u);
  send(kB, 1000);
  EXPECT_TRUE(sink.events.empty());  // no match across a reset
}

// ------------------------------------------------------------------------- operator trees

class Trees : public ::testing::Test {
 protected:
  static C_Node* basic(std::uint32_t kind, std::uint32_t number) {
    return vcdNew<C_BasicEvent>(__FILE__, __LINE__, makeEventId(kind, number));
  }
  // Being a fixture member, the spy exists before the test body allocates its first node, so its
  // live count covers the whole tree.
  C_VCDAllocSpy spy;
};

TEST_F(Trees, SizesAndCountsFollowTheRuleTypes) {
  // The tree is handed a stack object here, so deleting the tree must leave the condition alone.
  ScriptedCondition condition;
  // Event #1 := { EnteredField #1 before LeftField #1 where ... } or OnSet ObjectState #2
  C_Node* before = vcdNew<C_BeforeNode>(__FILE__, __LINE__, 1u, basic(kEventKindEnteredField, 1), 0u, 0u, 0u,
                                       basic(kEventKindLeftField, 1), &condition);
  C_Node* change = vcdNew<C_ChangingState>(__FILE__, __LINE__, 2u, kTriggerOnSet, makeEventId(128, 2), 128u, nullptr);
  C_Node* either = vcdNew<C_OrNode>(__FILE__, __LINE__, 3u, before, change);
  C_RootNode* root = vcdNew<C_RootNode>(__FILE__, __LINE__, makeEventId(kEventKindDefinition, 1), 1u, either);
  EXPECT_EQ(root->GetRuleCount(), 4u);
  // The size can exceed what is placed: each of the two basic events asks for room for a plain
  // C_Rule, although neither adds to the rule count of 4.
  EXPECT_EQ(root->GetRuleMemorySize(),
            C_MMgrBase::PlacementSize<C_RuleExternal>() + C_MMgrBase::PlacementSize<C_RuleOr>() +
                C_MMgrBase::PlacementSize<C_RuleBefore>() + 2 * C_MMgrBase::PlacementSize<C_Rule>() +
                C_MMgrBase::PlacementSize<C_RuleChangingState>());

  RecordingSink internal, external;
  C_MMgrRules manager(root->GetRuleMemorySize());
  ASSERT_EQ(manager.Init(&internal, &external), 1);
  C_Rule* rules[4] = {};
  // GenerateRules appends at count and advances it, so it has to start at 0.
  std::uint32_t count = 0;
  root->GenerateRules(rules, count, 4, &manager);
  ASSERT_EQ(count, 4u);
  // Pre-order: root, or, before, changing state.
  EXPECT_TRUE(rules[0]->isKindOf(&C_RuleExternal::s_class));
  EXPECT_TRUE(rules[1]->isKindOf(&C_RuleOr::s_class));
  EXPECT_TRUE(rules[2]->isKindOf(&C_RuleBefore::s_class));
  EXPECT_TRUE(rules[3]->isKindOf(&C_RuleChangingState::s_class));
  // The rules are linked by node index. The before and changing-state rules put out 1 and 2, the
  // "or" rule takes those and puts out 3, and the root takes 3 and puts out 0x20001, the id of the
  // definition. The leaves take the ids of the basic events directly.
  EXPECT_EQ(rules[0]->GetOutputEventId(), 0x20001u);
  EXPECT_EQ(rules[0]->GetInputEventId(0), 3u);
  EXPECT_EQ(static_cast<C_RuleExternal*>(rules[0])->GetFlags(), kRuleFlagExternal);
  EXPECT_EQ(rules[1]->GetInputEventId(0), 1u);
  EXPECT_EQ(rules[1]->GetInputEventId(1), 2u);
  EXPECT_EQ(rules[2]->GetInputEventId(0), 0x100001u);
  EXPECT_EQ(rules[2]->GetInputEventId(1), 0x110001u);
  EXPECT_EQ(rules[3]->GetInputEventId(0), 0x800002u);
  // Basic events place nothing but count a plain rule each.
  EXPECT_EQ(manager.GetUsed(), manager.GetCapacity() - 2 * C_MMgrBase::PlacementSize<C_Rule>());
  // Only the external rule reaches the external sink.
  EXPECT_EQ(rules[0]->getCallback(1), &external);
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(rules[i]->getCallback(0), &internal);
    EXPECT_EQ(rules[i]->getCallback(1), nullptr);
  }
  // Rules live in the block of the manager and not in the nodes, so the tree can be deleted while
  // the rules stay in place.
  C_Node::Delete(root);
  EXPECT_EQ(spy.live(), 1u);  // only the rule block is left
}

TEST_F(Trees, CounterFlagAndWhere) {
  C_RootNode* root = vcdNew<C_RootNode>(__FILE__, __LINE__, makeEventId(kEventKindDefinition, 2), 0u,
                                        vcdNew<C_WhereNode>(__FILE__, __LINE__, 4u, basic(kEventKindCrossedLine, 1), nullptr));
  // This has to happen before GenerateRules, which passes the flags on to the external rule. The
  // root was created with 0 where the earlier test had 1, so only the counted flag is set.
  root->SetUsedByCounter();
  EXPECT_EQ(root->GetRuleCount(), 2u);
  C_MMgrRules manager(root->GetRuleMemorySize());
  RecordingSink sink;
  ASSERT_EQ(manager.Init(&sink, &sink), 1);
  C_Rule* rules[2] = {};
  std::uint32_t count = 0;
  root->GenerateRules(rules, count, 2, &manager);
  EXPECT_EQ(static_cast<C_RuleExternal*>(rules[0])->GetFlags(), kRuleFlagCounted);
  EXPECT_TRUE(rules[1]->isKindOf(&C_RuleCondition::s_class));
  EXPECT_EQ(rules[1]->GetInputEventId(0), 0x80001u);
  C_Node::Delete(root);
}

// Rules beyond the list's capacity are counted but never written past its end.
TEST_F(Trees, GenerationNeverWritesPastTheRuleList) {
  C_RootNode* root = vcdNew<C_RootNode>(__FILE__, __LINE__, makeEventId(kEventKindDefinition, 1), 0u,
                                        vcdNew<C_OrNode>(__FILE__, __LINE__, 1u, basic(8, 1), basic(8, 2)));
  // The block has room for every rule, so the list capacity is the only limit under test.
  C_MMgrRules manager(root->GetRuleMemorySize());
  RecordingSink sink;
  ASSERT_EQ(manager.Init(&sink, &sink), 1);
  // The address serves only as a marker to compare with and is never used as a rule.
  C_Rule* guard = reinterpret_cast<C_Rule*>(&sink);
  C_Rule* list[3] = {nullptr, nullptr, guard};
  std::uint32_t count = 0;
  root->GenerateRules(list, count, 1, &manager);
  // The count can be larger than the capacity passed in, so a caller must compare the two before
  // using it as a bound for reading the list.
  EXPECT_EQ(count, 2u);
  EXPECT_NE(list[0], nullptr);
  EXPECT_EQ(list[1], nullptr);
  EXPECT_EQ(list[2], guard);
  C_Node::Delete(root);
}

TEST_F(Trees, PlacementFailureLeavesANullEntry) {
  C_RootNode* root = vcdNew<C_RootNode>(__FILE__, __LINE__, makeEventId(kEventKindDefinition, 1), 0u,
                                        vcdNew<C_OrNode>(__FILE__, __LINE__, 1u, basic(8, 1), basic(8, 2)));
  // Generation runs from the root down, so the external rule takes the only room and the "or" rule
  // below it cannot be placed.
  C_MMgrRules manager(C_MMgrBase::PlacementSize<C_RuleExternal>());  // room for one rule only
  RecordingSink sink;
  ASSERT_EQ(manager.Init(&sink, &sink), 1);
  C_Rule* list[2] = {};
  std::uint32_t count = 0;
  root->GenerateRules(list, count, 2, &manager);
  // The failed rule still takes up its place in the count, so entries below count must be checked
  // for null before use.
  EXPECT_EQ(count, 2u);
  EXPECT_NE(list[0], nullptr);
  EXPECT_EQ(list[1], nullptr);
  C_Node::Delete(root);
}

}  // namespace
