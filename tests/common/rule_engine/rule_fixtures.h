// Small helpers shared by the tree, rule, state and engine tests.
#pragma once

#include <cstdint>
#include <vector>

#include "common/pipeline/Event.h"
#include "common/pipeline/EventSink.h"
#include "common/rule_engine/CondNode.h"
#include "common/rule_engine/NumNode.h"
#include "fake_geometry_component.h"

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

// An object event of `id` from `time` to 5 ticks later whose object id, value and box derive
// from `object`.
inline C_EventZAM objectEventAt(std::uint32_t id, std::uint32_t time, std::uint32_t object = 1) {
  C_EventZAM e(id, time, time + 5);
  e.setObjectId(object);
  e.setValue(object + 100);
  e.setBox(object, object + 1, object + 2, object + 3);
  return e;
}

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

// The common ground of the condition and attribute tests: a world state with object 17 inside
// field 2, loitering in zone 3, of colour 4, class 4 and object state 5, and an event of it
// entering field 2, whose "oid" the reference reads.
struct ObjectWorld {
  ObjectWorld() {
    world.defineArea(2);
    world.defineColour(4);
    FakeObject* o = world.addObject(17);
    o->box(10, 20, 30, 60).inside(2).loitering(3).colour(4).classify(4);
    o->objectStates = 1u << 4;  // object state 5
    event = world.objectEvent(kEventKindEnteredField, 2, 17);
  }
  FakeGeometryComponent world;
  C_EventAttributeNode oid{kEventSelectFirst, kEventAttributeOid};
  C_EventZAM event;
};

}  // namespace ryl_test
