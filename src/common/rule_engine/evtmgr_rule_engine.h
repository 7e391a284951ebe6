// The rule engine's public face: the engine, its interface, and the geometry component
// interface through which it reads and writes the world state.
#pragma once

#include "common/rule_engine/RuleEngine.h"
#include "common/rule_engine/RuleEngineIfc.h"
#include "common/rule_engine/VCDGeometryComponentIfc.h"
