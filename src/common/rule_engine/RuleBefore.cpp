#include "common/rule_engine/RuleBefore.h"

#include "common/pipeline/Event.h"
#include "common/rule_engine/CondNode.h"
#include "common/util/VCDAlloc.h"

namespace {
constexpr std::uint64_t kTicksPerMillisecond = 90;
}

bool C_RuleBefore::InWindow(const C_Event& a, const C_Event& b) const {
  if (m_lowerMs == 0 && m_upperMs == 0) return true;
  const std::uint32_t d = b.beginTime - a.beginTime;
  // Limits are counted in 64 bits: windows beyond 47721 s would wrap in 32.
  if (d <= m_lowerMs * kTicksPerMillisecond) return false;
  if (m_upperMs == 0) return true;
  return d <= m_upperMs * kTicksPerMillisecond;
}

void C_RuleBefore::ProcessEvent(C_Event* event) {
  if (event == nullptr) return;
  if (event->id == m_secondInputId) {
    C_Event* match = nullptr;
    for (C_Event* a = m_queue.back(); a != nullptr; a = m_queue.previous(a)) {
      if (InWindow(*a, *event) && (m_condition == nullptr || m_condition->Evaluate(a, event))) {
        match = a;
        break;
      }
    }
    if (m_negated == 0) {
      if (match != nullptr) EmitCombined(*match, *event);
    } else if (match == nullptr) {
      EmitCombined(*event, *event);
    }
  }
  if (event->id == m_inputId) PushEvent(event);
}

void C_RuleBefore::EmitCombined(const C_Event& a, const C_Event& b) {
  if (!a.isKindOf(&C_EventZAM::s_class) || !b.isKindOf(&C_EventZAM::s_class)) return;
  const auto& first = static_cast<const C_EventZAM&>(a);
  const auto& later = static_cast<const C_EventZAM&>(b);
  // The later event's begin, the earlier event's end; object and value of the later event,
  // the box of the earlier one.
  C_EventZAM combined(m_outputId, later.beginTime, first.endTime);
  combined.setObjectId(later.objectId);
  combined.setValue(later.value);
  combined.setBox(first.left, first.top, first.right, first.bottom);
  fire(&combined);
}

void C_RuleBefore::PushEvent(const C_Event* event) {
  if (event == nullptr) return;
  while (m_queue.push(*event) == nullptr) {
    C_Event* oldest = m_queue.front();
    if (oldest == nullptr) return;  // larger than the whole queue
    // The text is the system's own, its odd "% i" conversion included.
    if (InWindow(*oldest, *event) && traceEnabled(70))
      tracePrintf("warning C_RuleBefore::PushEvent : ring buffer of rule %d is full and  event % is deleted\n",
                  static_cast<int>(m_outputId), static_cast<int>(oldest->id));
    m_queue.pop();
  }
}

void C_RuleBefore::Print() const {
  if (traceEnabled(105))
    tracePrintf("EventID: %#6x := EventID: %#6x neg(%u) Before( %u, %u ) EventID: %#6x\n", m_outputId,
                m_inputId, m_negated, m_lowerMs, m_upperMs, m_secondInputId);
}
