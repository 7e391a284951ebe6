// The two parts that every rule-engine owner builds in its create step, with the failure traces
// that the owners share: the rule-engine manager and the event-engine wrapper.
#pragma once

#include <cstdint>

class C_EventEngineWrapper_EE;
class C_VCDRuleEngineManager;
class I_VCDReadWorldState;
class I_VCDTaskRegistry;
class I_ZamTypes;

// A created manager; null (traced "RuleEngine: RuleEngineManager could not be created!") when
// it cannot be allocated or its Create fails.
C_VCDRuleEngineManager* makeRuleEngineManager(I_VCDTaskRegistry* registry);
// An initialised event-engine wrapper; null (traced "RuleEngine: eventEngine could not be
// created!") when it cannot be allocated or its init fails.
C_EventEngineWrapper_EE* makeEventEngineWrapper(I_VCDReadWorldState* worldState, const I_ZamTypes* types,
                                                std::uint32_t line, std::uint8_t queuing);
