/*
 * Computes states and counters from their expression trees and hands the results to the geometry
 * component; a null component drops only that hand-over, or the whole object pass.
 */
#include "common/rule_engine/State.h"

#include "common/pipeline/Event.h"
#include "common/rule_engine/CondNode.h"
#include "common/rule_engine/NumNode.h"
#include "common/rule_engine/VCDGeometryComponentIfc.h"
#include "common/util/VCDAlloc.h"

void C_StateSimple::Update(C_VCDGeometryComponentIfc* component) {
  const bool value = m_condition != nullptr && m_condition->Evaluate(nullptr, nullptr);
  m_value = value ? 1 : 0;
  if (component != nullptr) component->setSimpleState(GetNumber(), value);
}

void C_StateObject::Update(C_VCDGeometryComponentIfc* component) {
  if (component == nullptr) return;
  for (C_VCDObjectState* record = component->firstObject(); record != nullptr;
       record = component->nextObject(record)) {
    // The condition learns of the object solely through this probe's id; m_value stays unchanged,
    // as results are per record.
    C_EventZAM probe;
    probe.setObjectId(component->getObjectId(record));
    const bool value = m_condition != nullptr && m_condition->Evaluate(&probe, nullptr);
    component->setObjectState(record, GetNumber(), value);
  }
}

void C_CounterState::ProcessCounter(C_VCDGeometryComponentIfc* component) {
  std::uint32_t value = 0;
  if (m_expression != nullptr) {
    m_expression->Evaluate(nullptr, nullptr);
    // Error, kind and value are read from the node after Evaluate, so that call must come first.
    // Any failure leaves 0, which replaces the old count.
    if (!m_expression->HasError() && m_expression->GetKind() == kNumberUnsigned) {
      value = m_expression->GetValue();
    } else if (traceEnabled(105)) {
      tracePrintf("ERROR C_CounterExpr::ProcessCounter %u\n", m_key);
    }
  }
  m_value = value;
  if (component != nullptr) component->setCounterValue(m_key, value);
}
