// Small helpers shared by the tree, rule, state and engine tests.
#pragma once

#include <cstdint>
#include <vector>

#include "common/pipeline/Event.h"
#include "common/pipeline/EventSink.h"
#include "common/rule_engine/CondNode.h"
#include "common/rule_engine/NumNode.h"

namespace ryl_test {

// Keeps a copy of every event it receives (object events as C_EventZAM, others with their id
// and times), in order.
class RecordingSink : public C_EventSink {
 public:
  void ProcessEvent(C_Event* event) override {
    if (event == nullptr) return;
    C_EventZAM copy(event->id, event->beginTime, event->endTime);
    copy.flags = event->flags;
    if (event->isKindOf(&C_EventZAM::s_class)) copy = *static_cast<const C_EventZAM*>(event);
    events.push_back(copy);
    zam.push_back(event->isKindOf(&C_EventZAM::s_class));
  }
  std::vector<std::uint32_t> ids() const {
    std::vector<std::uint32_t> out;
    for (const C_EventZAM& e : events) out.push_back(e.id);
    return out;
  }
  void clear() {
    events.clear();
    zam.clear();
  }
  std::vector<C_EventZAM> events;
  std::vector<bool> zam;
};

// A condition with a scripted answer that counts its evaluations and keeps the events it saw.
class ScriptedCondition : public C_CondNode {
 public:
  explicit ScriptedCondition(bool answer_ = true) : answer(answer_) {}
  bool Evaluate(const C_Event* first, const C_Event* second) override {
    ++calls;
    lastFirst = first;
    lastSecond = second;
    lastFirstId = first != nullptr ? first->id : 0;
    lastSecondId = second != nullptr ? second->id : 0;
    return answer;
  }
  bool answer;
  int calls = 0;
  const C_Event* lastFirst = nullptr;
  const C_Event* lastSecond = nullptr;
  std::uint32_t lastFirstId = 0;
  std::uint32_t lastSecondId = 0;
};

// A number with a scripted kind, value and error flag.
class ScriptedNumber : public C_NumNode {
 public:
  ScriptedNumber(std::uint32_t kind, std::uint32_t value, bool error = false) : C_NumNode(kind, value) {
    m_error = error ? 1 : 0;
  }
  static ScriptedNumber Float(float v) { return ScriptedNumber(kNumberFloat, std::bit_cast<std::uint32_t>(v)); }
  void Evaluate(const C_Event*, const C_Event*) override { ++calls; }
  int calls = 0;
};

inline T_ParserNumber unsignedNumber(std::uint32_t v) { return {kNumberUnsigned, v}; }
inline T_ParserNumber signedNumber(std::int32_t v) { return {kNumberNegative, static_cast<std::uint32_t>(v)}; }
inline T_ParserNumber floatNumber(float v) { return {kNumberFloat, std::bit_cast<std::uint32_t>(v)}; }
inline T_ParserNumber openUpper() { return {kNumberOpenUpper, 0}; }
inline T_ParserNumber openLower() { return {kNumberOpenLower, 0}; }

}  // namespace ryl_test
