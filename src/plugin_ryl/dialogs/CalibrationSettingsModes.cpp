// The calibration page's modes, tools and buttons.
#include <initializer_list>

#include "common/controls/TitleDialog.h"
#include "common/graphics/GraphicCanvas.h"
#include "common/util/TranslationCatalogue.h"
#include "common/vcd/config/ZAMConfigTags.h"
#include "common/config_model/ZamConfigModel.h"
#include "plugin_ryl/calibration/CalibrationUiIfc.h"
#include "plugin_ryl/calibration/SimpleCalibEditor.h"
#include "plugin_ryl/dialogs/CalibrationSettingsDialog.h"
#include "plugin_ryl/dialogs/PageText.h"
#include "plugin_ryl/dialogs/SettingsUiIfc.h"

namespace {

constexpr char kContext[] = "CalibrationSettings";

// The editor's creation commands of tools 1 to 3: constraint and measuring variants.
constexpr std::uint32_t kConstraintTools[] = {0, kCalibCreateGroundLine, kCalibCreateVerticalLine, kCalibCreateAngle};
// Both tables share the tool index, with 0 as no tool, so that OnVerify can swap a picked tool
// from one variant to the other without picking it anew.
constexpr std::uint32_t kMeasuringTools[] = {0, kCalibMeasureGroundLine, kCalibMeasureVerticalLine,
                                             kCalibMeasureAngle};

}  // namespace

// The labels name what a click does in the mode being entered: during verification the Verify
// button reads "Calibrate", because OnVerify then leads back to calibrating. In the cube modes the
// same two buttons become "Reset" and "Center Cubes", which has to agree with the branches in
// OnAdaptElements and OnDeleteElement.
void CCalibrationSettingsDialog::setModeTexts(bool verification, bool cube) {
  setTranslated(kVerify, verification ? u"Calibrate" : u"Verify", __LINE__);
  setTranslated(kAdapt, cube ? u"Reset" : u"Adapt Elements", __LINE__);
  setTranslated(CameraFields::kElementButton, cube ? u"Center Cubes" : u"Remove Element", __LINE__);
  // The title panel needs the fonts of m_ui, so both must be there. The buttons above are labelled
  // even without them.
  if (m_title == nullptr || m_ui == nullptr) return;
  if (verification) {
    m_title->SetTitle(tr(kContext, u"Verify Calibration"), m_ui->getBoldFont());
    m_title->SetSubtitle(tr(kContext, u"Draw elements to verify calibration."), m_ui->getNormalFont());
  } else {
    m_title->SetTitle(tr(kContext, u"Camera Calibration"), m_ui->getBoldFont());
    // m_subtitleHint may hold the advice from the last rated calibration, so returning from
    // verification shows that advice again.
    m_title->SetSubtitle(cube ? tr(kContext, u"Adjust the calibration plane to the ground plane of the view.")
                              : m_subtitleHint.c_str(),
                         m_ui->getNormalFont());
  }
}

// Also reached from cube mode through toolClicked, so it has to bring back what that mode hid.
// m_mode is set before updateControls runs, because that refresh fixes height and focal length
// when it still finds the cube verification mode.
void CCalibrationSettingsDialog::enterElementMode() {
  m_mode = kElementMode;
  setModeTexts(false, false);
  if (m_editor != nullptr) {
    // The flag values of element mode (24), verification mode (96) and the cube modes (3 and 2)
    // have no bits in common between these three groups.
    m_editor->setEditFlags(24);
    m_editor->setElementFlags(24);
  }
  const bool extended = m_calibrationUi != nullptr && m_calibrationUi->displayFlags() != 0;
  for (int id : std::initializer_list<int>{kQuality, kError, 1054, 1058}) pagetext::show(*this, id, extended);
  for (int id : std::initializer_list<int>{kCalibrate, kLineTool, kVerticalTool, kAngleTool}) pagetext::show(*this, id, true);
  enableCalibrationControls(true);
  setTranslated(kCalibrate, u"Calibrate", __LINE__);
  setTranslated(kElementGroup, u"Calibration Elements", __LINE__);
  updateControls();
}

// Leaves the camera fields with their values but disables them, as this mode does not refresh the
// page through updateControls.
void CCalibrationSettingsDialog::enterVerifyMode() {
  m_mode = kVerifyMode;
  setModeTexts(true, false);
  if (m_editor != nullptr) {
    m_editor->setEditFlags(96);
    m_editor->setElementFlags(96);
  }
  enableCalibrationControls(false);
  setTranslated(kCalibrate, u"Calibrate", __LINE__);
  // Calibrate stays disabled here but has to be visible again, since toolClicked can come from
  // cube verification, which hides it.
  pagetext::show(*this, kCalibrate, true);
  setTranslated(kElementGroup, u"Verification Elements", __LINE__);
}

// Releases the drawing tool first, as tools 1 to 3 have no creation command in the cube modes. The
// cube tool and the self-calibration may call this while the page is in cube mode already, so each
// step has to stand being repeated.
void CCalibrationSettingsDialog::enterCubeMode() {
  m_mode = kCubeMode;
  m_fields.releaseTool();
  if (m_editor != nullptr) {
    m_editor->setEditFlags(3);
    m_editor->setElementFlags(3);
  }
  setModeTexts(false, true);
  setTranslated(kElementGroup, u"Cube", __LINE__);
  for (int id : std::initializer_list<int>{kQuality, kError, 1054, 1058}) pagetext::show(*this, id, false);
  enableCalibrationControls(true);
  pagetext::show(*this, kCalibrate, false);
  updateControls();
}

void CCalibrationSettingsDialog::enterCubeVerifyMode() {
  m_mode = kCubeVerifyMode;
  m_fields.releaseTool();
  if (m_editor != nullptr) {
    m_editor->setEditFlags(3);
    m_editor->setElementFlags(2);
  }
  setModeTexts(true, true);
  pagetext::show(*this, kCalibrate, false);
  setTranslated(kElementGroup, u"Verification Elements", __LINE__);
  enableCalibrationControls(false);
  for (int id : std::initializer_list<int>{kQuality, kError, 1054, 1058}) pagetext::show(*this, id, false);
  updateControls();
  // updateControls fixes the same two parameters, but returns early without a window or a
  // calibration UI. Repeating it here covers those cases as well.
  if (m_editor != nullptr) {
    m_editor->setParameterFixed(kParamHeight, true, false);
    m_editor->setParameterFixed(kParamFocalLength, true, false);
  }
}

// `tool` must be 1 to 3, as it indexes the button array and both command tables without a check. A
// click in a cube mode first changes to the matching drawing mode, keeping to the calibrating or
// the verifying side. A click on the tool already active releases it instead.
void CCalibrationSettingsDialog::toolClicked(int tool) {
  if (m_mode == kCubeMode) enterElementMode();
  else if (m_mode == kCubeVerifyMode) enterVerifyMode();
  CIconButton* buttons[] = {nullptr, &m_lineTool, &m_verticalTool, &m_angleTool};
  if (m_fields.tool == tool) {
    if (buttons[tool]->m_hWnd != nullptr) buttons[tool]->SetCheck(false);
    m_fields.releaseTool();
    return;
  }
  // Remembered before the editor is checked, so that the choice is kept even when there is no
  // editor to tell.
  m_fields.tool = tool;
  if (m_editor == nullptr) return;
  if (m_mode == kElementMode) m_editor->setCreationTool(kConstraintTools[tool]);
  else if (m_mode == kVerifyMode) m_editor->setCreationTool(kMeasuringTools[tool]);
}

void CCalibrationSettingsDialog::OnLineTool() { toolClicked(1); }
void CCalibrationSettingsDialog::OnVerticalLineTool() { toolClicked(2); }
void CCalibrationSettingsDialog::OnAngleTool() { toolClicked(3); }

// Switches between two fixed pairs, element mode with verification (4 and 5) and cube mode with
// cube verification (3 and 2), so it does not cross from drawing to cubes. The selection is
// dropped before the switch, while the editor still has the flags of the mode being left.
void CCalibrationSettingsDialog::OnVerify() {
  if (m_editor == nullptr) return;
  m_editor->deselectElement();
  switch (m_mode) {
    case kElementMode: enterVerifyMode(); break;
    case kVerifyMode: enterElementMode(); break;
    case kCubeMode: enterCubeVerifyMode(); break;
    case kCubeVerifyMode: enterCubeMode(); break;
  }
  // A picked tool survives the switch, but its command does not fit the new mode. With tool 2,
  // going from element mode to verification replaces kCalibCreateVerticalLine by
  // kCalibMeasureVerticalLine.
  const int tool = m_fields.tool;
  if (tool == 0 || m_editor == nullptr) return;
  if (m_mode == kVerifyMode) m_editor->setCreationTool(kMeasuringTools[tool]);
  else if (m_mode == kElementMode) m_editor->setCreationTool(kConstraintTools[tool]);
}

// Keeps the side the page is on: the two calibrating modes lead to cube mode, the two verifying
// ones to cube verification.
void CCalibrationSettingsDialog::OnCubeTool() {
  if (m_mode == kElementMode || m_mode == kCubeMode) enterCubeMode();
  else enterCubeVerifyMode();
}

void CCalibrationSettingsDialog::OnSelfCalibration() {
  // Checked before the mode changes, so that a UI on its way down starts no calibration and leaves
  // the page as it is.
  if (m_calibrationUi == nullptr || m_calibrationUi->isShuttingDown()) return;
  if (m_mode == kElementMode || m_mode == kCubeMode) enterCubeMode();
  else enterCubeVerifyMode();
  selfCalibrate();
}

// The two directions differ on purpose of the fixed parameters: enabling leaves the value fields
// to syncFixedChecks, while disabling has to name the six fields itself.
void CCalibrationSettingsDialog::enableCalibrationControls(bool enable) {
  for (int id : std::initializer_list<int>{kSensorCombo, static_cast<int>(kCalibrate), static_cast<int>(kAdapt), 1029, 1036, 1047, 1052, 1062,
                 1056, 1030, 1058, 1054, static_cast<int>(kQuality), static_cast<int>(kError)})
    pagetext::enable(*this, id, enable);
  // The check boxes have consecutive ids, so the id is kFixedFirst plus the parameter number,
  // which is also the bit number in the stored fixedParameters.
  for (int i = 0; i < CameraFields::kParameters; ++i) pagetext::enable(*this, CameraFields::kFixedFirst + i, enable);
  if (enable) {
    m_fields.syncFixedChecks(true);
    return;
  }
  for (int id : std::initializer_list<int>{CameraFields::kTilt, CameraFields::kRoll, CameraFields::kHeight, CameraFields::kFocal,
                 CameraFields::kAspectWidth, CameraFields::kAspectHeight})
    pagetext::enable(*this, id, false);
}

void CCalibrationSettingsDialog::invalidateCanvas() {
  if (m_editor != nullptr && m_editor->canvas() != nullptr) m_editor->canvas()->invalidate();
}

// Marks changes without comparing anything with the configuration. The updating guard keeps a
// refresh, which fills the fields by program, from looking like an edit by the user.
void CCalibrationSettingsDialog::markChanged() {
  if (m_fields.updating) return;
  m_apply.EnableWindow(TRUE);
  m_cancel.EnableWindow(TRUE);
  pagetext::setDefaultButton(*this, kIdApply);
}

void CCalibrationSettingsDialog::OnDeleteElement() {
  if (m_editor == nullptr) return;
  if (m_mode == kCubeMode || m_mode == kCubeVerifyMode) m_editor->centerCubes();
  else m_editor->cutSelectedElement();
  notify(this);
  invalidateCanvas();
}

void CCalibrationSettingsDialog::OnAdaptElements() {
  if (m_editor == nullptr) return;
  // Resets in cube mode, where the button reads "Reset". In the two verification modes neither
  // branch applies, and enableCalibrationControls(false) has disabled the button.
  if (m_mode == kCubeMode) resetCalibration();
  else if (m_mode == kElementMode) m_editor->updateConstraintElements();
  notify(this);
  invalidateCanvas();
  markChanged();
}

void CCalibrationSettingsDialog::resetCalibration() {
  if (m_editor == nullptr) return;
  // Cleared in the model at once, without waiting for Apply; OnApply sets the switch to 1 again.
  if (m_calibrationUi != nullptr) m_calibrationUi->model().records().tag65.switches[0] = 0;
  // The camera is reset before the cubes are centred, so that centring works with the reset camera
  // and not with the old one.
  m_editor->resetCamera();
  if (m_mode == kCubeMode || m_mode == kCubeVerifyMode) m_editor->centerCubes();
  else m_editor->cutSelectedElement();
  notify(this);
  invalidateCanvas();
  markChanged();
}

void CCalibrationSettingsDialog::OnCalibrate() {
  if (m_mode == kCubeMode) {
    selfCalibrate();
  } else {
    // Apply runs before the fit so that the typed values and fixed parameters reach the camera
    // first. A successful Apply disables the Apply button, and markChanged below enables it again
    // for the fitted result.
    OnApply();
    calibrateCamera();
  }
  notify(this);
  invalidateCanvas();
  markChanged();
}

void CCalibrationSettingsDialog::calibrateCamera() {
  if (m_editor == nullptr) return;
  const bool extended = m_calibrationUi != nullptr && (m_calibrationUi->displayFlags() & kQualityDisplay) != 0;
  if (!extended) {
    m_editor->calibrate();
    return;
  }
  float fit = 0, rating = 0;
  m_editor->calibrateAndRate(fit, rating);
  // The limits themselves belong to the better state: a fit of 10.0 px gives 1 and 6.0 px gives 2,
  // while 10.1 px gives 0.
  m_error.SetState(fit > 10.0f ? 0 : (fit > 6.0f ? 1 : 2));
  m_error.SetTooltip(pagetext::format(u"%.1f px", static_cast<double>(fit)).GetString());
  // These defaults stand for a rating below zero. A rating of 2.5 becomes "moderate" with state 1
  // and 0.5 becomes "bad" with state 0; at -1 no branch applies, the hint stays null and the
  // subtitle keeps its previous text.
  const char16_t* word = u"not measurable";
  int state = 0;
  const char16_t* hint = nullptr;
  if (rating >= 3.0f) word = u"good", state = 2, hint = u"The current settings are unambiguous.";
  else if (rating >= 1.0f) word = u"moderate", state = 1, hint = u"The current settings are ambiguous. Check in verify mode.";
  else if (rating >= 0.0f) word = u"bad", hint = u"Add additional calibration elements or reposition the existing ones.";
  if (hint != nullptr) m_subtitleHint = tr(kContext, hint);
  if (m_title != nullptr && m_ui != nullptr) m_title->SetSubtitle(m_subtitleHint.c_str(), m_ui->getNormalFont());
  m_quality.SetState(state);
  m_quality.SetTooltip((std::u16string(tr(kContext, u"Quality:")) + u" " + tr(kContext, word)).c_str());
  pagetext::enable(*this, kCalibrate, true);
  pagetext::enable(*this, kAdapt, true);
}

void CCalibrationSettingsDialog::showSelfCalibrationButton() {
  if (m_calibrationUi != nullptr) pagetext::show(*this, kSelfCalibration, m_fields.selfCalibrationOffered());
}
