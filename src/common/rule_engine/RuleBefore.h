// "A before B": keeps the A events it sees in a ring queue and, for every B event, looks for
// the newest queued A that lies inside the time window (and satisfies the condition, which is
// evaluated with (A, B)). Not negated, a match emits the combined event of (A, B); negated, a
// B without a match emits the combined event of (B, B). Matched A events stay queued.
#pragma once

#include <cstdint>

#include "common/pipeline/EventQueue.h"
#include "common/rule_engine/Rule.h"

class C_RuleBefore final : public C_Rule {
 public:
  // Times in milliseconds; both 0: any earlier A matches.
  C_RuleBefore(std::uint32_t outputId, std::uint32_t firstInputId, std::uint32_t secondInputId,
               std::uint32_t lowerMs, std::uint32_t upperMs, std::uint32_t negated,
               C_CondNode* condition)
      : C_Rule(outputId, firstInputId),
        m_secondInputId(secondInputId),
        m_lowerMs(lowerMs),
        m_upperMs(upperMs),
        m_negated(negated),
        m_condition(condition) {}

  const C_ClassRecord* className() const override { return &s_class; }
  std::uint32_t size() const override { return sizeof(C_RuleBefore); }
  void ProcessEvent(C_Event* event) override;
  void Print() const override;
  // Empties the queue of A events.
  void Reset() override { m_queue.clear(); }
  std::uint32_t GetInputEventId(std::uint32_t index) const override {
    return index == 0 ? m_inputId : index == 1 ? m_secondInputId : 0;
  }

  // Queues a copy of an A event; while the queue is full its oldest event is dropped.
  void PushEvent(const C_Event* event);
  // True when b (a B event) lies inside the window after a (a queued A event): both limits 0
  // always hold; otherwise d = b.begin - a.begin (unsigned 32-bit) must exceed lower x 90 and,
  // with an upper limit, be at most upper x 90.
  bool InWindow(const C_Event& a, const C_Event& b) const;

  std::uint32_t GetQueuedEventCount() const { return m_queue.count(); }

  static const C_ClassRecord s_class;

 private:
  void EmitCombined(const C_Event& a, const C_Event& b);

  std::uint32_t m_secondInputId;
  std::uint32_t m_lowerMs;
  std::uint32_t m_upperMs;
  std::uint32_t m_negated;
  C_EventQueue m_queue;
  C_CondNode* m_condition;
};

inline const C_ClassRecord C_RuleBefore::s_class{"C_RuleBefore", &C_Rule::s_class, sizeof(C_RuleBefore)};
