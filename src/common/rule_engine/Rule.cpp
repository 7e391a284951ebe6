/*
 * Routes events by id: a rule compares the incoming id with its input id, applies any test of its
 * own, and fires the same event again under its output id. PassOn is the common last step of the
 * ProcessEvent methods, so an event that fails a test simply goes no further. The event object is
 * shared rather than copied, which makes changes to its fields visible to later receivers.
 */
#include "common/rule_engine/Rule.h"

#include "common/pipeline/Event.h"
#include "common/pipeline/EventKinds.h"
#include "common/rule_engine/CondNode.h"
#include "common/rule_engine/VCDGeometryComponentIfc.h"
#include "common/util/VCDAlloc.h"

namespace {
constexpr int kPrintLevel = 105;
}

// The old id has to come back after fire, or the caller's next rules would compare against this
// rule's output id.
void C_Rule::PassOn(C_Event* event) {
  const std::uint32_t saved = event->id;
  event->id = m_outputId;
  fire(event);
  event->id = saved;
}

void C_Rule::ProcessEvent(C_Event* event) {
  if (event != nullptr && event->id == m_inputId) PassOn(event);
}

void C_Rule::Print() const {
  if (traceEnabled(kPrintLevel))
    tracePrintf("EventID: %#6x := EventID: %#6x (C_Rule)\n", m_outputId, m_inputId);
}

void C_RuleCondition::ProcessEvent(C_Event* event) {
  if (event == nullptr || event->id != m_inputId) return;
  // A rule without a condition lets the event through.
  if (m_condition != nullptr && !m_condition->Evaluate(event, nullptr)) return;
  PassOn(event);
}

void C_RuleCondition::Print() const {
  if (traceEnabled(kPrintLevel))
    tracePrintf("EventID: %#6x := EventID: %#6x (C_RuleCondition)\n", m_outputId, m_inputId);
}

void C_RuleChangingState::ProcessEvent(C_Event* event) {
  if (event == nullptr || event->id != m_inputId) return;
  // Any change passes without reading the state, so this trigger also works with no component set.
  if (m_trigger == kTriggerOnChange) {
    PassOn(event);
    return;
  }
  if (m_component == nullptr) return;
  const std::uint32_t number = eventNumberOf(m_inputId);
  bool value;
  if (m_stateType == kStateTypeObject) {
    // Confirms the event class before the cast below, since only this class is known to carry the
    // object id.
    if (!event->isKindOf(&C_EventZAM::s_class)) return;
    const C_VCDObjectState* record =
        m_component->findObject(static_cast<const C_EventZAM*>(event)->objectId);
    if (record == nullptr) return;
    value = m_component->getObjectState(record, number);
  } else if (m_stateType == kStateTypeSimple) {
    value = m_component->getSimpleState(number);
  } else {
    return;
  }
  if ((value && m_trigger == kTriggerOnSet) || (!value && m_trigger == kTriggerOnClear)) PassOn(event);
}

void C_RuleChangingState::Print() const {
  if (traceEnabled(kPrintLevel))
    tracePrintf("EventID: %#6x := EventID: %#6x (C_RuleChangingState)\n", m_outputId, m_inputId);
}

void C_RuleExternal::ProcessEvent(C_Event* event) {
  if (event == nullptr || event->id != m_inputId) return;
  event->flags = m_flags;  // kept after the rule returns
  PassOn(event);
}

void C_RuleExternal::Print() const {
  if (traceEnabled(kPrintLevel))
    tracePrintf("\nExt(%u) EventID: %#6x := EventID: %#6x (C_RuleExternal)\n", m_flags, m_outputId,
                m_inputId);
}

// An event is passed on once, even when both inputs have the same id.
void C_RuleOr::ProcessEvent(C_Event* event) {
  if (event != nullptr && (event->id == m_inputId || event->id == m_secondInputId)) PassOn(event);
}

void C_RuleOr::Print() const {
  if (traceEnabled(kPrintLevel))
    tracePrintf("EventID: %#6x := EventID: %#6x Or EventID: %#6x (C_RuleOr)\n", m_outputId,
                m_inputId, m_secondInputId);
}
