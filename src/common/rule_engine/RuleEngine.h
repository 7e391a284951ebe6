// The rule engine of one compiled task script. Its rules live in one block sized by the
// operator trees; a 16-bucket hash of event ids finds the rules that listen to an event; the
// events that rules derive are queued in a ring buffer of one slot per rule and processed in
// turn. Nothing is allocated per event.
#pragma once

#include <cstdint>

#include "common/pipeline/DynamicRingQueue.h"
#include "common/pipeline/Event.h"
#include "common/pipeline/EventForwarder.h"
#include "common/pipeline/SingleEventCallback.h"
#include "common/rule_engine/RuleEngineIfc.h"

class C_CounterState;
class C_MMgrRules;
class C_Node;
class C_ParserActionRE;
class C_Rule;
class C_State;

class C_RuleEngine : public C_RuleEngineIfc {
 public:
  static constexpr std::uint32_t kBucketCount = 16;

  // The bucket of an event id: the xor of its four bytes, low 4 bits.
  static constexpr std::uint32_t HashEventId(std::uint32_t id) {
    const std::uint32_t x = id ^ (id >> 16);
    return ((x >> 8) ^ x) & (kBucketCount - 1);
  }

  C_RuleEngine();
  ~C_RuleEngine() override;

  int Create(const char* text, std::uint32_t length, char* errorBuffer,
             std::uint32_t errorBufferSize, C_VCDGeometryComponentIfc* component) override;

  // Builds the rules and the hash table from compiled event definitions (C_RootNode trees) and
  // takes the states and counter states to update: what Create does after parsing. The trees
  // stay the caller's; the states must outlive the engine. 1 on success, 0 when memory runs
  // out or the engine has been built already.
  int CreateFromTrees(C_Node* const* eventDefinitions, std::uint32_t eventCount,
                      C_State* const* states, std::uint32_t stateCount,
                      C_CounterState* const* counterStates, std::uint32_t counterCount,
                      C_VCDGeometryComponentIfc* component);

  // Hands the event to the rules of its bucket, each followed by a drain of the internal queue.
  // A null event is ignored.
  void ProcessEvent(C_Event* event) override;
  // Queues a copy of a derived event; a full queue drops it (traced).
  void ProcessInternalEvent(C_Event* event);
  void UpdateStates() override;
  void UpdateCounters() override;
  void Reset() override;

  // Inspection.
  std::uint32_t GetRuleCount() const { return m_ruleCount; }
  C_Rule* GetRule(std::uint32_t index) const;
  // Rules entered in bucket b, in table order.
  std::uint32_t GetBucketSize(std::uint32_t bucket) const;
  C_Rule* GetBucketRule(std::uint32_t bucket, std::uint32_t index) const;
  std::uint32_t GetQueuedEventCount() const { return m_queue.count(); }
  std::uint32_t GetQueueBufferSize() const { return m_queue.getBufferSize(); }
  bool IsBuilt() const { return m_built; }
  std::uint32_t GetStateCount() const { return m_stateCount; }
  std::uint32_t GetCounterStateCount() const { return m_counterCount; }
  C_ParserActionRE* GetParser() const { return m_parser; }

 private:
  void ForwardExternalEvent(C_Event* event) { fire(event); }
  // The event definition at an index of a list (an array or the builder's list).
  using DefinitionAt = C_Node* (*)(const void* list, std::uint32_t index);
  bool GenerateRules(std::uint32_t eventCount, DefinitionAt at, const void* list);
  // Steps of GenerateRules: the bytes and the number of all rules (false when they do not fit
  // the 32-bit sizes); the rule memory, list and queue for them; the rules themselves.
  bool MeasureRules(std::uint32_t eventCount, DefinitionAt at, const void* list,
                    std::uint32_t& memory, std::uint32_t& rules) const;
  bool ReserveRules(std::uint32_t memory, std::uint32_t rules);
  void PlaceRules(std::uint32_t eventCount, DefinitionAt at, const void* list, std::uint32_t reserved);
  bool BuildHashTable();
  void ReleaseRules();
  void Dispatch(C_Event* event, bool drainAfterEach);
  void Drain();
  void DeleteParser();
  // Parses the script in both passes and generates its rules: null on success, otherwise the
  // message of the refusal (the parser stays for the caller to delete).
  const char* Compile(const char* text, char* errorBuffer, std::uint32_t errorBufferSize,
                      C_VCDGeometryComponentIfc* component);
  // Takes the lists of states and counter states from the builder; false when memory runs out.
  bool TakeStates();
  // Frees the state lists taken from the builder and forgets the states.
  void ReleaseStateLists();

  std::uint32_t m_ruleCount = 0;
  C_ParserActionRE* m_parser = nullptr;
  C_MMgrRules* m_ruleManager = nullptr;
  C_Rule** m_rules = nullptr;
  C_Rule** m_hashTable = nullptr;
  std::uint32_t m_bucketEnds[kBucketCount] = {};
  C_DynamicRingQueue<C_Event> m_queue;
  C_VCDGeometryComponentIfc* m_component = nullptr;
  C_SingleEventCallback<C_EventForwarder, C_RuleEngine> m_internalForwarder;
  C_SingleEventCallback<C_EventForwarder, C_RuleEngine> m_externalForwarder;
  C_State* const* m_states = nullptr;
  std::uint32_t m_stateCount = 0;
  C_CounterState* const* m_counterStates = nullptr;
  std::uint32_t m_counterCount = 0;
  // Lists of states and counter states taken from the builder (owned; the states are not).
  C_State** m_ownedStates = nullptr;
  C_CounterState** m_ownedCounterStates = nullptr;
  bool m_built = false;
};
