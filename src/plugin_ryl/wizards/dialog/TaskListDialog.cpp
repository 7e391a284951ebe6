/*
 * Keeps eight row windows in step with the rule-script document and turns their messages and the
 * button clicks into changes of that document. refresh() is the hub: it spreads the tasks over the
 * rows through assignRows(), fills each row from the document, then settles the selection and the
 * buttons. Changes by renaming and deleting go through applyChange(), which puts back a copy of
 * the document when the new state is refused. The selection is held twice, as a row and as a task
 * id, and both must move together. m_ui becomes null after detachUi(), so it has to be tested
 * before use.
 */
#include "plugin_ryl/wizards/dialog/TaskListDialog.h"

#include <algorithm>
#include <vector>

#include "common/controls/ApplicationFont.h"
#include "common/controls/ColorScheme.h"
#include "common/graphics/WindowLockScope.h"
#include "common/util/TextFitChecker.h"
#include "common/wizard/task_model/RuleScriptDocument.h"
#include "common/wizard/template/WizardTemplate.h"
#include "plugin_ryl/wizards/dialog/TaskDlg.h"
#include "plugin_ryl/wizards/dialog/WizardFolder.h"
#include "plugin_ryl/wizards/dialog/WizardList.h"
#include "plugin_ryl/wizards/dialog/WizardMessages.h"
#include "plugin_ryl/wizards/dialog/WizardSession.h"
#include "plugin_ryl/wizards/dialog/WizardText.h"
#include "plugin_ryl/wizards/dialog/WizardUiIfc.h"

// Row messages carry the row index in wParam where the handler needs one; the refresh and alarm
// requests arrive as commands, without data.
BEGIN_MESSAGE_MAP(TaskListDialog, CDialog)
  ON_BN_CLICKED(kIdNew, &TaskListDialog::OnNewClicked)
  ON_BN_CLICKED(kIdEdit, &TaskListDialog::OnEditClicked)
  ON_BN_CLICKED(kIdDelete, &TaskListDialog::OnDeleteClicked)
  ON_COMMAND(wizardmsg::kCmdRefresh, &TaskListDialog::OnRefreshCommand)
  ON_COMMAND(wizardmsg::kCmdTaskAlarms, &TaskListDialog::OnAlarmCommand)
  ON_MESSAGE(wizardmsg::kRowRenamed, &TaskListDialog::OnRowRenamed)
  ON_MESSAGE(wizardmsg::kRowClicked, &TaskListDialog::OnRowClicked)
  ON_MESSAGE(wizardmsg::kRowEnter, &TaskListDialog::OnRowEnter)
  ON_MESSAGE(wizardmsg::kRowEscape, &TaskListDialog::OnRowEscape)
  ON_MESSAGE(wizardmsg::kRowDelete, &TaskListDialog::OnRowDelete)
  ON_MESSAGE(wizardmsg::kRowChecked, &TaskListDialog::OnRowChecked)
  ON_MESSAGE(wizardmsg::kRowDoubleClicked, &TaskListDialog::OnRowDoubleClicked)
  ON_MESSAGE(wizardmsg::kPageShown, &TaskListDialog::OnPageShown)
  ON_WM_HELPINFO()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {

constexpr char16_t kSourceFile[] = u"TaskListDialog.cpp";
// Compared with the upper 16 bits of the algorithm id: 0x08000012 >> 16 gives 0x0800, a search
// plug-in.
constexpr std::uint32_t kSearchClass = 0x0800;
constexpr std::uint32_t kSpareBytes = 500;
constexpr std::uint32_t kHelpTasks = 0;
constexpr int kTypeScript = 0;
constexpr int kTypeCalibratedArea = 16;
constexpr int kTypeArea = 15;
constexpr char kWizardFolder[] = "/ryl_wizard";
constexpr char16_t kStatusNotChanged[] = u"Maximum script size exceeded. Status cannot be changed.";

void setControlText(HWND control, const std::u16string& text) {
  TextFitChecker::instance().setWindowText(control, text, u"text", kSourceFile, __LINE__);
}

std::u16string wideName(const TaskContent& task) {
  const cwstring name = task.getName();
  return name.empty() ? std::u16string() : std::u16string(name.c_str());
}

}  // namespace

// The lock is held until the handler returns. Handlers move the focus and change child controls,
// which can send messages back to this window, so the same thread must be able to enter the lock
// again. m_windowLock is null when the page was made without a UI.
LRESULT TaskListDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const WindowLockScope hold(m_windowLock);
  return CDialog::WindowProc(message, wParam, lParam);
}

// Create() runs OnInitDialog() before it returns, and controls may ask for their colours by then,
// so m_ui, the lock and the background brush have to be ready first. If Create() fails, the object
// lives on without a window and refresh() does nothing.
TaskListDialog::TaskListDialog(HWND parent, WizardUiIfc* ui)
    : CDialog(kDialogTaskList, nullptr), m_ui(ui), m_windowLock(ui != nullptr ? ui->windowLock() : nullptr) {
  rescanWizards();
  m_background = ColorScheme::instance(-1)->getColor(kBackBody);
  m_backgroundBrush.CreateSolidBrush(m_background);
  CWnd* parentWindow = CWnd::FromHandle(parent);
  m_pParentWnd = parentWindow;
  if (!Create(kDialogTaskList, parentWindow)) return;
  notify();
}

// The UI's pointer to the overview is cleared only if it still points to the one owned here. The
// rows go before this window, since destroying a parent window also destroys its child windows
// under their objects. DestroyWindow() is called here because the message handlers still need this
// class's members.
TaskListDialog::~TaskListDialog() {
  if (m_ui != nullptr && m_overview != nullptr && m_ui->wizardOverview() == m_overview.get()) m_ui->setWizardOverview(nullptr);
  if (m_overview != nullptr) m_overview->detachUi();
  m_overview.reset();
  for (auto& r : m_rows) r.reset();
  if (m_hWnd != nullptr) DestroyWindow();
}

void TaskListDialog::detachUi() {
  m_ui = nullptr;
  if (m_overview != nullptr) m_overview->detachUi();
}

// Without a UI the answer is false, so the page then acts as a surveillance list.
bool TaskListDialog::isSearchPlugin() const {
  return m_ui != nullptr && (m_ui->conditions().algorithmId >> 16) == kSearchClass;
}

CTaskDlg* TaskListDialog::row(int index) const {
  return index >= 0 && index < kRows ? m_rows[static_cast<std::size_t>(index)].get() : nullptr;
}

// 0 stands both for an empty row and for an index outside 0 to 7, so a handler can check a
// message's row number and the row's content with one test.
int TaskListDialog::rowTask(int index) const {
  return index >= 0 && index < kRows ? m_rowTasks[static_cast<std::size_t>(index)] : 0;
}

void TaskListDialog::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kIdNew, m_new);
  DDX_Control(exchange, kIdEdit, m_edit);
  DDX_Control(exchange, kIdDelete, m_delete);
}

// The default id decides what Enter does, as OnOK() reads it back. It is set even for a disabled
// button, but the focus moves only to an enabled one, because a disabled window cannot take
// keyboard input.
void TaskListDialog::setDefaultButton(CColoredButton& button) {
  SetDefID(static_cast<UINT>(button.GetDlgCtrlID()));
  if (button.m_hWnd != nullptr && button.IsWindowEnabled()) button.SetFocus();
}

void TaskListDialog::setTitleText() {
  std::u16string title;
  if (m_ui != nullptr && m_ui->hasPopup()) title = trWizard(isSearchPlugin() ? u"Search Criteria" : u"Surveillance Tasks");
  setControlText(::GetDlgItem(m_hWnd, kIdListTitle), title);
}

BOOL TaskListDialog::OnInitDialog() {
  CFont* normal = m_ui != nullptr ? m_ui->getNormalFont() : nullptr;
  // The rows do not exist yet, so this reaches only the controls of the dialog template; the rows
  // get the same font through their constructor.
  if (normal != nullptr) EnumChildWindows(m_hWnd, &TApplicationFont::SetFontProc, reinterpret_cast<LPARAM>(normal));
  // Binds the three buttons through DoDataExchange(); m_new, m_edit and m_delete have no window
  // before this call.
  CDialog::OnInitDialog();
  const bool search = isSearchPlugin();
  for (int i = 0; i < kRows; ++i) {
    // Row i stands at y = 34 + 51 * i, so row 0 is at 34 and row 7 at 391.
    m_rows[static_cast<std::size_t>(i)] = std::make_unique<CTaskDlg>(this, kRowX, kRowTop + kRowPitch * i, i, normal, !search);
  }
  if (search) {
    // Only a starting value: refresh() below replaces it with the id of an enabled task, or clears
    // it when no row shows the chosen task.
    m_selectedTaskIndex = 1;
    for (const int id : {kIdNew, kIdEdit, kIdDelete, kIdAlarmCaption}) ::ShowWindow(::GetDlgItem(m_hWnd, id), SW_HIDE);
  }
  setControlText(m_new.m_hWnd, trWizard(u"New"));
  setControlText(m_edit.m_hWnd, trWizard(u"Edit"));
  setControlText(m_delete.m_hWnd, trWizard(u"Delete"));
  // refresh() only ever disables Edit and Delete; selectRow() is what enables them.
  m_edit.EnableWindow(FALSE);
  m_delete.EnableWindow(FALSE);
  setDefaultButton(m_new);
  if (m_ui != nullptr) ::SendMessageW(::GetDlgItem(m_hWnd, kIdListTitle), WM_SETFONT, reinterpret_cast<WPARAM>(m_ui->getBoldFont()->GetSafeHandle()), TRUE);
  setTitleText();
  const ColorScheme* scheme = ColorScheme::instance(-1);
  for (CColoredButton* b : {&m_new, &m_edit, &m_delete}) {
    b->SetTextColor(scheme->getColor(kForeButton));
    b->SetFaceColor(scheme->getColor(kBackButton));
  }
  refresh();
  if (m_ui != nullptr && m_ui->document().taskCount() >= RuleScriptDocument::kMaxTasks) {
    m_new.EnableWindow(FALSE);
    setDefaultButton(m_edit);
  }
  setControlText(::GetDlgItem(m_hWnd, kIdAlarmCaption), trWizard(u"Alarm"));
  updateRowIcons();
  return TRUE;
}

// The list is handed to the UI anew on each refresh(), so updateRowIcons() and editTask() ask for
// it at each use instead of keeping a pointer.
void TaskListDialog::rescanWizards() {
  if (m_ui == nullptr) return;
  const cstring folder = m_ui->pluginFolder() + cstring(kWizardFolder);
  m_ui->setWizardList(WizardFolder(folder, m_ui).scan());
}

void TaskListDialog::notify() { refresh(); }

// Works in two passes, so that an id from 1 to 8 gets its own row wherever it stands in the
// document. With the ids 12, 2 and 9, the first pass puts 2 in row 1 and sets 12 and 9 aside; the
// second puts 9 in row 0 and 12 in row 2. A repeated id is set aside too, and ids below 1 are
// skipped.
void TaskListDialog::assignRows() {
  m_rowTasks.fill(0);
  if (m_ui == nullptr) return;
  const RuleScriptDocument& document = m_ui->document();
  std::vector<int> later;
  for (int i = 0; i < document.taskCount() && i < RuleScriptDocument::kMaxTasks; ++i) {
    const int index = document.taskAt(i).index();
    if (index >= 1 && index <= kRows && m_rowTasks[static_cast<std::size_t>(index - 1)] == 0) {
      m_rowTasks[static_cast<std::size_t>(index - 1)] = index;
    } else if (index > 0) {
      later.push_back(index);
    }
  }
  // Sorting makes the rows of the higher ids independent of their order in the document.
  std::sort(later.begin(), later.end());
  auto next = later.begin();
  for (int& task : m_rowTasks) {
    if (task == 0 && next != later.end()) task = *next++;
  }
}

void TaskListDialog::refresh() {
  // Requests can come before OnInitDialog() has made the rows, or after a failed Create().
  if (m_hWnd == nullptr || m_rows[0] == nullptr) return;
  rescanWizards();
  assignRows();
  const bool search = isSearchPlugin();
  const int searchCount = m_ui != nullptr ? m_ui->getSearchTaskCount() : 0;
  bool anySelected = false;
  for (int i = 0; i < kRows; ++i) {
    CTaskDlg& r = *m_rows[static_cast<std::size_t>(i)];
    r.showRow(!search || i < searchCount);
    const int index = m_rowTasks[static_cast<std::size_t>(i)];
    TaskContent task;
    // A row without a task is reset in full, as it may have shown one before the last change.
    if (index == 0 || m_ui == nullptr || m_ui->document().getTask(index, task) != kScriptOk) {
      r.setSelected(false);
      r.setAlarmed(false);
      r.setName(std::u16string());
      r.setCheck(false);
      r.setIcon(nullptr);
      r.enableRow(false);
      continue;
    }
    r.enableRow(true);
    r.setCheck(task.enabled() != 0);
    // In the search plug-in the enabled task is the selected one, so the id is taken over before
    // the comparison below.
    if (search && task.enabled() != 0) m_selectedTaskIndex = index;
    const bool selected = index == m_selectedTaskIndex;
    // setSelected() ends a rename that runs, so it comes before the name is written from the
    // document.
    r.setSelected(selected);
    if (selected) {
      anySelected = true;
      m_selectedRow = i;
    }
    r.setName(wideName(task));
    r.setAlarmed(m_ui->isTaskAlarmed(static_cast<std::uint32_t>(index)));
  }
  // The selected task is no longer shown; row and id are dropped together, which also disables
  // Edit and Delete below.
  if (!anySelected) {
    m_selectedTaskIndex = 0;
    m_selectedRow = -1;
  }
  // A new task needs both a free place in the document and spare room in the script.
  const bool roomForTask = m_ui != nullptr && m_ui->document().taskCount() < RuleScriptDocument::kMaxTasks &&
                           m_ui->scriptFitsLimit(kSpareBytes);
  m_new.EnableWindow(roomForTask ? TRUE : FALSE);
  if (!roomForTask) setDefaultButton(m_edit);
  if (m_selectedRow < 0) {
    m_edit.EnableWindow(FALSE);
    m_delete.EnableWindow(FALSE);
  }
  updateRowIcons();
}

void TaskListDialog::updateRowIcons() {
  if (m_ui == nullptr) return;
  WizardList* list = m_ui->wizardList();
  for (int i = 0; i < kRows; ++i) {
    CTaskDlg* r = m_rows[static_cast<std::size_t>(i)].get();
    const TaskContent* task = r != nullptr && m_rowTasks[static_cast<std::size_t>(i)] != 0
                                  ? m_ui->document().findTask(m_rowTasks[static_cast<std::size_t>(i)])
                                  : nullptr;
    // Rows without a task were already cleared by refresh().
    if (task == nullptr) continue;
    r->setIcon(list != nullptr ? list->icon32OfType(task->type()) : nullptr);
    // Tasks of type 15 cannot be switched by their check box; the other types can.
    r->enableCheck(task->type() != kTypeArea);
  }
}

void TaskListDialog::selectRow(int index) {
  CTaskDlg* r = row(index);
  if (r == nullptr || m_ui == nullptr || rowTask(index) == 0) return;
  if (isSearchPlugin()) {
    if (!m_ui->enableOnlyTask(rowTask(index))) {
      showTranslatedMessage(m_ui->panelWindow(), kStatusNotChanged, kCaptionError);
      refresh();
    }
  }
  // m_selectedRow is read only now, because the refresh() above may have changed it.
  if (CTaskDlg* old = row(m_selectedRow); old != nullptr && old != r) old->setSelected(false);
  m_selectedRow = index;
  // The buttons are enabled before setDefaultButton() is called, as that gives the focus only to
  // an enabled button. Enter then runs onEdit().
  m_edit.EnableWindow(TRUE);
  m_delete.EnableWindow(TRUE);
  m_selectedTaskIndex = rowTask(index);
  r->setSelected(true);
  r->SetFocus();
  setDefaultButton(m_edit);
}

// The caller copies the document, changes it and then calls this. `before` must be a real copy: a
// reference to the live document would restore nothing. After a refusal the second
// updateFromConfiguration() brings the graphic editor back to the restored document. m_ui must not
// be null.
bool TaskListDialog::applyChange(const RuleScriptDocument& before, const char16_t* failure) {
  if (m_ui->updateFromConfiguration() && m_ui->configurationChanged()) return true;
  showTranslatedMessage(m_ui->panelWindow(), failure, kCaptionError);
  m_ui->document() = before;
  m_ui->updateFromConfiguration();
  return false;
}

void TaskListDialog::onNew() {
  // One wizard at a time: a running session keeps the panel until it ends.
  if (m_ui == nullptr || m_ui->wizardSession() != nullptr) return;
  // Made on first use and kept for later calls; the UI gets a plain pointer, which the destructor
  // takes back.
  if (m_overview == nullptr) {
    m_overview = std::make_unique<CWizardOverviewDlg>(m_ui);
    m_ui->setWizardOverview(m_overview.get());
  }
  m_ui->setPageWindow(m_overview.get(), 1);
}

void TaskListDialog::onEdit() {
  if (m_ui == nullptr) return;
  if (m_selectedRow < 0 || m_selectedTaskIndex == 0) {
    showTranslatedMessage(m_ui->panelWindow(), u"Choose a task to edit.", kCaptionNote);
    return;
  }
  editTask(m_selectedTaskIndex);
}

// Expects m_ui to be set, which onEdit() has checked. An id that is no longer in the document ends
// the call without a message.
void TaskListDialog::editTask(int taskIndex) {
  WizardUiIfc* ui = m_ui;
  // Another session would replace the running one without putting its document back.
  if (ui->wizardSession() != nullptr) return;
  TaskContent task;
  if (ui->document().getTask(taskIndex, task) != kScriptOk) return;
  int type = task.type();
  if (type == kTypeScript) {
    ui->openRuleEditor(taskIndex);
    return;
  }
  const std::uint32_t algorithm = ui->conditions().algorithmId;
  // Looks at the upper half and the lowest byte only: 0x000A0003 counts as older and keeps type
  // 16, while 0x000A0004 does not, so its task is opened with the wizard of type 15.
  const bool olderEdition = (algorithm >> 16) == 0x000A && (algorithm & 0xFFu) < 4;
  if (type == kTypeCalibratedArea && !olderEdition) type = kTypeArea;
  WizardList* list = ui->wizardList();
  const cstring path = list != nullptr ? list->filePathOfType(type) : cstring();
  if (path.empty()) {
    showTranslatedMessage(ui->panelWindow(), u"Wizard file not found.", kCaptionWizardError);
    return;
  }
  auto session = std::make_unique<WizardSession>(path, ui, task.getName(), static_cast<std::uint16_t>(taskIndex));
  // The move below empties `session`, so the rest works through this pointer. It is good only
  // while the UI keeps the session, hence nothing touches it after cancel().
  WizardSession* started = session.get();
  ui->setWizardSession(std::move(session));
  if (started->getTemplate() == nullptr) {
    started->cancel();
    return;
  }
  // The template is filled from the task's body before start(), so that the session begins with
  // this task's values.
  started->getTemplate()->readAnnotation(task.body());
  started->start();
}

void TaskListDialog::onDelete() {
  if (m_ui == nullptr) return;
  const RuleScriptDocument before = m_ui->document();
  bool changed = false;
  if (m_selectedRow < 0 || m_selectedTaskIndex == 0) {
    showTranslatedMessage(m_ui->panelWindow(), u"Choose a task to delete.", kCaptionNote);
  } else {
    if (CTaskDlg* r = row(m_selectedRow)) {
      r->setSelected(false);
      r->setAlarmed(false);
    }
    m_ui->document().removeTask(m_selectedTaskIndex);
    changed = applyChange(before, u"Maximum script size exceeded. Task cannot be deleted.");
    // Counted after applyChange(), since a refused deletion has put the task back and the count is
    // then not 0.
    if (m_ui->document().taskCount() == 0) {
      m_edit.EnableWindow(FALSE);
      m_delete.EnableWindow(FALSE);
      m_new.EnableWindow(TRUE);
      setDefaultButton(m_new);
    }
  }
  // Cleared before refresh(), which would otherwise look for the deleted id. This happens after a
  // refused deletion too, so the list ends without a selection either way.
  m_selectedRow = -1;
  m_selectedTaskIndex = 0;
  refresh();
  if (changed) m_ui->notifyConfigChanged();
}

void TaskListDialog::OnOK() {
  // GetDefID() returns the button id in the low word and a flag in the high word. The base class
  // is not called, as it would end the dialog.
  switch (LOWORD(GetDefID())) {
    case kIdNew: onNew(); break;
    case kIdEdit: onEdit(); break;
    case kIdDelete: onDelete(); break;
    default: break;
  }
}

void TaskListDialog::OnNewClicked() { onNew(); }
void TaskListDialog::OnEditClicked() { onEdit(); }
void TaskListDialog::OnDeleteClicked() { onDelete(); }
void TaskListDialog::OnRefreshCommand() { refresh(); }

// Updates only the highlights, without reading the document again. A row whose check box is off is
// not highlighted here, whatever the UI reports.
void TaskListDialog::OnAlarmCommand() {
  if (m_ui == nullptr) return;
  for (int i = 0; i < kRows; ++i) {
    CTaskDlg* r = row(i);
    const int index = rowTask(i);
    if (r == nullptr) continue;
    r->setAlarmed(index != 0 && r->getCheck() && m_ui->isTaskAlarmed(static_cast<std::uint32_t>(index)));
  }
}

LRESULT TaskListDialog::OnRowRenamed(WPARAM rowIndex, LPARAM endFlag) {
  const int index = static_cast<int>(rowIndex);
  CTaskDlg* r = row(index);
  if (m_ui == nullptr || r == nullptr || rowTask(index) == 0) return 0;
  const RuleScriptDocument before = m_ui->document();
  TaskContent task;
  bool changed = false;
  if (m_ui->document().getTask(rowTask(index), task) == kScriptOk) {
    // The name stands in the task's header line: quotes and line breaks cannot reach it.
    const cstring name = scriptSafeName(cstring(r->getName().c_str()));
    // `task` is a copy, so a name refused by setName() leaves the document untouched.
    const bool named = task.setName(name) && m_ui->document().setTask(rowTask(index), task) == kScriptOk;
    changed = named ? applyChange(before, u"Maximum script size exceeded. Name cannot be changed.")
                    : (showTranslatedMessage(m_ui->panelWindow(), u"Maximum script size exceeded. Name cannot be changed.",
                                             kCaptionError),
                       false);
  }
  if (changed) m_ui->notifyConfigChanged();
  // The id is cleared before refresh() so that the row is not selected again. refresh() runs after
  // a failure too and puts the document's name back in the row.
  if (endFlag != 0) m_selectedTaskIndex = 0;
  refresh();
  if (endFlag != 0) {
    r->setSelected(false);
    setDefaultButton(m_new);
    m_selectedRow = -1;
  }
  return 0;
}

LRESULT TaskListDialog::OnRowClicked(WPARAM rowIndex, LPARAM) {
  selectRow(static_cast<int>(rowIndex));
  return 0;
}

LRESULT TaskListDialog::OnRowEnter(WPARAM, LPARAM) {
  OnOK();
  return 0;
}

LRESULT TaskListDialog::OnRowEscape(WPARAM, LPARAM) { return 0; }

LRESULT TaskListDialog::OnRowDelete(WPARAM, LPARAM) {
  // The search plug-in hides the Delete button, so the key does nothing there either.
  if (!isSearchPlugin()) onDelete();
  return 0;
}

LRESULT TaskListDialog::OnRowChecked(WPARAM rowIndex, LPARAM checked) {
  const int index = static_cast<int>(rowIndex);
  if (m_ui == nullptr || rowTask(index) == 0) return 0;
  if (isSearchPlugin()) {
    selectRow(index);
    return 0;
  }
  if (m_ui->setTaskEnabled(rowTask(index), checked != 0)) {
    m_ui->notifyConfigChanged();
    refresh();
  } else {
    showTranslatedMessage(m_ui->panelWindow(), kStatusNotChanged, kCaptionError);
    // Puts the check box back to the state the document still has.
    refresh();
    refresh();
  }
  return 0;
}

LRESULT TaskListDialog::OnRowDoubleClicked(WPARAM rowIndex, LPARAM) {
  if (isSearchPlugin()) return 0;
  const int index = static_cast<int>(rowIndex);
  if (rowTask(index) == 0) return 0;
  // onEdit() works on the selection, so the row has to be selected first.
  if (m_selectedRow != index) selectRow(index);
  onEdit();
  return 0;
}

LRESULT TaskListDialog::OnPageShown(WPARAM shown, LPARAM) {
  if (shown == 0) return 0;
  if (CTaskDlg* old = row(m_selectedRow)) old->setSelected(false);
  m_selectedRow = -1;
  m_selectedTaskIndex = 0;
  // Set before refresh(), which moves the default to Edit when there is no room for a new task.
  setDefaultButton(m_new);
  refresh();
  updateRowIcons();
  if (m_ui != nullptr) m_ui->setHelpContext(kHelpTasks);
  SetFocus();
  return 0;
}

BOOL TaskListDialog::OnHelpInfo(HELPINFO*) {
  if (m_ui != nullptr) m_ui->showHelp();
  return TRUE;
}

HBRUSH TaskListDialog::OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor) {
  CDialog::OnCtlColor(dc, control, ctlColor);
  // The colours are set after the base class call, so that its own choice does not replace them.
  // The returned brush is a member because it has to outlive this call.
  dc->SetTextColor(ColorScheme::instance(-1)->getColor(kForeText));
  dc->SetBkColor(m_background);
  return m_backgroundBrush;
}
