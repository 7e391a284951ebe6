// The world-state operator of forensic search: one world state, one rule-engine manager and one
// event engine in a unit. Events of the world state wait in a queue until processFrame hands
// them to the rule engine; the rule engine's events go straight to the event engine, and every
// alarmed object and the frame's alarm-state word follow them.
#pragma once

#include <cstdint>

#include "common/event_engine/EE_EventEngineWrapper.h"
#include "common/pipeline/EventForwarder.h"
#include "common/pipeline/EventQueue.h"
#include "common/pipeline/SingleEventCallback.h"
#include "common/runtime/VCDRuleEngineManager.h"
#include "common/runtime/VCDWorldStateOperator.h"
#include "common/rule_engine/world_state/VCDWorldState.h"

inline constexpr char kRuleEngineWrapperWSSource[] = "VCDRuleEngineWrapperWS";

class C_VCDRuleEngineWrapperWS final : public I_VCDWorldStateOperator,
                                       public I_Receiver_EE,
                                       public I_EventVisitor_EE,
                                       public C_VCDTrackedObject<kRuleEngineWrapperWSSource> {
 public:
  // The maps are created by create() as asked.
  C_VCDRuleEngineWrapperWS(std::uint8_t objectMap, std::uint8_t faceMap);
  ~C_VCDRuleEngineWrapperWS() override;
  C_VCDRuleEngineWrapperWS(const C_VCDRuleEngineWrapperWS&) = delete;
  C_VCDRuleEngineWrapperWS& operator=(const C_VCDRuleEngineWrapperWS&) = delete;

  bool create() override;
  bool configure(const std::uint8_t* data, std::uint32_t length) override;
  I_VCDFillWorldState* getFillWorldState() override { return &m_worldState; }
  I_VCDReadWorldState* getReadWorldState() override { return &m_worldState; }
  I_Subscription_EE* getSubscription() override;
  const I_ZamTypes* getTypes() override { return &m_worldState; }
  bool processFrame() override;
  std::uint32_t getStatus() override;
  void reset() override;
  std::int32_t print(char* buffer, std::uint32_t size) override;

  // I_Receiver_EE: visits the event (every visit is empty) and keeps nothing.
  bool receive(I_Event_EE* event) override;

  // Copies an event of the world state into the queue (a full queue drops it).
  void queueEvent(C_Event* event);
  C_VCDWorldState& worldState() { return m_worldState; }
  C_VCDRuleEngineManager* manager() { return m_manager; }
  // The message of the last refused configuration (empty after a success).
  const char* configurationError() const { return m_manager != nullptr ? m_manager->errorText() : ""; }

 private:
  void pushAlarmStates();

  C_VCDRuleEngineManager* m_manager = nullptr;
  C_EventEngineWrapper_EE* m_eventEngine = nullptr;
  C_SingleEventCallback<C_EventForwarder, C_EventEngineWrapper_EE> m_forwarder;
  C_SingleEventCallback<C_VCDWorldState, C_VCDRuleEngineWrapperWS> m_worldState;
  C_EventQueue m_queue;
  std::uint32_t m_status = 0;
  std::uint8_t m_objectMap;
  std::uint8_t m_faceMap;
};
