// The tracking page: set-up, activation, the editor's notifications and the handlers of its
// controls.
#include "plugin_ryl/dialogs/TrackingSettings.h"

#include "common/controls/ApplicationFont.h"
#include "common/controls/ControlNotifications.h"
#include "common/controls/TitleDialog.h"
#include "common/util/TranslationCatalogue.h"
#include "common/config_model/ZamConfigModel.h"
#include "plugin_ryl/calibration/GlobalSettingsEditor.h"
#include "plugin_ryl/dialogs/AreaFields.h"
#include "plugin_ryl/dialogs/PageKeyboardHook.h"
#include "plugin_ryl/dialogs/PageText.h"
#include "plugin_ryl/dialogs/SettingsUiIfc.h"

// Edits the tracking values of a configuration and keeps Apply and Cancel in step with edits not
// applied yet. OnInitDialog lays the page out and fills it through loadConfiguration; the handlers
// then mark it as changed, and OnApply or OnCancel ends the edit. m_loading, true from
// construction until the first load is done, marks changes made by the code itself so that they do
// not count as edits. The object-size editor and a keyboard hook are held while the page is
// active, and activate(false) gives both back.
BEGIN_MESSAGE_MAP(TrackingSettings, CConfigDialog)
  ON_BN_CLICKED(CConfigDialog::kIdReset, &TrackingSettings::OnReset)
  ON_BN_CLICKED(TrackingSettings::kFourthMode, &TrackingSettings::OnFourthClicked)
  ON_BN_CLICKED(TrackingSettings::kStandardMode, &TrackingSettings::OnStandardClicked)
  ON_BN_CLICKED(TrackingSettings::kPeopleMode, &TrackingSettings::OnPeopleClicked)
  ON_BN_CLICKED(TrackingSettings::kSecondMode, &TrackingSettings::OnSecondClicked)
  ON_BN_CLICKED(CConfigDialog::kIdApply, &TrackingSettings::OnApply)
  ON_BN_CLICKED(CConfigDialog::kIdCancel, &TrackingSettings::OnCancelClicked)
  ON_BN_CLICKED(TrackingSettings::kNoiseSuppression, &TrackingSettings::OnNoiseClicked)
  ON_EN_SETFOCUS(TrackingSettings::kMinArea, &TrackingSettings::OnAreaFocus)
  ON_EN_SETFOCUS(TrackingSettings::kMaxArea, &TrackingSettings::OnAreaFocus)
  ON_EN_CHANGE(TrackingSettings::kMinArea, &TrackingSettings::OnMinAreaChanged)
  ON_EN_KILLFOCUS(TrackingSettings::kMinArea, &TrackingSettings::OnMinAreaChanged)
  ON_EN_CHANGE(TrackingSettings::kMaxArea, &TrackingSettings::OnMaxAreaChanged)
  ON_EN_KILLFOCUS(TrackingSettings::kMaxArea, &TrackingSettings::OnMaxAreaChanged)
  ON_CONTROL(EN_EDITIP_ENTER, TrackingSettings::kMinArea, &TrackingSettings::OnMinAreaEnter)
  ON_CONTROL(EN_EDITIP_ENTER, TrackingSettings::kMaxArea, &TrackingSettings::OnMaxAreaEnter)
  ON_WM_HSCROLL()
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

namespace {

constexpr char kContext[] = "TrackingSettings";

// The hook belongs to a slot and not to a page object, which is why the destructor removes it just
// when this page holds it.
PageKeyboardHook& ownHook() { return PageKeyboardHook::of(PageKeyboardHook::Slot::kTracking); }

}  // namespace

// The tag holds hundredths, so a stored 250 becomes 2.50. Without a user interface the areas stay
// 0 and m_ui stays null, which the other methods test for.
TrackingSettings::TrackingSettings(CWnd* parent, SettingsUiIfc* ui) : CConfigDialog(kTemplate, parent), m_ui(ui) {
  if (ui == nullptr) return;
  const ZamTag64Settings& tag64 = ui->model().records().tag64;
  m_currentMin = m_appliedMin = areafields::twoDecimals(static_cast<float>(tag64.firstValue) / 100.0f);
  m_currentMax = m_appliedMax = areafields::twoDecimals(static_cast<float>(tag64.secondValue) / 100.0f);
}

TrackingSettings::~TrackingSettings() {
  detachUi();
  ownHook().removeHeldBy(this);
}

void TrackingSettings::detachUi() {
  // Another page may have claimed the editor's callback since; it is cleared just when it still
  // points here, so that the other page keeps its notifications.
  if (m_sizes != nullptr && m_sizes->callback() == this) m_sizes->setCallback(nullptr);
  m_sizes = nullptr;
  m_ui = nullptr;
}

bool TrackingSettings::isKeyboardHookInstalled() { return ownHook().installed(); }

void TrackingSettings::DoDataExchange(CDataExchange* exchange) {
  CConfigDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kModeGroup, m_modeGroup);
  DDX_Control(exchange, kOptionGroup, m_optionGroup);
  DDX_Control(exchange, kPeopleMode, m_people);
  DDX_Control(exchange, kFourthMode, m_fourth);
  DDX_Control(exchange, kStandardMode, m_standard);
  DDX_Control(exchange, kSecondMode, m_second);
  DDX_Control(exchange, kIdReset, m_reset);
  DDX_Control(exchange, kIdApply, m_apply);
  DDX_Control(exchange, kIdCancel, m_cancel);
  DDX_Control(exchange, kNoiseSuppression, m_noise);
  DDX_Control(exchange, kSensitivity, m_sensitivity);
  DDX_Control(exchange, kMaxArea, m_maxArea);
  DDX_Control(exchange, kMinArea, m_minArea);
}

// The order matters: the texts are set by control id and can come before the base call, while the
// slider and the other members are used after it. loadConfiguration comes last because it ends the
// loading state.
BOOL TrackingSettings::OnInitDialog() {
  if (m_ui != nullptr) {
    EnumChildWindows(m_hWnd, TApplicationFont::SetFontProc, reinterpret_cast<LPARAM>(m_ui->getNormalFont()));
  }
  setUpControls();
  CConfigDialog::OnInitDialog();
  m_sensitivity.SetRange(0, 8, FALSE);
  m_sensitivity.SetTicFreq(1);
  m_sensitivity.SetPos(4);
  // May select a mode through selectMode. m_loading is still true here, so this neither enables
  // Apply nor brings up the calibration warning.
  layoutByAlgorithm();
  modesFromConfiguration();
  pagetext::setDefaultButton(*this, kIdReset);
  m_title = new CTitleDialog(
      this, tr(kContext, u"Tracking Parameters"),
      tr(kContext, u"Define the general tracking settings for Ryl. Press F1 for more information."),
      m_ui != nullptr ? m_ui->getBoldFont() : nullptr, m_ui != nullptr ? m_ui->getNormalFont() : nullptr);
  m_title->MoveWindow(0, 0, CTitleDialog::kWidth, 74, TRUE);
  m_title->ShowWindow(SW_SHOW);
  ownHook().install(this, false);
  m_apply.EnableWindow(FALSE);
  m_cancel.EnableWindow(FALSE);
  loadConfiguration();
  return TRUE;
}

// The enabled state of Apply is itself the record of pending changes. The handle test answers
// false before the dialog's controls exist.
bool TrackingSettings::hasPendingChanges() { return m_apply.m_hWnd != nullptr && m_apply.IsWindowEnabled(); }

void TrackingSettings::activate(bool active) {
  if (active) {
    if (m_ui != nullptr) m_ui->setPageEditor(settingsslot::kGlobalSettings);
    // The layout may fall back to standard tracking when the calibration is gone; the guard keeps
    // that from counting as a user's edit.
    m_loading = true;
    layoutByAlgorithm();
    // The working areas go to the editor, not the applied ones, so an edit not applied yet
    // survives a change of page.
    if (m_sizes != nullptr) m_sizes->setAreas(m_currentMin, m_currentMax);
    m_loading = false;
    if (AfxGetInstanceHandle() != nullptr) ownHook().install(this, false);
    return;
  }
  // m_sizes itself is kept here; attachEditor fetches the editor anew when the page is activated
  // again and tag 65 is present.
  if (m_sizes != nullptr) {
    if (m_sizes->callback() == this) m_sizes->setCallback(nullptr);
    m_sizes->detach();
  }
  ownHook().remove();
}

void TrackingSettings::notify(void* sender) {
  // The null test matters when the page has no editor: a null sender would otherwise equal m_sizes
  // and be taken for the editor.
  if (sender != nullptr && sender == m_sizes) {
    editorToFields();
  } else {
    reload();
  }
}

void TrackingSettings::OnOK() {
  // Enter follows the default button, which is Reset after set-up and becomes Apply once a mode or
  // the switch is changed.
  if (pagetext::defaultButton(*this) == kIdReset) {
    OnReset();
  } else {
    OnApply();
  }
}

void TrackingSettings::OnApply() { applyWithMessage(kContext); }

// Drops the edits and stays open: the base class's OnCancel is not called.
void TrackingSettings::OnCancel() {
  loadConfiguration();
  showPending(m_apply, m_cancel, false);
}

void TrackingSettings::OnCancelClicked() { OnCancel(); }

void TrackingSettings::OnStandardClicked() { selectMode(kStandardMode); }
void TrackingSettings::OnSecondClicked() { selectMode(kSecondMode); }
void TrackingSettings::OnPeopleClicked() { selectMode(kPeopleMode); }
void TrackingSettings::OnFourthClicked() { selectMode(kFourthMode); }
// Marks the page as changed without a comparison, so ticking the switch and clearing it again
// still leaves Apply enabled.
void TrackingSettings::OnNoiseClicked() { afterModeOrSwitch(); }

void TrackingSettings::OnAreaFocus() {
  if (m_sizes == nullptr) return;
  // Claims the editor's callback again, since notify recognises the squares' changes by their
  // sender.
  m_sizes->setCallback(this);
  if (m_ui != nullptr && m_ui->currentPage() == panelpage::kGeneration) m_ui->setPageEditor(settingsslot::kGlobalSettings);
}

void TrackingSettings::OnMinAreaChanged() {
  // Text written by the code also reaches this handler; without the test a load would be read back
  // as typing and could overwrite the working value with its rounded text.
  if (m_loading) return;
  areafields::Pair(m_minArea, m_maxArea, u"%.2f").minimumEdited(m_ui, m_currentMin, m_loading);
  setModifiedState(differsFromConfiguration());
}

void TrackingSettings::OnMaxAreaChanged() {
  if (m_loading) return;
  areafields::Pair(m_minArea, m_maxArea, u"%.2f").maximumEdited(m_ui, m_currentMax, m_loading);
  setModifiedState(differsFromConfiguration());
}

void TrackingSettings::OnMinAreaEnter() { areafields::enterMinimum(m_sizes, m_currentMin); }

void TrackingSettings::OnMaxAreaEnter() { areafields::enterMaximum(m_sizes, m_currentMax); }

// The position is not stored on the way; differsFromConfiguration reads it from the slider.
void TrackingSettings::OnHScroll(UINT, UINT, CScrollBar*) { setModifiedState(differsFromConfiguration()); }

BOOL TrackingSettings::OnHelpInfo(HELPINFO*) {
  if (m_ui != nullptr) m_ui->showHelp();
  SetFocus();
  return FALSE;
}
