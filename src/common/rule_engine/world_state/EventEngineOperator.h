// The world state's and the rule-engine wrappers' view of the event engine: events in, numbered
// commands for the frame, time and configuration steps, a text dump. The event engine implements
// it; it is declared here because the event engine itself reads the world state.
#pragma once

#include <cstdint>

class C_Event;
class I_Subscription_EE;

// Commands of I_EventEngineOperator::command.
enum E_EventEngineCommand : std::int32_t {
  kEventEngineFrameDone = 1,      // all events of the frame processed
  kEventEngineCounterValues = 2,  // counter values changed
  kEventEngineNewConfig = 3,      // a new configuration was applied
  kEventEngineTime = 4,           // a new frame time
  kEventEngineUtcTime = 5,        // a new synchronisation time
};

class I_EventEngineOperator {
 public:
  virtual ~I_EventEngineOperator() = default;
  // Hands one event (C_EventZAM, C_EventState or C_EventConfig) to the engine.
  virtual void pushEvent(C_Event* event) = 0;
  // The engine's subscription interface.
  virtual I_Subscription_EE* getSubscription() = 0;
  // One of E_EventEngineCommand; other values are traced and ignored.
  virtual void command(std::int32_t command) = 0;
  // Appends the engine's text dump to the buffer; the characters written.
  virtual std::int32_t print(char* buffer, std::uint32_t size) = 0;
};
