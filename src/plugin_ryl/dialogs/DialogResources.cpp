/*
 * Forwards to the resource table that holds the dialog templates.
 */
#include "plugin_ryl/dialogs/DialogResources.h"

#include "resources/settingsDialogs.h"

const platform::ResourceTable& settingsDialogResources() { return resources::settingsDialogs(); }
