// The makers of the settings pages that this library builds.
#include "plugin_ryl/dialogs/ConfigTabs.h"

SettingsPageMakers defaultSettingsPageMakers() {
  SettingsPageMakers makers;
  return makers;
}
