// Operator trees of event definitions, as the rule-language builder creates them in its second
// pass. Each node is allocated by itself (vcdNew) and deletes its children; conditions are not
// the nodes' (they live in condition memory). When the engine is created every tree generates
// its chain of rules into the engine's rule memory, in pre-order (node first, then its children
// left to right), and the trees are deleted afterwards.
//
// A node's id is the input id of the rule above it: the event id for a basic event and the
// definition's id for a root, otherwise the node index (the builder's count of operator nodes
// at its creation).
#pragma once

#include <cstdint>

class C_CondNode;
class C_MMgrRules;
class C_Rule;
class C_VCDGeometryComponentIfc;

class C_Node {
 public:
  explicit C_Node(std::uint32_t id) : m_id(id) {}
  C_Node(const C_Node&) = delete;
  C_Node& operator=(const C_Node&) = delete;
  virtual ~C_Node() = default;

  // Rule memory (bytes of C_MMgrRules) that the subtree's rules take.
  virtual std::uint32_t GetRuleMemorySize() const = 0;
  // Number of rules the subtree generates.
  virtual std::uint32_t GetRuleCount() const = 0;
  // Places the node's rule, stores it at list[count] (a null entry when the placement failed)
  // and advances count, then generates the children's rules. Entries at or beyond `capacity`
  // are counted but not stored.
  virtual void GenerateRules(C_Rule** list, std::uint32_t& count, std::uint32_t capacity,
                             C_MMgrRules* manager) = 0;

  std::uint32_t GetId() const { return m_id; }

  // Destroys a node made by vcdNew together with its subtree; null is ignored.
  static void Delete(C_Node* node);

 protected:
  // Stores the rule (if there is room) and advances the count.
  static void Append(C_Rule* rule, C_Rule** list, std::uint32_t& count, std::uint32_t capacity);
  // Connects a placed rule to the internal sink (and, when asked, to the external one).
  static void Connect(C_Rule* rule, C_MMgrRules* manager, bool external);

  std::uint32_t m_id;
};

// A basic event (kind << 16 | number): no rule of its own, its id feeds the rule above it.
class C_BasicEvent : public C_Node {
 public:
  explicit C_BasicEvent(std::uint32_t key) : C_Node(key) {}
  std::uint32_t GetRuleMemorySize() const override;
  std::uint32_t GetRuleCount() const override { return 0; }
  void GenerateRules(C_Rule**, std::uint32_t&, std::uint32_t, C_MMgrRules*) override {}
};

// An event definition (id 2 << 16 | number): generates the C_RuleExternal that reports the
// expression's events under the definition's id.
class C_RootNode : public C_Node {
 public:
  C_RootNode(std::uint32_t key, std::uint32_t external, C_Node* expression)
      : C_Node(key), m_external(external), m_expression(expression) {}
  ~C_RootNode() override;

  std::uint32_t GetRuleMemorySize() const override;
  std::uint32_t GetRuleCount() const override;
  void GenerateRules(C_Rule** list, std::uint32_t& count, std::uint32_t capacity,
                     C_MMgrRules* manager) override;

  // Marks the definition as counted by a counter (its events then carry kRuleFlagCounted).
  void SetUsedByCounter(bool used = true) { m_usedByCounter = used ? 1 : 0; }
  bool IsUsedByCounter() const { return m_usedByCounter != 0; }
  bool IsExternal() const { return m_external != 0; }
  C_Node* GetExpression() const { return m_expression; }

 private:
  std::uint32_t m_usedByCounter = 0;
  std::uint32_t m_external;
  C_Node* m_expression;
};

// left or right.
class C_OrNode : public C_Node {
 public:
  C_OrNode(std::uint32_t index, C_Node* left, C_Node* right)
      : C_Node(index), m_left(left), m_right(right) {}
  ~C_OrNode() override;

  std::uint32_t GetRuleMemorySize() const override;
  std::uint32_t GetRuleCount() const override;
  void GenerateRules(C_Rule** list, std::uint32_t& count, std::uint32_t capacity,
                     C_MMgrRules* manager) override;

 private:
  C_Node* m_left;
  C_Node* m_right;
};

// A state-change event: trigger (kTriggerOnChange, OnSet, OnClear) on the state with key
// type << 16 | number.
class C_ChangingState : public C_Node {
 public:
  C_ChangingState(std::uint32_t index, std::uint32_t trigger, std::uint32_t stateKey,
                  std::uint32_t stateType, C_VCDGeometryComponentIfc* component)
      : C_Node(index), m_trigger(trigger), m_stateKey(stateKey), m_stateType(stateType), m_component(component) {}

  std::uint32_t GetRuleMemorySize() const override;
  std::uint32_t GetRuleCount() const override { return 1; }
  void GenerateRules(C_Rule** list, std::uint32_t& count, std::uint32_t capacity,
                     C_MMgrRules* manager) override;

 private:
  std::uint32_t m_trigger;
  std::uint32_t m_stateKey;
  std::uint32_t m_stateType;
  C_VCDGeometryComponentIfc* m_component;
};

// { A before(lower, upper) B where condition }, possibly negated ("not before").
class C_BeforeNode : public C_Node {
 public:
  C_BeforeNode(std::uint32_t index, C_Node* first, std::uint32_t lowerMs, std::uint32_t upperMs,
               std::uint32_t negated, C_Node* second, C_CondNode* condition)
      : C_Node(index),
        m_first(first),
        m_second(second),
        m_condition(condition),
        m_upperMs(upperMs),
        m_lowerMs(lowerMs),
        m_negated(negated) {}
  ~C_BeforeNode() override;

  std::uint32_t GetRuleMemorySize() const override;
  std::uint32_t GetRuleCount() const override;
  void GenerateRules(C_Rule** list, std::uint32_t& count, std::uint32_t capacity,
                     C_MMgrRules* manager) override;

 private:
  C_Node* m_first;
  C_Node* m_second;
  C_CondNode* m_condition;
  std::uint32_t m_upperMs;
  std::uint32_t m_lowerMs;
  std::uint32_t m_negated;
};

// { event where condition }.
class C_WhereNode : public C_Node {
 public:
  C_WhereNode(std::uint32_t index, C_Node* event, C_CondNode* condition)
      : C_Node(index), m_event(event), m_condition(condition) {}
  ~C_WhereNode() override;

  std::uint32_t GetRuleMemorySize() const override;
  std::uint32_t GetRuleCount() const override;
  void GenerateRules(C_Rule** list, std::uint32_t& count, std::uint32_t capacity,
                     C_MMgrRules* manager) override;

 private:
  C_Node* m_event;
  C_CondNode* m_condition;
};
