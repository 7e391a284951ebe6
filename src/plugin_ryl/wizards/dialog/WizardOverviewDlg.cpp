/*
 * Shows the list of wizards offered under the current conditions and starts a session for the
 * chosen one. Each showing runs refreshList, which marks every entry of the UI's wizard list as
 * offered or withheld, fills the list box in that order and suggests a task name. A selection
 * change goes to suggestName, which replaces the name only while the field still holds the last
 * suggestion. OK runs createTask, which maps the row back to an entry through the same marks,
 * hands a new WizardSession to the UI and starts it. Handlers that need the UI check m_ui first,
 * since it may have been detached.
 */
#include "plugin_ryl/wizards/dialog/WizardOverviewDlg.h"

#include <memory>

#include "common/controls/ApplicationFont.h"
#include "platform/dialog.h"
#include "common/controls/ColorScheme.h"
#include "common/controls/TitleDialog.h"
#include "common/graphics/WindowLockScope.h"
#include "common/util/TextFitChecker.h"
#include "common/wizard/task_model/RuleScriptDocument.h"
#include "plugin_ryl/wizards/dialog/WizardList.h"
#include "plugin_ryl/wizards/dialog/WizardMessages.h"
#include "plugin_ryl/wizards/dialog/WizardSession.h"
#include "plugin_ryl/wizards/dialog/WizardText.h"
#include "plugin_ryl/wizards/dialog/WizardUiIfc.h"

BEGIN_MESSAGE_MAP(CWizardOverviewDlg, CDialog)
  ON_MESSAGE(wizardmsg::kPageShown, &CWizardOverviewDlg::OnPageShown)
  ON_MESSAGE(WM_LISTBOXCH_SELCHANGE, &CWizardOverviewDlg::OnSelectionChanged)
  ON_EN_SETFOCUS(kIdTaskName, &CWizardOverviewDlg::OnNameFocus)
  ON_WM_HELPINFO()
  ON_WM_CTLCOLOR()
  ON_WM_PAINT()
  ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

namespace {

constexpr char16_t kSourceFile[] = u"WizardOverviewDlg.cpp";
constexpr std::uint32_t kHelpCreateTask = 1;
constexpr std::size_t kMaxGenericName = 29;
constexpr std::size_t kShortNameKeep = 27;
constexpr std::uint16_t kTagIdleRemoved = 69;
constexpr int kCrowdFieldKind = 34;

// Compares the upper 16 bits and the lowest byte and ignores bits 8 to 15: 0x000A0003 passes,
// 0x000A0004 does not.
bool isOlderEdition(std::uint32_t algorithm) { return (algorithm >> 16) == 0x000A && (algorithm & 0xFFu) < 4; }

// The 32-bit range stands for one full turn, so 0x40000000 gives 90 degrees.
double tiltDegrees(std::uint32_t angle) { return static_cast<double>(angle) * 360.0 / 4294967296.0; }

void setText(HWND control, const std::u16string& text) {
  TextFitChecker::instance().setWindowText(control, text, u"text", kSourceFile, __LINE__);
}

}  // namespace

// Types without a case are offered under all conditions. For types 8, 9 and 16, configMode skips
// the capability bit test at the end but not the earlier tests; type 14 needs bit 29 of the first
// capability record in either mode.
bool CWizardOverviewDlg::isUnavailable(int type, const WizardConditions& c, bool configurationHasTag69,
                                       bool hasCrowdField) {
  const bool withdrawn = c.capabilityFlag == 1;
  const bool older = isOlderEdition(c.algorithmId);
  switch (type) {
    case 7: return withdrawn;
    case 8:
    case 9: {
      if (withdrawn) return true;
      // With the tag present, either one of the two metadata flags is enough to keep types 8 and 9
      // in the list.
      if (configurationHasTag69 && !c.placedTakenMetadata && !c.startedStoppedMetadata) return true;
      const std::uint8_t bit = type == 8 ? 0x40 : 0x80;
      return !c.configMode && (c.capabilityBits & bit) == 0;
    }
    case 14:
      return (c.capabilityRecord[0] & (1u << 29)) == 0 || withdrawn || (!c.configMode && !hasCrowdField);
    case 16: {
      if (withdrawn || !older) return true;
      const double tilt = tiltDegrees(c.tiltAngle);
      // Without either calibration flag, a tilt strictly between 70 and 110 degrees withholds the
      // wizard: 90 is withheld, 70 itself is not.
      if (!c.cameraCalibrates && !c.useCameraCalibration && tilt > 70.0 && tilt < 110.0) return true;
      return !c.configMode && (c.capabilityBits & 0x04) == 0;
    }
    default: return false;
  }
}

LRESULT CWizardOverviewDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const WindowLockScope hold(m_windowLock);
  return CDialog::WindowProc(message, wParam, lParam);
}

// Create runs OnInitDialog, so the list is filled before m_title exists. If it fails, the object
// stays without a window and without a title.
CWizardOverviewDlg::CWizardOverviewDlg(WizardUiIfc* ui)
    : CDialog(kDialogWizardOverview, nullptr), m_ui(ui), m_windowLock(ui != nullptr ? ui->windowLock() : nullptr) {
  CWnd* parent = ui != nullptr ? CWnd::FromHandle(ui->panelWindow()) : nullptr;
  m_pParentWnd = parent;
  if (!Create(kDialogWizardOverview, parent)) return;
  m_title = new CTitleDialog(this, trWizard(u"Create a Task"), trWizard(u"Select a trigger and give a name to the task."),
                             ui != nullptr ? ui->getBoldFont() : nullptr, ui != nullptr ? ui->getNormalFont() : nullptr);
  // The limit applies to typing only, not to text set by the program, so suggestName cuts its own
  // names to the same length.
  m_name.LimitText(kMaxNameLength);
}

CWizardOverviewDlg::~CWizardOverviewDlg() = default;

void CWizardOverviewDlg::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kIdWizardChoice, m_list);
  DDX_Control(exchange, kIdTaskName, m_name);
  DDX_Control(exchange, IDOK, m_ok);
  DDX_Control(exchange, IDCANCEL, m_cancel);
}

BOOL CWizardOverviewDlg::OnInitDialog() {
  if (m_ui != nullptr) EnumChildWindows(m_hWnd, &TApplicationFont::SetFontProc, reinterpret_cast<LPARAM>(m_ui->getNormalFont()));
  // The base call runs DoDataExchange, which attaches the member controls; the colour and list
  // calls below need them attached.
  CDialog::OnInitDialog();
  const ColorScheme* scheme = ColorScheme::instance(-1);
  m_ok.SetBkColor(scheme->getColor(kBackWizardBody));
  m_cancel.SetBkColor(scheme->getColor(kBackWizardBody));
  setText(m_ok.m_hWnd, trWizard(u"OK"));
  setText(m_cancel.m_hWnd, trWizard(u"Cancel"));
  setText(::GetDlgItem(m_hWnd, kIdTaskNameLabel), trWizard(u"Task name:"));
  m_name.SetBkColor(scheme->getColor(kBackTextBox));
  m_name.SetTextColor(scheme->getColor(kForeTextBox));
  refreshList();
  SetFocus();
  return TRUE;
}

int CWizardOverviewDlg::lowestFreeTaskId() const {
  return m_ui != nullptr ? WizardSession::lowestFreeTaskId(m_ui->document()) : 1;
}

std::u16string CWizardOverviewDlg::nameText() const {
  CString text;
  m_name.GetWindowText(text);
  return std::u16string(static_cast<LPCWSTR>(text));
}

void CWizardOverviewDlg::setNameText(const std::u16string& text) { setText(m_name.m_hWnd, text); }

// Rebuilds the list and resets the name, discarding whatever the user typed before.
void CWizardOverviewDlg::refreshList() {
  m_list.ResetContent();
  WizardList* list = m_ui != nullptr ? m_ui->wizardList() : nullptr;
  if (list != nullptr) {
    const WizardConditions conditions = m_ui->conditions();
    const bool tag69 = m_ui->tagState(kTagIdleRemoved) != 0;
    int crowdField = 0;
    // Room for one id is enough, because only the existence of such a field matters.
    const bool hasCrowdField = m_ui->getOverlayIds(kCrowdFieldKind, &crowdField, 1) > 0;
    for (WizardListEntry* entry = list->first(); entry != nullptr; entry = list->next()) {
      // The mark stays in the shared list entry. availableAt later counts entries by it, so list
      // rows and marks must be set in the same pass.
      entry->unavailable = isUnavailable(entry->type, conditions, tag69, hasCrowdField) ? 1 : 0;
      if (entry->unavailable != 0) continue;
      const char16_t* name = entry->name.empty() ? u"" : trWizard(entry->name.c_str());
      m_list.AddItem(name, entry->icon24);
    }
  }
  std::u16string generic = fillNumberPlaceholder(trWizard(u"Task %d"), lowestFreeTaskId());
  if (generic.size() > kMaxGenericName) generic.resize(kMaxGenericName);
  // Field and m_suggestedName are made equal here so that suggestName(0) may replace the generic
  // name with the first wizard's own. With no wizard offered, the generic name remains.
  m_suggestedName = generic;
  setNameText(generic);
  m_list.SetCurSel(0);
  suggestName(0);
}

void CWizardOverviewDlg::suggestName(int index) {
  if (index < 0 || index == 0xFFFF) return;
  // A field that differs from the last suggestion is taken as the user's own text and left alone.
  if (nameText() == m_suggestedName) {
    WizardList* list = m_ui != nullptr ? m_ui->wizardList() : nullptr;
    WizardListEntry* entry = list != nullptr ? list->availableAt(index) : nullptr;
    if (entry != nullptr) {
      std::u16string pattern = entry->shortName.empty() ? u"" : trWizard(entry->shortName.c_str());
      // A pattern of 30 or more characters keeps its first 27 and gets " %d" appended, so the
      // number is not lost in the cut: with id 12 the name has 27 + 1 + 2 = 30 characters.
      if (pattern.size() >= static_cast<std::size_t>(kMaxNameLength)) pattern = pattern.substr(0, kShortNameKeep) + u" %d";
      std::u16string name = fillNumberPlaceholder(pattern, lowestFreeTaskId());
      if (name.size() > static_cast<std::size_t>(kMaxNameLength)) name.resize(kMaxNameLength);
      m_suggestedName = name;
      setNameText(name);
    }
  }
  m_ok.EnableWindow(TRUE);
}

void CWizardOverviewDlg::createTask() {
  // One wizard at a time: another session would replace the running one without putting its
  // document back.
  if (m_ui == nullptr || m_ui->wizardSession() != nullptr) return;
  WizardUiIfc* ui = m_ui;
  const int row = m_list.GetCurSel();
  const std::u16string typed = nameText();
  WizardList* list = ui->wizardList();
  WizardListEntry* entry = row < 0 || row == 0xFFFF || list == nullptr ? nullptr : list->availableAt(row);
  if (entry == nullptr) {
    showTranslatedMessage(m_hWnd, u"Choose a wizard.", kCaptionNote);
    return;
  }
  if (typed.empty()) {
    showTranslatedMessage(m_hWnd, u"Enter a task name.", kCaptionNote);
    return;
  }
  // The final 0 asks the session to pick a new task id itself.
  auto session = std::make_unique<WizardSession>(entry->path, ui, cwstring(typed.c_str()).copy(), 0);
  WizardSession* started = session.get();
  const int id = started->taskId();
  // The UI must own the session before any check below can fail, because cancel() ends by having
  // the UI destroy it. After cancel(), started is no longer valid.
  ui->setWizardSession(std::move(session));
  if (id == 0 || id > WizardSession::kMaxNewTaskId) {
    showTranslatedMessage(m_hWnd, u"Cannot create a new task: the limit of tasks is reached.", kCaptionNote);
    started->cancel();
    return;
  }
  // The template is missing when the wizard could not be loaded or the session could not add its
  // task to the live document.
  if (started->getTemplate() == nullptr) {
    started->cancel();
    return;
  }
  started->start();
}

void CWizardOverviewDlg::OnOK() { createTask(); }

void CWizardOverviewDlg::OnCancel() {
  if (m_ui != nullptr) m_ui->setPageWindow(m_ui->taskListWindow(), 1);
}

LRESULT CWizardOverviewDlg::OnPageShown(WPARAM shown, LPARAM) {
  // Being hidden needs no work; the next showing rebuilds everything.
  if (shown == 0) return 0;
  if (m_ui != nullptr) m_ui->setHelpContext(kHelpCreateTask);
  refreshList();
  SetFocus();
  return 0;
}

LRESULT CWizardOverviewDlg::OnSelectionChanged(WPARAM row, LPARAM) {
  suggestName(static_cast<int>(row));
  return 0;
}

// Empties a field that still holds the suggestion so the user can type at once. The empty field no
// longer equals m_suggestedName, so choosing another row leaves it empty until refreshList runs.
void CWizardOverviewDlg::OnNameFocus() {
  if (!m_suggestedName.empty() && nameText() == m_suggestedName) setNameText(std::u16string());
}

BOOL CWizardOverviewDlg::OnHelpInfo(HELPINFO*) {
  if (m_ui != nullptr) m_ui->showHelp();
  SetFocus();
  return FALSE;
}

HBRUSH CWizardOverviewDlg::OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor) {
  CDialog::OnCtlColor(dc, control, ctlColor);
  // The base class result is dropped; the brush that m_drawLines returns paints the control's
  // background.
  return m_drawLines.CtlColor(dc, control, ctlColor);
}

void CWizardOverviewDlg::OnPaint() {
  // The base call comes first because it handles the paint request; the frame is then drawn over
  // the result through a client DC.
  CDialog::OnPaint();
  CClientDC dc(this);
  m_drawLines.DrawPageFrame(&dc, nullptr);
}

void CWizardOverviewDlg::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  // The title is a window of its own and has to follow this page. It is still null if the message
  // arrives while the constructor is inside Create.
  if (m_title != nullptr && m_title->m_hWnd != nullptr) m_title->ShowWindow(show ? SW_SHOW : SW_HIDE);
}
