// The rule engine as its manager sees it: compiled from a task script once, then fed the
// events of the world state and the detectors (its C_EventSink face) and asked once per frame
// to update its states and counters. Events of the script's event definitions leave the engine
// through its one callback (setCallback).
#pragma once

#include <cstdint>

#include "common/pipeline/EventSink.h"
#include "common/pipeline/EventSource.h"
#include "common/pipeline/SingleCBEventSource.h"

class C_VCDGeometryComponentIfc;

class C_RuleEngineIfc : public C_SingleCBEventSource<C_EventSource>, public C_EventSink {
 public:
  C_RuleEngineIfc() = default;
  C_RuleEngineIfc(const C_RuleEngineIfc&) = delete;
  C_RuleEngineIfc& operator=(const C_RuleEngineIfc&) = delete;
  virtual ~C_RuleEngineIfc() = default;

  // Compiles the zero-terminated script (the length is not read) against the world state's
  // geometry component: 1 when the whole script compiled into rules, 0 otherwise (no geometry
  // component, a syntax or semantic error, whose messages go into the error buffer, or a
  // shortage of memory). A script is either compiled whole or refused. A given error buffer
  // always holds a terminated text afterwards (empty when no message applies).
  virtual int Create(const char* text, std::uint32_t length, char* errorBuffer,
                     std::uint32_t errorBufferSize, C_VCDGeometryComponentIfc* component) = 0;
  // Re-evaluates every state and writes it into the world state.
  virtual void UpdateStates() = 0;
  // Evaluates every counter expression and writes the counter values.
  virtual void UpdateCounters() = 0;
  // Forgets what the rules collected (the A events of "before" rules).
  virtual void Reset() = 0;
};
