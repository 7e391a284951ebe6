/*
 * Defines the condition managers' destructors; C_MMgrBase frees the block.
 */
#include "common/rule_engine/MMgrRuleStates.h"

C_MMgrConditions::~C_MMgrConditions() = default;
C_MMgrConditionsRE::~C_MMgrConditionsRE() = default;
C_MMgrRuleStates::~C_MMgrRuleStates() = default;
