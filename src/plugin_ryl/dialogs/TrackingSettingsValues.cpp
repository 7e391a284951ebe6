// The tracking page: its values from and into the configuration, the mode buttons, the change
// test and Reset.
#include <algorithm>
#include <cmath>

#include "common/util/TranslationCatalogue.h"
#include "common/config_model/ZamConfigModel.h"
#include "platform/modal_fakes.h"
#include "plugin_ryl/calibration/GlobalSettingsEditor.h"
#include "plugin_ryl/dialogs/AreaFields.h"
#include "plugin_ryl/dialogs/ConfigurationFacts.h"
#include "plugin_ryl/dialogs/PageText.h"
#include "plugin_ryl/dialogs/SettingsUiIfc.h"
#include "plugin_ryl/dialogs/TrackingSettings.h"

namespace {

// Moves the page's values between the configuration records and the controls and decides whether
// they differ. loadConfiguration reads the records into the working areas, the slider and the
// buttons; validateAndStore checks the fields, and update writes the result back and announces it.
// The areas exist twice, as current and applied values, and their difference is what counts as an
// edit; modes, switch and slider are compared with the records directly. Reading and writing have
// to stay mirror images, or a page just applied would look changed.
constexpr char kContext[] = "TrackingSettings";
// Used by Reset and as the start of configuredAreas, where they remain if no area tag is present.
constexpr float kDefaultMinArea = 0.1f;
constexpr float kDefaultMaxArea = 500.0f;
constexpr int kSliderDefault = 4;
constexpr int kSliderTop = 8;
// Tag 9: byte 0 bit 1 set for a mode other than standard, bit 2 for the people mode; byte 5's
// high nibble for the second mode; byte 6 bit 7 the noise switch.
constexpr std::uint8_t kNotStandardBit = 0x02;
// Counts only together with the not-standard bit: the people mode is written as 0x06, the second
// mode as 0x02.
constexpr std::uint8_t kPeopleBit = 0x04;
constexpr std::uint8_t kSecondModeBits = 0xF0;
constexpr std::uint8_t kNoiseBit = 0x80;
// Tag 70's modes.
enum : std::uint8_t { kModeMuseum = 0, kModeStandard = 1, kModeSecond = 2, kModePeople = 3, kModeShip = 4 };

// Whole-number division in int, so 255 does not wrap: 256 / 32 gives 8, 128 gives 4 and 31 gives
// 1. It undoes writeModes, whose steps are 0, 32, 64 up to 224 and then 255.
int sliderOf(std::uint8_t stored) { return (stored + 1) / 32; }

// Museum and ship mode share the fourth button; writeModes tells them apart by the 3D capability.
// An unknown mode gives 0, which the callers take as "no button to compare or select".
int buttonOfMode(std::uint8_t mode) {
  switch (mode) {
    case kModeMuseum:
    case kModeShip: return TrackingSettings::kFourthMode;
    case kModeStandard: return TrackingSettings::kStandardMode;
    case kModeSecond: return TrackingSettings::kSecondMode;
    case kModePeople: return TrackingSettings::kPeopleMode;
    default: return 0;
  }
}

}  // namespace

float TrackingSettings::imageShareUnit() const { return m_ui != nullptr ? configfacts::imageShareUnit(m_ui->model()) : 0.0f; }

int TrackingSettings::selectedMode() const {
  for (const int id : {kStandardMode, kSecondMode, kPeopleMode, kFourthMode}) {
    if (isChecked(id)) return id;
  }
  return 0;
}

void TrackingSettings::showAreaFields() {
  const float factor = m_ui != nullptr ? m_ui->areaUnitFactor() : 1.0f;
  areafields::Pair(m_minArea, m_maxArea, u"%.2f").show(factor, m_currentMin, m_currentMax);
}

areafields::Areas TrackingSettings::configuredAreas() const {
  areafields::Areas areas{kDefaultMinArea, kDefaultMaxArea};
  if (m_ui == nullptr) return areas;
  const ZamModelRecords& r = m_ui->model().records();
  if (tagPresent(zamtag::Tag64)) {
    const float a = imageShareUnit();
    // Calibrated areas are hundredths of a square metre, so 250 reads as 2.5. Otherwise the
    // optional pair holds shares of the image, turned into areas with the image's unit.
    if (calibrated()) {
      areas = {static_cast<float>(r.tag64.firstValue) / 100.0f, static_cast<float>(r.tag64.secondValue) / 100.0f};
    } else if (r.tag64.hasOptional != 0) {
      areas = {areafields::areaOfShare(a, r.tag64.thirdValue), areafields::areaOfShare(a, r.tag64.fourthValue), true};
    } else {
      // No shares are stored, so the maximum is the whole image: at 640 x 480 the unit is 30.72
      // and the maximum 3072. The minimum keeps its default.
      areas.maximum = 100.0f * a;
    }
  } else if (tagPresent(zamtag::CameraParametersV1) || tagPresent(zamtag::CameraParameters)) {
    areas = {static_cast<float>(r.camera.firstExtra) / 100.0f, static_cast<float>(r.camera.secondExtra) / 100.0f};
  }
  return areas;
}

// Replaces the applied areas but not the working ones, then compares anew: an edit that the new
// configuration already contains stops being pending.
void TrackingSettings::followConfiguration() {
  areafields::takeWorking(configuredAreas(), m_appliedMin, m_appliedMax);
  setModifiedState(differsFromConfiguration());
}

void TrackingSettings::loadConfiguration() {
  m_loading = true;
  const areafields::Areas configured = configuredAreas();
  if (m_ui != nullptr && tagPresent(zamtag::Tag37)) m_sensitivity.SetPos(sliderOf(m_ui->model().records().tag37));
  m_currentMin = configured.minimum;
  m_currentMax = configured.maximum;
  // The change handlers do nothing while m_loading is set, so the working values are assigned by
  // hand above rather than taken from the fields.
  showAreaFields();
  // The configured values are the page's values again: nothing is pending after a reload.
  areafields::takeWorking(configured, m_currentMin, m_currentMax);
  // Copied after takeWorking, so that both pairs hold the same numbers and the comparison finds no
  // difference.
  m_appliedMin = m_currentMin;
  m_appliedMax = m_currentMax;
  modesFromConfiguration();
  if (m_sizes != nullptr) m_sizes->setCallback(this);
  Invalidate(TRUE);
  m_loading = false;
}

void TrackingSettings::modesFromConfiguration() {
  if (m_ui == nullptr) return;
  const ZamModelRecords& r = m_ui->model().records();
  // loadConfiguration calls this with the flag already set, so the former value is put back
  // instead of false; clearing it would end the caller's loading state early.
  const bool wasLoading = m_loading;
  m_loading = true;
  if (tagPresent(zamtag::AnalysisFlags)) {
    m_noise.SetCheck((r.analysisFlags.thirdExtra & kNoiseBit) != 0 ? BST_CHECKED : BST_UNCHECKED);
    const std::uint8_t flags = r.analysisFlags.flags;
    // 0x02 selects the second mode and 0x06 the people mode; 0x04 alone is standard, since the
    // not-standard bit decides first.
    selectMode((flags & kNotStandardBit) == 0 ? kStandardMode : (flags & kPeopleBit) == 0 ? kSecondMode : kPeopleMode);
  } else if (tagPresent(zamtag::Tag70)) {
    const std::uint8_t mode = r.tag70;
    const bool needsCalibration = mode == kModeSecond || mode == kModePeople;
    // The second and people modes need a calibrated scene; without one standard tracking is shown.
    // The record itself is not changed here.
    const int button = !calibrated() && needsCalibration ? kStandardMode : buttonOfMode(mode);
    if (button != 0) selectMode(button);
  }
  // Has to follow selectMode, which ticks the switch for the fourth mode when tag 71 is 0. Here
  // the stored value gets the last word.
  if (tagPresent(zamtag::Tag71)) m_noise.SetCheck(r.tag71 != 0 ? BST_CHECKED : BST_UNCHECKED);
  m_loading = wasLoading;
}

// Sets the four checks itself, so one button at most is selected whichever way the mode changes,
// by a click, a load or Reset.
void TrackingSettings::selectMode(int id) {
  for (CColoredButton* button : std::initializer_list<CColoredButton*>{&m_standard, &m_second, &m_people, &m_fourth}) {
    button->SetCheck(button->GetDlgCtrlID() == id ? BST_CHECKED : BST_UNCHECKED);
  }
  afterModeOrSwitch();
}

void TrackingSettings::afterModeOrSwitch() {
  for (CColoredButton* button : std::initializer_list<CColoredButton*>{&m_standard, &m_second, &m_people, &m_fourth, &m_noise})
    button->Invalidate(TRUE);
  // The fourth mode ticks the switch while tag 71 is 0, and on 3D-capable configurations, where it
  // is ship tracking, also locks it. Other modes unlock it again.
  if (isChecked(kFourthMode)) {
    if (m_ui != nullptr && m_ui->model().records().tag71 == 0) m_noise.SetCheck(BST_CHECKED);
    m_noise.EnableWindow(threeDCapable() ? FALSE : TRUE);
  } else {
    m_noise.EnableWindow(TRUE);
  }
  // What follows is for the user's own changes: the warning and the pending state must not come up
  // during a load.
  if (m_loading) return;
  if (!calibrated() && !isChecked(kStandardMode) && !isChecked(kFourthMode)) {
    const bool calibrationTab = m_ui != nullptr && m_ui->model().records().lens.switches[0] != 0;
    const char16_t* text =
        calibrationTab ? u"This setting only takes effect after you have calibrated the scene. To do so select the "
                         u"Calibration tab."
                       : u"This setting only takes effect after you have calibrated the scene. To do so go to Camera > "
                         u"Installer Menu in the camera configuration.";
    // MessageBoxW returns 0 when the box could not be shown; the page is then not marked as
    // changed.
    if (MessageBoxW(m_hWnd, tr(kContext, text), tr(kContext, u"Warning"), MB_OK) == 0) return;
  }
  // Enabled without comparing, so choosing the stored mode again counts as a change too. Enter now
  // means Apply.
  m_apply.EnableWindow(TRUE);
  m_cancel.EnableWindow(TRUE);
  pagetext::setDefaultButton(*this, kIdApply);
}

void TrackingSettings::setModifiedState(bool modified) {
  if (!m_loading) showPending(m_apply, m_cancel, modified);
}

bool TrackingSettings::differsFromConfiguration() const {
  if (areafields::differ(m_currentMin, m_currentMax, m_appliedMin, m_appliedMax)) return true;
  if (m_ui == nullptr) return false;
  const ZamModelRecords& r = m_ui->model().records();
  if (tagPresent(zamtag::AnalysisFlags)) {
    const ZamAnalysisFlags& f = r.analysisFlags;
    if (isChecked(kNoiseSuppression) != ((f.thirdExtra & kNoiseBit) != 0)) return true;
    if (isChecked(kStandardMode) != ((f.flags & kNotStandardBit) == 0)) return true;
    if (isChecked(kPeopleMode) != ((f.flags & kPeopleBit) != 0)) return true;
    if (isChecked(kSecondMode) != (f.secondExtra != 0)) return true;
  } else if (tagPresent(zamtag::Tag70)) {
    // An unknown stored mode has no button and is not reported as a difference.
    const int button = buttonOfMode(r.tag70);
    if (button != 0 && !isChecked(button)) return true;
  }
  if (tagPresent(zamtag::Tag71) && isChecked(kNoiseSuppression) != (r.tag71 != 0)) return true;
  // Compares slider steps, not bytes: a stored 100 stands at step 3 and counts as unchanged,
  // although applying the page rewrites it as 96.
  return tagPresent(zamtag::Tag37) && m_sensitivity.GetPos() != sliderOf(r.tag37);
}

// Needs m_ui, which update tests. Both parameters are copies that settle and storedForm may
// correct; the corrected numbers become the working and the applied areas.
void TrackingSettings::storeAreas(float minimum, float maximum) {
  bool corrected = areafields::settle(minimum, maximum);
  ZamModelRecords& r = m_ui->model().records();
  areafields::StoredAreas stored;
  if (tagPresent(zamtag::Tag64)) {
    // The call stands left of the || on purpose: it fills stored and has to run even when settle
    // has already corrected something.
    corrected = areafields::storedForm(minimum, maximum, imageShareUnit(), calibrated(), stored) || corrected;
    r.tag64.secondValue = stored.maximum100;
    r.tag64.firstValue = stored.minimum100;
    // The optional pair is written just when storedForm produced shares; otherwise the pair in the
    // record stays as it was.
    if (stored.shares) {
      r.tag64.hasOptional = 1;
      r.tag64.fourthValue = stored.maximumShare;
      r.tag64.thirdValue = stored.minimumShare;
    }
  } else if (tagPresent(zamtag::CameraParametersV1) || tagPresent(zamtag::CameraParameters)) {
    r.camera.secondExtra = areafields::hundredths(maximum);
    r.camera.firstExtra = areafields::hundredths(minimum);
  }
  m_currentMin = m_appliedMin = minimum;
  m_currentMax = m_appliedMax = maximum;
  areafields::showSides(m_sizes, minimum, maximum);
  // The fields are rewritten only after a correction, with m_loading set so that the new text is
  // not read back as an edit.
  if (!corrected) return;
  const bool wasLoading = m_loading;
  m_loading = true;
  showAreaFields();
  m_loading = wasLoading;
}

void TrackingSettings::writeModes() {
  ZamModelRecords& r = m_ui->model().records();
  if (tagPresent(zamtag::AnalysisFlags)) {
    ZamAnalysisFlags& f = r.analysisFlags;
    // Changes the masked bits and keeps the rest: 0x13 with the noise bit set becomes 0x93, and
    // clearing it gives 0x13 again.
    const auto setBits = [](std::uint8_t& byte, std::uint8_t mask, bool on) {
      byte = static_cast<std::uint8_t>(on ? (byte | mask) : (byte & ~mask));
    };
    setBits(f.thirdExtra, kNoiseBit, isChecked(kNoiseSuppression));
    setBits(f.flags, kNotStandardBit, !isChecked(kStandardMode));
    setBits(f.flags, kPeopleBit, isChecked(kPeopleMode));
    setBits(f.secondExtra, kSecondModeBits, isChecked(kSecondMode));
  } else if (tagPresent(zamtag::Tag70)) {
    // With no button selected none of the branches applies and tag 70 keeps its value.
    if (isChecked(kFourthMode)) {
      r.tag70 = threeDCapable() ? kModeShip : kModeMuseum;
    } else if (isChecked(kStandardMode)) {
      r.tag70 = kModeStandard;
    } else if (isChecked(kSecondMode)) {
      r.tag70 = kModeSecond;
    } else if (isChecked(kPeopleMode)) {
      r.tag70 = kModePeople;
    }
  }
  if (tagPresent(zamtag::Tag71)) r.tag71 = isChecked(kNoiseSuppression) ? 1 : 0;
  if (tagPresent(zamtag::Tag37)) {
    const int position = std::clamp(m_sensitivity.GetPos(), 0, kSliderTop);
    // Step 8 would be 256, which does not fit the byte and would wrap to 0; 255 is stored instead,
    // and sliderOf reads it as 8.
    r.tag37 = position == kSliderTop ? 255 : static_cast<std::uint8_t>(position * 32);
  }
}

float TrackingSettings::largestArea() const { return areafields::largestArea(calibrated(), imageShareUnit()); }

// Checks without touching the records; update does the storing afterwards. Messages are appended
// to the caller's text, so success is judged by this page's own text and not by the whole message.
bool TrackingSettings::validateAndStore(CString& message) {
  std::u16string out;
  const float factor = m_ui != nullptr ? m_ui->areaUnitFactor() : 1.0f;
  const bool changed = areafields::differ(m_currentMin, m_currentMax, m_appliedMin, m_appliedMax);
  areafields::Pair(m_minArea, m_maxArea, u"%.2f")
      .check(kContext, factor, largestArea(), changed, m_currentMin, m_currentMax, out);
  message += out.c_str();
  return out.empty();
}

// Areas and modes are both in the records before notifyConfigChanged, so that listeners do not see
// a half-written configuration.
void TrackingSettings::update() {
  if (m_ui != nullptr) {
    storeAreas(m_currentMin, m_currentMax);
    writeModes();
    m_ui->notifyConfigChanged();
  }
  showPending(m_apply, m_cancel, false);
}

void TrackingSettings::editorToFields() {
  // Without its squares the editor has no areas to give.
  if (m_sizes == nullptr || m_sizes->square() == nullptr) return;
  const float minimum = m_sizes->getArea(false);
  const float maximum = m_sizes->getArea(true);
  // Calibrated areas are shown through the unit factor, while the others go into the fields as the
  // editor gives them. m_loading is not set here, so change notifications from the fields are
  // handled like typing.
  if (calibrated()) {
    const float factor = m_ui != nullptr ? m_ui->areaUnitFactor() : 1.0f;
    areafields::Pair(m_minArea, m_maxArea, u"%.2f").show(factor, minimum, maximum);
  } else {
    areafields::Pair(m_minArea, m_maxArea, u"%.2f").showTexts(minimum, maximum);
  }
}

// Puts the defaults into the controls and leaves the records alone until Apply. The noise switch
// starts ticked for the class 0x0F; selecting standard tracking afterwards unlocks the switch
// without changing it.
void TrackingSettings::OnReset() {
  const bool variant = m_ui != nullptr && zamResolutionClass(m_ui->model().version()) == 0x0F;
  m_noise.SetCheck(variant ? BST_CHECKED : BST_UNCHECKED);
  selectMode(kStandardMode);
  if (m_sizes != nullptr) {
    // The defaults go into the editor's squares first and come back from there into the fields, so
    // that video and page show the same areas.
    areafields::showSides(m_sizes, kDefaultMinArea, kDefaultMaxArea);
    editorToFields();
  }
  m_sensitivity.SetPos(kSliderDefault);
}
