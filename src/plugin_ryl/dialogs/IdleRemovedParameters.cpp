// The idle and removed objects page: set-up, layout, activation and the handlers of its
// controls.
#include "plugin_ryl/dialogs/IdleRemovedParameters.h"

#include <algorithm>

#include "common/controls/ApplicationFont.h"
#include "common/controls/ControlNotifications.h"
#include "common/controls/TitleDialog.h"
#include "common/util/TranslationCatalogue.h"
#include "common/config_model/ZamConfigModel.h"
#include "plugin_ryl/calibration/GlobalSettingsEditor.h"
#include "plugin_ryl/calibration/SimpleCalibEditor.h"
#include "plugin_ryl/dialogs/AreaFields.h"
#include "plugin_ryl/dialogs/ConfigurationFacts.h"
#include "plugin_ryl/dialogs/PageKeyboardHook.h"
#include "plugin_ryl/dialogs/PageText.h"
#include "plugin_ryl/dialogs/SettingsUiIfc.h"

// Connects the controls of the idle and removed objects page to their handlers and decides when
// the page borrows the object-size editor. Edits go from a control's notification into a working
// value, which is compared with the configuration to set or clear the pending state. The pending
// state itself is kept in the enabled state of the Apply button. m_loading mutes this path while
// the page fills its own controls; it starts out true and is first cleared at the end of
// loadConfiguration. activate must run before the areas can be edited through the editor, since
// layout fetches it.
BEGIN_MESSAGE_MAP(IdleRemovedParameters, CConfigDialog)
  ON_BN_CLICKED(CConfigDialog::kIdReset, &IdleRemovedParameters::OnReset)
  ON_BN_CLICKED(IdleRemovedParameters::kStartedStopped, &IdleRemovedParameters::OnStartedStoppedClicked)
  ON_BN_CLICKED(IdleRemovedParameters::kPlacedTaken, &IdleRemovedParameters::OnPlacedTakenClicked)
  ON_BN_CLICKED(CConfigDialog::kIdApply, &IdleRemovedParameters::OnApply)
  ON_BN_CLICKED(CConfigDialog::kIdCancel, &IdleRemovedParameters::OnCancelClicked)
  ON_EN_CHANGE(IdleRemovedParameters::kTrackedDebounce, &IdleRemovedParameters::OnTrackedDebounceChanged)
  ON_EN_CHANGE(IdleRemovedParameters::kStaticDebounce, &IdleRemovedParameters::OnStaticDebounceChanged)
  ON_EN_SETFOCUS(IdleRemovedParameters::kMinArea, &IdleRemovedParameters::OnAreaFocus)
  ON_EN_SETFOCUS(IdleRemovedParameters::kMaxArea, &IdleRemovedParameters::OnAreaFocus)
  ON_EN_CHANGE(IdleRemovedParameters::kMinArea, &IdleRemovedParameters::OnMinAreaChanged)
  ON_EN_KILLFOCUS(IdleRemovedParameters::kMinArea, &IdleRemovedParameters::OnMinAreaChanged)
  ON_EN_CHANGE(IdleRemovedParameters::kMaxArea, &IdleRemovedParameters::OnMaxAreaChanged)
  ON_EN_KILLFOCUS(IdleRemovedParameters::kMaxArea, &IdleRemovedParameters::OnMaxAreaChanged)
  ON_CONTROL(EN_EDITIP_ENTER, IdleRemovedParameters::kMinArea, &IdleRemovedParameters::OnMinAreaEnter)
  ON_CONTROL(EN_EDITIP_ENTER, IdleRemovedParameters::kMaxArea, &IdleRemovedParameters::OnMaxAreaEnter)
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

namespace {

// Translation context of the page's texts.
constexpr char kContext[] = "IdleRemovedParameters";
constexpr char16_t kSourceFile[] = u"IdleRemovedParameters.cpp";
constexpr int kMinAreaX = 171;
constexpr int kTrackedGroupHeight = 130;

// The hook is found by its slot and not through a page object, so the static
// isKeyboardHookInstalled can ask for it too.
PageKeyboardHook& ownHook() { return PageKeyboardHook::of(PageKeyboardHook::Slot::kIdleRemoved); }

}  // namespace

// Without a settings window the page keeps areas of 0 and m_areas false. The areas are recorded in
// hundredths, so 250 becomes 2.5. Current and applied values start out equal, so the areas do not
// count as edited; loadConfiguration replaces both once the controls exist.
IdleRemovedParameters::IdleRemovedParameters(CWnd* parent, SettingsUiIfc* ui)
    : CConfigDialog(kTemplate, parent), m_ui(ui) {
  if (ui == nullptr) return;
  m_areas = configfacts::threeDCapable(ui->model().version());
  const ZamTag69Settings& tag69 = ui->model().records().tag69;
  m_currentMin = m_appliedMin = areafields::twoDecimals(static_cast<float>(tag69.optional[1]) / 100.0f);
  m_currentMax = m_appliedMax = areafields::twoDecimals(static_cast<float>(tag69.optional[2]) / 100.0f);
}

IdleRemovedParameters::~IdleRemovedParameters() {
  detachUi();
  ownHook().removeHeldBy(this);
}

// Can be called repeatedly: the destructor calls it again after any earlier call. The callback is
// cleared only while it still points to this page, so that another holder keeps its own.
// Afterwards m_ui is null, which the page's methods test before they use it.
void IdleRemovedParameters::detachUi() {
  if (m_sizes != nullptr && m_sizes->callback() == this) m_sizes->setCallback(nullptr);
  m_sizes = nullptr;
  m_ui = nullptr;
}

bool IdleRemovedParameters::isKeyboardHookInstalled() { return ownHook().installed(); }

// True implies that m_ui is set. configuredAreas and storeAreas rely on this and use m_ui after
// the test without checking it again.
bool IdleRemovedParameters::tagPresent(std::uint16_t tag) const { return m_ui != nullptr && m_ui->model().seen(tag) != 0; }

bool IdleRemovedParameters::calibrated() const { return m_ui != nullptr && configfacts::useCalibrationFlag(m_ui->model()); }

bool IdleRemovedParameters::threeDCapable() const {
  return m_ui != nullptr && configfacts::threeDCapable(m_ui->model().version());
}

// Returns 0 without a settings window; OnReset treats 0 or less as "no share available" and takes
// the editor's largest area instead.
float IdleRemovedParameters::imageShareUnit() const {
  return m_ui != nullptr ? configfacts::imageShareUnit(m_ui->model()) : 0.0f;
}

// Attaches the members to their windows. Before this has run their m_hWnd is null, so code that
// runs earlier has to reach the controls by id.
void IdleRemovedParameters::DoDataExchange(CDataExchange* exchange) {
  CConfigDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kTrackedGroup, m_trackedGroup);
  DDX_Control(exchange, kStaticGroup, m_staticGroup);
  DDX_Control(exchange, kIdReset, m_reset);
  DDX_Control(exchange, kIdApply, m_apply);
  DDX_Control(exchange, kIdCancel, m_cancel);
  DDX_Control(exchange, kStartedStopped, m_startedStopped);
  DDX_Control(exchange, kPlacedTaken, m_placedTaken);
  DDX_Control(exchange, kTrackedDebounce, m_trackedField);
  DDX_Control(exchange, kStaticDebounce, m_staticField);
  DDX_Control(exchange, kMaxArea, m_maxArea);
  DDX_Control(exchange, kMinArea, m_minArea);
}

// Works by control id only, so it can run before the members are attached. The group titles,
// switches and area labels are set in layout, which runs at each activation because the area unit
// can differ by then.
void IdleRemovedParameters::setUpControls() {
  const auto set = [this](int id, const char16_t* english, int line) {
    pagetext::setTranslated(*this, id, kContext, english, kSourceFile, line);
  };
  pagetext::setText(*this, 0, u"Idle/Removed Objects", kSourceFile, __LINE__);
  set(kTrackedLabel, u"Debounce time [s]", __LINE__);
  set(kTrackedNote, u"(only stopped objects)", __LINE__);
  set(kStaticLabel, u"Debounce time [s]", __LINE__);
  set(kIdApply, u"Apply", __LINE__);
  set(kIdCancel, u"Cancel", __LINE__);
  set(kIdReset, u"Reset", __LINE__);
}

// The base call attaches the member controls, so everything that uses m_trackedField, m_apply and
// the like has to follow it. m_loading is still true from construction, which keeps the texts set
// here from counting as edits. loadConfiguration comes last because it clears that flag.
BOOL IdleRemovedParameters::OnInitDialog() {
  if (m_ui != nullptr) {
    EnumChildWindows(m_hWnd, TApplicationFont::SetFontProc, reinterpret_cast<LPARAM>(m_ui->getNormalFont()));
  }
  setUpControls();
  CConfigDialog::OnInitDialog();
  for (CEditIP* field : {&m_trackedField, &m_staticField}) {
    // Nine digits give at most 999999999, which still fits a 32-bit long.
    field->LimitText(9);
    field->setLowerBound(pagetext::format(u"%d", kShortestDebounce));
    field->setUpperBound(pagetext::format(u"%d", kLongestDebounce));
  }
  const float factor = m_ui != nullptr ? m_ui->areaUnitFactor() : 1.0f;
  areafields::Pair(m_minArea, m_maxArea, u"%.1f").setUp(factor, largestArea());
  loadSwitches();
  pagetext::setDefaultButton(*this, kIdReset);
  m_title = new CTitleDialog(this, tr(kContext, u"Idle/Removed Objects"),
                             tr(kContext, u"Set parameters for tracked and static objects. Decide if you want metadata "
                                          u"to be generated. Press F1 for more information."),
                             m_ui != nullptr ? m_ui->getBoldFont() : nullptr,
                             m_ui != nullptr ? m_ui->getNormalFont() : nullptr);
  m_title->MoveWindow(0, 0, CTitleDialog::kWidth, 74, TRUE);
  m_title->ShowWindow(SW_SHOW);
  ownHook().install(this, false);
  m_apply.EnableWindow(FALSE);
  m_cancel.EnableWindow(FALSE);
  loadConfiguration();
  return TRUE;
}

// Brings the page in line with the present configuration: labels, area limits, visibility of the
// area controls and the editor shown with the page. It sets m_sizes, so activate has to call it
// before handing areas to the editor.
void IdleRemovedParameters::layout() {
  const auto set = [this](int id, const char16_t* english, int line) {
    pagetext::setTranslated(*this, id, kContext, english, kSourceFile, line);
  };
  set(kTrackedGroup, u"Tracked Objects", __LINE__);
  set(kStaticGroup, u"Static Objects", __LINE__);
  set(kStartedStopped, u"Generate 'started/stopped' metadata", __LINE__);
  set(kPlacedTaken, u"Generate 'placed/taken' metadata", __LINE__);
  const bool metres = m_ui != nullptr && m_ui->isCalibrationUsed();
  set(kAreaLabel, metres ? u"Object area [m\u00B2]" : u"Object area [% of image]", __LINE__);
  set(kMinTitle, u"Min.", __LINE__);
  set(kMaxTitle, u"Max.", __LINE__);
  if (m_ui != nullptr) areafields::Pair(m_minArea, m_maxArea, u"%.1f").setUp(m_ui->areaUnitFactor(), largestArea());
  pagetext::place(*this, kMinArea, kMinAreaX, pagetext::controlRect(*this, kMinArea).top, -1, -1);
  // Read again here, since the configuration's version may no longer be the one the constructor
  // saw.
  m_areas = threeDCapable();
  for (const int id : {kMaxTitle, kMinTitle, kAreaLabel, kMinArea, kMaxArea}) pagetext::show(*this, id, m_areas);
  // Stays null without 3D capability, with a camera that calibrates itself, or when the slot holds
  // another type of editor, for which dynamic_cast gives null. The other methods take null as "no
  // squares to work with".
  m_sizes = nullptr;
  if (m_ui != nullptr) {
    if (m_areas && !configfacts::cameraCalibratesItself(m_ui->model())) {
      m_sizes = dynamic_cast<GlobalSettingsEditor*>(m_ui->editor(settingsslot::kGlobalSettings));
      if (m_sizes != nullptr) {
        if (m_sizes->calibrationEditor() != nullptr) m_sizes->calibrationEditor()->saveCameraState();
        m_sizes->setCallback(this);
      }
      m_ui->setPageEditor(settingsslot::kGlobalSettings);
    } else {
      m_ui->setPageEditor(settingsslot::kNone);
    }
  }
  const CRect group = pagetext::controlRect(*this, kTrackedGroup);
  pagetext::place(*this, kTrackedGroup, group.left, group.top, group.Width(), kTrackedGroupHeight);
}

// The window test covers the time before DoDataExchange has attached the button, when nothing can
// be pending.
bool IdleRemovedParameters::hasPendingChanges() { return m_apply.m_hWnd != nullptr && m_apply.IsWindowEnabled(); }

// Activation lays the page out afresh and gives the editor the working areas, so edits not applied
// yet survive a change of page. Deactivation releases the editor, restores the default geometry
// edit kinds and removes the keyboard hook; the working values stay.
void IdleRemovedParameters::activate(bool active) {
  if (active) {
    if (m_ui != nullptr) {
      m_ui->setPageEditor(settingsslot::kGeometry);
      m_ui->setGeometryEditKinds(0);
    }
    // Change notifications that layout or setAreas raise meanwhile are ignored; otherwise merely
    // opening the page could mark it as edited.
    m_loading = true;
    layout();
    if (m_sizes != nullptr) m_sizes->setAreas(m_currentMin, m_currentMax);
    m_loading = false;
    if (AfxGetInstanceHandle() != nullptr) ownHook().install(this, false);
    return;
  }
  if (m_sizes != nullptr) {
    // Another page may have made itself the callback since; its registration is left in place.
    if (m_sizes->callback() == this) m_sizes->setCallback(nullptr);
    m_sizes->detach();
  }
  if (m_ui != nullptr) m_ui->setGeometryEditKinds(kGeometryDefaultEditKinds);
  ownHook().remove();
}

// The null test matters when the page has no editor: a null sender would otherwise equal the null
// m_sizes and be taken for the editor, and the reload would not happen.
void IdleRemovedParameters::notify(void* sender) {
  if (sender != nullptr && sender == m_sizes) {
    editorToFields();
  } else {
    reload();
  }
}

// ---- Buttons and switches ----

void IdleRemovedParameters::OnOK() {
  // Enter takes the action of the current default button, which is Reset after OnInitDialog. The
  // base OnOK is not called, since in MFC it would close the dialog.
  if (pagetext::defaultButton(*this) == kIdReset) {
    OnReset();
  } else {
    OnApply();
  }
}

void IdleRemovedParameters::OnApply() { applyWithMessage(kContext); }

// Drops the edits but leaves the page open. The pending state has to be cleared explicitly,
// because loadConfiguration runs with m_loading set and so leaves the buttons as they are.
void IdleRemovedParameters::OnCancel() {
  loadConfiguration();
  showPending(m_apply, m_cancel, false);
}

void IdleRemovedParameters::OnCancelClicked() { OnCancel(); }

// A click marks the page pending without a comparison with the configuration.
void IdleRemovedParameters::OnStartedStoppedClicked() { showPending(m_apply, m_cancel, true); }

// The static debounce and the area fields are usable only while placed/taken metadata is on.
// loadSwitches and OnReset call this directly because SetCheck sends no click notification; during
// loading it only enables or disables.
void IdleRemovedParameters::OnPlacedTakenClicked() {
  const bool on = isChecked(kPlacedTaken);
  for (const int id : {kStaticLabel, kStaticDebounce, kMinTitle, kMaxTitle, kAreaLabel, kMinArea, kMaxArea}) {
    pagetext::enable(*this, id, on);
  }
  if (!m_loading) showPending(m_apply, m_cancel, true);
}

// ---- Fields ----

int IdleRemovedParameters::debounceOf(const CEditIP& field) {
  // The limits lie one step outside the 16-bit range of the record, so an excessive entry never
  // equals a recorded time: 70000 becomes 65536 and -5 becomes -1. update clamps once more before
  // storing.
  return static_cast<int>(std::clamp<long>(pagetext::fieldInteger(field), -1, 65536));
}

// Comparing with the configuration lets the pending state go away again: with 30 recorded and
// nothing else edited, typing 3 marks the page and completing it to 30 clears the mark.
void IdleRemovedParameters::OnTrackedDebounceChanged() {
  if (m_loading) return;
  m_trackedDebounce = debounceOf(m_trackedField);
  setModifiedState(differsFromConfiguration());
}

void IdleRemovedParameters::OnStaticDebounceChanged() {
  if (m_loading) return;
  m_staticDebounce = debounceOf(m_staticField);
  setModifiedState(differsFromConfiguration());
}

// Takes the editor's callback back, as another page may have claimed it, so that changes to the
// squares reach these fields.
void IdleRemovedParameters::OnAreaFocus() {
  if (m_sizes == nullptr) return;
  m_sizes->setCallback(this);
  if (m_ui != nullptr && m_ui->currentPage() == panelpage::kGeneration) m_ui->setPageEditor(settingsslot::kGlobalSettings);
}

// Runs at each change of the text and again when the field loses focus. The loading test keeps
// values the page writes itself from being read back as edits.
void IdleRemovedParameters::OnMinAreaChanged() {
  if (m_loading) return;
  areafields::Pair(m_minArea, m_maxArea, u"%.1f").minimumEdited(m_ui, m_currentMin, m_loading);
  setModifiedState(differsFromConfiguration());
}

void IdleRemovedParameters::OnMaxAreaChanged() {
  if (m_loading) return;
  areafields::Pair(m_minArea, m_maxArea, u"%.1f").maximumEdited(m_ui, m_currentMax, m_loading);
  setModifiedState(differsFromConfiguration());
}

void IdleRemovedParameters::OnMinAreaEnter() { areafields::enterMinimum(m_sizes, m_currentMin); }

void IdleRemovedParameters::OnMaxAreaEnter() { areafields::enterMaximum(m_sizes, m_currentMax); }

BOOL IdleRemovedParameters::OnHelpInfo(HELPINFO*) {
  if (m_ui != nullptr) m_ui->showHelp();
  return FALSE;
}
