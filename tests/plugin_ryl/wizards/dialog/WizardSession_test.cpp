// The wizard session: opening a new or an existing task, writing the task after every step, the
// pages' order with their button conditions, the buttons' states as the frame's controls show
// them, Enter and Escape, and how Finish and Cancel end the session and leave the document.
#include "plugin_ryl/wizards/dialog/WizardSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/wizard/template/WizardTemplate.h"
#include "platform/dialog.h"
#include "platform/keys.h"
#include "plugin_ryl/wizards/dialog/PageDialog.h"
#include "plugin_ryl/wizards/dialog/PageElement.h"
#include "support/wizard_harness.h"

namespace {

namespace fs = std::filesystem;

// The fields the branching wizard's answers name.
constexpr char kFields[] =
    "Field #1 := { Point(10,10) Point(100,10) Point(100,100) Point(10,100) };\n"
    "Field #4 := { Point(110,10) Point(200,10) Point(200,100) Point(110,100) };\n";

constexpr char kTwoTasks[] =
    "Field #1 := { Point(10,10) Point(100,10) Point(100,100) Point(10,100) };\n"
    "//@Task T:1 V:0 I:1 \"Old\" {\n"
    "//[a.x=1;]\n"
    "external ObjectState #5 := InsideField #1;\n"
    "//@}\n"
    "//@Task T:3 V:0 I:2 \"Other\" {\n"
    "external SimpleState #2 := true;\n"
    "//@}\n";

// The wizard with branching pages: a (next: c when a.x is empty, else b), b, c, and the file's
// script names the element's answer.
constexpr char kBranching[] =
    "<wizard xmlversion=\"0\" wizardtype=\"1\" wizardname=\"Branches\">"
    "<page id=\"a\" title=\"Page A\" desc=\"HelpA\"><element type=\"selectarea\" id=\"x\"></element>"
    "<element type=\"cbutton\" id=\"next\" ifempty=\"a.x\" true=\"c\" false=\"b\" deactivate=\"1\"></element>"
    "<element type=\"cbutton\" id=\"previous\"></element></page>"
    "<page id=\"b\" title=\"Page B\"></page>"
    "<page id=\"c\" title=\"Page C\" desc=\"HelpC\"><element type=\"cbutton\" id=\"finish\" notempty=\"a.x\"></element></page>"
    "<script>'external ObjectState #1 := ' (a.x ? ('InsideField #' a.x) : 'true') ';\\n'</script></wizard>";

class WizardSessionTest : public ::testing::Test {
 protected:
  WizardSessionTest() : m_ui(m_panel.m_hWnd) {
    wizardtest::takeMessages();
    m_ui.taskList = &m_list;
  }
  ~WizardSessionTest() override {
    m_ui.session.reset();
    for (const auto& file : m_files) fs::remove(file);
  }

  std::string file(const std::string& text) {
    const std::string path =
        (fs::temp_directory_path() / ("ryl_session_" + std::to_string(::getpid()) + "_" + std::to_string(m_files.size()) + ".xml")).string();
    std::ofstream(path, std::ios::binary) << text;
    m_files.push_back(path);
    return path;
  }
  // A registered session over the wizard text, as the first page or the task list makes it.
  WizardSession* open(const std::string& text, std::uint16_t taskId = 0, const char16_t* name = u"New task") {
    m_ui.session = std::make_unique<WizardSession>(cstring(file(text).c_str()), &m_ui, cwstring(name), taskId);
    return m_ui.session.get();
  }
  CPageDialog* frame() const {
    WizardSession* s = m_ui.session.get();
    return s != nullptr && s->currentPage() != nullptr ? s->currentPage()->frame() : nullptr;
  }
  bool enabled(int id) const { return ::IsWindowEnabled(::GetDlgItem(frame()->m_hWnd, id)) != FALSE; }
  bool visible(int id) const { return ::IsWindowVisible(::GetDlgItem(frame()->m_hWnd, id)) != FALSE; }
  std::string taskBody(int index) const {
    TaskContent task;
    return m_ui.live.getTask(index, task) == kScriptOk ? task.body().c_str() : "<absent>";
  }

  wizardtest::Panel m_panel;
  wizardtest::FakeUi m_ui;
  // The task list's window, a plain child of the panel.
  wizardtest::PlainPanelWindow m_list{m_panel.m_hWnd};
  std::vector<std::string> m_files;
};

TEST_F(WizardSessionTest, ANewTaskGetsTheLowestFreeIdAndIsWrittenBeforeTheFirstPage) {
  m_ui.live.setScript(kTwoTasks, 0);
  WizardSession* session = open(kBranching);
  ASSERT_NE(session->getTemplate(), nullptr);
  EXPECT_TRUE(session->isNewTask());
  EXPECT_EQ(session->taskId(), 3);
  EXPECT_EQ(taskBody(3), "");  // the empty task, added at once
  EXPECT_EQ(m_ui.geometryOwners.back(), 3);
  EXPECT_EQ(session->emptyLabel(), u"<Empty>");
  session->start();
  EXPECT_EQ(taskBody(3), "//[]\nexternal ObjectState #1 := true;\n");
  ASSERT_NE(frame(), nullptr);
  EXPECT_EQ(m_ui.shown, frame());
  EXPECT_EQ(m_ui.pageWindows.back().second, 1);
  EXPECT_EQ(m_ui.helpPageName, cwstring(u"HelpA"));  // the shown page's help page
  EXPECT_GT(m_ui.callbacks, 0);
}

TEST_F(WizardSessionTest, NextFollowsTheIfEmptyBranchAndPreviousRetracesThePathTaken) {
  m_ui.live.setScript(kFields, 0);
  WizardSession* session = open(kBranching);
  session->start();
  // Page a: Next leads to c (a.x empty) and stays enabled despite deactivate 1; Previous is off
  // on the first page even though its descriptor allows it.
  EXPECT_TRUE(enabled(kIdNext));
  EXPECT_FALSE(enabled(kIdPrevious));
  EXPECT_TRUE(enabled(kIdCancel));
  EXPECT_EQ(session->defaultButton(), WizardSession::kDefaultNext);
  EXPECT_EQ(LOWORD(::SendMessageW(frame()->m_hWnd, DM_GETDEFID, 0, 0)), kIdNext);
  PageElement* first = session->currentPage();
  session->next();
  EXPECT_STREQ(session->currentPage()->getId().c_str(), "c");
  EXPECT_FALSE(::IsWindowVisible(first->frame()->m_hWnd));  // kept, hidden
  EXPECT_FALSE(enabled(kIdNext));    // the last page: no target
  EXPECT_FALSE(enabled(kIdFinish));  // notempty a.x is empty
  EXPECT_TRUE(enabled(kIdPrevious));
  EXPECT_EQ(session->defaultButton(), WizardSession::kDefaultPrevious);
  session->previous();
  EXPECT_STREQ(session->currentPage()->getId().c_str(), "a");
  EXPECT_EQ(session->currentPage(), first);
  // An answer in a.x makes the branch lead to b.
  session->getTemplate()->findElementByPath("a.x")->setParameter(cstring(), "1");
  session->next();
  EXPECT_STREQ(session->currentPage()->getId().c_str(), "b");
  EXPECT_EQ(taskBody(1), "//[a.x=1;]\nexternal ObjectState #1 := InsideField #1;\n");
}

TEST_F(WizardSessionTest, EnterTriggersTheDefaultButtonAndEscapeCancels) {
  wizardtest::Keyboard keyboard;
  WizardSession* session = open(kBranching);
  session->start();
  ::SetFocus(frame()->m_hWnd);
  m_panel.input().key(VK_RETURN);
  m_panel.pump();
  ASSERT_NE(m_ui.session, nullptr);
  EXPECT_STREQ(m_ui.session->currentPage()->getId().c_str(), "c");
  ::SetFocus(frame()->m_hWnd);
  m_panel.input().key(VK_ESCAPE);
  m_panel.pump();
  EXPECT_EQ(m_ui.session, nullptr);
  EXPECT_EQ(m_ui.live.taskCount(), 0);  // the new task is gone again
  EXPECT_EQ(m_ui.sessionsDestroyed, 1);
}

TEST_F(WizardSessionTest, CancellingANewTaskRemovesItAndShowsTheFirstPageAgain) {
  m_ui.live.setScript(kTwoTasks, 0);
  const std::string before = m_ui.live.scriptText();
  CWizardOverviewDlg* overview = nullptr;  // the fake keeps none: the switch is skipped
  m_ui.overview = overview;
  WizardSession* session = open(kBranching);
  session->start();
  session->cancel();
  EXPECT_EQ(m_ui.session, nullptr);
  EXPECT_EQ(std::string(m_ui.live.scriptText()), before);
  EXPECT_EQ(m_ui.geometryOwners.back(), 0);
  EXPECT_EQ(m_ui.pageEditors.back(), 0u);
  EXPECT_EQ(m_ui.deletedEditors, (std::vector<std::uint32_t>{4, 5}));
}

TEST_F(WizardSessionTest, CancellingAnEditedTaskRestoresItsBlockAndShowsTheTaskList) {
  m_ui.live.setScript(kTwoTasks, 0);
  const std::string before = m_ui.live.scriptText();
  WizardSession* session = open(kBranching, 1, u"Old");
  ASSERT_NE(session->getTemplate(), nullptr);
  EXPECT_FALSE(session->isNewTask());
  EXPECT_EQ(m_ui.live.taskCount(), 2);  // nothing added
  TaskContent old;
  m_ui.live.getTask(1, old);
  session->getTemplate()->readAnnotation(old.body());
  session->start();
  EXPECT_EQ(taskBody(1), "//[a.x=1;]\nexternal ObjectState #1 := InsideField #1;\n");
  session->next();  // a.x is set: to b
  session->cancel();
  EXPECT_EQ(std::string(m_ui.live.scriptText()), before);
  EXPECT_EQ(m_ui.shown, &m_list);
  EXPECT_EQ(m_ui.pageWindows.back().second, 1);
}

TEST_F(WizardSessionTest, FinishWritesTheTaskAndReturnsToTheTaskList) {
  m_ui.live.setScript(kFields, 0);
  WizardSession* session = open(kBranching);
  session->start();
  session->getTemplate()->findElementByPath("a.x")->setParameter(cstring(), "4");
  session->finish();
  EXPECT_EQ(m_ui.session, nullptr);
  EXPECT_EQ(taskBody(1), "//[a.x=4;]\nexternal ObjectState #1 := InsideField #4;\n");
  EXPECT_EQ(m_ui.shown, &m_list);
  EXPECT_EQ(m_ui.notifications, 1);
  EXPECT_EQ(wizardtest::takeMessages(), std::vector<std::string>{});
}

TEST_F(WizardSessionTest, AFailedEditorRefreshAtOpeningLeavesNoTaskAndNoTemplate) {
  m_ui.refreshSucceeds = false;
  WizardSession* session = open(kBranching);
  EXPECT_EQ(session->getTemplate(), nullptr);
  EXPECT_FALSE(session->isNewTask());
  EXPECT_EQ(m_ui.live.taskCount(), 0);
  EXPECT_EQ(wizardtest::takeMessages(),
            std::vector<std::string>{"Error: Maximum script size exceeded. Task cannot be created."});
}

TEST_F(WizardSessionTest, AStepWhoseTaskDoesNotFitFailsWithItsMessageAndStays) {
  // A document of 9,000 characters and a task of 8,000: the document refuses the block, and the
  // step does not happen.
  m_ui.live.setScript(("/*" + std::string(9000, '-') + "*/").c_str(), 0);
  std::string literals;
  for (int i = 0; i < 4; ++i) literals += " '" + std::string(2000, '/') + "'";
  const std::string big = "<wizard xmlversion=\"0\" wizardtype=\"1\"><page id=\"a\"><element type=\"selectarea\" id=\"x\">"
                          "</element></page><page id=\"b\"></page><script>(a.x ? (" + literals + ") : '')</script></wizard>";
  WizardSession* session = open(big);
  session->start();
  EXPECT_EQ(taskBody(1), "//[]\n");
  session->getTemplate()->findElementByPath("a.x")->setParameter(cstring(), "1");
  const std::string before = m_ui.live.scriptText();
  session->next();
  EXPECT_STREQ(session->currentPage()->getId().c_str(), "a");
  EXPECT_EQ(std::string(m_ui.live.scriptText()), before);
  EXPECT_EQ(wizardtest::takeMessages(), std::vector<std::string>{"Error: Maximum script size exceeded."});
  // An editor that cannot take the task fails the step the same way, the document put back.
  session->getTemplate()->findElementByPath("a.x")->setParameter(cstring(), cstring());
  m_ui.refreshSucceeds = false;
  session->next();
  EXPECT_STREQ(session->currentPage()->getId().c_str(), "a");
  EXPECT_EQ(std::string(m_ui.live.scriptText()), before);
  wizardtest::takeMessages();
}

TEST_F(WizardSessionTest, AFailingValidationKeepsThePageAndStopsAtTheFirstElement) {
  WizardSession* session = open(
      "<wizard xmlversion=\"0\" wizardtype=\"1\"><page id=\"a\"><element type=\"videoerror\" id=\"v1\"></element>"
      "<element type=\"videoerror\" id=\"v2\"></element><element type=\"videoerror\" id=\"v3\"></element></page>"
      "<page id=\"b\"></page><script>''</script></wizard>");
  session->start();
  session->next();
  EXPECT_STREQ(session->currentPage()->getId().c_str(), "a");
  EXPECT_EQ(wizardtest::takeMessages(), std::vector<std::string>{"Error: No trigger is activated."});
  EXPECT_FALSE(session->currentElementAccepts(false));
  EXPECT_EQ(wizardtest::takeMessages(), std::vector<std::string>{});
}

TEST_F(WizardSessionTest, AFirstPageWithIdZeroIsNeverShownAndANextToNoPageCancels) {
  WizardSession* session = open(
      "<wizard xmlversion=\"0\" wizardtype=\"1\"><page id=\"0\"></page><page id=\"shown\">"
      "<element type=\"cbutton\" id=\"next\" ifempty=\"'x'\" false=\"missing\"></element></page>"
      "<script>''</script></wizard>");
  session->start();
  EXPECT_STREQ(session->currentPage()->getId().c_str(), "shown");
  EXPECT_EQ(session->firstPage()->frame(), nullptr);
  session->next();  // "missing" names no page
  EXPECT_EQ(m_ui.session, nullptr);
  EXPECT_EQ(m_ui.live.taskCount(), 0);
}

TEST_F(WizardSessionTest, TheFramesStayWithThePanelWhenThePlugInClosesWithTheSessionOpen) {
  WizardSession* session = open(kBranching);
  session->start();
  const HWND window = frame()->m_hWnd;
  session->setElementsActive(false);
  m_ui.session.reset();  // the plug-in UI deletes the session; the frame keeps its window
  EXPECT_TRUE(::IsWindow(window));
  ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(kIdNext, BN_CLICKED), 0);  // nothing to step any more
  ::DestroyWindow(window);
  EXPECT_FALSE(::IsWindow(window));
}

TEST_F(WizardSessionTest, AFullTaskTableRefusesTheNewTaskWithTheLimitMessage) {
  std::string script;
  for (int i = 1; i <= 8; ++i) script += "//@Task T:1 V:0 I:" + std::to_string(i) + " \"T\" {\n//@}\n";
  m_ui.live.setScript(script.c_str(), 0);
  WizardSession* session = open(kBranching);
  EXPECT_EQ(session->getTemplate(), nullptr);
  EXPECT_EQ(wizardtest::takeMessages(),
            std::vector<std::string>{"Error: Cannot create a new task: the limit of tasks is reached."});
  EXPECT_EQ(std::string(m_ui.live.scriptText()), script);
}

TEST_F(WizardSessionTest, ATaskNameStandsInItsHeaderWithoutQuotesOrLineBreaks) {
  WizardSession* session = open(kBranching, 0, u"A \"long\" name\r\nof forty characters in all, yes.");
  ASSERT_NE(session->getTemplate(), nullptr);
  TaskContent task;
  ASSERT_EQ(m_ui.live.getTask(1, task), kScriptOk);
  EXPECT_EQ(std::string(task.name().c_str()), "A 'long' name  of forty charac");  // the task model keeps 30
  EXPECT_FALSE(m_ui.live.parseFailed());
}

TEST_F(WizardSessionTest, EndingWhileAnotherPageIsShownGivesTheTasksPageBackItsList) {
  WizardSession* session = open(kBranching);
  session->start();
  EXPECT_EQ(m_ui.shown, frame());
  m_ui.page = 1;  // the user went to another page of the panel
  session->cancel();
  EXPECT_EQ(m_ui.shown, &m_list);  // not the frame, which is gone
}

TEST_F(WizardSessionTest, AWizardWithoutPagesIsRefusedAndAddsNoTask) {
  for (const char* text : {"<wizard xmlversion=\"0\" wizardtype=\"1\"></wizard>",
                           "<wizard xmlversion=\"0\" wizardtype=\"9\"><script>'external SimpleState #1 := true;'</script></wizard>"}) {
    m_ui.live.setScript(kTwoTasks, 0);
    const std::string before = m_ui.live.scriptText();
    WizardSession* session = open(text);
    EXPECT_EQ(session->getTemplate(), nullptr) << text;
    EXPECT_EQ(wizardtest::takeMessages(), std::vector<std::string>{"Wizard Error: Invalid file."});
    session->cancel();  // as the starter does
    EXPECT_EQ(m_ui.session, nullptr);
    EXPECT_EQ(std::string(m_ui.live.scriptText()), before);
  }
}

// A step whose task would not parse (here a field that the document lacks) writes nothing: the
// session stays on its page, tells why, and the document keeps the task as it was.
TEST_F(WizardSessionTest, AStepWhoseTaskDoesNotParseIsRefusedAndTheSessionStays) {
  m_ui.live.setScript(kFields, 0);
  WizardSession* session = open(kBranching);
  session->start();
  const std::string written = m_ui.live.scriptText();
  session->getTemplate()->findElementByPath("a.x")->setParameter(cstring(), "7");
  const int callbacks = m_ui.callbacks;
  session->next();
  EXPECT_STREQ(session->currentPage()->getId().c_str(), "a");
  EXPECT_EQ(wizardtest::takeMessages(), std::vector<std::string>{"Error: Script is invalid or too complex."});
  session->finish();
  ASSERT_NE(m_ui.session, nullptr);  // Finish keeps the page too
  EXPECT_EQ(wizardtest::takeMessages(), std::vector<std::string>{"Error: Script is invalid or too complex."});
  EXPECT_EQ(std::string(m_ui.live.scriptText()), written);
  EXPECT_FALSE(m_ui.live.parseFailed());
  EXPECT_EQ(m_ui.callbacks, callbacks);
  EXPECT_EQ(m_ui.notifications, 0);
  session->getTemplate()->findElementByPath("a.x")->setParameter(cstring(), "4");
  session->finish();
  EXPECT_EQ(m_ui.session, nullptr);
  EXPECT_EQ(taskBody(1), "//[a.x=4;]\nexternal ObjectState #1 := InsideField #4;\n");
}

}  // namespace
