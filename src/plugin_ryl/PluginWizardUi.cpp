#include "plugin_ryl/PluginWizardUi.h"

#include <algorithm>
#include <vector>

#include "common/util/TranslationCatalogue.h"
#include "plugin_ryl/ConfigurationCallback.h"
#include "plugin_ryl/PluginSettingsUi.h"
#include "plugin_ryl/PluginUi.h"
#include "plugin_ryl/wizards/dialog/CalibWizard.h"
#include "plugin_ryl/wizards/dialog/StructuralElements.h"

namespace Ryl {

namespace {

constexpr std::uint16_t kTagTrackingMode = 70;
constexpr int kCrowdFieldKind = 34;
constexpr float kImperialArea = 10.764f;

}  // namespace

HWND PluginWizardUi::panelWindow() const { return m_ui.panelParent(); }
CFont* PluginWizardUi::getNormalFont() const { return m_ui.getNormalFont(); }
CFont* PluginWizardUi::getBoldFont() const { return m_ui.getBoldFont(); }
PanelWindow* PluginWizardUi::taskListWindow() const { return m_ui.taskList(); }
CWizardOverviewDlg* PluginWizardUi::wizardOverview() const { return m_ui.wizardOverview(); }
void PluginWizardUi::setWizardOverview(CWizardOverviewDlg* overview) { m_ui.setWizardOverview(overview); }
std::uint32_t PluginWizardUi::currentPage() const { return m_ui.currentPage(); }
void PluginWizardUi::setPageWindow(PanelWindow* window, LPARAM value) { m_ui.setPageWindow(window, value); }
void PluginWizardUi::setPageEditor(std::uint32_t slot) { m_ui.setPageEditor(slot); }
void PluginWizardUi::deleteEditor(std::uint32_t slot) { m_ui.deleteEditor(slot); }
bool PluginWizardUi::hasPopup() const { return m_ui.hasPopup(); }
bool PluginWizardUi::showHelp() { return m_ui.showHelp(); }
void PluginWizardUi::setHelpPage(const cwstring& page) { m_ui.setHelpPage(page); }
void PluginWizardUi::setHelpContext(std::uint32_t context) { m_ui.setHelpContext(context); }
RuleScriptDocument& PluginWizardUi::document() { return m_ui.model().document(); }

bool PluginWizardUi::updateFromConfiguration() {
  auto* geometry = dynamic_cast<GraphicEditor*>(m_ui.editor(kEditorGeometry));
  return geometry != nullptr && geometry->updateFromConfiguration();
}

void PluginWizardUi::resetGeometryRefs(int owner) { document().resetGeometryRefs(owner); }

PluginWizardUi::PluginWizardUi(PluginUi& ui) : m_ui(ui) {
  m_pages.setMaker(CalibWizardElement::kKind, createCalibWizardPage);
}

CalibrationUiIfc* PluginWizardUi::calibrationUi() { return m_ui.settingsUi().calibrationUi(); }

bool PluginWizardUi::configurationChanged() {
  auto* geometry = dynamic_cast<GraphicEditor*>(m_ui.editor(kEditorGeometry));
  ConfigurationCallback* callback = geometry != nullptr ? geometry->configurationCallback() : nullptr;
  return callback != nullptr && callback->configurationChanged();
}

// The rule-script editor is not part of the plug-in yet: nothing opens.
void PluginWizardUi::openRuleEditor(int) {}

int PluginWizardUi::getOverlayIds(int kind, int* ids, int capacity) const {
  std::vector<int> found;
  const RuleScriptDocument& doc = m_ui.model().document();
  for (int i = 0; i < doc.geometryCount(); ++i) {
    const GeometryRecord* record = doc.geometryAt(i);
    if (record != nullptr && record->kind == kind) found.push_back(record->id);
  }
  if (kind == kCrowdFieldKind) {
    const ZamCrowdDensityEstimatorSettings& crowd = m_ui.model().records().crowdFields;
    for (int i = 0; i < crowd.count && i < static_cast<int>(kZamCrowdMaxFields); ++i) {
      if (crowd.enabled[i] != 0) found.push_back(i + 1);
    }
  }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  const int count = std::min<int>(capacity, static_cast<int>(found.size()));
  for (int i = 0; i < capacity && ids != nullptr; ++i) ids[i] = i < count ? found[static_cast<std::size_t>(i)] : 0;
  return count;
}

void PluginWizardUi::notifyConfigChanged() { m_ui.notifyConfigChanged(); }
bool PluginWizardUi::scriptFitsLimit(std::uint32_t extra) const {
  return m_ui.scriptFitsLimit(m_ui.model().document(), extra);
}
bool PluginWizardUi::setTaskEnabled(int taskIndex, bool enabled) { return m_ui.setTaskEnabled(taskIndex, enabled); }
bool PluginWizardUi::enableOnlyTask(int taskIndex) { return m_ui.enableOnlyTask(taskIndex); }
bool PluginWizardUi::isTaskAlarmed(std::uint32_t taskIndex) const { return m_ui.isTaskAlarmed(taskIndex); }
int PluginWizardUi::getSearchTaskCount() const { return m_ui.getSearchTaskCount(); }
void PluginWizardUi::setWizardSession(std::unique_ptr<WizardSession> session) {
  m_ui.setWizardSession(std::move(session));
}
WizardSession* PluginWizardUi::wizardSession() const { return m_ui.wizardSession(); }
void PluginWizardUi::destroyWizardSession() { m_ui.destroyWizardSession(); }
void PluginWizardUi::setWizardList(std::unique_ptr<WizardList> list) { m_ui.setWizardList(std::move(list)); }
WizardList* PluginWizardUi::wizardList() const { return m_ui.wizardList(); }
cstring PluginWizardUi::pluginFolder() const { return m_ui.installDir(); }

WizardConditions PluginWizardUi::conditions() const {
  const C_ZamConfigModel& model = m_ui.model();
  const ZamModelRecords& records = model.records();
  WizardConditions c;
  c.algorithmId = model.version();
  for (int i = 0; i < 4; ++i) c.capabilityRecord[i] = records.capabilities.words[i];
  c.capabilityFlag = m_capabilityFlag;
  c.capabilityBits = m_capabilityBits;
  c.configMode = m_ui.configMode();
  c.cameraCalibrates = m_cameraCalibrates;
  c.useCameraCalibration = m_useCameraCalibration;
  c.calibrationInUse = m_ui.isCalibrationUsed();
  c.tiltAngle = records.camera.tilt;
  c.placedTakenMetadata = records.tag69.switches[0] != 0;
  c.startedStoppedMetadata = records.tag69.switches[1] != 0;
  c.trackingFlags = records.analysisFlags.flags;
  c.trackingMode = model.seen(kTagTrackingMode) != 0 ? records.tag70 : 0;
  return c;
}

std::uint8_t PluginWizardUi::tagState(std::uint16_t tag) const { return m_ui.model().seen(tag); }

int PluginWizardUi::faceWidthFromFraction(std::uint8_t fraction) const { return m_ui.faceWidthFromFraction(fraction); }

float PluginWizardUi::getGlobalObjectArea(bool maximum) const {
  if (!m_ui.isCalibrationUsed()) return 0.0f;
  const ZamCameraParameters& camera = m_ui.model().records().camera;
  return static_cast<float>(maximum ? camera.secondExtra : camera.firstExtra) / 100.0f;
}

float PluginWizardUi::areaUnitFactor() const {
  return std::u16string_view(tr("Menu", u"unitOfMeasurement")) == u"imperial" ? kImperialArea : 1.0f;
}

}  // namespace Ryl
