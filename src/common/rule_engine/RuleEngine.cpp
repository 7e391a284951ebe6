/*
 * Builds rules from compiled event definitions and runs events through them. The definitions are
 * measured first, so that rule block, list and queue can be reserved before the trees place their
 * rules and the hash table is filled. At run time an event goes to the rules of its bucket; what
 * they derive returns through the internal forwarder into the queue and is dispatched from there,
 * while finished events leave through the external forwarder to the listener.
 */
#include "common/rule_engine/RuleEngine.h"

#include "common/rule_engine/MMgrRules.h"
#include "common/rule_engine/OperatorNode.h"
#include "common/rule_engine/Rule.h"
#include "common/rule_engine/State.h"
#include "common/util/VCDAlloc.h"

namespace {

constexpr int kProgressLevel = 105;

void traceAllocationError(const char* file, int line) {
  if (traceEnabled(0)) tracePrintf("memory allocation error in file %s and line %d\n", file, line);
}

void progress(const char* text) {
  if (traceEnabled(kProgressLevel)) tracePuts(text);
}

}  // namespace

C_RuleEngine::C_RuleEngine() {
  // The rule manager is given the addresses of both forwarders, so these members have to stay in
  // place for as long as the rules do.
  m_internalForwarder.setTarget(this, &C_RuleEngine::ProcessInternalEvent);
  m_externalForwarder.setTarget(this, &C_RuleEngine::ForwardExternalEvent);
}

C_RuleEngine::~C_RuleEngine() {
  DeleteParser();
  ReleaseRules();
  ReleaseStateLists();
}

// Also undoes a build that failed halfway. Clearing the members leaves an engine that ignores
// events: Dispatch returns on the null table and Reset loops over no rules.
void C_RuleEngine::ReleaseRules() {
  vcdFree(__FILE__, __LINE__, m_rules);
  m_rules = nullptr;
  vcdFree(__FILE__, __LINE__, m_hashTable);
  m_hashTable = nullptr;
  vcdDelete(__FILE__, __LINE__, m_ruleManager);
  m_ruleManager = nullptr;
  m_ruleCount = 0;
  for (std::uint32_t& end : m_bucketEnds) end = 0;
}

int C_RuleEngine::CreateFromTrees(C_Node* const* eventDefinitions, std::uint32_t eventCount,
                                  C_State* const* states, std::uint32_t stateCount,
                                  C_CounterState* const* counterStates, std::uint32_t counterCount,
                                  C_VCDGeometryComponentIfc* component) {
  if (m_built) return 0;
  m_component = component;
  // Without definitions the build still goes on to an empty table, so such an engine can serve
  // just to update states.
  if (eventDefinitions == nullptr) eventCount = 0;
  const DefinitionAt at = [](const void* list, std::uint32_t i) { return static_cast<C_Node* const*>(list)[i]; };
  if (!GenerateRules(eventCount, at, eventDefinitions)) return 0;
  m_states = states;
  m_stateCount = states != nullptr ? stateCount : 0;
  m_counterStates = counterStates;
  m_counterCount = counterStates != nullptr ? counterCount : 0;
  m_built = true;
  return 1;
}

bool C_RuleEngine::MeasureRules(std::uint32_t eventCount, DefinitionAt at, const void* list,
                                std::uint32_t& memory, std::uint32_t& rules) const {
  std::uint64_t bytes = 0;
  std::uint64_t count = 0;
  for (std::uint32_t i = 0; i < eventCount; ++i) {
    const C_Node* definition = at(list, i);
    if (definition == nullptr) continue;
    bytes += definition->GetRuleMemorySize();
    count += definition->GetRuleCount();
  }
  // Rule list, hash table (2 per rule) and queue (one slot per rule) are counted in 32 bits.
  const std::uint64_t slot = C_RingQueueLayout::itemBytes(sizeof(C_EventZAM));
  // The sums are 64-bit so that they can be checked before narrowing. With 8-byte pointers the
  // table takes 16 bytes per rule: 268435455 rules give 4294967280 bytes and pass this term, one
  // more is refused.
  if (bytes > 0xFFFFFFFFu || count * slot > 0xFFFFFFFFu || count * 2 * sizeof(C_Rule*) > 0xFFFFFFFFu) {
    traceAllocationError(__FILE__, __LINE__);
    return false;
  }
  memory = static_cast<std::uint32_t>(bytes);
  rules = static_cast<std::uint32_t>(count);
  return true;
}

bool C_RuleEngine::ReserveRules(std::uint32_t memory, std::uint32_t rules) {
  m_ruleManager = vcdNew<C_MMgrRules>(__FILE__, __LINE__, memory);
  if (m_ruleManager == nullptr) {
    traceAllocationError(__FILE__, __LINE__);
    return false;
  }
  m_rules = static_cast<C_Rule**>(VCD_MALLOC(std::uint32_t(rules * sizeof(C_Rule*))));
  if (m_rules == nullptr || m_queue.getBuffer() != nullptr ||
      !m_queue.allocateItems(rules, sizeof(C_EventZAM)) ||
      m_ruleManager->Init(&m_internalForwarder, &m_externalForwarder) == 0) {
    if (m_rules == nullptr) traceAllocationError(__FILE__, __LINE__);
    return false;
  }
  if (traceEnabled(kProgressLevel)) tracePrintf("rule engine: memory allocation size of rules %u byte\n", memory);
  for (std::uint32_t i = 0; i < rules; ++i) m_rules[i] = nullptr;
  return true;
}

void C_RuleEngine::PlaceRules(std::uint32_t eventCount, DefinitionAt at, const void* list,
                              std::uint32_t reserved) {
  std::uint32_t generated = 0;
  for (std::uint32_t i = 0; i < eventCount; ++i) {
    if (C_Node* definition = at(list, i)) definition->GenerateRules(m_rules, generated, reserved, m_ruleManager);
  }
  m_ruleCount = reserved;
  if (generated < reserved) {
    if (traceEnabled(0)) tracePrintf("rule engine: only %u of %u rules generated!\n", generated, reserved);
    m_ruleCount = generated;
  } else if (generated > reserved && traceEnabled(0)) {
    // Rules beyond the list were not stored (the trees counted fewer than they generate).
    tracePrintf("rule engine: more rules (%u) than reserved (%u) have been generated!\n", generated, reserved);
  }
  // Remove the entries of rules that could not be placed.
  for (std::uint32_t i = m_ruleCount; i-- > 0;) {
    // Going down from the end, the entry moved into a gap has been checked already. A, null, C, D
    // becomes A, D, C with a count of 3. The order may change, but BuildHashTable and Reset call
    // the rules without a null test and need a list free of gaps.
    if (m_rules[i] == nullptr) {
      progress("rule engine: found emtpy rule!\n");
      --m_ruleCount;
      m_rules[i] = m_rules[m_ruleCount];
      m_rules[m_ruleCount] = nullptr;
    }
  }
}

bool C_RuleEngine::GenerateRules(std::uint32_t eventCount, DefinitionAt at, const void* list) {
  if (eventCount > 0) {
    progress("rule engine: generate rules\n");
    std::uint32_t memory = 0;
    std::uint32_t rules = 0;
    if (!MeasureRules(eventCount, at, list, memory, rules)) return false;
    if (!ReserveRules(memory, rules)) {
      ReleaseRules();
      return false;
    }
    PlaceRules(eventCount, at, list, rules);
    progress("rule engine: generate rules was successful\n");
  }
  progress("rule engine: create hash table\n");
  if (!BuildHashTable()) {
    ReleaseRules();
    return false;
  }
  return true;
}

bool C_RuleEngine::BuildHashTable() {
  for (std::uint32_t& end : m_bucketEnds) end = 0;
  const std::uint32_t capacity = 2 * m_ruleCount;
  // One byte for an engine without rules keeps the table pointer non-null, so that null can stand
  // for a failed allocation.
  const std::uint32_t bytes = capacity > 0 ? std::uint32_t(capacity * sizeof(C_Rule*)) : 1;
  m_hashTable = static_cast<C_Rule**>(VCD_MALLOC(bytes));
  if (m_hashTable == nullptr) {
    traceAllocationError(__FILE__, __LINE__);
    return false;
  }
  std::uint32_t count = 0;
  for (std::uint32_t bucket = 0; bucket < kBucketCount; ++bucket) {
    // An empty bucket ends where the one before it ends. With 2, 0 and 3 entries in the first
    // three buckets the ends are 2, 2 and 5, so bucket 2 starts at 2 and has size 3.
    m_bucketEnds[bucket] = count;
    for (std::uint32_t r = 0; r < m_ruleCount; ++r) {
      for (std::uint32_t k = 0; k < 2; ++k) {
        const std::uint32_t id = m_rules[r]->GetInputEventId(k);
        if (id == 0) break;
        if (HashEventId(id) != bucket) continue;
        if (count >= capacity) {
          if (traceEnabled(0)) tracePuts("rule engine: HashTableSize not large enough!\n");
          return false;
        }
        m_hashTable[count++] = m_rules[r];
        m_bucketEnds[bucket] = count;
        // With input ids 0x21 and 0x31, both in bucket 1, a second entry would run the rule twice
        // for one event.
        break;  // a rule is entered at most once per bucket
      }
    }
  }
  return true;
}

C_Rule* C_RuleEngine::GetRule(std::uint32_t index) const {
  return m_rules != nullptr && index < m_ruleCount ? m_rules[index] : nullptr;
}

std::uint32_t C_RuleEngine::GetBucketSize(std::uint32_t bucket) const {
  if (bucket >= kBucketCount) return 0;
  const std::uint32_t start = bucket == 0 ? 0 : m_bucketEnds[bucket - 1];
  return m_bucketEnds[bucket] - start;
}

C_Rule* C_RuleEngine::GetBucketRule(std::uint32_t bucket, std::uint32_t index) const {
  if (index >= GetBucketSize(bucket)) return nullptr;
  const std::uint32_t start = bucket == 0 ? 0 : m_bucketEnds[bucket - 1];
  return m_hashTable[start + index];
}

void C_RuleEngine::Dispatch(C_Event* event, bool drainAfterEach) {
  if (m_hashTable == nullptr) return;
  const std::uint32_t bucket = HashEventId(event->id);
  const std::uint32_t start = bucket == 0 ? 0 : m_bucketEnds[bucket - 1];
  // Entries run from last to first, so within a bucket the rule latest in the list reacts first.
  // Different ids can share a bucket, which is why the rules compare the id themselves.
  for (std::uint32_t i = m_bucketEnds[bucket]; i > start; --i) {
    m_hashTable[i - 1]->ProcessEvent(event);
    // Whatever one rule derived is worked off before the next rule sees the original event.
    if (drainAfterEach) Drain();
  }
}

void C_RuleEngine::Drain() {
  while (C_Event* event = m_queue.front()) {
    // The event stays at the front while its rules run, since they work on the queued event
    // itself; what they derive lines up behind it. Passing true here would start a nested drain
    // that finds the same event at the front again and never ends.
    Dispatch(event, false);
    m_queue.pop();
  }
}

void C_RuleEngine::ProcessEvent(C_Event* event) {
  if (event != nullptr) Dispatch(event, true);
}

void C_RuleEngine::ProcessInternalEvent(C_Event* event) {
  if (event == nullptr) return;
  // The queue needs its own copy: a before rule fires an event that lives on its stack, and PassOn
  // puts the old id back after firing.
  if (m_queue.push(*event) == nullptr && traceEnabled(0))
    tracePuts("ERROR in ProcessInternalEvent : queue is full!\n");
}

void C_RuleEngine::UpdateStates() {
  for (std::uint32_t i = 0; i < m_stateCount; ++i) {
    if (m_states[i] != nullptr) m_states[i]->Update(m_component);
  }
}

void C_RuleEngine::UpdateCounters() {
  for (std::uint32_t i = 0; i < m_counterCount; ++i) {
    if (m_counterStates[i] != nullptr) m_counterStates[i]->ProcessCounter(m_component);
  }
}

void C_RuleEngine::Reset() {
  // Only the rules forget here; states and counter states are not touched.
  for (std::uint32_t i = 0; i < m_ruleCount; ++i) m_rules[i]->Reset();
}
