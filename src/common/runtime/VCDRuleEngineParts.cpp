/*
 * Builds the parts in two steps, construction and then Create or init, and gives the caller either
 * a ready object, which the caller must delete, or null after a trace.
 */
#include "common/runtime/VCDRuleEngineParts.h"

#include "common/event_engine/EE_EventEngineWrapper.h"
#include "common/runtime/VCDRuleEngineManager.h"
#include "common/util/VCDAlloc.h"

C_VCDRuleEngineManager* makeRuleEngineManager(I_VCDTaskRegistry* registry) {
  C_VCDRuleEngineManager* manager = new C_VCDRuleEngineManager(registry);
  // Deleting null does nothing, so one branch serves a failed allocation and a failed Create
  // alike.
  if (manager == nullptr || !manager->Create()) {
    delete manager;
    tracePuts("RuleEngine: RuleEngineManager could not be created!\n");
    return nullptr;
  }
  return manager;
}

C_EventEngineWrapper_EE* makeEventEngineWrapper(I_VCDReadWorldState* worldState, const I_ZamTypes* types,
                                                std::uint32_t line, std::uint8_t queuing) {
  C_EventEngineWrapper_EE* engine = new C_EventEngineWrapper_EE(worldState, types, line, queuing);
  if (engine == nullptr || !engine->init()) {
    delete engine;
    tracePuts("RuleEngine: eventEngine could not be created!\n");
    return nullptr;
  }
  return engine;
}
