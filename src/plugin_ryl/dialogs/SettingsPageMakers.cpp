// The makers of the settings pages that this library builds.
#include "common/graphics/BlockEditor.h"
#include "plugin_ryl/dialogs/CalibrationSettingsDialog.h"
#include "plugin_ryl/dialogs/ConfigTabs.h"
#include "plugin_ryl/dialogs/CrowdLevelSettingsDialog.h"
#include "plugin_ryl/dialogs/GlobalSettings.h"
#include "plugin_ryl/dialogs/IdleRemovedParameters.h"
#include "plugin_ryl/dialogs/InsensitiveAreaDialog.h"
#include "plugin_ryl/dialogs/SensitiveSettingsDialog.h"
#include "plugin_ryl/dialogs/SettingsUiIfc.h"
#include "plugin_ryl/dialogs/TrackingSettings.h"

namespace {

// Works for a page class that derives from CConfigDialog and has a constructor taking the panel
// and the controller. The page comes from plain new, so whoever calls the maker takes over the
// pointer.
template <class Page>
CConfigDialog* make(CWnd* panel, SettingsUiIfc* ui) {
  return new Page(panel, ui);
}

// The sensitive-area page also gets the UI controller's block editor.
CConfigDialog* makeSensitiveArea(CWnd* panel, SettingsUiIfc* ui) {
  // The cast gives null for an empty slot as well as for an editor of another type. The page is
  // still made then, but its validateAndStore refuses to apply.
  auto* blocks = ui != nullptr ? dynamic_cast<C_BlockEditor*>(ui->editor(settingsslot::kBlocks)) : nullptr;
  return new CSensitiveSettingsDialog(panel, ui, blocks);
}

}  // namespace

// The table holds functions, not pages: no page is made until its maker is called.
SettingsPageMakers defaultSettingsPageMakers() {
  SettingsPageMakers makers;
  makers[SettingsPageKind::kCalibration] = make<CCalibrationSettingsDialog>;
  makers[SettingsPageKind::kGlobalSettings] = make<GlobalSettings>;
  makers[SettingsPageKind::kTracking] = make<TrackingSettings>;
  makers[SettingsPageKind::kIdleRemoved] = make<IdleRemovedParameters>;
  makers[SettingsPageKind::kSensitiveArea] = makeSensitiveArea;
  makers[SettingsPageKind::kMasks] = make<InsensitiveAreaDialog>;
  makers[SettingsPageKind::kCrowdFields] = make<CCrowdLevelSettingsDialog>;
  return makers;
}
