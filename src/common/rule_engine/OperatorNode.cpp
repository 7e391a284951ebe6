/*
 * Turns trees of event operators into a flat list of placed rules, and works out beforehand how
 * much memory and how many entries that takes. Size and count are summed from the leaves up;
 * generation runs from the top down, so a node's rule stands in the list before those of its
 * children. Parent and child rules are tied together by ids alone: a node passes its children's
 * ids to its own rule as input ids. What a node reports as size and count has to cover what it
 * then places, so a change of rule class in one method must be made in the others too.
 */
#include "common/rule_engine/OperatorNode.h"

#include "common/rule_engine/MMgrRules.h"
#include "common/rule_engine/Rule.h"
#include "common/rule_engine/RuleBefore.h"
#include "common/util/VCDAlloc.h"

namespace {

// A missing child adds no memory and no rules and has the id 0, which spares the node classes
// their own null checks.
std::uint32_t memoryOf(const C_Node* node) { return node != nullptr ? node->GetRuleMemorySize() : 0; }
std::uint32_t countOf(const C_Node* node) { return node != nullptr ? node->GetRuleCount() : 0; }
std::uint32_t idOf(const C_Node* node) { return node != nullptr ? node->GetId() : 0; }

void generate(C_Node* node, C_Rule** list, std::uint32_t& count, std::uint32_t capacity,
              C_MMgrRules* manager) {
  if (node != nullptr) node->GenerateRules(list, count, capacity, manager);
}

}  // namespace

void C_Node::Delete(C_Node* node) { vcdDelete(__FILE__, __LINE__, node); }

// Counting goes on when the list is null or full, so count shows the need: three rules with a
// capacity of 2 store two entries and leave count at 3.
void C_Node::Append(C_Rule* rule, C_Rule** list, std::uint32_t& count, std::uint32_t capacity) {
  if (list != nullptr && count < capacity) list[count] = rule;
  ++count;
}

void C_Node::Connect(C_Rule* rule, C_MMgrRules* manager, bool external) {
  // A failed placement arrives here as null and stays unconnected; Append still records it as a
  // null entry.
  if (rule == nullptr || manager == nullptr) return;
  rule->setCallback(manager->GetInternalSink());
  if (external) rule->setCallback(manager->GetExternalSink());
}

// A basic event places no rule of its own, yet its share of the budget is that of a plain rule
// (the block is then a little larger than what is placed).
std::uint32_t C_BasicEvent::GetRuleMemorySize() const { return C_MMgrBase::PlacementSize<C_Rule>(); }

C_RootNode::~C_RootNode() { Delete(m_expression); }

std::uint32_t C_RootNode::GetRuleMemorySize() const {
  return memoryOf(m_expression) + C_MMgrBase::PlacementSize<C_RuleExternal>();
}
// For a root over an or node with two basic events this is 0 + 0 + 1 + 1 = 2 rules.
std::uint32_t C_RootNode::GetRuleCount() const { return countOf(m_expression) + 1; }

void C_RootNode::GenerateRules(C_Rule** list, std::uint32_t& count, std::uint32_t capacity,
                               C_MMgrRules* manager) {
  // The flags are read now and passed by value, so SetUsedByCounter must run before generation for
  // the counted bit to be set.
  const std::uint32_t flags = (m_external != 0 ? kRuleFlagExternal : 0) |
                              (m_usedByCounter != 0 ? kRuleFlagCounted : 0);
  C_Rule* rule = manager != nullptr ? manager->Place<C_RuleExternal>(m_id, idOf(m_expression), flags)
                                    : nullptr;
  // The root is connected to the external sink even when m_external is 0; that setting travels
  // only in the flags.
  Connect(rule, manager, true);
  Append(rule, list, count, capacity);
  generate(m_expression, list, count, capacity, manager);
}

C_OrNode::~C_OrNode() {
  Delete(m_left);
  Delete(m_right);
}

std::uint32_t C_OrNode::GetRuleMemorySize() const {
  return memoryOf(m_left) + memoryOf(m_right) + C_MMgrBase::PlacementSize<C_RuleOr>();
}
std::uint32_t C_OrNode::GetRuleCount() const { return countOf(m_left) + countOf(m_right) + 1; }

void C_OrNode::GenerateRules(C_Rule** list, std::uint32_t& count, std::uint32_t capacity,
                             C_MMgrRules* manager) {
  C_Rule* rule =
      manager != nullptr ? manager->Place<C_RuleOr>(m_id, idOf(m_left), idOf(m_right)) : nullptr;
  Connect(rule, manager, false);
  Append(rule, list, count, capacity);
  generate(m_left, list, count, capacity, manager);
  generate(m_right, list, count, capacity, manager);
}

std::uint32_t C_ChangingState::GetRuleMemorySize() const {
  return C_MMgrBase::PlacementSize<C_RuleChangingState>();
}

void C_ChangingState::GenerateRules(C_Rule** list, std::uint32_t& count, std::uint32_t capacity,
                                    C_MMgrRules* manager) {
  // The rule takes key before trigger and component before type, the reverse of this node's
  // constructor; both pairs must keep this order.
  C_Rule* rule = manager != nullptr ? manager->Place<C_RuleChangingState>(m_id, m_stateKey, m_trigger,
                                                                          m_component, m_stateType)
                                    : nullptr;
  Connect(rule, manager, false);
  Append(rule, list, count, capacity);
}

// The condition is not deleted with the node, because the placed rule was given the same pointer.
C_BeforeNode::~C_BeforeNode() {
  Delete(m_first);
  Delete(m_second);
}

std::uint32_t C_BeforeNode::GetRuleMemorySize() const {
  return memoryOf(m_first) + memoryOf(m_second) + C_MMgrBase::PlacementSize<C_RuleBefore>();
}
std::uint32_t C_BeforeNode::GetRuleCount() const { return countOf(m_first) + countOf(m_second) + 1; }

// The rule receives ids, times and the condition pointer but no node pointer, so the tree may be
// deleted once its rules are placed.
void C_BeforeNode::GenerateRules(C_Rule** list, std::uint32_t& count, std::uint32_t capacity,
                                 C_MMgrRules* manager) {
  C_Rule* rule = manager != nullptr
                     ? manager->Place<C_RuleBefore>(m_id, idOf(m_first), idOf(m_second), m_lowerMs,
                                                    m_upperMs, m_negated, m_condition)
                     : nullptr;
  Connect(rule, manager, false);
  Append(rule, list, count, capacity);
  generate(m_first, list, count, capacity, manager);
  generate(m_second, list, count, capacity, manager);
}

C_WhereNode::~C_WhereNode() { Delete(m_event); }

std::uint32_t C_WhereNode::GetRuleMemorySize() const {
  return memoryOf(m_event) + C_MMgrBase::PlacementSize<C_RuleCondition>();
}
std::uint32_t C_WhereNode::GetRuleCount() const { return countOf(m_event) + 1; }

void C_WhereNode::GenerateRules(C_Rule** list, std::uint32_t& count, std::uint32_t capacity,
                                C_MMgrRules* manager) {
  C_Rule* rule = manager != nullptr ? manager->Place<C_RuleCondition>(m_id, idOf(m_event), m_condition)
                                    : nullptr;
  Connect(rule, manager, false);
  Append(rule, list, count, capacity);
  generate(m_event, list, count, capacity, manager);
}
