/*
 * Runs the rule engine over a world state one frame at a time and passes the outcome to an event
 * engine. Events of the world state gather in m_queue and are drained by processFrame, while those
 * of the rule engine go straight through m_forwarder. configure returns false until create has
 * built the manager. processFrame builds m_status afresh for each frame, and getStatus merges it
 * with the stream's alarm flags.
 */
#include "common/runtime/VCDRuleEngineWrapperWS.h"

#include <algorithm>

#include "common/pipeline/EventAlarmState.h"
#include "common/pipeline/EventState.h"
#include "common/runtime/VCDRuleEngineParts.h"
#include "common/runtime/VCDRuleEngineWrapper.h"
#include "common/util/TraceAppender.h"
#include "common/util/VCDAlloc.h"

C_VCDRuleEngineWrapperWS::C_VCDRuleEngineWrapperWS(std::uint8_t objectMap, std::uint8_t faceMap)
    : m_objectMap(objectMap), m_faceMap(faceMap) {
  m_worldState.setTarget(this, &C_VCDRuleEngineWrapperWS::queueEvent);
}

C_VCDRuleEngineWrapperWS::~C_VCDRuleEngineWrapperWS() {
  // Both links to the event engine are cut before anything is deleted, so nothing raised during
  // the teardown can reach it through them.
  m_worldState.setEventEngine(nullptr);
  m_forwarder.setTarget(nullptr, nullptr);
  delete m_manager;
  delete m_eventEngine;
}

bool C_VCDRuleEngineWrapperWS::create() {
  // Parts that already exist are kept, so create can be called again after a failure and builds
  // only the missing ones.
  if (m_manager == nullptr && (m_manager = makeRuleEngineManager(nullptr)) == nullptr) return false;
  if (m_eventEngine == nullptr) {
    if ((m_eventEngine = makeEventEngineWrapper(&m_worldState, &m_worldState, 0, 0)) == nullptr) return false;
    m_forwarder.setTarget(m_eventEngine, &C_EventEngineWrapper_EE::pushEvent);
  }
  if (!m_worldState.createMaps(m_objectMap != 0, m_faceMap != 0)) return false;
  m_worldState.setEventEngine(m_eventEngine);
  return true;
}

bool C_VCDRuleEngineWrapperWS::configure(const std::uint8_t* data, std::uint32_t length) {
  return m_manager != nullptr && m_manager->configure(data, length, &m_worldState, &m_forwarder);
}

I_Subscription_EE* C_VCDRuleEngineWrapperWS::getSubscription() {
  return m_eventEngine != nullptr ? m_eventEngine->getSubscription() : nullptr;
}

bool C_VCDRuleEngineWrapperWS::receive(I_Event_EE* event) {
  if (event != nullptr) event->accept(*this);
  return true;
}

void C_VCDRuleEngineWrapperWS::queueEvent(C_Event* event) {
  if (event != nullptr && m_queue.push(*event) == nullptr) tracePuts("RuleEngineWrapperWS: event queue full\n");
}

bool C_VCDRuleEngineWrapperWS::processFrame() {
  // The old status is kept so that the change back to zero is still reported: statuses 4, 0, 0
  // send the states 4 and 0, then nothing.
  const std::uint32_t previous = m_status;
  m_status = 0;
  const bool rules = m_manager != nullptr && m_manager->hasRuleEngine();
  if (rules) {
    m_manager->updateStates();
    while (C_Event* event = m_queue.front()) {
      m_manager->pushEvent(event);
      // The event is read through a pointer to the front entry, so it is popped only after the
      // manager has taken it.
      m_queue.pop();
    }
    // The states were updated before the events were handed over, so changed counters call for a
    // second update.
    if (m_worldState.counters().hasChanged()) {
      m_manager->updateCounters();
      m_manager->updateStates();
    }
    pushAlarmStates();
  } else {
    // Events are dropped here, as no rule could use them; otherwise they would pile up until the
    // queue is full.
    m_queue.clear();
    // Without rules every current object stands for task 1.
    for (C_VCDObjectState* o = m_worldState.firstObject(); o != nullptr; o = m_worldState.nextObject(o)) {
      if (!m_worldState.isObjectCurrent(o)) continue;
      m_status = 1;
      C_EventAlarmState event(o->objectId, 1);
      if (m_eventEngine != nullptr) m_eventEngine->pushEvent(&event);
    }
  }
  // Counter changes are those of this frame.
  m_worldState.counters().frameDone();
  if (m_eventEngine != nullptr) {
    if (m_status != 0 || previous != 0) {
      C_EventState state(m_status);
      m_eventEngine->pushEvent(&state);
    }
    // This goes out in every frame, even a quiet one, and after all the state events of that
    // frame.
    m_eventEngine->command(kEventEngineFrameDone);
  }
  return true;
}

void C_VCDRuleEngineWrapperWS::pushAlarmStates() {
  const std::uint32_t mask = m_worldState.getObjectStateMask();
  std::uint32_t bits = 0;
  // Current faces add to the frame's status but get no alarm event of their own.
  for (C_VCDObjectState* f = m_worldState.firstFace(); f != nullptr; f = m_worldState.nextRecord(f))
    if (m_worldState.isObjectCurrent(f)) bits |= f->objectStateBits;
  // One pass over the objects: their bits join the status, and each alarmed one is told.
  for (C_VCDObjectState* o = m_worldState.firstObject(); o != nullptr; o = m_worldState.nextObject(o)) {
    if (!m_worldState.isObjectCurrent(o)) continue;
    bits |= o->objectStateBits;
    const std::uint32_t alarm = o->objectStateBits & mask;
    if (alarm == 0 || m_eventEngine == nullptr) continue;
    C_EventAlarmState event(o->objectId, alarm, o->left, o->top, o->right, o->bottom);
    m_eventEngine->pushEvent(&event);
  }
  // processFrame has set m_status to zero before this, so the word holds this frame's states only.
  // Simple states have a mask of their own.
  m_status |= (bits & mask) | (m_worldState.getSimpleStates() & m_worldState.getSimpleStateMask());
}

std::uint32_t C_VCDRuleEngineWrapperWS::getStatus() {
  std::uint32_t g = m_worldState.getStreamAlarmFlags();
  // With rules loaded, flag bit 0 tells whether m_status is nonzero, whatever the stream said. For
  // m_status 4 and stream flags 2, g becomes 3, its bits land on 31 and 30, and the result is
  // 0xC0000004.
  if (m_manager != nullptr && m_manager->hasRuleEngine()) g = (g & ~1u) | (m_status != 0 ? 1u : 0u);
  std::uint32_t result = m_status;
  for (std::uint32_t i = 0; i < 16; ++i)
    if ((g >> i) & 1u) result |= 1u << (31 - i);
  return result;
}

void C_VCDRuleEngineWrapperWS::reset() {
  m_status = 0;
  m_queue.clear();
  m_worldState.resetState();
  if (m_manager != nullptr) m_manager->resetStates();
}

std::int32_t C_VCDRuleEngineWrapperWS::print(char* buffer, std::uint32_t size) {
  C_TraceAppender out(buffer, size);
  const bool manager = m_manager != nullptr;
  out.append("    torvexID        [%x]\n", manager ? kRuleEngineTorvexId : 0u);
  out.append("    ruleEngineConfig     [%s]\n", manager ? "enabled" : "disabled");
  out.append("    ruleEngine      [%s]\n", manager && m_manager->hasRuleEngine() ? "enabled" : "disabled");
  std::uint32_t used = out.written();
  if (buffer != nullptr && used + 1 < size) {
    const int n = m_worldState.print(buffer + used, size - used);
    // The count is capped at the room left before the terminator: with size 100, 90 used and n =
    // 30, only 9 are added, giving 99.
    if (n > 0) used += std::min(static_cast<std::uint32_t>(n), size - 1 - used);
  }
  return static_cast<std::int32_t>(used);
}
