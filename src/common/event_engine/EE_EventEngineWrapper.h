// The event engine as the rule-engine wrappers see it: events in, numbered commands for the
// frame, time and configuration steps, its subscription interface and its text dump.
#pragma once

#include <cstdint>

#include "common/event_engine/EE_EventEngine.h"
#include "common/rule_engine/world_state/EventEngineOperator.h"
#include "common/util/VCDTrackedObject.h"

inline constexpr char kEventEngineWrapperSource[] = "EE_EventEngineWrapper";

class C_EventEngineWrapper_EE final : public I_EventEngineOperator,
                                      public C_VCDTrackedObject<kEventEngineWrapperSource> {
 public:
  // Neither pointer is owned. With `queuing` set, init creates the engine's pools.
  C_EventEngineWrapper_EE(I_VCDReadWorldState* worldState, const I_ZamTypes* types,
                          std::uint32_t line, std::uint8_t queuing);
  ~C_EventEngineWrapper_EE() override = default;
  C_EventEngineWrapper_EE(const C_EventEngineWrapper_EE&) = delete;
  C_EventEngineWrapper_EE& operator=(const C_EventEngineWrapper_EE&) = delete;

  // False when the pools cannot be had (queuing) or no world state was given; the owner then
  // deletes the wrapper.
  bool init();

  void pushEvent(C_Event* event) override { m_engine.pushEvent(event); }
  I_Subscription_EE* getSubscription() override { return &m_engine; }
  // 1 end of frame, 2 counter values, 3 new configuration, 4 time, 5 UTC time; other values are
  // traced and ignored.
  void command(std::int32_t command) override;
  std::int32_t print(char* buffer, std::uint32_t size) override { return m_engine.print(buffer, size); }

  const C_EventEngine_EE& engine() const { return m_engine; }

 private:
  C_EventEngine_EE m_engine;
  I_VCDReadWorldState* m_worldState;
  std::uint8_t m_queuing;
};
