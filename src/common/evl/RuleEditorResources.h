#pragma once
// The resources of the rule-script editor window: their ids, and the table that the module
// carrying the window (the plug-in) registers, so that the window finds its dialog template
// through the module's resource handle.

#include "platform/base.h"

namespace platform {
struct ResourceTable;
}

constexpr WORD kDialogRuleEditor = 1010;

const platform::ResourceTable& ruleEditorResources();
