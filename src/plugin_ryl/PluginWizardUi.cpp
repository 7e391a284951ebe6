/*
 * Gives the wizards their access to the controller: editors, windows, sessions and the document
 * stay with PluginUi, and many calls are simply passed on. Its own work is to gather the model's
 * settings into one WizardConditions value, collect overlay ids, supply unit factors and relay
 * picks. Editors are looked up in the controller's table at each use, so a replaced one is not
 * held on to. The controller must outlive this object, because the members refer to it and the
 * destructor still calls it to remove the relays.
 */
#include "plugin_ryl/PluginWizardUi.h"

#include <algorithm>
#include <vector>

#include "common/rule_engine/VCDGeometryComponentIfc.h"
#include "common/util/TranslationCatalogue.h"
#include "plugin_ryl/ConfigurationCallback.h"
#include "plugin_ryl/PluginSettingsUi.h"
#include "plugin_ryl/PluginUi.h"
#include "plugin_ryl/calibration/GlobalSettingsEditor.h"
#include "plugin_ryl/calibration/SimpleCalibEditor.h"
#include "plugin_ryl/display/ObjectPropertySnapshot.h"
#include "plugin_ryl/dialogs/ConfigurationFacts.h"
#include "plugin_ryl/wizards/dialog/WizardPages.h"

namespace Ryl {

namespace {

constexpr std::uint16_t kTagTrackingMode = 70;
constexpr std::uint16_t kTagIdleRemoved = 69;
// Ids of this geometry kind also come from the crowd field settings; see getOverlayIds.
constexpr int kCrowdFieldKind = 34;
// Square feet in a square metre, then feet in a metre and miles in a kilometre: 2 square metres
// become 21.528.
constexpr float kImperialArea = 10.764f;
constexpr float kImperialLength = 3.28f;
constexpr float kImperialSpeed = 0.6214f;
constexpr std::uint16_t kTagOptics = 76;
constexpr std::int32_t kEditObjectSizes = 4;

// The translation catalogue decides the units, so they follow the interface language. Any text
// other than exactly "imperial" means metric.
bool imperialUnits() { return std::u16string_view(tr("Menu", u"unitOfMeasurement")) == u"imperial"; }

// The squares of the global-settings editor in the controller's table, looked up at each use.
class GlobalAreaEditing final : public ObjectAreaEditing {
 public:
  explicit GlobalAreaEditing(PluginUi& ui) : m_ui(ui) {}
  void beginEditing() override {
    GlobalSettingsEditor* e = editor();
    if (e == nullptr) return;
    if (SimpleCalibEditor* calib = e->calibrationEditor()) {
      // The camera state is saved before the edit flags change, so the saved state is the one from
      // before size editing.
      calib->saveCameraState();
      calib->setEditFlags(kEditObjectSizes);
      calib->setElementFlags(kEditObjectSizes);
    }
    e->invalidate();
  }
  void setTarget(SimpleCallback* target) override {
    // Without an editor the target is not remembered: it must be set again once the editor exists.
    if (GlobalSettingsEditor* e = editor()) e->setCallback(target);
  }
  // False both for a missing editor and for one without a square.
  bool showsSquares() const override {
    const GlobalSettingsEditor* e = editor();
    return e != nullptr && e->square() != nullptr;
  }
  float area(bool maximum) const override {
    const GlobalSettingsEditor* e = editor();
    // Zero also stands for a missing editor, so it does not prove that a size of 0 was set.
    return e != nullptr ? e->getArea(maximum) : 0.0f;
  }
  void setAreas(float minimum, float maximum) override {
    if (GlobalSettingsEditor* e = editor()) e->setAreas(minimum, maximum);
  }
  void setMinObjectArea(float value) override {
    if (GlobalSettingsEditor* e = editor()) e->setMinObjectArea(value);
  }
  void setMaxObjectArea(float value) override {
    if (GlobalSettingsEditor* e = editor()) e->setMaxObjectArea(value);
  }

 private:
  // An empty slot and an editor of another type both give null, so the callers need only one test.
  GlobalSettingsEditor* editor() const { return dynamic_cast<GlobalSettingsEditor*>(m_ui.editor(kEditorGlobalSettings)); }
  PluginUi& m_ui;
};

}  // namespace

PluginWizardUi::PluginWizardUi(PluginUi& ui) : m_ui(ui), m_areaEditing(std::make_unique<GlobalAreaEditing>(ui)) {
  registerWizardPages(m_pages);
}

PluginWizardUi::~PluginWizardUi() {
  // The controller outlives this object: it must not keep a relay that is gone.
  for (std::uint32_t slot = 0; slot < 2; ++slot) {
    // Slots without a target here are left alone, since the controller's callback there was not
    // set through this object.
    if (m_pickRelays[slot].target != nullptr) m_ui.setPickCallback(slot, nullptr);
  }
}

int PluginWizardUi::getFaceWidthMin() const { return m_ui.getFaceWidthMin(); }
int PluginWizardUi::getFaceWidthMax() const { return m_ui.getFaceWidthMax(); }
int PluginWizardUi::getFaceWidthLowerLimit() const { return m_ui.getFaceWidthLowerLimit(); }
int PluginWizardUi::getFaceWidthUpperLimit() const { return m_ui.getFaceWidthUpperLimit(); }
bool PluginWizardUi::setFaceWidthMin(std::uint32_t pixels) { return m_ui.setFaceWidthMin(pixels); }
bool PluginWizardUi::setFaceWidthMax(std::uint32_t pixels) { return m_ui.setFaceWidthMax(pixels); }

void PluginWizardUi::enableHeadDetection() {
  constexpr std::uint8_t kHeadDetection = 0x08;
  // Sets one bit and keeps the others, so 0x01 becomes 0x09. The change is announced even if the
  // bit was already set.
  m_ui.model().records().analysisFlags.flags |= kHeadDetection;
  m_ui.notifyConfigChanged();
}

GraphicPlane* PluginWizardUi::editorAt(std::uint32_t slot) const { return m_ui.editor(slot); }
// Ownership passes to the controller; the wizards reach the editor afterwards through editorAt.
void PluginWizardUi::adoptEditor(std::uint32_t slot, std::unique_ptr<GraphicPlane> editor) {
  m_ui.adoptEditor(slot, std::move(editor));
}
EditorOwnerIfc* PluginWizardUi::editorOwner() { return &m_ui; }
ObjectAreaEditing* PluginWizardUi::objectAreaEditing() { return m_areaEditing.get(); }
// The device reports no optics of its own (no tag 76): the object sizes are edited on the
// calibrated ground.
bool PluginWizardUi::calibratedAreaEditing() const { return tagState(kTagOptics) == 0; }

CanvasLock* PluginWizardUi::windowLock() const { return m_ui.windowLock(); }
HWND PluginWizardUi::panelWindow() const { return m_ui.panelParent(); }
CFont* PluginWizardUi::getNormalFont() const { return m_ui.getNormalFont(); }
CFont* PluginWizardUi::getBoldFont() const { return m_ui.getBoldFont(); }
PanelWindow* PluginWizardUi::taskListWindow() const { return m_ui.taskList(); }
CWizardOverviewDlg* PluginWizardUi::wizardOverview() const { return m_ui.wizardOverview(); }
void PluginWizardUi::setWizardOverview(CWizardOverviewDlg* overview) { m_ui.setWizardOverview(overview); }
std::uint32_t PluginWizardUi::currentPage() const { return m_ui.currentPage(); }
void PluginWizardUi::setPageWindow(PanelWindow* window, LPARAM value) { m_ui.setPageWindow(window, value); }
void PluginWizardUi::setPageWindowAt(std::uint32_t page, PanelWindow* window) { m_ui.setPageWindowAt(page, window); }
void PluginWizardUi::setPageEditor(std::uint32_t slot) { m_ui.setPageEditor(slot); }
void PluginWizardUi::deleteEditor(std::uint32_t slot) { m_ui.deleteEditor(slot); }
bool PluginWizardUi::hasPopup() const { return m_ui.hasPopup(); }
void PluginWizardUi::setDisplayPlaneVisible(bool visible, std::uint8_t mode) { m_ui.setDisplayPlaneVisible(visible, mode); }
bool PluginWizardUi::showHelp() { return m_ui.showHelp(); }
void PluginWizardUi::setHelpPage(const cwstring& page) { m_ui.setHelpPage(page); }
void PluginWizardUi::setHelpContext(std::uint32_t context) { m_ui.setHelpContext(context); }
// This is the live document and not a copy: edits made through it reach the editor and the
// configuration callback only when updateFromConfiguration and configurationChanged are called.
RuleScriptDocument& PluginWizardUi::document() { return m_ui.model().document(); }

// False means either that the geometry editor refused the configuration or that there is none.
bool PluginWizardUi::updateFromConfiguration() {
  auto* geometry = dynamic_cast<GraphicEditor*>(m_ui.editor(kEditorGeometry));
  return geometry != nullptr && geometry->updateFromConfiguration();
}

void PluginWizardUi::resetGeometryRefs(int owner) { document().resetGeometryRefs(owner); }

CalibrationUiIfc* PluginWizardUi::calibrationUi() { return m_ui.settingsUi().calibrationUi(); }

// Returns the callback's answer, and false without an editor or callback. notifyConfigChanged, by
// contrast, drops that answer and also informs the panel parent.
bool PluginWizardUi::configurationChanged() {
  auto* geometry = dynamic_cast<GraphicEditor*>(m_ui.editor(kEditorGeometry));
  ConfigurationCallback* callback = geometry != nullptr ? geometry->configurationCallback() : nullptr;
  return callback != nullptr && callback->configurationChanged();
}

// The rule-script editor is not part of the plug-in yet: nothing opens.
void PluginWizardUi::openRuleEditor(int) {}

GraphicEditorBase* PluginWizardUi::geometryEditor() const {
  return dynamic_cast<GraphicEditorBase*>(m_ui.editor(kEditorGeometry));
}

// Fills ids in rising order without duplicates and returns how many there are. For kind 34 with
// geometry ids 3 and 1 and the first and third crowd fields enabled, the list 3, 1, 1, 3 becomes
// 1, 3; a capacity of 4 gives 1, 3, 0, 0 and returns 2.
int PluginWizardUi::getOverlayIds(int kind, int* ids, int capacity) const {
  std::vector<int> found;
  const RuleScriptDocument& doc = m_ui.model().document();
  for (int i = 0; i < doc.geometryCount(); ++i) {
    const GeometryRecord* record = doc.geometryAt(i);
    if (record != nullptr && record->kind == kind) found.push_back(record->id);
  }
  if (kind == kCrowdFieldKind) {
    const ZamCrowdDensityEstimatorSettings& crowd = m_ui.model().records().crowdFields;
    // Bounded by the stored count and by the table size, so a count that is too large does not
    // read past the fields.
    for (int i = 0; i < crowd.count && i < static_cast<int>(kZamCrowdMaxFields); ++i) {
      // Field numbers start at 1, the array at 0.
      if (crowd.enabled[i] != 0) found.push_back(i + 1);
    }
  }
  // std::unique removes only neighbouring duplicates, so the list must be sorted first.
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  // The result is capped at the capacity, so a full array does not tell whether further ids were
  // left out.
  const int count = std::min<int>(capacity, static_cast<int>(found.size()));
  // Unused places are set to 0. A null array is allowed and just yields the count.
  for (int i = 0; i < capacity && ids != nullptr; ++i) ids[i] = i < count ? found[static_cast<std::size_t>(i)] : 0;
  return count;
}

void PluginWizardUi::notifyConfigChanged() { m_ui.notifyConfigChanged(); }
bool PluginWizardUi::scriptFitsLimit(std::uint32_t extra) const {
  // The extra amount is judged on top of the document as it stands now, including edits not yet
  // announced.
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

// Returns a copy of the present state. Later changes to the model do not reach it, so a caller
// must ask again after changing settings.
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
  // An unseen tag 70 gives mode 0, whatever its record holds.
  c.trackingMode = model.seen(kTagTrackingMode) != 0 ? records.tag70 : 0;
  // The class bits stand in the high nibble of the tracking settings' last byte.
  c.objectClassBits = static_cast<std::uint8_t>(records.analysisFlags.thirdExtra & 0xF0);
  // The static-object debounce serves placed and taken objects, the tracked-object one (when the
  // record has it) stopped objects.
  if (model.seen(kTagIdleRemoved) != 0) {
    // With a value of 5 and an optional 12, placed and taken objects get 5 and stopped ones 12;
    // without the optional part both get 5. If tag 69 was not seen, both keep the defaults of
    // WizardConditions.
    c.placedTakenDebounce = records.tag69.value;
    c.stoppedDebounce = records.tag69.hasOptional != 0 ? records.tag69.optional[0] : records.tag69.value;
  }
  // The limits below are copied either way; this flag tells whether the model has really seen
  // them.
  c.hasObjectSizeLimits = model.seen(zamtag::Tag64) != 0;
  const ZamTag64Settings& sizes = records.tag64;
  c.objectSizeLimits = {{sizes.firstValue, sizes.secondValue, sizes.thirdValue, sizes.fourthValue},
                        sizes.hasOptional != 0, configfacts::useCalibrationFlag(model)};
  c.imageShareUnit = configfacts::imageShareUnit(model);
  return c;
}

// Zero means the tag has not been seen; calibratedAreaEditing and conditions rely on that.
std::uint8_t PluginWizardUi::tagState(std::uint16_t tag) const { return m_ui.model().seen(tag); }

int PluginWizardUi::faceWidthFromFraction(std::uint8_t fraction) const { return m_ui.faceWidthFromFraction(fraction); }

float PluginWizardUi::getGlobalObjectArea(bool maximum) const {
  if (!m_ui.isCalibrationUsed()) return 0.0f;
  const ZamCameraParameters& camera = m_ui.model().records().camera;
  // The camera record holds the areas in hundredths, so a stored 250 gives 2.5. When calibration
  // is not used the answer is 0, even if the record holds sizes.
  return static_cast<float>(maximum ? camera.secondExtra : camera.firstExtra) / 100.0f;
}

// The three factors are 1 for metric units, so callers can apply them without asking which system
// is in use.
float PluginWizardUi::areaUnitFactor() const { return imperialUnits() ? kImperialArea : 1.0f; }
float PluginWizardUi::lengthUnitFactor() const { return imperialUnits() ? kImperialLength : 1.0f; }
float PluginWizardUi::speedUnitFactor() const { return imperialUnits() ? kImperialSpeed : 1.0f; }

void PluginWizardUi::setPickCallback(std::uint32_t slot, SimpleCallback* callback) {
  // There are two relays, one for each slot; other slots are ignored.
  if (slot >= 2) return;
  // The target is set before the relay is registered, so a pick that arrives through it finds its
  // receiver.
  m_pickRelays[slot].target = callback;
  // The controller keeps the relay's address, which is why it is taken out for a null callback and
  // again in the destructor.
  m_ui.setPickCallback(slot, callback != nullptr ? &m_pickRelays[slot] : nullptr);
}

ObjectPropertySnapshot* PluginWizardUi::propertySnapshot() { return &m_ui.getPropertySnapshot(); }

int PluginWizardUi::measuredCrowdLevel(std::uint16_t taskId) const {
  C_VCDGeometryComponentIfc* source = m_ui.getPropertySnapshot().getSource();
  // Zero covers a missing source and a task without crowd data as well as a measured level of 0;
  // the caller cannot tell them apart.
  if (source == nullptr || !source->crowdExists(taskId)) return 0;
  return source->crowdLevel(taskId);
}

}  // namespace Ryl
