/*
 * Forwards numbered commands to the embedded event engine, one engine call per known number, after
 * a two-step start in which the constructor only stores its arguments and init reports failure.
 */
#include "common/event_engine/EE_EventEngineWrapper.h"

#include "common/util/VCDAlloc.h"

C_EventEngineWrapper_EE::C_EventEngineWrapper_EE(I_VCDReadWorldState* worldState,
                                                 const I_ZamTypes* types, std::uint32_t line,
                                                 std::uint8_t queuing)
    : m_engine(worldState, types, line), m_worldState(worldState), m_queuing(queuing) {}

bool C_EventEngineWrapper_EE::init() {
  // With queuing 0 the engine's init is skipped, so the result then depends on the world state
  // alone.
  if (m_queuing != 0 && !m_engine.init()) return false;
  // A null world state has already gone to the engine's constructor; it is reported only here.
  return m_worldState != nullptr;
}

void C_EventEngineWrapper_EE::command(std::int32_t command) {
  switch (command) {
    case kEventEngineFrameDone:
      m_engine.sendProcessedAll();
      break;
    case kEventEngineCounterValues:
      m_engine.readCounterValues();
      break;
    case kEventEngineNewConfig:
      m_engine.eventNewConfig();
      break;
    case kEventEngineTime:
      m_engine.updateTime();
      break;
    case kEventEngineUtcTime:
      m_engine.sendUtcTimeStamp();
      break;
    default:
      if (traceEnabled(0)) tracePrintf("ERROR processEvent\n");
      break;
  }
}
