// Rules: passing events on under their own ids, external flags, conditions, "or" and
// state-change triggers.
#include <gtest/gtest.h>

#include <vector>

#include "common/pipeline/EventKinds.h"
#include "common/rule_engine/Rule.h"
#include "common/rule_engine/RuleBefore.h"
#include "fake_geometry_component.h"
#include "rule_fixtures.h"

namespace {

using namespace ryl_test;

// The upper 16 bits of an id hold the event kind and the lower 16 the number, so kind 0x10 with
// number 1 gives 0x100001.
constexpr std::uint32_t kA = 0x100001;  // EnteredField #1
constexpr std::uint32_t kB = 0x110001;  // LeftField #1
constexpr std::uint32_t kOut = 7;       // a node index

// Records the id the event carried while it was fired (the rule restores it afterwards).
class IdAtFire : public C_EventSink {
 public:
  // Copies the values instead of keeping the pointer, because the rule changes the same event
  // object again once its callbacks return.
  void ProcessEvent(C_Event* event) override {
    ids.push_back(event->id);
    flags.push_back(event->flags);
  }
  std::vector<std::uint32_t> ids, flags;
};

TEST(Rule, PassOnUnderTheOutputIdAndRestoreTheId) {
  C_Rule rule(kOut, kA);
  IdAtFire internal, external;
  rule.setCallback(&internal);
  // A second setCallback adds a sink instead of replacing the first: one ProcessEvent call below
  // reaches both, each seeing kOut.
  rule.setCallback(&external);
  C_EventZAM e = objectEventAt(kA, 10);
  rule.ProcessEvent(&e);
  EXPECT_EQ(internal.ids, std::vector<std::uint32_t>{kOut});
  EXPECT_EQ(external.ids, std::vector<std::uint32_t>{kOut});
  EXPECT_EQ(e.id, kA);
  C_EventZAM other = objectEventAt(kB, 10);
  rule.ProcessEvent(&other);  // not an input id: ignored
  rule.ProcessEvent(nullptr);
  // Still one entry, so neither the foreign id nor the null event was fired.
  EXPECT_EQ(internal.ids.size(), 1u);
}

TEST(Rule, ExternalRuleSetsItsFlagsAndKeepsThem) {
  // Takes kOut as input and puts out definition 3, which is id 0x20003. The two flags combine to
  // 3.
  C_RuleExternal rule(makeEventId(kEventKindDefinition, 3), kOut, kRuleFlagExternal | kRuleFlagCounted);
  IdAtFire sink;
  rule.setCallback(&sink);
  C_EventZAM e = objectEventAt(kOut, 10);
  rule.ProcessEvent(&e);
  EXPECT_EQ(sink.ids, std::vector<std::uint32_t>{0x20003});
  EXPECT_EQ(sink.flags, std::vector<std::uint32_t>{3});
  // Unlike the id, the flags are not restored, so the caller's event still carries them after the
  // call.
  EXPECT_EQ(e.flags, 3u);
  EXPECT_EQ(e.id, kOut);
}

TEST(Rule, ConditionAndOr) {
  ScriptedCondition condition(false);
  C_RuleCondition where(kOut, kA, &condition);
  // A null condition lets each matching event through.
  C_RuleCondition always(kOut + 1, kA, nullptr);
  C_RuleOr either(kOut + 2, kA, kB);
  IdAtFire sink;
  where.setCallback(&sink);
  always.setCallback(&sink);
  either.setCallback(&sink);
  C_EventZAM a = objectEventAt(kA, 10), b = objectEventAt(kB, 10);
  where.ProcessEvent(&a);
  EXPECT_EQ(condition.calls, 1);
  EXPECT_EQ(condition.lastFirst, &a);
  // A condition rule has just one event to offer, so the second argument of the condition is null.
  EXPECT_EQ(condition.lastSecond, nullptr);
  condition.answer = true;
  where.ProcessEvent(&a);
  always.ProcessEvent(&a);
  either.ProcessEvent(&a);
  either.ProcessEvent(&b);
  // The first call of the where rule left no entry because its condition answered false. The rest
  // arrive in call order as 7, 8, 9, 9, the or rule firing once for each of its two inputs.
  EXPECT_EQ(sink.ids, (std::vector<std::uint32_t>{kOut, kOut + 1, kOut + 2, kOut + 2}));
  EXPECT_EQ(either.GetInputEventId(1), kB);
  // A rule with a single input answers 0 for the second index.
  EXPECT_EQ(where.GetInputEventId(1), 0u);
}

TEST(Rule, ClassRecords) {
  C_RuleBefore before(1, 2, 3, 0, 0, 0, nullptr);
  C_RuleOr either(1, 2, 3);
  EXPECT_STREQ(before.className()->name, "C_RuleBefore");
  EXPECT_TRUE(before.isKindOf(&C_Rule::s_class));
  EXPECT_TRUE(before.isKindOf(&C_RuleBefore::s_class));
  EXPECT_FALSE(before.isKindOf(&C_RuleOr::s_class));
  EXPECT_TRUE(either.isKindOf(&C_Rule::s_class));
  // size() gives the size of the derived class, not that of C_Rule.
  EXPECT_EQ(before.size(), sizeof(C_RuleBefore));
  EXPECT_EQ(C_RuleExternal(1, 2, 0).size(), sizeof(C_RuleExternal));
}

TEST(Rule, ChangingStateTriggers) {
  FakeGeometryComponent world;
  FakeObject* object = world.addObject(5);
  const std::uint32_t objectKey = makeEventId(kStateTypeObject, 2);
  const std::uint32_t simpleKey = makeEventId(kStateTypeSimple, 3);
  struct Case {
    std::uint32_t trigger, type;
    bool stateNow, passes;
  };
  // On-change passes even with the state off, while on-set and on-clear compare against the state
  // as it is when the event arrives.
  const Case cases[] = {
      {kTriggerOnChange, kStateTypeObject, false, true}, {kTriggerOnSet, kStateTypeObject, true, true},
      {kTriggerOnSet, kStateTypeObject, false, false},   {kTriggerOnClear, kStateTypeObject, false, true},
      {kTriggerOnClear, kStateTypeObject, true, false},  {kTriggerOnSet, kStateTypeSimple, true, true},
      {kTriggerOnSet, kStateTypeSimple, false, false},   {kTriggerOnClear, kStateTypeSimple, false, true},
  };
  for (const Case& c : cases) {
    const std::uint32_t key = c.type == kStateTypeObject ? objectKey : simpleKey;
    // The value 2 is what makes object state number 2 count as set. Both stores get the same
    // answer, and the rule's type picks the one it reads.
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
  // The state is set on object 5, so on-set would pass for that object and the silence below comes
  // from the events themselves.
  object->objectStates = 2;
  C_EventZAM unknown = world.objectEvent(kStateTypeObject, 2, 99);
  // The id matches the rule's input, but a plain C_Event names no object whose state could be
  // looked up.
  C_Event plain(objectKey, 0, 0);
  onSet.ProcessEvent(&unknown);
  onSet.ProcessEvent(&plain);
  EXPECT_TRUE(sink.ids.empty());
}

}  // namespace
