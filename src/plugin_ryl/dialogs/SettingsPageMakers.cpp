// The makers of the settings pages that this library builds.
#include "plugin_ryl/dialogs/CalibrationSettingsDialog.h"
#include "plugin_ryl/dialogs/ConfigTabs.h"
#include "plugin_ryl/dialogs/GlobalSettings.h"
#include "plugin_ryl/dialogs/IdleRemovedParameters.h"
#include "plugin_ryl/dialogs/TrackingSettings.h"

namespace {

template <class Page>
CConfigDialog* make(CWnd* panel, SettingsUiIfc* ui) {
  return new Page(panel, ui);
}

}  // namespace

SettingsPageMakers defaultSettingsPageMakers() {
  SettingsPageMakers makers;
  makers[SettingsPageKind::kCalibration] = make<CCalibrationSettingsDialog>;
  makers[SettingsPageKind::kGlobalSettings] = make<GlobalSettings>;
  makers[SettingsPageKind::kTracking] = make<TrackingSettings>;
  makers[SettingsPageKind::kIdleRemoved] = make<IdleRemovedParameters>;
  return makers;
}
