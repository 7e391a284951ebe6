/*
 * Forwards to the resource table in namespace resources, by reference.
 */
#include "common/evl/RuleEditorResources.h"

#include "resources/ruleEditor.h"

const platform::ResourceTable& ruleEditorResources() { return resources::ruleEditor(); }
