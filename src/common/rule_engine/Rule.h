// Rules: the compiled form of a task script's event definitions. A rule listens to one (or two)
// event ids, tests what it has to test and passes the event on under its own output id:
// place 0 of its callbacks is the engine's internal sink (the event is queued for the rules
// that chain on it), place 1, for the last rule of a definition, the external sink (the
// engine's listener). Rules live in the engine's rule memory (C_MMgrRules) and are never
// destroyed one by one.
#pragma once

#include <cstdint>

#include "common/pipeline/ClassRecord.h"
#include "common/pipeline/EventKinds.h"
#include "common/pipeline/NCBEventSource.h"

class C_CondNode;
class C_Event;
class C_VCDGeometryComponentIfc;

// Triggers of a state-change event.
constexpr std::uint32_t kTriggerOnChange = 0;
constexpr std::uint32_t kTriggerOnSet = 1;
constexpr std::uint32_t kTriggerOnClear = 2;
// State types (the kinds of their change events).
constexpr std::uint32_t kStateTypeObject = kEventKindObjectState;  // 128
constexpr std::uint32_t kStateTypeSimple = kEventKindSimpleState;  // 129
// Flags of C_RuleExternal (copied into the events it passes on).
constexpr std::uint32_t kRuleFlagExternal = 1;
constexpr std::uint32_t kRuleFlagCounted = 2;

class C_Rule : public C_NCBEventSource<2> {
 public:
  C_Rule(std::uint32_t outputId, std::uint32_t inputId) : m_outputId(outputId), m_inputId(inputId) {}

  virtual const C_ClassRecord* className() const { return &s_class; }
  virtual std::uint32_t size() const { return sizeof(C_Rule); }
  bool isKindOf(const C_ClassRecord* record) const { return classIsKindOf(className(), record); }
  // Reacts to an event that the engine routes to the rule; events of other ids are ignored.
  virtual void ProcessEvent(C_Event* event);
  // Sends the rule's description to the trace hooks (level 105).
  virtual void Print() const;
  // Forgets what the rule collected (only a before rule collects anything).
  virtual void Reset() {}
  // Input id 0 (and 1 for rules with two inputs); 0 for other indices.
  virtual std::uint32_t GetInputEventId(std::uint32_t index) const { return index == 0 ? m_inputId : 0; }

  std::uint32_t GetOutputEventId() const { return m_outputId; }

  static const C_ClassRecord s_class;

 protected:
  // Fires the event under the output id, then restores its id.
  void PassOn(C_Event* event);

  std::uint32_t m_outputId;
  std::uint32_t m_inputId;
};

// Passes the event on when its condition holds for it (or when there is no condition).
class C_RuleCondition final : public C_Rule {
 public:
  C_RuleCondition(std::uint32_t outputId, std::uint32_t inputId, C_CondNode* condition)
      : C_Rule(outputId, inputId), m_condition(condition) {}

  const C_ClassRecord* className() const override { return &s_class; }
  std::uint32_t size() const override { return sizeof(C_RuleCondition); }
  void ProcessEvent(C_Event* event) override;
  void Print() const override;

  static const C_ClassRecord s_class;

 private:
  C_CondNode* m_condition;
};

// Reacts to the change event of an object or simple state (input id = the state key): on
// change it passes every change on; on set / on clear only when the state reads 1 / 0 now.
class C_RuleChangingState final : public C_Rule {
 public:
  C_RuleChangingState(std::uint32_t outputId, std::uint32_t stateKey, std::uint32_t trigger,
                      C_VCDGeometryComponentIfc* component, std::uint32_t stateType)
      : C_Rule(outputId, stateKey), m_trigger(trigger), m_component(component), m_stateType(stateType) {}

  const C_ClassRecord* className() const override { return &s_class; }
  std::uint32_t size() const override { return sizeof(C_RuleChangingState); }
  void ProcessEvent(C_Event* event) override;
  void Print() const override;

  static const C_ClassRecord s_class;

 private:
  std::uint32_t m_trigger;
  C_VCDGeometryComponentIfc* m_component;
  std::uint32_t m_stateType;
};

// The last rule of an event definition: sets the event's flags word to its own flags
// (kRuleFlagExternal, kRuleFlagCounted) and passes it on under the definition's id.
class C_RuleExternal final : public C_Rule {
 public:
  C_RuleExternal(std::uint32_t outputId, std::uint32_t inputId, std::uint32_t flags)
      : C_Rule(outputId, inputId), m_flags(flags) {}

  const C_ClassRecord* className() const override { return &s_class; }
  std::uint32_t size() const override { return sizeof(C_RuleExternal); }
  void ProcessEvent(C_Event* event) override;
  void Print() const override;

  std::uint32_t GetFlags() const { return m_flags; }

  static const C_ClassRecord s_class;

 private:
  std::uint32_t m_flags;
};

// Passes on the events of either input id.
class C_RuleOr final : public C_Rule {
 public:
  C_RuleOr(std::uint32_t outputId, std::uint32_t firstInputId, std::uint32_t secondInputId)
      : C_Rule(outputId, firstInputId), m_secondInputId(secondInputId) {}

  const C_ClassRecord* className() const override { return &s_class; }
  std::uint32_t size() const override { return sizeof(C_RuleOr); }
  void ProcessEvent(C_Event* event) override;
  void Print() const override;
  std::uint32_t GetInputEventId(std::uint32_t index) const override {
    return index == 0 ? m_inputId : index == 1 ? m_secondInputId : 0;
  }

  static const C_ClassRecord s_class;

 private:
  std::uint32_t m_secondInputId;
};

inline const C_ClassRecord C_Rule::s_class{"C_Rule", nullptr, sizeof(C_Rule)};
inline const C_ClassRecord C_RuleCondition::s_class{"C_RuleCondition", &C_Rule::s_class,
                                                    sizeof(C_RuleCondition)};
inline const C_ClassRecord C_RuleChangingState::s_class{"C_RuleChangingState", &C_Rule::s_class,
                                                        sizeof(C_RuleChangingState)};
inline const C_ClassRecord C_RuleExternal::s_class{"C_RuleExternal", &C_Rule::s_class,
                                                   sizeof(C_RuleExternal)};
inline const C_ClassRecord C_RuleOr::s_class{"C_RuleOr", &C_Rule::s_class, sizeof(C_RuleOr)};
