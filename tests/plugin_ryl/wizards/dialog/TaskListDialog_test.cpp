// The task list: its rows for the document's tasks, selection, switching, deleting, renaming and
// editing tasks with every failure put back, the search plug-in's variant, the alarm highlights;
// with the picture of eight tasks, one in alarm, one switched off and one being renamed.
#include "plugin_ryl/wizards/dialog/TaskListDialog.h"

#include <gtest/gtest.h>

#include <string>

#include "common/controls/ColorScheme.h"
#include "common/wizard/template/WizardTemplate.h"
#include "platform/keys.h"
#include "plugin_ryl/wizards/dialog/PageElement.h"
#include "plugin_ryl/wizards/dialog/TaskDlg.h"
#include "support/wizard_harness.h"

namespace {

// Wraps a body in the annotation lines that mark a task in the script. For example task(1, 2,
// "Two", ...) opens with T:1 for the type and I:2 for the id. A task that is switched off keeps
// its body, inside a block comment.
std::string task(int type, int index, const std::string& name, const std::string& body, bool enabled = true) {
  std::string block = "//@Task T:" + std::to_string(type) + " V:0 I:" + std::to_string(index) + " \"" + name + "\" {\n";
  block += enabled ? body : "/*" + body + "*/\n";
  return block + "//@}\n";
}

std::string state(int id) { return "external SimpleState #" + std::to_string(id) + " := true;\n"; }

// The fixture owns the panel, the fake user interface and the dialog. The interface holds plain
// pointers to the dialog, so the tests reach the same list through m_ui.taskList and m_ui.shown.
class TaskListTest : public ::testing::Test {
 protected:
  TaskListTest() : m_ui(m_panel.m_hWnd) {
    wizardtest::takeMessages();
    m_ui.folder = cstring(wizardtest::fixtures().c_str()).copy();
    m_ui.facts.algorithmId = 0x00070001;
  }
  // The session goes first, while the list that m_ui points to still exists.
  ~TaskListTest() override {
    m_ui.session.reset();
    m_list.reset();
  }
  // Builds and shows the dialog over the given script; an empty script leaves the live document
  // untouched. Facts that choose the dialog's variant, such as the algorithm id, are to be set
  // before this call.
  TaskListDialog& list(const std::string& script = "") {
    if (!script.empty()) m_ui.live.setScript(script.c_str(), 0);
    m_list = std::make_unique<TaskListDialog>(m_panel.m_hWnd, &m_ui);
    m_ui.taskList = m_list.get();
    m_ui.shown = m_list.get();
    ::ShowWindow(m_list->m_hWnd, SW_SHOW);
    return *m_list;
  }
  std::u16string rowName(int row) const { return m_list->row(row)->getName(); }
  // The row messages carry the row number, counted from 0, in w. SendMessageW returns after the
  // dialog has handled the message, so a test can check the result on the next line.
  void send(UINT message, WPARAM w = 0, LPARAM l = 0) { ::SendMessageW(m_list->m_hWnd, message, w, l); }

  // The panel must stay declared before m_ui, whose constructor takes its window handle; members
  // are built in the order of their declaration.
  wizardtest::Panel m_panel;
  wizardtest::FakeUi m_ui;
  std::unique_ptr<TaskListDialog> m_list;
};

// A task with an id from 1 to 8 sits in row id - 1, so 2 and 5 land in rows 1 and 4. Id 12 has no
// row of its own and takes the first free one, row 0, as no task has id 1.
TEST_F(TaskListTest, RowsShowTheTasksAtTheirIdsAndHigherIdsInTheRowsLeftFree) {
  TaskListDialog& l = list(task(1, 2, "Two", state(2)) + task(5, 5, "Five", state(5)) + task(1, 12, "Twelve", state(12)));
  ASSERT_NE(l.m_hWnd, nullptr);
  ASSERT_NE(m_ui.list, nullptr);  // the folder was scanned
  const int expected[TaskListDialog::kRows] = {12, 2, 0, 0, 5, 0, 0, 0};
  for (int i = 0; i < TaskListDialog::kRows; ++i) {
    EXPECT_EQ(l.rowTask(i), expected[i]) << i;
    // A row without a task stays in its place but is disabled.
    EXPECT_EQ(::IsWindowEnabled(l.row(i)->m_hWnd) != FALSE, expected[i] != 0) << i;
    RECT r{};
    l.row(i)->GetWindowRect(&r);
    // GetWindowRect answers in screen coordinates, while the row constants count from the dialog's
    // own corner.
    l.ScreenToClient(&r);
    EXPECT_EQ(r.left, TaskListDialog::kRowX);
    EXPECT_EQ(r.top, TaskListDialog::kRowTop + TaskListDialog::kRowPitch * i);
  }
  EXPECT_EQ(rowName(1), u"Two");
  EXPECT_EQ(rowName(0), u"Twelve");
  EXPECT_EQ(rowName(2), u"");
  EXPECT_TRUE(l.row(4)->getCheck());
  EXPECT_EQ(l.row(1)->icon(), m_ui.list->icon32OfType(1));
  EXPECT_TRUE(::IsWindowEnabled(l.newButton().m_hWnd));
  // Edit and Delete wait for a selection; New needs none.
  EXPECT_FALSE(::IsWindowEnabled(l.editButton().m_hWnd));
  EXPECT_FALSE(::IsWindowEnabled(l.deleteButton().m_hWnd));
}

// New can be off for two separate reasons: all eight rows are taken, or the script has too little
// room left. Each is checked on its own.
TEST_F(TaskListTest, WithEightTasksNewIsOffAndEditIsTheDefault) {
  std::string script;
  for (int i = 1; i <= 8; ++i) script += task(1, i, "T" + std::to_string(i), state(i));
  TaskListDialog& l = list(script);
  EXPECT_FALSE(::IsWindowEnabled(l.newButton().m_hWnd));
  EXPECT_EQ(LOWORD(l.GetDefID()), kIdEdit);
  // With one task the rows are no longer the reason, so the missing room alone has to keep New
  // off.
  m_ui.live.setScript(task(1, 1, "T1", state(1)).c_str(), 0);
  m_ui.fitsLimit = false;  // the script would not keep 500 bytes to spare
  l.notify();
  EXPECT_FALSE(::IsWindowEnabled(l.newButton().m_hWnd));
}

// Three ways through the deletion: without a selection there is a note and no change; with a
// refusal by the callback the old script comes back; with its consent the task goes and the
// interface is notified once.
TEST_F(TaskListTest, DeletingNeedsASelectionAndPutsTheDocumentBackWhenItCannotBeTaken) {
  const std::string script = task(1, 1, "One", state(1)) + task(1, 2, "Two", state(2));
  TaskListDialog& l = list(script);
  l.onDelete();
  EXPECT_EQ(wizardtest::takeMessages(), std::vector<std::string>{"Note: Choose a task to delete."});
  EXPECT_EQ(m_ui.live.taskCount(), 2);
  // Rows count from 0 and ids from 1, so row 1 holds task 2.
  send(wizardmsg::kRowClicked, 1);
  EXPECT_EQ(l.selectedTaskIndex(), 2);
  EXPECT_TRUE(::IsWindowEnabled(l.deleteButton().m_hWnd));
  EXPECT_EQ(LOWORD(l.GetDefID()), kIdEdit);
  m_ui.callbackSucceeds = false;
  l.onDelete();
  EXPECT_EQ(wizardtest::takeMessages(),
            std::vector<std::string>{"Error: Maximum script size exceeded. Task cannot be deleted."});
  // The whole text is compared, not the number of tasks, so the undo has to restore the script
  // character for character; a refused deletion also sends no notification.
  EXPECT_EQ(std::string(m_ui.live.scriptText()), script);
  EXPECT_EQ(m_ui.notifications, 0);
  m_ui.callbackSucceeds = true;
  send(wizardmsg::kRowClicked, 1);
  // The row's own delete message leads to the same deletion as the button's handler. Afterwards
  // the row is free and nothing is selected, so a second Delete cannot hit another task.
  send(wizardmsg::kRowDelete);
  EXPECT_EQ(m_ui.live.taskCount(), 1);
  EXPECT_EQ(m_ui.notifications, 1);
  EXPECT_EQ(l.rowTask(1), 0);
  EXPECT_EQ(l.selectedRow(), -1);
}

TEST_F(TaskListTest, TheSwitchRewritesTheTaskAndAFailureResetsTheCheckBox) {
  TaskListDialog& l = list(task(1, 1, "One", state(1)));
  // The box is changed before the message is sent, as a click would do it; the dialog therefore
  // has to turn it back itself when the switch fails.
  l.row(0)->setCheck(false);
  send(wizardmsg::kRowChecked, 0, 0);
  // The call carries the task's id, 1, and not the row number, 0.
  EXPECT_EQ(m_ui.enableCalls.back(), (std::pair<int, bool>{1, false}));
  TaskContent t;
  m_ui.live.getTask(1, t);
  EXPECT_EQ(t.enabled(), 0);  // the body in a block comment
  EXPECT_FALSE(l.row(0)->getCheck());
  m_ui.switchSucceeds = false;
  l.row(0)->setCheck(true);
  send(wizardmsg::kRowChecked, 0, 1);
  EXPECT_EQ(wizardtest::takeMessages(),
            std::vector<std::string>{"Error: Maximum script size exceeded. Status cannot be changed."});
  // The box shows the document's state again, which is still off from the first switch, and not
  // what the user asked for.
  EXPECT_FALSE(l.row(0)->getCheck());
}

// The new name goes into the document's task as well as into the row. Enter takes the text over
// and notifies the interface once, and Escape drops it.
TEST_F(TaskListTest, RenamingInPlaceTakesThirtyCharactersAndNoQuote) {
  wizardtest::Keyboard keyboard;
  TaskListDialog& l = list(task(1, 1, "One", state(1)));
  send(wizardmsg::kRowClicked, 0);
  CTaskDlg& row = *l.row(0);
  row.beginRename();
  ASSERT_TRUE(row.isRenaming());
  EXPECT_EQ(row.editor()->GetLimitText(), 30u);
  row.editor()->SetWindowText(u"He said \"go\"");  // the edit takes no double quote, set or typed
  ::SetFocus(row.editor()->m_hWnd);
  // The key goes to the editor that has the focus, and its effect is checked after pump has worked
  // through the messages.
  m_panel.input().key(VK_RETURN);
  m_panel.pump();
  EXPECT_FALSE(row.isRenaming());
  TaskContent t;
  m_ui.live.getTask(1, t);
  EXPECT_EQ(std::string(t.name().c_str()), "He said go");
  EXPECT_EQ(rowName(0), u"He said go");
  EXPECT_EQ(m_ui.notifications, 1);
  EXPECT_EQ(l.selectedRow(), -1);  // a key ended the rename
  // Escape gives the old name back.
  send(wizardmsg::kRowClicked, 0);
  row.beginRename();
  row.editor()->SetWindowText(u"Dropped");
  ::SetFocus(row.editor()->m_hWnd);
  m_panel.input().key(VK_ESCAPE);
  m_panel.pump();
  EXPECT_EQ(rowName(0), u"He said go");
}

// The task's type decides what Edit opens: type 0 goes to the script editor, a type with a wizard
// file to that wizard, and a type without one, here 99, gives an error. A double click on a row
// does the same as choosing it and pressing Edit.
TEST_F(TaskListTest, EditOpensTheWizardOfTheTasksTypeOrTheScriptEditor) {
  TaskListDialog& l = list(task(0, 1, "Hand-written", state(1)) +
                           task(5, 2, "Line", "//[p1.l=s1:3;p1.id=2;]\nexternal Event #2 := CrossedLine #3;\n") +
                           task(99, 3, "Unknown", state(3)));
  l.onEdit();
  EXPECT_EQ(wizardtest::takeMessages(), std::vector<std::string>{"Note: Choose a task to edit."});
  send(wizardmsg::kRowClicked, 0);
  l.onEdit();
  EXPECT_EQ(m_ui.ruleEditorTasks, std::vector<int>{1});
  send(wizardmsg::kRowClicked, 2);
  l.onEdit();
  EXPECT_EQ(wizardtest::takeMessages(), std::vector<std::string>{"Wizard Error: Wizard file not found."});
  send(wizardmsg::kRowDoubleClicked, 1);
  ASSERT_NE(m_ui.session, nullptr);
  EXPECT_FALSE(m_ui.session->isNewTask());
  // Editing keeps the id of the task, 2, where a new task would get a free one.
  EXPECT_EQ(m_ui.session->taskId(), 2);
  // The annotation came back before the first page: line 3 stays chosen.
  EXPECT_STREQ(m_ui.session->getTemplate()->findElementByPath("p1.l")->getParameter("s1").c_str(), "3");
  TaskContent t;
  m_ui.live.getTask(2, t);
  EXPECT_NE(std::string(t.body().c_str()).find("CrossedLine #3"), std::string::npos);
  // Cancelling the wizard brings the task list back to the front.
  m_ui.session->cancel();
  EXPECT_EQ(m_ui.shown, m_list.get());
}

// One wizard at a time: while a session runs, Edit, New and the first page's OK start no other
// one (which would drop the running one without putting its document back).
TEST_F(TaskListTest, WhileAWizardRunsNoOtherOneStarts) {
  const std::string script = task(1, 1, "One", "//[p1.area=;p1.id=1;]\n" + state(1)) +
                             task(1, 2, "Two", "//[p1.area=;p1.id=2;]\n" + state(2));
  TaskListDialog& l = list(script);
  send(wizardmsg::kRowDoubleClicked, 0);
  WizardSession* running = m_ui.session.get();
  ASSERT_NE(running, nullptr);
  // The text is taken after the wizard has opened, so the later comparison covers what the refused
  // attempts do and not what opening the first session did.
  const std::string during = m_ui.live.scriptText();
  send(wizardmsg::kRowDoubleClicked, 1);
  l.onNew();
  // The first page is made here directly, so that its OK can be tried although a session is
  // running.
  CWizardOverviewDlg overview(&m_ui);
  overview.refreshList();
  // SetCurSel below needs an entry to choose; with an empty list createTask could stop for want of
  // a choice, and the test would prove nothing.
  ASSERT_GT(overview.wizardChoice().itemCount(), 0);
  overview.wizardChoice().SetCurSel(0);
  overview.taskName().SetWindowText(u"Another");
  overview.createTask();
  EXPECT_EQ(m_ui.session.get(), running);
  EXPECT_EQ(m_ui.session->taskId(), 1);
  EXPECT_EQ(std::string(m_ui.live.scriptText()), during);
  m_ui.session->cancel();
  // Because the first session survived, it can still put back the script from before it was
  // opened.
  EXPECT_EQ(std::string(m_ui.live.scriptText()), script);
}

// The first page is made at the first New and kept: Cancel goes back to the list without
// destroying it, and the next New shows the same object.
TEST_F(TaskListTest, NewShowsTheWizardsFirstPageMadeOnce) {
  TaskListDialog& l = list();
  l.onNew();
  ASSERT_NE(l.overview(), nullptr);
  EXPECT_EQ(m_ui.overview, l.overview());
  EXPECT_EQ(m_ui.shown, l.overview());
  CWizardOverviewDlg* first = l.overview();
  ::SendMessageW(first->m_hWnd, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(m_ui.shown, m_list.get());
  l.onNew();
  EXPECT_EQ(l.overview(), first);
}

// In this variant a click does not just select: it asks for the clicked task to run as the only
// one. The New and Edit buttons and the alarm caption are hidden.
TEST_F(TaskListTest, TheSearchPlugInListsCriteriaAndAClickRunsOneAlone) {
  m_ui.facts.algorithmId = 0x08000001;
  m_ui.searchTasks = 3;
  TaskListDialog& l = list(task(1, 1, "One", state(1)) + task(1, 2, "Two", state(2), false) + task(1, 3, "Three", state(3), false));
  EXPECT_FALSE(::IsWindowVisible(l.newButton().m_hWnd));
  EXPECT_FALSE(::IsWindowVisible(l.editButton().m_hWnd));
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(l.m_hWnd, kIdAlarmCaption)));
  // Three search tasks show three rows, 0 to 2, so row 3 is the first hidden one.
  EXPECT_FALSE(::IsWindowVisible(l.row(3)->m_hWnd));
  // The selection follows the document without a click: task 1 is the one not switched off.
  EXPECT_EQ(l.selectedTaskIndex(), 1);  // the enabled task
  send(wizardmsg::kRowClicked, 2);
  EXPECT_EQ(m_ui.onlyTaskCalls, std::vector<int>{3});
  EXPECT_EQ(l.selectedTaskIndex(), 3);
}

// Besides writing the picture, the test checks single pixels, so a wrong alarm colour fails here
// without anyone looking at the image.
TEST_F(TaskListTest, EightTasksOneInAlarmOneOffOneBeingRenamed) {
  std::string script;
  const char* names[] = {"Entrance",       "Car park line", "Loitering at door", "Counter hall",
                         "Crowd on stairs", "Video check",   "Idle object",       "Fence route"};
  const int types[] = {1, 5, 11, 26, 14, 22, 8, 10};
  // Ids run from 1 and the arrays from 0, hence i - 1; task 6 is the one switched off.
  for (int i = 1; i <= 8; ++i) script += task(types[i - 1], i, names[i - 1], state(i), i != 6);
  m_ui.alarmed = {3};
  TaskListDialog& l = list(script);
  // The list takes over the alarms when this command arrives; setting m_ui.alarmed alone changes
  // no row. Task 3 is in row 2.
  send(WM_COMMAND, wizardmsg::kCmdTaskAlarms);
  EXPECT_TRUE(l.row(2)->isAlarmed());
  EXPECT_FALSE(l.row(5)->getCheck());
  send(wizardmsg::kRowClicked, 3);
  // The rename is left open, so that the picture shows the editor with its changed text in row 3.
  l.row(3)->beginRename();
  l.row(3)->editor()->SetWindowText(u"Counter hall east");
  m_panel.paint();
  const platform::Image picture = m_panel.picture();
  EXPECT_TRUE(platform::writePng(picture, wizardtest::picturePath("task_list")));
  // The alarmed row's label shows the alarm brush, the others the task brush.
  RECT label{};
  l.row(2)->label().GetWindowRect(&label);
  // The picture covers the panel, so the label's screen rectangle has to be moved into the panel's
  // coordinates before a pixel is looked up.
  m_panel.ScreenToClient(&label);
  const ColorScheme* scheme = ColorScheme::instance(-1);
  // A point two pixels in from the lower right corner shows the background and not the name. The
  // mask drops the top byte, and the conversion is needed because a COLORREF holds red in its
  // lowest byte where a DIB pixel holds blue.
  EXPECT_EQ(picture.at(label.right - 2, label.bottom - 2) & 0xFFFFFF, colorrefToDibPixel(scheme->getColor(kBackAlarmTask)));
  l.row(0)->label().GetWindowRect(&label);
  m_panel.ScreenToClient(&label);
  EXPECT_EQ(picture.at(label.right - 2, label.bottom - 2) & 0xFFFFFF, colorrefToDibPixel(scheme->getColor(kBackTask)));
  // Alarms of a switched-off task are not highlighted.
  m_ui.alarmed = {3, 6};
  send(WM_COMMAND, wizardmsg::kCmdTaskAlarms);
  EXPECT_FALSE(l.row(5)->isAlarmed());
}

}  // namespace
