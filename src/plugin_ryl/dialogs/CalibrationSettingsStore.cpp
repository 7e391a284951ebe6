// The calibration page's loading, validating and storing, its pending changes, the refresh from
// the configuration and the self-calibration.
#include <cmath>
#include <initializer_list>
#include <limits>

#include "common/util/TranslationCatalogue.h"
#include "common/util/UserLocaleFormat.h"
#include "common/vcd/config/ZAMConfigTags.h"
#include "common/config_model/ZamConfigModel.h"
#include "platform/modal_fakes.h"
#include "plugin_ryl/calibration/CalibrationUiIfc.h"
#include "plugin_ryl/calibration/SimpleCalibEditor.h"
#include "plugin_ryl/dialogs/CalibrationSettingsDialog.h"
#include "plugin_ryl/dialogs/PageText.h"
#include "plugin_ryl/dialogs/SettingsUiIfc.h"
#include "plugin_ryl/wizards/dialog/WizardText.h"

using CF = CameraFields;

namespace {

constexpr char kContext[] = "CalibrationSettings";

// The field's number; NaN for a text that is no number, which every limit below refuses.
float numberOf(const CEditIP& field) {
  double value = 0.0;
  return field.readNumber(value) ? static_cast<float>(value) : std::numeric_limits<float>::quiet_NaN();
}

// `decimals` has to match the precision of the placeholder in the English text, 2 for %.2f and 0
// for %.f, because the number is inserted as finished text in the user's format.
std::u16string limitText(const char16_t* english, double value, int decimals) {
  return fillPlaceholders(tr(kContext, english), {userDecimalText(value, decimals)});
}

}  // namespace

// Reads the fields, checks them in a fixed order and reports the first violated limit, not a list
// of them. Accepted camera values go to m_fields; writing them to the configuration is left to
// update.
bool CCalibrationSettingsDialog::validateAndStore(CString& message) {
  // Lengths are typed in the user's unit and kept in metres, so they are divided by this factor:
  // with a factor of 2, a typed 5 becomes 2.5 m. The limits for cube size and elevation apply
  // after the division.
  const float factor = m_calibrationUi != nullptr ? m_calibrationUi->lengthUnitFactor() : 1.0f;
  const float t = numberOf(m_tilt);
  const float r = numberOf(m_roll);
  std::u16string failure;
  // The limits are written as negated comparisons because a comparison with NaN is false. Text
  // that is no number therefore fails here and gets the message of the first limit, whereas a
  // plain t > 90 would let it through.
  if (!(t <= 90.0f)) {
    failure = limitText(u"Tilt angle must not be greater than %.f\u00B0.\nChanges have not been saved.", 90, 0);
  } else if (!(t >= 0.0f)) {
    failure = limitText(u"Tilt angle must not be less than %.f\u00B0.\nChanges have not been saved.", 0, 0);
  } else if (!(r >= -20.0f)) {
    failure = limitText(u"Roll angle must not be less than %.f\u00B0.\nChanges have not been saved.", -20, 0);
  } else if (!(r <= 20.0f)) {
    failure = limitText(u"Roll angle must not be greater than %.f\u00B0.\nChanges have not been saved.", 20, 0);
  }
  if (failure.empty() && m_mode == kCubeMode) {
    const float s = numberOf(m_element) / factor;
    if (!(s >= 0.01f)) {
      failure = limitText(u"Cube size must not be less than %.2f m.\nChanges have not been saved.", 0.01, 2);
    } else if (!(s <= 1000.0f)) {
      failure = limitText(u"Cube size must not be greater than %.f m.\nChanges have not been saved.", 1000, 0);
    } else {
      m_fields.elementValue = s;
    }
  }
  const float f = numberOf(m_focal);
  const float w = numberOf(m_aspectWidth);
  float h = numberOf(m_aspectHeight);
  // Raises an unreadable, zero or small height to 1, which rules out a division by zero below. A
  // typed 4 : 0 thus counts as 4 : 1 with ratio 4 and passes, and the raised height is what gets
  // stored.
  if (!(h > 1.0f)) h = 1.0f;
  const double q = static_cast<double>(w) / static_cast<double>(h);
  const float e = numberOf(m_height) / factor;
  // Left empty so that an earlier failure keeps its message and the remaining checks are skipped.
  if (!failure.empty()) {
  } else if (!(f >= 0.01f)) {
    failure = limitText(u"Camera constant must not be less than %.2f.\nChanges have not been saved.", 0.01, 2);
  } else if (!(q >= static_cast<double>(0.2f)) || !(q <= 5.0)) {
    failure = fillPlaceholders(tr(kContext, u"Pixel ratio must be between %.2f and %.2f.\nChanges have not been saved."),
                               {userDecimalText(0.2, 2), userDecimalText(5.0, 2)});
  } else if (!(e >= 0.1f) || !std::isfinite(e)) {
    failure = tr(kContext, u"Invalid camera elevation.\nChanges have not been saved.");
  }
  if (!failure.empty()) {
    // At most 255 characters, as the message buffer holds.
    if (failure.size() > 255) failure.resize(255);
    message = CString(failure.c_str());
    return false;
  }
  // The camera values are taken over together after the last check, so a refused entry leaves the
  // previous camera in m_fields.
  m_fields.tilt = t;
  m_fields.roll = r;
  m_fields.height = e;
  m_fields.focalLength = f;
  m_fields.aspectWidth = w;
  m_fields.aspectHeight = h;
  return true;
}

void CCalibrationSettingsDialog::OnApply() {
  CString message;
  if (validateAndStore(message)) {
    if (m_calibrationUi != nullptr) {
      C_ZamConfigModel& model = m_calibrationUi->model();
      // The switch and the seen mark are set before update, which sends the change notifications,
      // so that listeners find them in place. When validation fails, neither is touched and the
      // pending changes stay.
      model.records().tag65.switches[0] = 1;
      model.setSeen(zamtag::CalibrationElements, C_ZamConfigModel::kSeenInAnalysis);
    }
    update();
    return;
  }
  MessageBoxW(m_hWnd, message.GetString(), tr(kContext, u"Error"), MB_OK);
}

// Expects values that validateAndStore has accepted. The order matters: the fields go to the
// camera, then into the configuration, and the notifications come last so that their receivers
// read the new values. The window checks let it run on a page whose buttons do not exist.
void CCalibrationSettingsDialog::update() {
  m_fields.applyCamera();
  if (m_calibrationUi != nullptr) {
    m_fields.storeToConfiguration(CameraStoreRules{true, false});
    m_calibrationUi->notifyConfigChanged();
    m_calibrationUi->configurationChanged();
  }
  if (m_apply.m_hWnd != nullptr) m_apply.EnableWindow(FALSE);
  if (m_cancel.m_hWnd != nullptr) m_cancel.EnableWindow(FALSE);
}

void CCalibrationSettingsDialog::OnCancel() {
  // The stored camera is loaded before notify, so that the refresh it causes works with the
  // restored values. The buttons are disabled afterwards, which leaves the page without pending
  // changes.
  m_fields.loadStoredCamera(m_mode == kCubeMode);
  notify(this);
  if (m_apply.m_hWnd != nullptr) m_apply.EnableWindow(FALSE);
  if (m_cancel.m_hWnd != nullptr) m_cancel.EnableWindow(FALSE);
  if (m_hWnd != nullptr) pagetext::setDefaultButton(*this, kCalibrate);
}

// Works in both directions, unlike markChanged, and ignores calls made during a refresh. Without
// changes the default id is one that no control carries, so no button is left as the default.
void CCalibrationSettingsDialog::setPendingChanges(bool pending) {
  if (m_fields.updating || m_hWnd == nullptr) return;
  m_apply.EnableWindow(pending ? TRUE : FALSE);
  m_cancel.EnableWindow(pending ? TRUE : FALSE);
  pagetext::setDefaultButton(*this, pending ? kIdApply : static_cast<UINT>(kNoDefault));
}

bool CCalibrationSettingsDialog::differsFromStored() const {
  if (m_calibrationUi == nullptr) return false;
  // Bit i of fixedParameters belongs to check box i: a stored 5 means that parameters 0 and 2 are
  // fixed, so a tick at parameter 1 already counts as a difference. Edited elements are covered by
  // the editor's modified flag.
  const ZamCalibrationElementList& list = m_calibrationUi->model().records().calibration;
  for (int i = 0; i < CF::kParameters; ++i)
    if (((list.fixedParameters & (1u << i)) != 0) != m_fields.fixedChecked(i)) return true;
  if (list.sensorFormat != m_fields.sensorFormat || (m_editor != nullptr && m_editor->isModified())) return true;
  for (int id : std::initializer_list<int>{CF::kFocal, CF::kAspectWidth, CF::kAspectHeight, CF::kTilt, CF::kHeight, CF::kRoll})
    if (m_fields.fieldDiffers(id)) return true;
  return false;
}

// Needs both the calibration UI and the window. With a self-calibrating algorithm the optics
// controls are left alone and just the self-calibration button is hidden; the fixed parameters and
// the fields are loaded in either case.
void CCalibrationSettingsDialog::updateControls() {
  if (m_calibrationUi == nullptr || m_hWnd == nullptr) return;
  // A refresh changes the page's working values only: none of its steps marks pending changes.
  const bool saved = m_fields.updating;
  m_fields.updating = true;
  if (m_fields.selfCalibratingAlgorithm()) {
    pagetext::show(*this, kSelfCalibration, false);
  } else {
    m_fields.refreshImageSize();
    const bool sensorEditable = m_fields.readDeviceOptics();
    if (!sensorEditable) {
      // The stored sizes are thousandths of a millimetre: 5120 and 3840 appear as "5.120mm x
      // 3.840mm".
      const ZamLensSettings& optics = m_calibrationUi->model().records().lens;
      pagetext::setText(*this, kSensorCombo,
                        pagetext::format(u"%.3fmm x ", static_cast<double>(optics.lens[0]) / 1000.0).str() +
                            pagetext::format(u"%.3fmm", static_cast<double>(optics.lens[1]) / 1000.0).str(),
                        u"CalibrationSettingsStore.cpp", __LINE__);
    }
    showOpticsControls(sensorEditable);
    if (sensorEditable) {
      m_fields.syncFixedChecks(true);
      showSelfCalibrationButton();
    }
  }
  const ZamCalibrationElementList& list = m_calibrationUi->model().records().calibration;
  for (int i = 0; i < CF::kParameters; ++i) m_fields.setParameterFixedUi(false, i, (list.fixedParameters & (1u << i)) != 0);
  // Has to follow the loop above, which sets the stored state of these two parameters and would
  // otherwise replace the fixing that cube verification needs.
  if (m_mode == kCubeVerifyMode && m_editor != nullptr) {
    m_editor->setParameterFixed(kParamHeight, true, false);
    m_editor->setParameterFixed(kParamFocalLength, true, false);
  }
  m_fields.loadFields();
  m_fields.revalidate();
  m_fields.updating = saved;
}

// The sensor and aspect controls follow `sensorEditable`, but the focal length has its own flag in
// m_fields, so one group can be open while the other is closed.
void CCalibrationSettingsDialog::showOpticsControls(bool sensorEditable) {
  const bool quality = m_calibrationUi != nullptr && (m_calibrationUi->displayFlags() & kQualityDisplay) != 0;
  // With the quality display the controls stay in place and are enabled or disabled instead.
  const auto showOrEnable = [&](int id, bool on) {
    if (quality) pagetext::enable(*this, id, on);
    else pagetext::show(*this, id, on);
  };
  for (int id : std::initializer_list<int>{CF::kSensorLabel, static_cast<int>(kSensorCombo), CF::kAspectColon, CF::kAspectWidth,
                 CF::kAspectHeight, CF::kAspectLabel, CF::kFixedAspect})
    showOrEnable(id, sensorEditable);
  for (int id : std::initializer_list<int>{CF::kFocalLabel, CF::kFocal, CF::kFixedFocal}) showOrEnable(id, m_fields.focalEditable);
  for (int id : std::initializer_list<int>{static_cast<int>(kQuality), static_cast<int>(kError), 1054, 1058}) pagetext::show(*this, id, quality);
  if (!quality) return;
  // With the quality display the label and the combo stay visible even when they cannot be edited,
  // because the combo then shows the size reported by the device.
  for (int id : std::initializer_list<int>{CF::kSensorLabel, static_cast<int>(kSensorCombo)}) pagetext::show(*this, id, true);
  if (sensorEditable) return;
  // The device's sensor: no format of the list, and the combo widened for its millimetres.
  if (m_editor != nullptr) m_editor->setSensorFormat(0);
  if (CWnd* combo = GetDlgItem(kSensorCombo)) {
    // GetWindowRect answers in screen coordinates while MoveWindow expects those of the parent.
    // The right edge stays and the left moves to 115, so a combo ending at 240 becomes 125 wide;
    // repeating this on the next refresh changes nothing.
    CRect r;
    combo->GetWindowRect(&r);
    ScreenToClient(&r);
    combo->MoveWindow(kWideSensorLeft, r.top, r.right - kWideSensorLeft, r.Height(), TRUE);
  }
}

// Returns without touching the page when there is no editor or the run reports failure. After a
// success the editor is marked modified before notify, so that a comparison made from there
// through differsFromStored finds a change to apply.
void CCalibrationSettingsDialog::selfCalibrate() {
  if (m_editor == nullptr || !m_fields.selfCalibrate(this, kSelfCalibrationFromSettings)) return;
  m_editor->setModified(true);
  notify(this);
  m_fields.applyCamera();
}
