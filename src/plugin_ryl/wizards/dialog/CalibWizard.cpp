// The wizard's calibration page: set-up, modes and tools, the camera fields' handlers, showing
// and leaving the page, storing, and the two questions about the task's needs.
#include "plugin_ryl/wizards/dialog/CalibWizard.h"

#include <initializer_list>

#include "common/controls/ApplicationFont.h"
#include "common/controls/ColorScheme.h"
#include "common/controls/ControlNotifications.h"
#include "common/graphics/GraphicCanvas.h"
#include "common/util/TextFitChecker.h"
#include "common/util/TranslationCatalogue.h"
#include "common/vcd/config/ZAMConfigTags.h"
#include "common/config_model/ZamConfigModel.h"
#include "platform/modal_fakes.h"
#include "plugin_ryl/calibration/CalibrationUiIfc.h"
#include "plugin_ryl/calibration/SimpleCalibEditor.h"
#include "plugin_ryl/wizards/dialog/WizardMessages.h"
#include "plugin_ryl/wizards/dialog/WizardSession.h"
#include "plugin_ryl/wizards/dialog/WizardUiIfc.h"

using CF = CameraFields;

// Each edit field is listed twice, for losing the focus and for the Enter notification, so both
// ways of finishing an entry reach the same handler. The five fixed boxes have consecutive ids
// from kFixedFirst and share OnFixed; a further box would need its own entry.
BEGIN_MESSAGE_MAP(CCalibWizard, CWizardDialog)
  ON_MESSAGE(wizardmsg::kElementPageShown, &CCalibWizard::OnPageShown)
  ON_BN_CLICKED(CCalibWizard::kCalibrate, &CCalibWizard::OnCalibrate)
  ON_BN_CLICKED(CF::kElementButton, &CCalibWizard::OnDeleteElement)
  ON_EN_KILLFOCUS(CF::kElementValue, &CCalibWizard::OnElementValue)
  ON_EN_KILLFOCUS(CF::kHeight, &CCalibWizard::OnElevation)
  ON_EN_KILLFOCUS(CF::kTilt, &CCalibWizard::OnTilt)
  ON_EN_KILLFOCUS(CF::kFocal, &CCalibWizard::OnFocalLength)
  ON_EN_KILLFOCUS(CF::kAspectWidth, &CCalibWizard::OnSensorAspect)
  ON_EN_KILLFOCUS(CF::kAspectHeight, &CCalibWizard::OnSensorAspect)
  ON_EN_KILLFOCUS(CF::kRoll, &CCalibWizard::OnRoll)
  ON_CONTROL(EN_EDITIP_ENTER, CF::kElementValue, &CCalibWizard::OnElementValue)
  ON_CONTROL(EN_EDITIP_ENTER, CF::kHeight, &CCalibWizard::OnElevation)
  ON_CONTROL(EN_EDITIP_ENTER, CF::kTilt, &CCalibWizard::OnTilt)
  ON_CONTROL(EN_EDITIP_ENTER, CF::kFocal, &CCalibWizard::OnFocalLength)
  ON_CONTROL(EN_EDITIP_ENTER, CF::kAspectWidth, &CCalibWizard::OnSensorAspect)
  ON_CONTROL(EN_EDITIP_ENTER, CF::kAspectHeight, &CCalibWizard::OnSensorAspect)
  ON_CONTROL(EN_EDITIP_ENTER, CF::kRoll, &CCalibWizard::OnRoll)
  ON_BN_CLICKED(CF::kFixedFirst, &CCalibWizard::OnFixed)
  ON_BN_CLICKED(CF::kFixedFirst + 1, &CCalibWizard::OnFixed)
  ON_BN_CLICKED(CF::kFixedFirst + 2, &CCalibWizard::OnFixed)
  ON_BN_CLICKED(CF::kFixedFirst + 3, &CCalibWizard::OnFixed)
  ON_BN_CLICKED(CF::kFixedFirst + 4, &CCalibWizard::OnFixed)
  ON_BN_CLICKED(CCalibWizard::kLineTool, &CCalibWizard::OnLineTool)
  ON_BN_CLICKED(CCalibWizard::kVerticalTool, &CCalibWizard::OnVerticalLineTool)
  ON_BN_CLICKED(CCalibWizard::kAngleTool, &CCalibWizard::OnAngleTool)
  ON_BN_CLICKED(CCalibWizard::kCubeTool, &CCalibWizard::OnCubeTool)
  ON_BN_CLICKED(CCalibWizard::kSelfCalibration, &CCalibWizard::OnSelfCalibration)
  ON_BN_CLICKED(CCalibWizard::kReset, &CCalibWizard::OnReset)
  ON_COMMAND(CCalibWizard::kElementModeCommand, &CCalibWizard::enterElementMode)
  ON_COMMAND(CCalibWizard::kCubeModeCommand, &CCalibWizard::enterCubeMode)
  ON_CBN_SELCHANGE(CCalibWizard::kSensorCombo, &CCalibWizard::OnSensorSize)
END_MESSAGE_MAP()

namespace {

constexpr char kContext[] = "Calib_Wizard";
// The value of tag70 that askForTrackingMode looks for and sets. The two masks after it apply to
// the analysis flags, which are used when tag70 was not seen.
constexpr std::uint8_t kPeopleCountingMode = 3;
constexpr std::uint8_t kOtherTrackingMode = 0x02;
constexpr std::uint8_t kPeopleCountingBit = 0x04;

// Null when the session or its user interface is missing. The page can then still be constructed,
// which is why its methods test m_ui before using it.
CalibrationUiIfc* calibrationUiOf(WizardSession* session) {
  return session != nullptr && session->ui() != nullptr ? session->ui()->calibrationUi() : nullptr;
}

// Null as well when editor 1 is of another type, so m_editor can be null while m_ui is not.
SimpleCalibEditor* calibrationEditorOf(CalibrationUiIfc* ui) {
  return ui != nullptr ? dynamic_cast<SimpleCalibEditor*>(ui->editor(1)) : nullptr;
}

}  // namespace

// Each initialiser looks the interface up again instead of reading m_ui or m_editor, so none
// depends on the order in which the members are declared.
CCalibWizard::CCalibWizard(WizardSession* session, CWnd* parent, WizardElement* element)
    : CWizardDialog(kTemplate, parent),
      m_ui(calibrationUiOf(session)),
      m_editor(calibrationEditorOf(calibrationUiOf(session))),
      m_fields(calibrationUiOf(session), calibrationEditorOf(calibrationUiOf(session)), kContext, 4.0f, 3.0f) {
  m_session = session;
  m_we = element;
  // Must happen before Create, which runs OnInitDialog before it returns, and that already works
  // through m_fields. The same holds for the session and element set above.
  m_fields.bind(CameraFieldControls{this, &m_tilt, &m_roll, &m_height, &m_focal, &m_aspectWidth, &m_aspectHeight,
                                    &m_element, kSensorCombo});
  // On failure the object lives on without a window; notify and updateControls then return at
  // once.
  if (!Create(kTemplate, parent)) return;
  placeFromAttributes(element);
  ShowWindow(SW_SHOW);
}

CCalibWizard::~CCalibWizard() {
  // The editor must not keep a pointer to a destroyed page. The comparison leaves the callback
  // alone when another owner has registered since.
  if (m_editor != nullptr && m_editor->ownerCallback() == this) m_editor->setOwnerCallback(nullptr);
}

void CCalibWizard::DoDataExchange(CDataExchange* exchange) {
  CWizardDialog::DoDataExchange(exchange);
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
  DDX_Control(exchange, kSensorCombo, m_sensor);
  DDX_Control(exchange, kCalibrate, m_calibrate);
  DDX_Control(exchange, CF::kElementButton, m_elementButton);
}

// Id 0 stands for the dialog itself, so its title goes the same way as the labels. A control
// missing from the template is skipped. The line number only tells the fit checker which call set
// the text.
void CCalibWizard::setTranslated(int id, const char16_t* english, int line) {
  CWnd* control = id == 0 ? this : GetDlgItem(id);
  if (control == nullptr || control->m_hWnd == nullptr) return;
  TextFitChecker::instance().setWindowText(control->m_hWnd, tr(kContext, english), u"text", u"CalibWizard.cpp", line);
}

BOOL CCalibWizard::OnInitDialog() {
  if (m_ui != nullptr)
    EnumChildWindows(m_hWnd, TApplicationFont::SetFontProc, reinterpret_cast<LPARAM>(m_ui->getNormalFont()));
  // Stays raised while the controls are filled and is lowered at the very end of the set-up.
  m_fields.updating = true;
  setTranslated(0, u"Calibration Settings", __LINE__);
  setTranslated(1044, u"Camera", __LINE__);
  setTranslated(1217, u"OR", __LINE__);
  setTranslated(1030, u"Fixed", __LINE__);
  setTranslated(1029, u"Tilt angle [\u00B0]", __LINE__);
  setTranslated(1036, u"Roll angle [\u00B0]", __LINE__);
  setTranslated(1047, u"Elevation [m]", __LINE__);
  setTranslated(CF::kFocalLabel, u"Focal length [mm]", __LINE__);
  setTranslated(CF::kSensorLabel, u"Sensor size", __LINE__);
  setTranslated(CF::kAspectLabel, u"Sensor aspect ratio", __LINE__);
  setTranslated(kReset, u"Reset", __LINE__);
  setTranslated(kCalibrate, u"Calibrate", __LINE__);
  // The base class runs DoDataExchange, which attaches the member controls to their windows.
  // Anything that uses m_sensor, the buttons or the edits has to come after this; the labels above
  // go through GetDlgItem and do not need it.
  CDialog::OnInitDialog();
  setUpControls();
  m_fields.refreshImageSize();
  if (CWnd* button = GetDlgItem(kSelfCalibration)) button->ShowWindow(m_fields.selfCalibrationOffered() ? SW_SHOW : SW_HIDE);
  for (int i = 0; i < CF::kSensorFormats; ++i) m_sensor.AddString(CF::sensorText(i));
  enterElementMode();
  m_fields.updating = true;
  m_fields.setUpEdits(false);
  m_fields.syncFixedChecks(false);
  m_fields.updating = false;
  return TRUE;
}

void CCalibWizard::setUpControls() {
  if (ColorScheme* scheme = ColorScheme::instance()) {
    m_sensor.SetBkColor(scheme->getColor(10));
    m_sensor.SetTextColor(scheme->getColor(21));
    m_calibrate.SetBkColor(scheme->getColor(9));
    m_elementButton.SetBkColor(scheme->getColor(9));
  }
  m_theme.Open(m_hWnd);
  m_fields.setUpToolButtons({&m_lineTool, &m_verticalTool, &m_angleTool, &m_cubeTool, &m_selfCalibrationButton},
                            m_theme);
}

// Also the page's starting mode. The element flags 24 (16 + 8) share no bit with the 3 (2 + 1) of
// cube mode, so each switch fully replaces the other mode's set. Calibrate is shown here and Reset
// in cube mode, never both.
void CCalibWizard::enterElementMode() {
  m_mode = kElementMode;
  setTranslated(CF::kElementButton, u"Remove Element", __LINE__);
  if (m_editor != nullptr) {
    m_editor->setEditFlags(24);
    m_editor->setElementFlags(24);
  }
  for (int id : std::initializer_list<int>{kLineTool, kVerticalTool, kAngleTool})
    if (CWnd* button = GetDlgItem(id)) button->ShowWindow(SW_SHOW);
  if (CWnd* reset = GetDlgItem(kReset)) reset->ShowWindow(SW_HIDE);
  if (CWnd* calibrate = GetDlgItem(kCalibrate)) calibrate->ShowWindow(SW_SHOW);
  setTranslated(kElementGroup, u"Calibration Elements", __LINE__);
  updateControls();
}

// The active drawing tool is released before the editor's flags change. The tool buttons stay
// visible: clicking one leads back to element mode through toolClicked.
void CCalibWizard::enterCubeMode() {
  m_mode = kCubeMode;
  m_fields.releaseTool();
  if (m_editor != nullptr) {
    m_editor->setEditFlags(3);
    m_editor->setElementFlags(3);
  }
  setTranslated(CF::kElementButton, u"Center Cubes", __LINE__);
  setTranslated(kElementGroup, u"Cube", __LINE__);
  if (CWnd* reset = GetDlgItem(kReset)) reset->ShowWindow(SW_SHOW);
  if (CWnd* calibrate = GetDlgItem(kCalibrate)) calibrate->ShowWindow(SW_HIDE);
  updateControls();
}

// Brings the visible controls and their values in line with the configuration and the editor. With
// a self-calibrating algorithm only the self-calibration button is hidden; otherwise the device
// decides which sensor and focal controls are shown. The fields are reloaded in both cases.
void CCalibWizard::updateControls() {
  if (m_hWnd == nullptr) return;
  // Restored at the end rather than set to false, because calls nest: OnInitDialog gets here
  // through enterElementMode with the flag raised, and it must still be raised afterwards.
  const bool saved = m_fields.updating;
  m_fields.updating = true;
  if (m_fields.selfCalibratingAlgorithm()) {
    if (CWnd* button = GetDlgItem(kSelfCalibration)) button->ShowWindow(SW_HIDE);
  } else if (m_ui != nullptr) {
    m_fields.refreshImageSize();
    const bool sensorEditable = m_fields.readDeviceOptics();
    // The sensor controls are shown or hidden as one group, labels and fixed box included, so no
    // label is left without its field.
    for (int id : std::initializer_list<int>{CF::kSensorLabel, kSensorCombo, CF::kAspectColon, CF::kAspectWidth,
                                             CF::kAspectHeight, CF::kAspectLabel, CF::kFixedAspect})
      if (CWnd* control = GetDlgItem(id)) control->ShowWindow(sensorEditable ? SW_SHOW : SW_HIDE);
    for (int id : std::initializer_list<int>{CF::kFocalLabel, CF::kFocal, CF::kFixedFocal})
      if (CWnd* control = GetDlgItem(id)) control->ShowWindow(m_fields.focalEditable ? SW_SHOW : SW_HIDE);
    if (m_fields.lensEditable) {
      // The boxes take the editor's fixed parameters first, so that forcing them onto the editor
      // keeps what the editor remembers (the stored elements' fixed parameters).
      m_fields.fixedFromEditor();
      m_fields.syncFixedChecks(true);
      const bool offered = m_fields.selfCalibrationOffered();
      // Without the library the button keeps its state; tag 9 can still withdraw it.
      if (offered || m_ui->selfCalibrationFunction() != nullptr)
        if (CWnd* button = GetDlgItem(kSelfCalibration)) button->ShowWindow(offered ? SW_SHOW : SW_HIDE);
    }
  }
  loadFields();
  m_fields.updating = saved;
}

// The fixed parameters are fetched before the values, and validation comes last so that it sees
// the newly loaded fields.
void CCalibWizard::loadFields() {
  m_fields.fixedFromEditor();
  m_fields.loadFields();
  m_fields.revalidate();
}

// Runs as the editor's owner callback and is also called by the page after its own changes; the
// argument is not used. In element mode the camera is solved again before the fields are
// refreshed, so they show the new result. In cube mode that step is left out.
void CCalibWizard::notify(void*) {
  if (m_hWnd == nullptr) return;
  // Control 1 is IDOK, which becomes the default button again.
  SendMessage(DM_SETDEFID, 1, 0);
  if (m_mode == kElementMode) calibrateCamera();
  m_fields.afterEdit();
  updateControls();
}

// tool must be 1 to 3: it indexes both tables below, whose entry 0 is only a filler, so their
// order must stay the same. Clicking the active tool switches it off. With tool 1 active, a click
// on 2 stores 2 and passes commands[2], the vertical line, to the editor.
void CCalibWizard::toolClicked(int tool) {
  // Comes first, so that the creation command is given while the editor has the element flags.
  if (m_mode == kCubeMode) enterElementMode();
  CIconButton* buttons[] = {nullptr, &m_lineTool, &m_verticalTool, &m_angleTool};
  if (m_fields.tool == tool) {
    if (buttons[tool]->m_hWnd != nullptr) buttons[tool]->SetCheck(false);
    m_fields.releaseTool();
    return;
  }
  m_fields.tool = tool;
  constexpr std::uint32_t commands[] = {0, kCalibCreateGroundLine, kCalibCreateVerticalLine, kCalibCreateAngle};
  if (m_mode == kElementMode && m_editor != nullptr) m_editor->setCreationTool(commands[tool]);
}

void CCalibWizard::OnLineTool() { toolClicked(1); }
void CCalibWizard::OnVerticalLineTool() { toolClicked(2); }
void CCalibWizard::OnAngleTool() { toolClicked(3); }
void CCalibWizard::OnCubeTool() { enterCubeMode(); }

void CCalibWizard::invalidateCanvas() {
  if (m_editor != nullptr && m_editor->canvas() != nullptr) m_editor->canvas()->invalidate();
}

// One button with two meanings, matching the text set by the mode: it centres the cubes in cube
// mode and removes the selected element otherwise. The notification then updates the camera fields
// before the canvas is redrawn.
void CCalibWizard::OnDeleteElement() {
  if (m_editor == nullptr) return;
  if (m_mode == kCubeMode) m_editor->centerCubes();
  else m_editor->cutSelectedElement();
  notify(this);
  invalidateCanvas();
}

// Relies on cube mode, the only mode that shows the Reset button: there OnDeleteElement centres
// the cubes and refreshes the page. In element mode it would remove the selected element instead.
void CCalibWizard::OnReset() {
  if (m_ui != nullptr) m_ui->model().records().tag65.switches[0] = 0;
  if (m_editor != nullptr) m_editor->resetCamera();
  OnDeleteElement();
}

// Returns the editor's result, or 0 without an editor.
float CCalibWizard::calibrateCamera() { return m_editor != nullptr ? m_editor->calibrate() : 0.0f; }

void CCalibWizard::OnCalibrate() {
  if (m_mode == kCubeMode) {
    OnSelfCalibration();
    return;
  }
  calibrateCamera();
  updateControls();
}

// The page stays in cube mode even when the calibration fails, since the result is not looked at.
void CCalibWizard::OnSelfCalibration() {
  enterCubeMode();
  runSelfCalibration(true);
}

// Leaves the current mode as it is and reports whether the calibration succeeded.
bool CCalibWizard::selfCalibrateInPlace() { return runSelfCalibration(false); }

// On failure nothing on the page is touched. On success notify refreshes the controls and reloads
// the fields, and only then is the camera applied from them.
bool CCalibWizard::runSelfCalibration(bool reloadFields) {
  if (!m_fields.selfCalibrate(this, kSelfCalibrationFromWizard)) return false;
  if (reloadFields) loadFields();
  notify(this);
  m_fields.applyCamera();
  return true;
}

void CCalibWizard::OnElementValue() { m_fields.takeElementValue(); }
void CCalibWizard::OnElevation() { m_fields.takeElevation(); }
void CCalibWizard::OnTilt() { m_fields.takeTilt(); }
void CCalibWizard::OnFocalLength() { m_fields.takeFocalLength(); }
void CCalibWizard::OnSensorAspect() { m_fields.takeSensorAspect(); }
void CCalibWizard::OnRoll() { m_fields.takeRoll(); }
void CCalibWizard::OnFixed() { m_fields.syncFixedChecks(false); }

void CCalibWizard::OnSensorSize() {
  m_fields.readSensorSize();
  m_fields.applyCamera();
}

// A nonzero parameter means that the page is being shown. Showing registers the page with the
// editor and selects editor 1 before the fields are loaded; the question comes last, over a filled
// page.
LRESULT CCalibWizard::OnPageShown(WPARAM shown, LPARAM) {
  if (shown != 0) {
    if (m_editor != nullptr) m_editor->setOwnerCallback(this);
    if (m_ui != nullptr) m_ui->setPageEditor(1);
    loadFields();
    askForTrackingMode();
    return 0;
  }
  // Leaving stores the settings first, while the page still owns the editor callback, and only
  // then lets go of the editor.
  OnOK();
  if (m_editor != nullptr && m_editor->ownerCallback() == this) m_editor->setOwnerCallback(nullptr);
  if (m_ui != nullptr) m_ui->setPageEditor(0);
  return 0;
}

// Does not call the base class, which would end the dialog; the page has to survive being left and
// shown again. The change is announced only after the values are stored.
void CCalibWizard::OnOK() {
  m_fields.applyCamera();
  if (m_ui == nullptr) return;
  m_fields.storeToConfiguration(CameraStoreRules{false, true});
  m_ui->configurationChanged();
}

void CCalibWizard::askForTrackingMode() {
  if (m_ui == nullptr) return;
  C_ZamConfigModel& model = m_ui->model();
  ZamModelRecords& records = model.records();
  // Two ways of choosing the mode: tag70 decides if it was seen, otherwise the analysis flags do.
  // With neither seen there is nothing to switch, so no question is asked.
  const bool byMode = model.seen(zamtag::Tag70) != 0;
  if (byMode ? records.tag70 == kPeopleCountingMode
             : model.seen(zamtag::AnalysisFlags) == 0 || (records.analysisFlags.flags & kPeopleCountingBit) != 0)
    return;
  const int answer = MessageBoxW(m_hWnd,
                                 tr(kContext, u"For best results with this task you have to activate BEV people "
                                              u"counting. Click 'Yes' to activate it now."),
                                 tr(kContext, u"Note"), MB_YESNO);
  // Any other result, including the 0 of a message box that could not be opened, leaves the
  // configuration unchanged.
  if (answer != IDYES) return;
  // The flags keep their other bits: 0x01 becomes 0x01 | 0x02 | 0x04 = 0x07.
  if (byMode) records.tag70 = kPeopleCountingMode;
  else records.analysisFlags.flags = static_cast<std::uint8_t>(records.analysisFlags.flags | kOtherTrackingMode | kPeopleCountingBit);
}

// True means that the wizard may go on. Without an editor, or with a tilt of at least
// kLowestTaskTilt, that is decided without a question. The other calibration values are fetched
// only because the call returns them together.
bool CCalibWizard::confirmCameraForTask() {
  if (m_editor == nullptr) return true;
  PixelPoint principal;
  float focal = 0, height = 0, tilt = 0, roll = 0;
  m_editor->getCalibration(principal, focal, height, tilt, roll);
  if (tilt >= kLowestTaskTilt) return true;
  const std::u16string text =
      std::u16string(tr(kContext, u"With these settings the task will not work. Check the camera position or change "
                                  u"the calibration settings.")) +
      u"\n" + tr(kContext, u"Do you want to correct the settings now?");
  const int answer = MessageBoxW(m_hWnd, text.c_str(), tr(kContext, u"Note"), MB_YESNO);
  // Yes: the user corrects the camera on this page, which stays; No leaves it as it is.
  return answer == IDNO;
}
