// The calibration page: construction, set-up, the page operations, the editor's notifications
// and the handlers of the camera fields.
#include "plugin_ryl/dialogs/CalibrationSettingsDialog.h"

#include "common/controls/ApplicationFont.h"
#include "common/controls/ColorScheme.h"
#include "common/controls/ControlNotifications.h"
#include "common/controls/TitleDialog.h"
#include "common/util/TranslationCatalogue.h"
#include "plugin_ryl/calibration/CalibrationUiIfc.h"
#include "plugin_ryl/calibration/SimpleCalibEditor.h"
#include "plugin_ryl/dialogs/PageKeyboardHook.h"
#include "plugin_ryl/dialogs/PageText.h"
#include "plugin_ryl/dialogs/SettingsUiIfc.h"

using CF = CameraFields;

// Each edit field routes both losing the focus and Enter to the same handler, which takes the
// value, while EN_CHANGE only updates the pending state during typing. The two aspect fields share
// one handler, and so do the five Fixed boxes, whose ids must stay consecutive from kFixedFirst.
BEGIN_MESSAGE_MAP(CCalibrationSettingsDialog, CConfigDialog)
  ON_BN_CLICKED(CCalibrationSettingsDialog::kVerify, &CCalibrationSettingsDialog::OnVerify)
  ON_BN_CLICKED(CCalibrationSettingsDialog::kCalibrate, &CCalibrationSettingsDialog::OnCalibrate)
  ON_BN_CLICKED(CF::kElementButton, &CCalibrationSettingsDialog::OnDeleteElement)
  ON_BN_CLICKED(CCalibrationSettingsDialog::kAdapt, &CCalibrationSettingsDialog::OnAdaptElements)
  ON_EN_KILLFOCUS(CF::kElementValue, &CCalibrationSettingsDialog::OnElementValue)
  ON_EN_KILLFOCUS(CF::kHeight, &CCalibrationSettingsDialog::OnElevation)
  ON_EN_KILLFOCUS(CF::kTilt, &CCalibrationSettingsDialog::OnTilt)
  ON_EN_KILLFOCUS(CF::kFocal, &CCalibrationSettingsDialog::OnFocalLength)
  ON_EN_KILLFOCUS(CF::kAspectWidth, &CCalibrationSettingsDialog::OnSensorAspect)
  ON_EN_KILLFOCUS(CF::kAspectHeight, &CCalibrationSettingsDialog::OnSensorAspect)
  ON_EN_KILLFOCUS(CF::kRoll, &CCalibrationSettingsDialog::OnRoll)
  ON_CONTROL(EN_EDITIP_ENTER, CF::kElementValue, &CCalibrationSettingsDialog::OnElementValue)
  ON_CONTROL(EN_EDITIP_ENTER, CF::kHeight, &CCalibrationSettingsDialog::OnElevation)
  ON_CONTROL(EN_EDITIP_ENTER, CF::kTilt, &CCalibrationSettingsDialog::OnTilt)
  ON_CONTROL(EN_EDITIP_ENTER, CF::kFocal, &CCalibrationSettingsDialog::OnFocalLength)
  ON_CONTROL(EN_EDITIP_ENTER, CF::kAspectWidth, &CCalibrationSettingsDialog::OnSensorAspect)
  ON_CONTROL(EN_EDITIP_ENTER, CF::kAspectHeight, &CCalibrationSettingsDialog::OnSensorAspect)
  ON_CONTROL(EN_EDITIP_ENTER, CF::kRoll, &CCalibrationSettingsDialog::OnRoll)
  ON_EN_CHANGE(CF::kElementValue, &CCalibrationSettingsDialog::OnFieldChange)
  ON_EN_CHANGE(CF::kHeight, &CCalibrationSettingsDialog::OnFieldChange)
  ON_EN_CHANGE(CF::kTilt, &CCalibrationSettingsDialog::OnFieldChange)
  ON_EN_CHANGE(CF::kFocal, &CCalibrationSettingsDialog::OnFieldChange)
  ON_EN_CHANGE(CF::kAspectWidth, &CCalibrationSettingsDialog::OnFieldChange)
  ON_EN_CHANGE(CF::kAspectHeight, &CCalibrationSettingsDialog::OnFieldChange)
  ON_EN_CHANGE(CF::kRoll, &CCalibrationSettingsDialog::OnFieldChange)
  ON_WM_HELPINFO()
  ON_BN_CLICKED(CConfigDialog::kIdApply, &CCalibrationSettingsDialog::OnApply)
  ON_BN_CLICKED(CConfigDialog::kIdCancel, &CCalibrationSettingsDialog::OnCancelClicked)
  ON_BN_CLICKED(CF::kFixedFirst, &CCalibrationSettingsDialog::OnFixed)
  ON_BN_CLICKED(CF::kFixedFirst + 1, &CCalibrationSettingsDialog::OnFixed)
  ON_BN_CLICKED(CF::kFixedFirst + 2, &CCalibrationSettingsDialog::OnFixed)
  ON_BN_CLICKED(CF::kFixedFirst + 3, &CCalibrationSettingsDialog::OnFixed)
  ON_BN_CLICKED(CF::kFixedFirst + 4, &CCalibrationSettingsDialog::OnFixed)
  ON_COMMAND(CCalibrationSettingsDialog::kElementModeCommand, &CCalibrationSettingsDialog::enterElementMode)
  ON_COMMAND(CCalibrationSettingsDialog::kVerifyModeCommand, &CCalibrationSettingsDialog::enterVerifyMode)
  ON_COMMAND(CCalibrationSettingsDialog::kCubeModeCommand, &CCalibrationSettingsDialog::enterCubeMode)
  ON_BN_CLICKED(CCalibrationSettingsDialog::kLineTool, &CCalibrationSettingsDialog::OnLineTool)
  ON_BN_CLICKED(CCalibrationSettingsDialog::kVerticalTool, &CCalibrationSettingsDialog::OnVerticalLineTool)
  ON_BN_CLICKED(CCalibrationSettingsDialog::kAngleTool, &CCalibrationSettingsDialog::OnAngleTool)
  ON_BN_CLICKED(CCalibrationSettingsDialog::kCubeTool, &CCalibrationSettingsDialog::OnCubeTool)
  ON_BN_CLICKED(CCalibrationSettingsDialog::kSelfCalibration, &CCalibrationSettingsDialog::OnSelfCalibration)
  ON_CBN_SELCHANGE(CCalibrationSettingsDialog::kSensorCombo, &CCalibrationSettingsDialog::OnSensorSize)
END_MESSAGE_MAP()

namespace {

constexpr char kContext[] = "CalibrationSettings";

PageKeyboardHook& ownHook() { return PageKeyboardHook::of(PageKeyboardHook::Slot::kSettingsPage); }

// Null without a window, with an empty slot, or when the slot holds an editor of another type, so
// users of the result must test it.
SimpleCalibEditor* calibrationEditorOf(SettingsUiIfc* ui) {
  return ui != nullptr ? dynamic_cast<SimpleCalibEditor*>(ui->editor(settingsslot::kCalibration)) : nullptr;
}

CalibrationUiIfc* calibrationUiOf(SettingsUiIfc* ui) { return ui != nullptr ? ui->calibrationUi() : nullptr; }

}  // namespace

CCalibrationSettingsDialog::CCalibrationSettingsDialog(CWnd* parent, SettingsUiIfc* ui)
    : CConfigDialog(kTemplate, parent),
      m_editor(calibrationEditorOf(ui)),
      m_ui(ui),
      m_calibrationUi(calibrationUiOf(ui)),
      m_subtitleHint(tr(kContext, u"Enter known values and use calibration elements or self-calibration for "
                                  u"fine-tuning. Press F1 for more information.")),
      m_fields(calibrationUiOf(ui), calibrationEditorOf(ui), kContext, 1.0f, 1.0f) {
  // Only the addresses of the controls are handed over here. Their windows are attached later, in
  // DoDataExchange, so nothing may be read from them yet.
  m_fields.bind(CameraFieldControls{this, &m_tilt, &m_roll, &m_height, &m_focal, &m_aspectWidth, &m_aspectHeight,
                                    &m_element, kSensorCombo});
  // The callback captures this page. That holds because m_fields is a member and goes away
  // together with it.
  m_fields.setFixedChanged([this] { setPendingChanges(differsFromStored()); });
}

// Detaching first keeps the editor from notifying a page that no longer exists, and the keyboard
// hook must not keep pointing at it either.
CCalibrationSettingsDialog::~CCalibrationSettingsDialog() {
  detachUi();
  ownHook().removeHeldBy(this);
}

void CCalibrationSettingsDialog::detachUi() {
  // Cleared only while this page is still the registered owner, so a callback that another owner
  // has set since then survives. The pointers are nulled afterwards, so a second call skips this
  // step and handlers that test them, such as OnHelpInfo, do nothing with the window.
  if (m_editor != nullptr && m_editor->ownerCallback() == this) m_editor->setOwnerCallback(nullptr);
  m_editor = nullptr;
  m_ui = nullptr;
  m_calibrationUi = nullptr;
  m_fields.detach();
}

// DDX_Control attaches each member to its control on the first exchange. Until then the members'
// window handles are null, which hasPendingChanges allows for.
void CCalibrationSettingsDialog::DoDataExchange(CDataExchange* exchange) {
  CConfigDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kElementGroup, m_elementGroup);
  DDX_Control(exchange, kCameraGroup, m_cameraGroup);
  DDX_Control(exchange, CF::kTilt, m_tilt);
  DDX_Control(exchange, CF::kRoll, m_roll);
  DDX_Control(exchange, CF::kFocal, m_focal);
  DDX_Control(exchange, CF::kAspectWidth, m_aspectWidth);
  DDX_Control(exchange, CF::kAspectHeight, m_aspectHeight);
  DDX_Control(exchange, CF::kHeight, m_height);
  DDX_Control(exchange, CF::kElementValue, m_element);
  DDX_Control(exchange, kLineTool, m_lineTool);
  DDX_Control(exchange, kVerticalTool, m_verticalTool);
  DDX_Control(exchange, kAngleTool, m_angleTool);
  DDX_Control(exchange, kCubeTool, m_cubeTool);
  DDX_Control(exchange, kSelfCalibration, m_selfCalibrationButton);
  DDX_Control(exchange, kQuality, m_quality);
  DDX_Control(exchange, kError, m_error);
  DDX_Control(exchange, kSensorCombo, m_sensor);
  DDX_Control(exchange, kIdApply, m_apply);
  DDX_Control(exchange, kIdCancel, m_cancel);
  DDX_Control(exchange, kVerify, m_verify);
  DDX_Control(exchange, kCalibrate, m_calibrate);
  DDX_Control(exchange, CF::kElementButton, m_elementButton);
  DDX_Control(exchange, kAdapt, m_adapt);
}

// `line` is the caller's __LINE__. Taken inside this function it would be the same for every text.
void CCalibrationSettingsDialog::setTranslated(int id, const char16_t* english, int line) {
  pagetext::setTranslated(*this, id, kContext, english, u"CalibrationSettingsDialog.cpp", line);
}

BOOL CCalibrationSettingsDialog::OnInitDialog() {
  // Reaches only the child windows that exist at this point. The title panel is created further
  // down and is given its fonts through its constructor.
  if (m_ui != nullptr)
    EnumChildWindows(m_hWnd, TApplicationFont::SetFontProc, reinterpret_cast<LPARAM>(m_ui->getNormalFont()));
  // Setting texts and filling fields sends EN_CHANGE just as typing does. With this flag up,
  // OnFieldChange ignores it, so building the page does not count as an edit.
  m_fields.updating = true;
  pagetext::setDefaultButton(*this, kNoDefault);
  setTranslated(0, u"Calibration Settings", __LINE__);
  pagetext::setText(*this, 1054, std::u16string(tr(kContext, u"Error")) + u":", u"CalibrationSettingsDialog.cpp", __LINE__);
  setTranslated(1058, u"Quality:", __LINE__);
  setTranslated(kCameraGroup, u"Camera", __LINE__);
  setTranslated(1217, u"OR", __LINE__);
  setTranslated(1029, u"Tilt angle [\u00B0]", __LINE__);
  setTranslated(1036, u"Roll angle [\u00B0]", __LINE__);
  setTranslated(1047, u"Elevation [m]", __LINE__);
  pagetext::setText(*this, CF::kElementUnit, u"", u"CalibrationSettingsDialog.cpp", __LINE__);
  setTranslated(CF::kFocalLabel, u"Focal length [mm]", __LINE__);
  setTranslated(CF::kSensorLabel, u"Sensor size", __LINE__);
  setTranslated(CF::kAspectLabel, u"Sensor aspect ratio", __LINE__);
  setTranslated(1030, u"Fixed", __LINE__);
  setTranslated(kVerify, u"Verify", __LINE__);
  // Runs before setUpControls, which sets colours and themes on controls that must already be
  // attached to their windows.
  CConfigDialog::OnInitDialog();
  setUpControls();
  m_fields.refreshImageSize();
  showSelfCalibrationButton();
  m_title = new CTitleDialog(this, tr(kContext, u"Camera Calibration"), m_subtitleHint.c_str(),
                             m_ui != nullptr ? m_ui->getBoldFont() : nullptr,
                             m_ui != nullptr ? m_ui->getNormalFont() : nullptr);
  m_title->MoveWindow(0, 0, CTitleDialog::kWidth, 74, TRUE);
  m_title->ShowWindow(SW_SHOW);
  enterElementMode();
  for (int i = 0; i < CF::kSensorFormats; ++i) m_sensor.AddString(CF::sensorText(i));
  setTranslated(kIdApply, u"Apply", __LINE__);
  setTranslated(kIdCancel, u"Cancel", __LINE__);
  // Both buttons start disabled. Apply's enabled state is also what hasPendingChanges reads, so a
  // fresh page reports no changes.
  m_apply.EnableWindow(FALSE);
  m_cancel.EnableWindow(FALSE);
  // Raised once more so that the edit set-up and the loading below run with it set, whatever the
  // calls since the first time did to it.
  m_fields.updating = true;
  m_fields.setUpEdits(true);
  // The same call that the Cancel button makes, used here to bring the fields up. It runs with
  // `updating` set, so the resulting change notifications are ignored.
  OnCancel();
  m_fields.syncFixedChecks(false);
  setUpTooltip();
  // Lowered last: from here on, a change in a field counts as the user's.
  m_fields.updating = false;
  // TRUE lets Windows give the focus to the first control that can take it.
  return TRUE;
}

void CCalibrationSettingsDialog::setUpTooltip() {
  // The page itself is the tool: its tip shows wherever the pointer rests on the page.
  if (m_tooltip.Create(this, TTS_ALWAYSTIP)) {
    m_tooltip.AddTool(this, tr(kContext, u"CalibrationElements"));
    // Setting a maximum width also lets the tooltip control break text over several lines. The
    // value is so large that only line breaks in the text itself matter.
    m_tooltip.SetMaxTipWidth(32767);
    // In milliseconds, so about 33 seconds. The control takes this delay as a signed 16-bit
    // number, and 32767 is the largest one.
    m_tooltip.SetDelayTime(TTDT_AUTOPOP, 32767);
    m_tooltip.SetDelayTime(TTDT_INITIAL, 200);
    m_tooltip.SetDelayTime(TTDT_RESHOW, 200);
  }
  m_tooltip.Activate(TRUE);
}

CWnd* CCalibrationSettingsDialog::titlePanel() const { return m_title; }

void CCalibrationSettingsDialog::OnShowWindow(BOOL show, UINT status) {
  CConfigDialog::OnShowWindow(show, status);
  // The title panel is a window of its own and has to be shown and hidden along with the page.
  // WM_SHOWWINDOW can arrive before OnInitDialog has created it or after its window is gone, hence
  // both tests.
  if (m_title != nullptr && m_title->m_hWnd != nullptr) m_title->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CCalibrationSettingsDialog::setUpControls() {
  ColorScheme* scheme = ColorScheme::instance();
  // Without a colour scheme the controls simply keep their own colours. The theme and the tool
  // buttons below are set up either way.
  if (scheme != nullptr) {
    m_sensor.SetBkColor(scheme->getColor(10));
    m_sensor.SetTextColor(scheme->getColor(21));
    for (CColoredButton* button : {&m_calibrate, &m_elementButton, &m_adapt}) button->SetBkColor(scheme->getColor(9));
    m_quality.SetColor(2, scheme->getColor(9), FALSE);
    m_error.SetColor(2, scheme->getColor(9), FALSE);
  }
  // Opened before the tool buttons are set up, since setUpToolButtons is handed the theme.
  m_theme.Open(m_hWnd);
  m_fields.setUpToolButtons({&m_lineTool, &m_verticalTool, &m_angleTool, &m_cubeTool, &m_selfCalibrationButton},
                            m_theme);
}

// The Apply button itself is the record of pending changes; no separate flag is read. The handle
// test covers calls made before the control is attached, when asking for its state would not be
// valid.
bool CCalibrationSettingsDialog::hasPendingChanges() { return m_apply.m_hWnd != nullptr && m_apply.IsWindowEnabled(); }

// The keyboard hook is held only while the page is active. Leaving the page also releases the
// drawing tool in use, so that it does not stay selected behind another page. The self-calibration
// button is refreshed on every activation, not just at set-up.
void CCalibrationSettingsDialog::activate(bool active) {
  if (active) {
    showSelfCalibrationButton();
    if (AfxGetInstanceHandle() != nullptr) ownHook().install(this, true);
    return;
  }
  m_fields.releaseTool();
  ownHook().removeHeldBy(this);
}

// With any other default button, such as the kNoDefault set in OnInitDialog, Enter has no effect.
void CCalibrationSettingsDialog::OnOK() {
  // Enter: Apply when it is the default button; on a fresh page Calibrate is, and Enter fits
  // the camera (never resets it).
  if (pagetext::defaultButton(*this) == kCalibrate) {
    OnCalibrate();
  } else if (pagetext::defaultButton(*this) == kIdApply) {
    OnApply();
  }
}

// Called when the editor reports a change; the argument is not used. In element mode the camera is
// fitted again, in cube mode only the pending state is refreshed, and in other modes that state
// stays as it is. All modes end by reloading the fields.
void CCalibrationSettingsDialog::notify(void*) {
  // The editor can notify while the page has no window, and the calls below need one.
  if (m_hWnd == nullptr) return;
  pagetext::setDefaultButton(*this, kIdApply);
  if (m_mode == kElementMode) {
    // Comes before the comparison, so that differsFromStored sees the newly fitted camera and not
    // the previous one.
    calibrateCamera();
    setPendingChanges(differsFromStored());
  } else if (m_mode == kCubeMode) {
    setPendingChanges(differsFromStored());
  }
  m_fields.afterEdit();
  // Last, so that the fields show the camera as the steps above left it.
  m_fields.loadFields();
}

// These handlers only route: reading a field and passing its value on is left to CameraFields.
// Pressing Enter and then leaving the field runs the same handler twice, so taking an unchanged
// value again has to be harmless.
void CCalibrationSettingsDialog::OnElementValue() { m_fields.takeElementValue(); }
void CCalibrationSettingsDialog::OnElevation() { m_fields.takeElevation(); }
void CCalibrationSettingsDialog::OnTilt() { m_fields.takeTilt(); }
void CCalibrationSettingsDialog::OnFocalLength() { m_fields.takeFocalLength(); }
void CCalibrationSettingsDialog::OnSensorAspect() { m_fields.takeSensorAspect(); }
void CCalibrationSettingsDialog::OnRoll() { m_fields.takeRoll(); }

void CCalibrationSettingsDialog::OnFieldChange() {
  // An edit control sends EN_CHANGE for text set by the program as well, so changes made while the
  // page fills its fields are filtered out here.
  if (!m_fields.updating) setPendingChanges(differsFromStored());
}

void CCalibrationSettingsDialog::OnSensorSize() {
  // The selection has to be read into the fields' state before applyCamera passes the camera on;
  // the other way round the previous sensor size would be applied.
  m_fields.readSensorSize();
  m_fields.applyCamera();
  if (!m_fields.updating) setPendingChanges(differsFromStored());
}

// The pending state is not touched here, as that is the job of the callback given to
// setFixedChanged in the constructor.
void CCalibrationSettingsDialog::OnFixed() { m_fields.syncFixedChecks(false); }

BOOL CCalibrationSettingsDialog::OnHelpInfo(HELPINFO*) {
  if (m_ui != nullptr) m_ui->showHelp();
  // Takes the focus back to the page after the help has been called up, also when there is no
  // window to show it.
  SetFocus();
  return FALSE;
}

// The button follows the same path as the loading in OnInitDialog, but without `updating` raised
// beforehand, so any such guard has to come from OnCancel itself.
void CCalibrationSettingsDialog::OnCancelClicked() { OnCancel(); }
