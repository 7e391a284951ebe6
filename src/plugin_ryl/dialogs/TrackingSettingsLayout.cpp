// The tracking page: its texts and its layout by the algorithm and the configuration.
#include "common/util/TranslationCatalogue.h"
#include "common/config_model/ZamConfigModel.h"
#include "plugin_ryl/calibration/GlobalSettingsEditor.h"
#include "plugin_ryl/dialogs/AreaFields.h"
#include "plugin_ryl/dialogs/ConfigurationFacts.h"
#include "plugin_ryl/dialogs/PageText.h"
#include "plugin_ryl/dialogs/SettingsUiIfc.h"
#include "plugin_ryl/dialogs/TrackingSettings.h"

namespace {

// Arranges one dialog template to suit the configuration: which controls are shown, what they are
// called, where they stand and which modes can be chosen. setUpControls writes the texts that do
// not depend on the configuration, once. layoutByAlgorithm runs at set-up and at each activation,
// connects the object-size editor, picks the newer or older layout and finally settles the mode
// buttons. Both callers hold m_loading set meanwhile, so a mode changed here is not taken for an
// edit.
constexpr char kContext[] = "TrackingSettings";
// Goes with __LINE__ into each setTranslated call to name the place a text comes from.
constexpr char16_t kSourceFile[] = u"TrackingSettingsLayout.cpp";
// Left edge of the minimum field in the 3D layout, where it stands alone without its "Min." title.
constexpr int kMinAreaX3D = 221;

}  // namespace

// Answers false without a user interface, so code inside a successful test may use m_ui without
// testing it again.
bool TrackingSettings::tagPresent(std::uint16_t tag) const { return m_ui != nullptr && m_ui->model().seen(tag) != 0; }

bool TrackingSettings::calibrated() const { return m_ui != nullptr && configfacts::useCalibrationFlag(m_ui->model()); }

bool TrackingSettings::threeDCapable() const {
  return m_ui != nullptr && configfacts::threeDCapable(m_ui->model().version());
}

bool TrackingSettings::newLayout() const { return m_ui != nullptr && zamResolutionClass(m_ui->model().version()) == 0x0F; }

void TrackingSettings::setUpControls() {
  const auto set = [this](int id, const char16_t* english, int line) {
    pagetext::setTranslated(*this, id, kContext, english, kSourceFile, line);
  };
  set(0, u"Tracking", __LINE__);
  set(kStandardMode, u"Standard tracking", __LINE__);
  set(kMinTitle, u"Min.", __LINE__);
  set(kSliderMin, u"Min.", __LINE__);
  set(kSliderMax, u"Max.", __LINE__);
  set(kIdApply, u"Apply", __LINE__);
  set(kIdCancel, u"Cancel", __LINE__);
  set(kIdReset, u"Reset", __LINE__);
}

// The null test here also covers layoutNew and layoutModes, which use m_ui directly. layoutModes
// comes last because it may change the selected mode and disable buttons.
void TrackingSettings::layoutByAlgorithm() {
  if (m_ui == nullptr) return;
  areafields::Pair(m_minArea, m_maxArea, u"%.2f").setUp(m_ui->areaUnitFactor(), largestArea());
  attachEditor();
  if (newLayout()) {
    layoutNew(threeDCapable());
  } else {
    layoutOlder();
  }
  layoutModes();
}

// The object-size editor shows the areas while the scene is calibrated here; a camera that
// calibrates itself shows none.
void TrackingSettings::attachEditor() {
  // Without the use-calibration tag the editor pointer and the page's editor stay as they are.
  if (!tagPresent(zamtag::Tag65)) return;
  const bool cameraCalibrates = configfacts::cameraCalibratesItself(m_ui->model());
  const bool current = m_ui->currentPage() == panelpage::kGeneration;
  if (cameraCalibrates) {
    // The editor on view is changed just while this page is the current one, so that another
    // page's editor is not replaced.
    if (current) m_ui->setPageEditor(settingsslot::kNone);
    m_sizes = nullptr;
    return;
  }
  // The cast gives null when the slot is empty or holds another kind of editor; users of m_sizes
  // have to allow for that.
  m_sizes = dynamic_cast<GlobalSettingsEditor*>(m_ui->editor(settingsslot::kGlobalSettings));
  if (m_sizes != nullptr) {
    m_sizes->setSquareFlag(threeDCapable() ? 1 : 0);
    m_sizes->setCallback(this);
  }
  if (current) m_ui->setPageEditor(settingsslot::kGlobalSettings);
}

void TrackingSettings::layoutNew(bool threeD) {
  const auto set = [this](int id, const char16_t* english, int line) {
    pagetext::setTranslated(*this, id, kContext, english, kSourceFile, line);
  };
  set(kModeGroup, u"Tracking Mode", __LINE__);
  set(kOptionGroup, u"Object Detection", __LINE__);
  set(kNoiseSuppression, u"Noise suppression", __LINE__);
  set(kSensitivityLabel, u"Sensitivity", __LINE__);
  // The two branches below show and hide the same controls in opposite ways, so the page can go
  // from one to the other when the configuration changes. The 3D branch offers a minimum area and
  // the sensitivity, the other a minimum and a maximum.
  for (const int id : {kAreaLabel, kMinTitle, kMaxTitle, kMinArea}) pagetext::show(*this, id, true);
  const bool metres = m_ui->isCalibrationUsed();
  if (threeD) {
    set(kSecondMode, u"3D tracking", __LINE__);
    set(kPeopleMode, u"3D people tracking", __LINE__);
    set(kFourthMode, u"Ship tracking", __LINE__);
    for (const int id : {kSensitivity, kSensitivityLabel, kSliderMin, kSliderMax}) pagetext::show(*this, id, true);
    for (const int id : {kMinTitle, kMaxTitle, kMaxArea}) pagetext::show(*this, id, false);
    set(kAreaLabel, metres ? u"Min. object area [m\u00B2]" : u"Min. object area [% of image]", __LINE__);
    // The present rectangle is read first so that the field keeps its height on the page and moves
    // sideways only.
    const CRect field = pagetext::controlRect(*this, kMinArea);
    pagetext::place(*this, kMinArea, kMinAreaX3D, field.top, -1, -1);
    return;
  }
  set(kAreaLabel, metres ? u"Object area [m\u00B2]" : u"Object area [% of image]", __LINE__);
  set(kMaxTitle, u"Max.", __LINE__);
  for (const int id : {kMinTitle, kMaxTitle, kMaxArea}) pagetext::show(*this, id, true);
  for (const int id : {kSliderMin, kSliderMax, kSensitivity, kSensitivityLabel}) pagetext::show(*this, id, false);
  set(kFourthMode, u"Museum mode", __LINE__);
  set(kPeopleMode, u"3D people tracking", __LINE__);
  set(kSecondMode, u"3D tracking", __LINE__);
}

void TrackingSettings::layoutOlder() {
  const auto set = [this](int id, const char16_t* english, int line) {
    pagetext::setTranslated(*this, id, kContext, english, kSourceFile, line);
  };
  set(kModeGroup, u"Tracking", __LINE__);
  set(kOptionGroup, u"Tracking options", __LINE__);
  set(kNoiseSuppression, u"Smooth shapes", __LINE__);
  set(kPeopleMode, u"BEV people counting", __LINE__);
  set(kSecondMode, u"Enhanced tracking", __LINE__);
  // Left, top and width are kept and the height becomes 60. The switch placed below starts 26
  // under the top and is 21 high, so it ends at 47, inside the frame.
  const CRect group = pagetext::controlRect(*this, kOptionGroup);
  pagetext::place(*this, kOptionGroup, group.left, group.top, group.Width(), 60);
  // Inside the shrunk group (its frame ends 27 pixels from the page's right).
  pagetext::place(*this, kNoiseSuppression, 27, group.top + 26, 249, 21);
  // Hiding does not take a control out of use: the change test and writeModes go by the tags
  // present, so a hidden slider is still compared and stored when tag 37 is there.
  for (const int id : {kAreaLabel, kMinTitle, kMaxTitle, kSliderMax, kSliderMin, kMinArea, kMaxArea,
                       kSensitivityLabel, kSensitivity}) {
    pagetext::show(*this, id, false);
  }
}

void TrackingSettings::layoutModes() {
  pagetext::show(*this, kSecondMode, true);
  pagetext::show(*this, kStandardMode, true);
  pagetext::show(*this, kFourthMode, false);
  const CRect group = pagetext::controlRect(*this, kModeGroup);
  int height = 105;
  // The analysis flags win over tag 70 when both are present, in the same order as in
  // modesFromConfiguration, differsFromConfiguration and writeModes; keep the four alike. Tag 70
  // adds the fourth button, and the group grows from 105 to 130 to hold it.
  if (tagPresent(zamtag::AnalysisFlags)) {
    pagetext::show(*this, kPeopleMode, m_ui->model().records().analysisFlags.firstExtra != 1);
  } else if (tagPresent(zamtag::Tag70)) {
    pagetext::show(*this, kFourthMode, true);
    pagetext::show(*this, kPeopleMode, true);
    height = 130;
  }
  pagetext::place(*this, kModeGroup, group.left, group.top, group.Width(), height);
  if (!tagPresent(zamtag::Tag65)) return;
  // The 3D modes need the calibration.
  const bool usable = calibrated();
  // Done before the buttons are disabled, so that a disabled mode does not stay selected.
  if (!usable && (isChecked(kSecondMode) || isChecked(kPeopleMode))) selectMode(kStandardMode);
  pagetext::enable(*this, kSecondMode, usable);
  pagetext::enable(*this, kPeopleMode, usable);
}
