// Operator trees: the rule memory and rule count of every node kind, and the rule chains they
// generate.
#include <gtest/gtest.h>

#include <vector>

#include "common/pipeline/EventKinds.h"
#include "common/rule_engine/MMgrRules.h"
#include "common/rule_engine/OperatorNode.h"
#include "common/rule_engine/Rule.h"
#include "common/rule_engine/RuleBefore.h"
#include "common/util/VCDAlloc.h"
#include "rule_fixtures.h"
#include "support/VCDAllocSpy.h"

namespace {

using namespace ryl_test;

// The spy is a fixture member, so it exists before a test body allocates anything and counts the
// nodes as well as the rule block.
class OperatorNode : public ::testing::Test {
 protected:
  // The returned node is handed to a parent node, and deleting the root releases the whole tree,
  // so callers do not delete it themselves.
  static C_Node* basic(std::uint32_t kind, std::uint32_t number) {
    // The id carries the kind in its upper 16 bits and the number in the lower ones, so kind 8
    // with number 1 gives 0x80001.
    return vcdNew<C_BasicEvent>(__FILE__, __LINE__, makeEventId(kind, number));
  }
  C_VCDAllocSpy spy;
};

// Checks the two figures a caller needs before generation, memory size and rule count, and then
// the generated rules against them. The figures differ on purpose: basic events add to the memory
// size but not to the count.
TEST_F(OperatorNode, SizesAndCountsFollowTheRuleTypes) {
  ScriptedCondition condition;
  // Event #1 := { EnteredField #1 before LeftField #1 where ... } or OnSet ObjectState #2
  C_Node* before = vcdNew<C_BeforeNode>(__FILE__, __LINE__, 1u, basic(kEventKindEnteredField, 1), 0u, 0u, 0u,
                                       basic(kEventKindLeftField, 1), &condition);
  C_Node* change = vcdNew<C_ChangingState>(__FILE__, __LINE__, 2u, kTriggerOnSet, makeEventId(128, 2), 128u, nullptr);
  C_Node* either = vcdNew<C_OrNode>(__FILE__, __LINE__, 3u, before, change);
  C_RootNode* root = vcdNew<C_RootNode>(__FILE__, __LINE__, makeEventId(kEventKindDefinition, 1), 1u, either);
  // One rule each for root, or, before and changing state. The two basic events inside the before
  // node are not counted.
  EXPECT_EQ(root->GetRuleCount(), 4u);
  EXPECT_EQ(root->GetRuleMemorySize(),
            C_MMgrBase::PlacementSize<C_RuleExternal>() + C_MMgrBase::PlacementSize<C_RuleOr>() +
                C_MMgrBase::PlacementSize<C_RuleBefore>() + 2 * C_MMgrBase::PlacementSize<C_Rule>() +
                C_MMgrBase::PlacementSize<C_RuleChangingState>());

  RecordingSink internal, external;
  C_MMgrRules manager(root->GetRuleMemorySize());
  ASSERT_EQ(manager.Init(&internal, &external), 1);
  C_Rule* rules[4] = {};
  std::uint32_t count = 0;
  // count is passed by reference and advances with each rule, while 4 is the capacity of the list.
  root->GenerateRules(rules, count, 4, &manager);
  ASSERT_EQ(count, 4u);
  // Pre-order: root, or, before, changing state.
  EXPECT_TRUE(rules[0]->isKindOf(&C_RuleExternal::s_class));
  EXPECT_TRUE(rules[1]->isKindOf(&C_RuleOr::s_class));
  EXPECT_TRUE(rules[2]->isKindOf(&C_RuleBefore::s_class));
  EXPECT_TRUE(rules[3]->isKindOf(&C_RuleChangingState::s_class));
  EXPECT_EQ(rules[0]->GetOutputEventId(), 0x20001u);
  // Rules are linked by event ids and not by pointers: the root listens to 3, the id of the or
  // node, which in turn listens to 1 and 2, the ids of its two branches. Basic events appear
  // directly as packed ids.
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
  // Internal rules report to the internal sink through callback slot 0, and their slot 1 stays
  // null.
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(rules[i]->getCallback(0), &internal);
    EXPECT_EQ(rules[i]->getCallback(1), nullptr);
  }
  // Deleting the root frees the nodes but not the rules, which live in the manager's block. That
  // block is the one live allocation until manager leaves scope.
  C_Node::Delete(root);
  EXPECT_EQ(spy.live(), 1u);  // only the rule block is left
}

TEST_F(OperatorNode, CounterFlagAndWhere) {
  C_RootNode* root = vcdNew<C_RootNode>(__FILE__, __LINE__, makeEventId(kEventKindDefinition, 2), 0u,
                                        vcdNew<C_WhereNode>(__FILE__, __LINE__, 4u, basic(kEventKindCrossedLine, 1), nullptr));
  // Must come before GenerateRules, which copies the flag into the root rule. The root was built
  // with 0 where the previous test passed 1, so the counted flag stands alone.
  root->SetUsedByCounter();
  EXPECT_EQ(root->GetRuleCount(), 2u);
  C_MMgrRules manager(root->GetRuleMemorySize());
  RecordingSink sink;
  ASSERT_EQ(manager.Init(&sink, &sink), 1);
  C_Rule* rules[2] = {};
  std::uint32_t count = 0;
  root->GenerateRules(rules, count, 2, &manager);
  EXPECT_EQ(static_cast<C_RuleExternal*>(rules[0])->GetFlags(), kRuleFlagCounted);
  // The where node has a null condition here and still produces its condition rule, with the
  // crossed line event as input.
  EXPECT_TRUE(rules[1]->isKindOf(&C_RuleCondition::s_class));
  EXPECT_EQ(rules[1]->GetInputEventId(0), 0x80001u);
  C_Node::Delete(root);
}

// Rules beyond the list's capacity are counted but never written past its end.
TEST_F(OperatorNode, GenerationNeverWritesPastTheRuleList) {
  C_RootNode* root = vcdNew<C_RootNode>(__FILE__, __LINE__, makeEventId(kEventKindDefinition, 1), 0u,
                                        vcdNew<C_OrNode>(__FILE__, __LINE__, 1u, basic(8, 1), basic(8, 2)));
  C_MMgrRules manager(root->GetRuleMemorySize());
  RecordingSink sink;
  ASSERT_EQ(manager.Init(&sink, &sink), 1);
  // The guard is only a recognisable address for comparison. It is never used as a rule.
  C_Rule* guard = reinterpret_cast<C_Rule*>(&sink);
  C_Rule* list[3] = {nullptr, nullptr, guard};
  std::uint32_t count = 0;
  // The tree has two rules but the list is declared as holding one. A count of 2 tells the caller
  // that the list was too short, while entry 1 stays untouched.
  root->GenerateRules(list, count, 1, &manager);
  EXPECT_EQ(count, 2u);
  EXPECT_NE(list[0], nullptr);
  EXPECT_EQ(list[1], nullptr);
  EXPECT_EQ(list[2], guard);
  C_Node::Delete(root);
}

TEST_F(OperatorNode, PlacementFailureLeavesANullEntry) {
  C_RootNode* root = vcdNew<C_RootNode>(__FILE__, __LINE__, makeEventId(kEventKindDefinition, 1), 0u,
                                        vcdNew<C_OrNode>(__FILE__, __LINE__, 1u, basic(8, 1), basic(8, 2)));
  C_MMgrRules manager(C_MMgrBase::PlacementSize<C_RuleExternal>());  // room for one rule only
  RecordingSink sink;
  ASSERT_EQ(manager.Init(&sink, &sink), 1);
  C_Rule* list[2] = {};
  std::uint32_t count = 0;
  // Here the list has room and the rule memory has not. The count still advances past the failed
  // placement, so a full count does not prove that each entry is set and a reader of the list must
  // expect null.
  root->GenerateRules(list, count, 2, &manager);
  EXPECT_EQ(count, 2u);
  EXPECT_NE(list[0], nullptr);
  EXPECT_EQ(list[1], nullptr);
  C_Node::Delete(root);
}

}  // namespace
