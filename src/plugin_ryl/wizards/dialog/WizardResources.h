#pragma once
// The resources of the task list and the wizard's frames (dialog templates and the row
// backgrounds, ids in WizardMessages.h), which the module that carries this library registers
// beside the control library's.

namespace platform {
struct ResourceTable;
}

const platform::ResourceTable& wizardDialogResources();
