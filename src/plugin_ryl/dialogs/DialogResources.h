#pragma once
// The resources of the settings window, its pages, the information window and the popup
// (dialog templates), which the module that carries this library registers beside the control
// library's.

namespace platform {
struct ResourceTable;
}

const platform::ResourceTable& settingsDialogResources();
