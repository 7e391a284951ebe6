/*
 * Passes on the table from resources::wizardDialogs() as a reference, without copying.
 */
#include "plugin_ryl/wizards/dialog/WizardResources.h"

#include "resources/wizardDialogs.h"

const platform::ResourceTable& wizardDialogResources() { return resources::wizardDialogs(); }
