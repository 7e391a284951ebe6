// The rule engine over hand-built operator trees: event-id hashing, bucket tables, the order in
// which rules and derived events run, the internal queue, reset, and no allocation per event.
#include <gtest/gtest.h>

#include <vector>

#include "common/pipeline/EventKinds.h"
#include "common/rule_engine/MMgrRules.h"
#include "common/rule_engine/OperatorNode.h"
#include "common/rule_engine/Rule.h"
#include "common/rule_engine/RuleBefore.h"
#include "common/rule_engine/RuleEngine.h"
#include "common/rule_engine/State.h"
#include "support/VCDAllocSpy.h"
#include "support/VCDTraceCapture.h"
#include "fake_geometry_component.h"
#include "rule_fixtures.h"

namespace {

using namespace ryl_test;

C_Node* basic(std::uint32_t kind, std::uint32_t number) {
  return vcdNew<C_BasicEvent>(__FILE__, __LINE__, makeEventId(kind, number));
}
C_RootNode* root(std::uint32_t number, C_Node* expression, std::uint32_t external = 1) {
  return vcdNew<C_RootNode>(__FILE__, __LINE__, makeEventId(kEventKindDefinition, number), external, expression);
}

// Owns the trees of a test and deletes them.
struct Trees {
  ~Trees() {
    for (C_Node* n : nodes) C_Node::Delete(n);
  }
  std::vector<C_Node*> nodes;
};

TEST(RuleEngine, XorOfTheFourBytes) {
  EXPECT_EQ(C_RuleEngine::HashEventId(0x00000000), 0u);
  EXPECT_EQ(C_RuleEngine::HashEventId(0x100003), (0x10u ^ 0x03u) & 15);
  EXPECT_EQ(C_RuleEngine::HashEventId(0x12345678), (0x12u ^ 0x34u ^ 0x56u ^ 0x78u) & 15);
  EXPECT_EQ(C_RuleEngine::HashEventId(0x80000 + 7), 0x08u ^ 0x07u);
}

TEST(RuleEngine, NoDefinitionsMeansNoRulesButStatesStillRun) {
  FakeGeometryComponent world;
  ScriptedCondition condition(true);
  C_StateSimple state(makeEventId(129, 1), &condition);
  C_State* states[] = {&state};
  C_RuleEngine engine;
  ASSERT_EQ(engine.CreateFromTrees(nullptr, 0, states, 1, nullptr, 0, &world), 1);
  EXPECT_EQ(engine.GetRuleCount(), 0u);
  C_EventZAM event = world.objectEvent(kEventKindEnteredField, 1, 1);
  engine.ProcessEvent(&event);
  engine.ProcessEvent(nullptr);
  engine.UpdateStates();
  EXPECT_TRUE(world.getSimpleState(1));
  EXPECT_EQ(engine.CreateFromTrees(nullptr, 0, nullptr, 0, nullptr, 0, &world), 0);  // built once only
}

TEST(RuleEngine, RuleWithTwoInputsIsEnteredOncePerBucket) {
  // 0x100001 and 0x110000 share bucket 1 (0x10 ^ 0x01, 0x11); 0x100001 and 0x100002 do not.
  ASSERT_EQ(C_RuleEngine::HashEventId(0x100001), C_RuleEngine::HashEventId(0x110000));
  ASSERT_NE(C_RuleEngine::HashEventId(0x100001), C_RuleEngine::HashEventId(0x100002));
  Trees trees;
  trees.nodes = {root(1, vcdNew<C_OrNode>(__FILE__, __LINE__, 1u, basic(0x10, 1), basic(0x11, 0))),
                 root(2, vcdNew<C_OrNode>(__FILE__, __LINE__, 2u, basic(0x10, 1), basic(0x10, 2)))};
  FakeGeometryComponent world;
  C_RuleEngine engine;
  ASSERT_EQ(engine.CreateFromTrees(trees.nodes.data(), 2, nullptr, 0, nullptr, 0, &world), 1);
  ASSERT_EQ(engine.GetRuleCount(), 4u);
  const std::uint32_t shared = C_RuleEngine::HashEventId(0x100001);
  const std::uint32_t other = C_RuleEngine::HashEventId(0x100002);
  std::uint32_t orRulesInShared = 0;
  for (std::uint32_t i = 0; i < engine.GetBucketSize(shared); ++i)
    orRulesInShared += engine.GetBucketRule(shared, i)->isKindOf(&C_RuleOr::s_class) ? 1 : 0;
  EXPECT_EQ(orRulesInShared, 2u);  // each or rule once, although the first has both ids here
  // Bucket 2 holds the second or rule (by 0x100002) and the external rule fed by node 2.
  ASSERT_EQ(engine.GetBucketSize(other), 2u);
  std::uint32_t orRulesInOther = 0;
  for (std::uint32_t i = 0; i < engine.GetBucketSize(other); ++i)
    orRulesInOther += engine.GetBucketRule(other, i)->isKindOf(&C_RuleOr::s_class) ? 1 : 0;
  EXPECT_EQ(orRulesInOther, 1u);
  std::uint32_t total = 0;
  for (std::uint32_t b = 0; b < C_RuleEngine::kBucketCount; ++b) total += engine.GetBucketSize(b);
  EXPECT_EQ(total, 5u);  // the two external rules (ids 1, 2) and three or entries
}

TEST(RuleEngine, IdsOfOneBucketReachOnlyTheirOwnRules) {
  // Lines 1 and 0x10 + ... : 0x80001 and 0x100009 both hash to 9.
  ASSERT_EQ(C_RuleEngine::HashEventId(0x80001) , 9u);
  ASSERT_EQ(C_RuleEngine::HashEventId(0x100019), 9u);
  Trees trees;
  trees.nodes = {root(1, basic(0x08, 1)), root(2, basic(0x10, 0x19))};
  FakeGeometryComponent world;
  RecordingSink listener;
  C_RuleEngine engine;
  ASSERT_EQ(engine.CreateFromTrees(trees.nodes.data(), 2, nullptr, 0, nullptr, 0, &world), 1);
  engine.setCallback(&listener);
  C_EventZAM crossing = world.objectEvent(0x08, 1, 4);
  engine.ProcessEvent(&crossing);
  EXPECT_EQ(listener.ids(), std::vector<std::uint32_t>{0x20001});
  EXPECT_EQ(listener.events[0].flags, kEventFlagReport);
  EXPECT_EQ(listener.events[0].objectId, 4u);
}

TEST(RuleEngine, ExternalEventArrivesBeforeTheRulesThatChainOnIt) {
  // Event #1 := CrossedLine #1;  Event #2 := { Event #1 where <condition> };
  ScriptedCondition condition(true);
  Trees trees;
  trees.nodes = {root(1, basic(0x08, 1)),
                 root(2, vcdNew<C_WhereNode>(__FILE__, __LINE__, 1u, basic(kEventKindDefinition, 1), &condition))};
  FakeGeometryComponent world;
  RecordingSink listener;
  C_RuleEngine engine;
  ASSERT_EQ(engine.CreateFromTrees(trees.nodes.data(), 2, nullptr, 0, nullptr, 0, &world), 1);
  engine.setCallback(&listener);
  C_EventZAM crossing = world.objectEvent(0x08, 1, 4);
  engine.ProcessEvent(&crossing);
  EXPECT_EQ(listener.ids(), (std::vector<std::uint32_t>{0x20001, 0x20002}));
  EXPECT_EQ(condition.calls, 1);
  EXPECT_EQ(engine.GetQueuedEventCount(), 0u);
  EXPECT_EQ(crossing.id, 0x80001u);  // the caller's event has its id back
  EXPECT_EQ(crossing.flags, kEventFlagReport);  // ... and keeps the flags of the external rule
}

TEST(RuleEngine, DerivedEventsOfOneRuleRunBeforeTheNextRuleSeesTheEvent) {
  // Two definitions on the same input; the first also feeds a third. Bucket order visits the
  // higher list index first: definition 2 (listed later) reports before definition 1, and
  // definition 3, chained on 1, right after 1.
  Trees trees;
  trees.nodes = {root(1, basic(0x08, 1)), root(2, basic(0x08, 1)),
                 root(3, vcdNew<C_WhereNode>(__FILE__, __LINE__, 1u, basic(kEventKindDefinition, 1), nullptr))};
  FakeGeometryComponent world;
  RecordingSink listener;
  C_RuleEngine engine;
  ASSERT_EQ(engine.CreateFromTrees(trees.nodes.data(), 3, nullptr, 0, nullptr, 0, &world), 1);
  engine.setCallback(&listener);
  C_EventZAM crossing = world.objectEvent(0x08, 1, 4);
  engine.ProcessEvent(&crossing);
  EXPECT_EQ(listener.ids(), (std::vector<std::uint32_t>{0x20002, 0x20001, 0x20003}));
}

TEST(RuleEngine, QueueHoldsOneSlotPerRuleAndDropsTheRest) {
  // Event #1 := CrossedLine #1 (one external rule); queue room = 1 rule's slot... plus the
  // internal events of two extra or rules: 3 rules, 3 slots.
  Trees trees;
  trees.nodes = {root(1, vcdNew<C_OrNode>(__FILE__, __LINE__, 1u, basic(0x08, 1), basic(0x08, 2)))};
  FakeGeometryComponent world;
  C_RuleEngine engine;
  ASSERT_EQ(engine.CreateFromTrees(trees.nodes.data(), 1, nullptr, 0, nullptr, 0, &world), 1);
  EXPECT_EQ(engine.GetQueueBufferSize(), 2 * C_RingQueueLayout::itemBytes(sizeof(C_EventZAM)));
  C_VCDTraceCapture trace;
  C_EventZAM e(1, 0, 0);
  engine.ProcessInternalEvent(&e);
  engine.ProcessInternalEvent(&e);
  EXPECT_EQ(engine.GetQueuedEventCount(), 2u);
  engine.ProcessInternalEvent(&e);
  EXPECT_EQ(engine.GetQueuedEventCount(), 2u);
  EXPECT_TRUE(trace.contains("ERROR in ProcessInternalEvent : queue is full!\n"));
}

TEST(RuleEngine, ResetEmptiesBeforeQueues) {
  Trees trees;
  trees.nodes = {root(1, vcdNew<C_BeforeNode>(__FILE__, __LINE__, 1u, basic(0x10, 1), 0u, 0u, 0u, basic(0x11, 1),
                                                nullptr))};
  FakeGeometryComponent world;
  world.addObject(3);
  RecordingSink listener;
  C_RuleEngine engine;
  ASSERT_EQ(engine.CreateFromTrees(trees.nodes.data(), 1, nullptr, 0, nullptr, 0, &world), 1);
  engine.setCallback(&listener);
  C_EventZAM entered = world.objectEvent(0x10, 1, 3);
  C_EventZAM left = world.objectEvent(0x11, 1, 3);
  engine.ProcessEvent(&entered);
  engine.Reset();
  engine.ProcessEvent(&left);
  EXPECT_TRUE(listener.events.empty());
  engine.ProcessEvent(&entered);
  engine.ProcessEvent(&left);
  EXPECT_EQ(listener.ids(), std::vector<std::uint32_t>{0x20001});
}

TEST(RuleEngine, CountersAreUpdatedInOrder) {
  FakeGeometryComponent world;
  world.setCounterValue(1, 2);
  C_CounterExpr one(1, &world);
  C_CounterState copy(2, &one);
  C_CounterState* counters[] = {&copy};
  C_RuleEngine engine;
  ASSERT_EQ(engine.CreateFromTrees(nullptr, 0, nullptr, 0, counters, 1, &world), 1);
  engine.UpdateCounters();
  EXPECT_EQ(world.getCounterValue(2), 2u);
}

TEST(RuleEngine, NothingIsAllocatedPerEvent) {
  Trees trees;
  ScriptedCondition condition(true);
  trees.nodes = {root(1, basic(0x08, 1)),
                 root(2, vcdNew<C_BeforeNode>(__FILE__, __LINE__, 1u, basic(0x10, 1), 0u, 0u, 0u, basic(0x11, 1),
                                               &condition))};
  FakeGeometryComponent world;
  world.addObject(3);
  RecordingSink listener;
  listener.events.reserve(4096);
  listener.zam.reserve(4096);
  C_RuleEngine engine;
  ASSERT_EQ(engine.CreateFromTrees(trees.nodes.data(), 2, nullptr, 0, nullptr, 0, &world), 1);
  engine.setCallback(&listener);
  C_VCDAllocSpy spy;
  for (std::uint32_t t = 0; t < 500; ++t) {
    C_EventZAM e = world.objectEvent(t % 2 ? 0x11 : 0x10, 1, 3);
    e.setTime(t * 100);
    engine.ProcessEvent(&e);
    C_EventZAM line = world.objectEvent(0x08, 1, 3);
    engine.ProcessEvent(&line);
  }
  EXPECT_EQ(spy.allocations(), 0u);
  EXPECT_EQ(listener.events.size(), 750u);
}

// A node whose rule count and placements can be made to disagree with what it generates.
class OddNode : public C_Node {
 public:
  OddNode(std::uint32_t reportedCount, std::uint32_t placed, std::uint32_t unplaced)
      : C_Node(0x30000), m_reported(reportedCount), m_placed(placed), m_unplaced(unplaced) {}
  std::uint32_t GetRuleMemorySize() const override { return m_placed * C_MMgrBase::PlacementSize<C_Rule>(); }
  std::uint32_t GetRuleCount() const override { return m_reported; }
  void GenerateRules(C_Rule** list, std::uint32_t& count, std::uint32_t capacity, C_MMgrRules* manager) override {
    for (std::uint32_t i = 0; i < m_placed; ++i) {
      C_Rule* rule = manager->Place<C_Rule>(0x30000u, 0x90000u + i);
      Connect(rule, manager, false);
      Append(rule, list, count, capacity);
    }
    for (std::uint32_t i = 0; i < m_unplaced; ++i) Append(nullptr, list, count, capacity);  // placement failed
  }

 private:
  std::uint32_t m_reported, m_placed, m_unplaced;
};

// Rules that could not be placed leave null entries; the engine moves the last rules into their
// places and runs with the others.
TEST(RuleEngine, RulesThatCouldNotBePlacedAreCompactedAway) {
  C_VCDTraceCapture trace;
  Trees trees;
  trees.nodes = {root(1, basic(0x08, 1)), root(2, vcdNew<OddNode>(__FILE__, __LINE__, 2u, 0u, 2u)),
                 root(3, basic(0x10, 1))};
  FakeGeometryComponent world;
  RecordingSink listener;
  C_RuleEngine engine;
  ASSERT_EQ(engine.CreateFromTrees(trees.nodes.data(), 3, nullptr, 0, nullptr, 0, &world), 1);
  EXPECT_TRUE(trace.contains("rule engine: found emtpy rule!\n"));
  ASSERT_EQ(engine.GetRuleCount(), 3u);
  for (std::uint32_t i = 0; i < 3; ++i) ASSERT_NE(engine.GetRule(i), nullptr) << i;
  engine.setCallback(&listener);
  C_EventZAM crossing = world.objectEvent(0x08, 1, 4), entered = world.objectEvent(0x10, 1, 4);
  engine.ProcessEvent(&crossing);
  engine.ProcessEvent(&entered);
  EXPECT_EQ(listener.ids(), (std::vector<std::uint32_t>{0x20001, 0x20003}));
}

// Trees that count fewer rules than they generate have the extra ones left out of the list (which
// is never overrun); trees that count more leave the engine with the rules that exist.
TEST(RuleEngine, MiscountedTreesNeitherOverrunNorStrandTheList) {
  FakeGeometryComponent world;
  {
    C_VCDTraceCapture trace;
    Trees trees;
    trees.nodes = {root(1, vcdNew<OddNode>(__FILE__, __LINE__, 0u, 3u, 0u))};
    C_RuleEngine engine;
    ASSERT_EQ(engine.CreateFromTrees(trees.nodes.data(), 1, nullptr, 0, nullptr, 0, &world), 1);
    EXPECT_TRUE(trace.contains("rule engine: more rules (4) than reserved (1) have been generated!\n"));
    ASSERT_EQ(engine.GetRuleCount(), 1u);
    EXPECT_TRUE(engine.GetRule(0)->isKindOf(&C_RuleExternal::s_class));
  }
  {
    C_VCDTraceCapture trace;
    Trees trees;
    trees.nodes = {root(1, vcdNew<OddNode>(__FILE__, __LINE__, 5u, 1u, 0u))};
    C_RuleEngine engine;
    ASSERT_EQ(engine.CreateFromTrees(trees.nodes.data(), 1, nullptr, 0, nullptr, 0, &world), 1);
    EXPECT_TRUE(trace.contains("rule engine: only 2 of 6 rules generated!\n"));
    EXPECT_EQ(engine.GetRuleCount(), 2u);
  }
}

TEST(RuleEngine, FailedRuleMemoryRefusesTheBuild) {
  Trees trees;
  trees.nodes = {root(1, basic(0x08, 1))};
  FakeGeometryComponent world;
  for (std::size_t fail = 0; fail < 4; ++fail) {
    C_VCDAllocSpy spy;
    spy.failAfter(fail);
    C_RuleEngine engine;
    EXPECT_EQ(engine.CreateFromTrees(trees.nodes.data(), 1, nullptr, 0, nullptr, 0, &world), 0) << fail;
    EXPECT_EQ(engine.GetRuleCount(), 0u);
  }
}

}  // namespace
