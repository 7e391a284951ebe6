// The global settings page: set-up, activation, the editors' notifications and the handlers of
// its controls.
#include "plugin_ryl/dialogs/GlobalSettings.h"

#include <cmath>

#include "common/controls/ApplicationFont.h"
#include "common/controls/ControlNotifications.h"
#include "common/controls/TitleDialog.h"
#include "common/graphics/FaceWidthEditor.h"
#include "common/util/TranslationCatalogue.h"
#include "common/config_model/ZamConfigModel.h"
#include "plugin_ryl/calibration/GlobalSettingsEditor.h"
#include "plugin_ryl/calibration/SimpleCalibEditor.h"
#include "plugin_ryl/dialogs/AreaFields.h"
#include "plugin_ryl/dialogs/PageKeyboardHook.h"
#include "plugin_ryl/dialogs/PageText.h"
#include "plugin_ryl/dialogs/SettingsUiIfc.h"

// Areas and widths are read on every change and once more when the field loses the focus; the
// debounce time only on change.
BEGIN_MESSAGE_MAP(GlobalSettings, CConfigDialog)
  ON_BN_CLICKED(CConfigDialog::kIdReset, &GlobalSettings::OnReset)
  ON_BN_CLICKED(CConfigDialog::kIdApply, &GlobalSettings::OnApply)
  ON_BN_CLICKED(CConfigDialog::kIdCancel, &GlobalSettings::OnCancelClicked)
  ON_BN_CLICKED(GlobalSettings::kIdle, &GlobalSettings::OnSwitchClicked)
  ON_BN_CLICKED(GlobalSettings::kRemoved, &GlobalSettings::OnSwitchClicked)
  ON_BN_CLICKED(GlobalSettings::kStabilization, &GlobalSettings::OnSwitchClicked)
  ON_BN_CLICKED(GlobalSettings::kSeparation, &GlobalSettings::OnSwitchClicked)
  ON_BN_CLICKED(GlobalSettings::kNoiseSuppression, &GlobalSettings::OnSwitchClicked)
  ON_BN_CLICKED(GlobalSettings::kHeadDetection, &GlobalSettings::OnHeadDetectionClicked)
  ON_BN_CLICKED(GlobalSettings::kFaceDetection, &GlobalSettings::OnFaceDetectionClicked)
  ON_BN_CLICKED(GlobalSettings::kUseCalibration, &GlobalSettings::OnUseCalibrationClicked)
  ON_EN_SETFOCUS(GlobalSettings::kMinArea, &GlobalSettings::OnAreaFocus)
  ON_EN_SETFOCUS(GlobalSettings::kMaxArea, &GlobalSettings::OnAreaFocus)
  ON_EN_SETFOCUS(GlobalSettings::kMinWidth, &GlobalSettings::OnWidthFocus)
  ON_EN_SETFOCUS(GlobalSettings::kMaxWidth, &GlobalSettings::OnWidthFocus)
  ON_CONTROL(EN_EDITIP_ENTER, GlobalSettings::kMinArea, &GlobalSettings::OnMinAreaEnter)
  ON_CONTROL(EN_EDITIP_ENTER, GlobalSettings::kMaxArea, &GlobalSettings::OnMaxAreaEnter)
  ON_CONTROL(EN_EDITIP_ENTER, GlobalSettings::kMinWidth, &GlobalSettings::OnMinWidthEnter)
  ON_CONTROL(EN_EDITIP_ENTER, GlobalSettings::kMaxWidth, &GlobalSettings::OnMaxWidthEnter)
  ON_EN_CHANGE(GlobalSettings::kMinArea, &GlobalSettings::OnMinAreaChanged)
  ON_EN_KILLFOCUS(GlobalSettings::kMinArea, &GlobalSettings::OnMinAreaChanged)
  ON_EN_CHANGE(GlobalSettings::kMaxArea, &GlobalSettings::OnMaxAreaChanged)
  ON_EN_KILLFOCUS(GlobalSettings::kMaxArea, &GlobalSettings::OnMaxAreaChanged)
  ON_EN_CHANGE(GlobalSettings::kDebounce, &GlobalSettings::OnDebounceChanged)
  ON_EN_CHANGE(GlobalSettings::kMinWidth, &GlobalSettings::OnMinWidthChanged)
  ON_EN_KILLFOCUS(GlobalSettings::kMinWidth, &GlobalSettings::OnMinWidthChanged)
  ON_EN_CHANGE(GlobalSettings::kMaxWidth, &GlobalSettings::OnMaxWidthChanged)
  ON_EN_KILLFOCUS(GlobalSettings::kMaxWidth, &GlobalSettings::OnMaxWidthChanged)
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

namespace {

constexpr char kContext[] = "GlobalSettings";
// Tells which pair of fields the user last worked in. notify() reads the face widths only in the
// width mode, and ignores the editors entirely while neither mode is set.
constexpr int kFocusAreas = 1;
constexpr int kFocusWidths = 2;

PageKeyboardHook& ownHook() { return PageKeyboardHook::of(PageKeyboardHook::Slot::kGlobalSettings); }

}  // namespace

GlobalSettings::GlobalSettings(CWnd* parent, SettingsUiIfc* ui) : CConfigDialog(kTemplate, parent), m_ui(ui) {
  if (ui == nullptr) return;
  // Null when the slot is empty or holds an editor of another type, so each use of m_sizes has to
  // test it.
  m_sizes = dynamic_cast<GlobalSettingsEditor*>(ui->editor(settingsslot::kGlobalSettings));
  if (m_sizes != nullptr && m_sizes->calibrationEditor() != nullptr) m_sizes->calibrationEditor()->saveCameraState();
  m_faces = ui->faceWidthEditor();
  // Drops whatever callback was left on the shared editor; this page registers itself when a width
  // field gets the focus.
  if (m_faces != nullptr) m_faces->setCallback(nullptr);
  const ZamCameraParameters& camera = ui->model().records().camera;
  // The record holds hundredths: 250 is shown as 2.50. The applied and the current value start out
  // equal.
  m_currentMin = m_appliedMin = areafields::twoDecimals(static_cast<float>(camera.firstExtra) / 100.0f);
  m_currentMax = m_appliedMax = areafields::twoDecimals(static_cast<float>(camera.secondExtra) / 100.0f);
}

GlobalSettings::~GlobalSettings() {
  detachUi();
  ownHook().removeHeldBy(this);
}

// Withdraws this page from both editors before forgetting them, since setSizesCallback needs
// m_sizes. The face-width callback is cleared only if it is still this page. Afterwards the
// handlers run with null pointers, which they test; a second call, as from the destructor, changes
// nothing.
void GlobalSettings::detachUi() {
  if (m_faces != nullptr && m_faces->callback() == this) m_faces->setCallback(nullptr);
  setSizesCallback(false);
  m_faces = nullptr;
  m_sizes = nullptr;
  m_ui = nullptr;
}

void GlobalSettings::DoDataExchange(CDataExchange* exchange) {
  CConfigDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kAreaGroup, m_areaGroup);
  DDX_Control(exchange, kHeadGroup, m_headGroup);
  DDX_Control(exchange, kFunctionGroup, m_functionGroup);
  DDX_Control(exchange, kMaxArea, m_maxArea);
  DDX_Control(exchange, kMinArea, m_minArea);
  DDX_Control(exchange, kMaxWidth, m_maxWidth);
  DDX_Control(exchange, kMinWidth, m_minWidth);
  DDX_Control(exchange, kDebounce, m_debounce);
  DDX_Control(exchange, kIdReset, m_reset);
  DDX_Control(exchange, kIdApply, m_apply);
  DDX_Control(exchange, kIdCancel, m_cancel);
  DDX_Control(exchange, kUseCalibration, m_useCalibration);
  DDX_Control(exchange, kFaceDetection, m_faceDetection);
  DDX_Control(exchange, kHeadDetection, m_headDetection);
  DDX_Control(exchange, kIdle, m_idle);
  DDX_Control(exchange, kRemoved, m_removed);
  DDX_Control(exchange, kStabilization, m_stabilization);
  DDX_Control(exchange, kSeparation, m_separation);
  DDX_Control(exchange, kNoiseSuppression, m_noiseSuppression);
}

BOOL GlobalSettings::OnInitDialog() {
  if (m_ui != nullptr) {
    EnumChildWindows(m_hWnd, TApplicationFont::SetFontProc, reinterpret_cast<LPARAM>(m_ui->getNormalFont()));
  }
  setTexts();
  // Runs DoDataExchange, which attaches the control members. Code that uses members such as
  // m_apply or m_minArea must come after it.
  CConfigDialog::OnInitDialog();
  // The first generation has no enhanced noise suppression.
  const bool firstGeneration = m_ui != nullptr && zamFamily(m_ui->model().version()) == zamfamily::Torvex4;
  pagetext::show(*this, kNoiseSuppression, !firstGeneration);
  loadSwitches();
  pagetext::setDefaultButton(*this, kIdReset);
  m_title = new CTitleDialog(this, tr(kContext, u"General Parameters"),
                             tr(kContext, u"Define various general settings for Ryl. Press F1 for more information."),
                             m_ui != nullptr ? m_ui->getBoldFont() : nullptr, m_ui != nullptr ? m_ui->getNormalFont() : nullptr);
  m_title->MoveWindow(0, 0, CTitleDialog::kWidth, 74, TRUE);
  m_title->ShowWindow(SW_SHOW);
  setUpFields();
  layoutByConfiguration();
  ownHook().install(this, false);
  // Both buttons disabled is the state without pending changes, because hasPendingChanges reads it
  // from the Apply button.
  m_apply.EnableWindow(FALSE);
  m_cancel.EnableWindow(FALSE);
  loadConfiguration();
  m_focusMode = kFocusAreas;
  if (m_sizes != nullptr) {
    m_sizes->setCallback(this);
    // m_ui needs no test of its own here: m_sizes is only set together with it and detachUi clears
    // both. The editor is brought up only while the panel shows this group of pages.
    if (m_ui->currentPage() == panelpage::kGeneration) m_ui->setPageEditor(settingsslot::kGlobalSettings);
  }
  m_minArea.EnableWindow(TRUE);
  m_maxArea.EnableWindow(TRUE);
  return TRUE;
}

// The enabled state of the Apply button is the record of unsaved changes, so enabling or disabling
// it elsewhere changes this answer. Before the window exists there is nothing pending.
bool GlobalSettings::hasPendingChanges() { return m_apply.m_hWnd != nullptr && m_apply.IsWindowEnabled(); }

bool GlobalSettings::isKeyboardHookInstalled() { return ownHook().installed(); }

// Showing the page hands the current, perhaps unsaved, areas back to the editor and takes the
// keyboard hook. Hiding it withdraws the callbacks and the hook but leaves the typed values alone,
// so they are still there when the page returns.
void GlobalSettings::activate(bool active) {
  if (active) {
    layoutByConfiguration();
    if (m_ui != nullptr && m_sizes != nullptr) m_sizes->setAreas(m_currentMin, m_currentMax);
    m_maxArea.EnableWindow(TRUE);
    m_minArea.EnableWindow(TRUE);
    ownHook().install(this, false);
    return;
  }
  // The editors stop telling a page that is not shown.
  if (m_faces != nullptr && m_faces->callback() == this) m_faces->setCallback(nullptr);
  ownHook().remove();
  setSizesCallback(false);
  if (m_sizes != nullptr) m_sizes->detach();
}

// Passing false clears the callback only while it is this page's own, so another listener that
// registered in the meantime keeps its place.
void GlobalSettings::setSizesCallback(bool mine) {
  if (m_sizes == nullptr) return;
  if (mine) {
    m_sizes->setCallback(this);
  } else if (m_sizes->callback() == this) {
    m_sizes->setCallback(nullptr);
  }
}

// Takes over what the user dragged in the editors. The sender is ignored; m_focusMode decides. In
// the width mode the widths are read first and the areas are then read as well.
void GlobalSettings::notify(void*) {
  if (m_focusMode == kFocusWidths && m_faces != nullptr) {
    m_currentMinWidth = m_faces->getMinWidth();
    m_currentMaxWidth = m_faces->getMaxWidth();
    // Setting the texts can raise the change notifications of the fields, whose handlers return at
    // once while m_loading is set. Without it they would read half-updated fields back into the
    // current values.
    m_loading = true;
    const CString minimum = pagetext::format(u"%d", m_currentMinWidth);
    const CString maximum = pagetext::format(u"%d", m_currentMaxWidth);
    m_minWidth.SetValueText(minimum);
    // Each width bounds the other field: with widths 40 and 200, the maximum field accepts no less
    // than 40 and the minimum field no more than 200.
    m_maxWidth.setMinimum(minimum);
    m_maxWidth.SetValueText(maximum);
    m_minWidth.setMaximum(maximum);
    m_loading = false;
  }
  if (m_focusMode != kFocusAreas && m_focusMode != kFocusWidths) return;
  markModified();
  // Without its squares the editor has no areas to give.
  if (m_sizes == nullptr || m_sizes->square() == nullptr) return;
  m_currentMax = m_sizes->getArea(true);
  m_currentMin = m_sizes->getArea(false);
  // The values just read are handed back to the editor as its object area limits.
  m_sizes->setMaxObjectArea(m_currentMax);
  m_sizes->setMinObjectArea(m_currentMin);
  m_loading = true;
  showAreaFields(u"%4.2f");
  m_loading = false;
}

void GlobalSettings::showAreaFields(const char16_t* format) {
  // The current areas stay in the editor's unit; the factor only converts them for display and is
  // 1 without a UI controller.
  const float factor = m_ui != nullptr ? m_ui->areaUnitFactor() : 1.0f;
  areafields::Pair(m_minArea, m_maxArea, format).show(factor, m_currentMin, m_currentMax);
}

// ---- Buttons and switches ----

void GlobalSettings::OnOK() {
  // Carries out IDOK as the default button would: Reset while that is the default, as OnInitDialog
  // sets it, otherwise Apply.
  if (pagetext::defaultButton(*this) == kIdReset) {
    OnReset();
  } else {
    OnApply();
  }
}

void GlobalSettings::OnApply() { applyWithMessage(kContext); }

// Refills the page from the configuration and only then disables the buttons, so notifications
// raised while the fields are filled cannot leave them enabled.
void GlobalSettings::OnCancel() {
  loadConfiguration();
  showPending(m_apply, m_cancel, false);
}

void GlobalSettings::OnCancelClicked() { OnCancel(); }

// A click counts as a change even if it returns the switch to its configured state; no comparison
// is made here.
void GlobalSettings::OnSwitchClicked() { markModified(); }

void GlobalSettings::OnFaceDetectionClicked() {
  if (!m_loading) markModified();
}

// Compares with the configuration, so switching calibration back to its configured state can clear
// the pending mark.
void GlobalSettings::OnUseCalibrationClicked() { setModifiedState(differsFromConfiguration()); }

void GlobalSettings::OnHeadDetectionClicked() {
  const bool on = m_headDetection.GetCheck() == BST_CHECKED;
  // Has to come before SetFocus, because a disabled field cannot take the focus.
  enableWidthControls(on);
  if (on) {
    // The focus change reaches OnWidthFocus, which registers the page with the face-width editor
    // and brings that editor up.
    m_minWidth.SetFocus();
  } else if (m_ui != nullptr && m_ui->currentPage() == panelpage::kGeneration) {
    m_ui->setPageEditor(settingsslot::kNone);
  }
  if (!m_loading) markModified();
}

// The labels and titles follow the two fields, so the whole group looks disabled together.
void GlobalSettings::enableWidthControls(bool enabled) {
  for (const int id : {kMaxWidth, kMinWidth, kWidthLabel, kWidthMinTitle, kWidthMaxTitle}) {
    pagetext::enable(*this, id, enabled);
  }
}

// ---- Focus and Enter in the fields ----

void GlobalSettings::OnAreaFocus() {
  // Set first, so that a notification from the editor is already treated as one about areas.
  // Registering here also restores the callback that activate(false) removed.
  m_focusMode = kFocusAreas;
  setSizesCallback(true);
  if (m_ui != nullptr && m_ui->currentPage() == panelpage::kGeneration) m_ui->setPageEditor(settingsslot::kGlobalSettings);
}

void GlobalSettings::OnWidthFocus() {
  m_focusMode = kFocusWidths;
  // The editor receives the page's current widths before it is shown, so it starts from what the
  // fields say rather than from its own last state.
  if (m_faces != nullptr) {
    m_faces->setMode(0);
    m_faces->setCallback(this);
    m_faces->setMinWidth(m_currentMinWidth);
    m_faces->setMaxWidth(m_currentMaxWidth);
  }
  if (m_ui != nullptr && m_ui->currentPage() == panelpage::kGeneration) m_ui->setPageEditor(settingsslot::kFaceWidth);
}

void GlobalSettings::OnMinAreaEnter() { areafields::enterMinimum(m_sizes, m_currentMin); }

void GlobalSettings::OnMaxAreaEnter() { areafields::enterMaximum(m_sizes, m_currentMax); }

// Typing changes only m_currentMinWidth; Enter passes the width on to the editor, as
// OnMaxWidthEnter does for the maximum.
void GlobalSettings::OnMinWidthEnter() {
  if (m_faces != nullptr) m_faces->setMinWidth(m_currentMinWidth);
}

void GlobalSettings::OnMaxWidthEnter() {
  if (m_faces != nullptr) m_faces->setMaxWidth(m_currentMaxWidth);
}

// ---- Typed values ----

void GlobalSettings::OnMinAreaChanged() {
  // Ignores changes the page makes itself, for example when notify() fills the fields.
  if (m_loading) return;
  areafields::Pair(m_minArea, m_maxArea, u"%.2f").minimumEdited(m_ui, m_currentMin, m_loading);
  // The state comes from a comparison, so typing the configured value again counts as no change.
  setModifiedState(differsFromConfiguration());
}

void GlobalSettings::OnMaxAreaChanged() {
  if (m_loading) return;
  areafields::Pair(m_minArea, m_maxArea, u"%.2f").maximumEdited(m_ui, m_currentMax, m_loading);
  setModifiedState(differsFromConfiguration());
}

void GlobalSettings::OnDebounceChanged() {
  // Unlike the other fields, the value is taken even while the page is loading; only the update of
  // the pending state is held back.
  m_currentDebounce = static_cast<float>(pagetext::fieldNumber(m_debounce));
  if (!m_loading) setModifiedState(differsFromConfiguration());
}

void GlobalSettings::OnMinWidthChanged() {
  if (m_loading) return;
  m_currentMinWidth = static_cast<int>(pagetext::fieldInteger(m_minWidth));
  // Guards against the maximum field reporting a change when its lower bound moves. A typed
  // minimum of 40 makes 40 the smallest width accepted there.
  m_loading = true;
  m_maxWidth.setMinimum(m_minWidth.getText());
  m_loading = false;
  setModifiedState(differsFromConfiguration());
}

void GlobalSettings::OnMaxWidthChanged() {
  if (m_loading) return;
  m_currentMaxWidth = static_cast<int>(pagetext::fieldInteger(m_maxWidth));
  // The counterpart for the other bound: a typed maximum of 200 becomes the upper limit of the
  // minimum field.
  m_loading = true;
  m_minWidth.setMaximum(m_maxWidth.getText());
  m_loading = false;
  setModifiedState(differsFromConfiguration());
}

BOOL GlobalSettings::OnHelpInfo(HELPINFO*) {
  // Once detachUi has cleared m_ui, a help request does nothing.
  if (m_ui != nullptr) m_ui->showHelp();
  return FALSE;
}
