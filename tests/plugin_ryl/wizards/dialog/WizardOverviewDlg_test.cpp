// The wizard's first page: which wizards it offers under the edition, capabilities and
// configuration, the task names it suggests, and how OK starts a session or says why not;
// with the picture of the page with the fixture folder's wizards and icons.
#include "plugin_ryl/wizards/dialog/WizardOverviewDlg.h"

#include <gtest/gtest.h>

#include "plugin_ryl/wizards/dialog/PageElement.h"
#include "plugin_ryl/wizards/dialog/WizardFolder.h"
#include "support/wizard_harness.h"

namespace {

// Reads a window's text into a standard string, which the checks can compare with u"" literals.
std::u16string text(CWnd& window) {
  CString value;
  window.GetWindowText(value);
  return std::u16string(static_cast<LPCWSTR>(value));
}

// The rule is a static function of the type, the conditions and two flags, so the table needs no
// window. Each variant below changes a copy of the base, so a differing result comes from the
// fields named there.
TEST(CWizardOverviewDlgRules, TheEditionCapabilitiesAndConfigurationWithholdWizards) {
  struct Case {
    const char* name;
    int type;
    WizardConditions conditions;
    bool tag69, crowdField, unavailable;
  };
  WizardConditions base;
  base.algorithmId = 0x00070001;
  base.capabilityRecord[0] = 1u << 29;
  WizardConditions withdrawn = base;
  // Withholds types 7, 9 and 14 even though bit 29 is set, but never the plain script, type 0.
  withdrawn.capabilityFlag = 1;
  WizardConditions older = base;
  older.algorithmId = 0x000A0002;
  // The angle is a fraction of a full turn in 32 bits: 0x40000000 is a quarter of 2^32, hence 90
  // degrees. The other two values are a sixth and a third of it.
  older.tiltAngle = 0x40000000u;  // 90 degrees
  WizardConditions olderShallow = older;
  olderShallow.tiltAngle = 0x2AAAAAABu;  // 60 degrees
  WizardConditions olderSteep = older;
  // Type 16 is withheld at 90 degrees but offered at 60 and at 120, so the rule is no simple upper
  // or lower limit.
  olderSteep.tiltAngle = 0x55555555u;  // 120 degrees
  WizardConditions olderCalibrated = older;
  olderCalibrated.cameraCalibrates = true;
  WizardConditions noConfig = base;
  // With configuration mode off, types 8 and 9 each depend on their own capability bit and type 14
  // on the crowd field. All are absent here, so all three are withheld.
  noConfig.configMode = false;
  noConfig.capabilityBits = 0;
  WizardConditions noCrowdBit = base;
  noCrowdBit.capabilityRecord[0] = 0;
  WizardConditions idleMetadata = base;
  // Tag 69 withholds type 8 while this is false; with it set, type 9 is offered in spite of the
  // tag.
  idleMetadata.placedTakenMetadata = true;
  const Case cases[] = {
      {"plain", 1, base, false, false, false},
      {"7 withdrawn", 7, withdrawn, false, false, true},
      {"7", 7, base, false, false, false},
      {"16 on a later edition", 16, base, false, false, true},
      {"16 older, tilt 90", 16, older, false, false, true},
      {"16 older, tilt 60", 16, olderShallow, false, false, false},
      {"16 older, tilt 120", 16, olderSteep, false, false, false},
      {"16 older, camera calibrates", 16, olderCalibrated, false, false, false},
      {"8 tag 69 without metadata", 8, base, true, false, true},
      {"9 tag 69 with metadata", 9, idleMetadata, true, false, false},
      {"8 without tag 69", 8, base, false, false, false},
      {"14 no bit 29", 14, noCrowdBit, false, true, true},
      {"14 withdrawn", 14, withdrawn, false, true, true},
      {"14 configuration mode on, no crowd field", 14, base, false, false, false},
      {"14 configuration mode off, no crowd field", 14, noConfig, false, false, true},
      {"8 configuration mode off, bit 0x40 clear", 8, noConfig, false, false, true},
      {"9 configuration mode off, bit 0x80 clear", 9, noConfig, false, false, true},
      {"9 withdrawn", 9, withdrawn, false, false, true},
      {"0 always", 0, withdrawn, true, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CWizardOverviewDlg::isUnavailable(c.type, c.conditions, c.tag69, c.crowdField), c.unavailable) << c.name;
  }
  // The counterpart to the withheld cases: configuration mode stays off, but with the bits 0x40
  // and 0x80 or the crowd field present the same types are offered.
  WizardConditions bits = noConfig;
  bits.capabilityBits = 0x40 | 0x80;
  EXPECT_FALSE(CWizardOverviewDlg::isUnavailable(8, bits, false, false));
  EXPECT_FALSE(CWizardOverviewDlg::isUnavailable(9, bits, false, false));
  EXPECT_FALSE(CWizardOverviewDlg::isUnavailable(14, noConfig, false, true));
}

class OverviewTest : public ::testing::Test {
 protected:
  // The ui takes the panel's window, so m_panel must stay declared before m_ui; members are built
  // in the order of their declaration.
  OverviewTest() : m_ui(m_panel.m_hWnd) {
    wizardtest::takeMessages();
    m_ui.facts.algorithmId = 0x00070001;
    m_ui.facts.capabilityRecord[0] = 1u << 29;
    // The scan filters by the algorithm, so the facts have to be set before it.
    m_ui.list = WizardFolder(cstring((wizardtest::fixtures() + "/ryl_wizard").c_str()), &m_ui).scan();
  }
  // Members are destroyed in reverse order, the page before the ui. Ending the session here lets
  // it finish while the page and the panel still exist.
  ~OverviewTest() override { m_ui.session.reset(); }
  // Builds the page at the first call, so a test can first set the script, the list or the task
  // list that the page is to start from. It also registers the page with the ui, which shows it
  // again when a session is cancelled.
  CWizardOverviewDlg& page() {
    if (!m_page) {
      m_page = std::make_unique<CWizardOverviewDlg>(&m_ui);
      m_ui.overview = m_page.get();
    }
    return *m_page;
  }

  wizardtest::Panel m_panel;
  wizardtest::FakeUi m_ui;
  std::unique_ptr<CWizardOverviewDlg> m_page;
};

TEST_F(OverviewTest, ThePageListsTheOfferedWizardsAndSuggestsTheFirstOnesName) {
  // Ids 1 and 2 are taken, so the lowest free id, and with it the suggested name, uses 3.
  m_ui.live.setScript("//@Task T:1 V:0 I:1 \"A\" {\nexternal SimpleState #1 := true;\n//@}\n"
                      "//@Task T:1 V:0 I:2 \"B\" {\nexternal SimpleState #2 := true;\n//@}\n", 0);
  CWizardOverviewDlg& overview = page();
  ASSERT_NE(overview.m_hWnd, nullptr);
  m_ui.setPageWindow(&overview, 1);
  EXPECT_EQ(m_ui.helpContexts.back(), 1u);
  // Types 1..32 of the folder but 16 (not on this edition).
  EXPECT_EQ(overview.wizardChoice().itemCount(), 28);
  EXPECT_EQ(std::u16string(overview.wizardChoice().item(0)->m_szItemName), u"Object in field");
  // The row carries the list's own 24-pixel icon handle, so the list has to outlive the page's use
  // of it.
  EXPECT_EQ(overview.wizardChoice().item(0)->icon, m_ui.list->icon24OfType(1));
  EXPECT_EQ(text(overview.taskName()), u"Field 3");  // "Field %d" with the lowest free id
  EXPECT_EQ(overview.lastSuggestedName(), u"Field 3");
  ASSERT_NE(overview.titleHeader(), nullptr);
  m_panel.paint();
  EXPECT_TRUE(platform::writePng(m_panel.picture(), wizardtest::picturePath("wizard_overview")));
}

TEST_F(OverviewTest, ATypedNameSurvivesAndFocusingTheSuggestionEmptiesIt) {
  CWizardOverviewDlg& overview = page();
  m_ui.setPageWindow(&overview, 1);
  // The argument is a row of the choice counted from 0, not a wizard type.
  overview.suggestName(4);  // "Line crossing": "Line %d"
  EXPECT_EQ(text(overview.taskName()), u"Line 1");
  // The field still holds the last suggestion, which is why focus empties it; OK then finds no
  // name and reports that instead of starting a session.
  overview.taskName().SetFocus();
  EXPECT_EQ(text(overview.taskName()), u"");
  overview.createTask();
  EXPECT_EQ(wizardtest::takeMessages(), std::vector<std::string>{"Note: Enter a task name."});
  overview.taskName().SetWindowText(u"My task");
  // The typed text differs from the last suggestion, so choosing another wizard leaves it alone.
  overview.suggestName(0);
  EXPECT_EQ(text(overview.taskName()), u"My task");
}

TEST_F(OverviewTest, TheNameFieldTakesThirtyCharacters) {
  wizardtest::Keyboard keyboard;
  CWizardOverviewDlg& overview = page();
  m_ui.setPageWindow(&overview, 1);
  overview.taskName().SetFocus();  // empties the suggestion
  // Forty characters are typed: 26 letters, 10 digits and 4 letters. The field keeps the first 30,
  // which end at the digit 3.
  m_panel.input().type(u"abcdefghijklmnopqrstuvwxyz0123456789abcd");
  m_panel.pump();
  EXPECT_EQ(text(overview.taskName()), u"abcdefghijklmnopqrstuvwxyz0123");
}

TEST_F(OverviewTest, LongAndOddShortNamesAreFilledByHandNeverAsFormats) {
  WizardListEntry entry;
  entry.type = 50;
  entry.shortName = cwstring(u"Fourty characters in this short name %d!!");
  // Both entries are stored before the page is built, since it takes its rows from the list. Their
  // types are the highest, so they become the last two rows.
  m_ui.list->store(entry);
  WizardListEntry odd;
  odd.type = 51;
  odd.shortName = cwstring(u"%s%n %x %d%d");
  m_ui.list->store(odd);
  CWizardOverviewDlg& overview = page();
  m_ui.setPageWindow(&overview, 1);
  const int rows = overview.wizardChoice().itemCount();
  overview.suggestName(rows - 2);
  // The placeholder lies beyond the part that fits. The first 27 characters are kept, then a space
  // and the number follow, which stays within the field's 30 characters.
  EXPECT_EQ(text(overview.taskName()), u"Fourty characters in this s 1");
  overview.suggestName(rows - 1);
  // Only the first %d is replaced by the number; the second one and every other percent sign stay
  // as plain text.
  EXPECT_EQ(text(overview.taskName()), u"%s%n %x 1%d");
}

TEST_F(OverviewTest, OkStartsASessionForTheNewTaskAndItsFirstPageReplacesThisOne) {
  CWizardOverviewDlg& overview = page();
  m_ui.setPageWindow(&overview, 1);
  overview.taskName().SetWindowText(u"Quote \" in name");
  overview.createTask();
  ASSERT_NE(m_ui.session, nullptr);
  EXPECT_TRUE(m_ui.session->isNewTask());
  EXPECT_NE(m_ui.shown, &overview);
  EXPECT_FALSE(::IsWindowVisible(overview.m_hWnd));
  TaskContent task;
  // The task is in the live document as soon as the session starts, under id 1 because the
  // document was empty. Cancelling therefore has to take it out again, which the count of 0 below
  // checks.
  ASSERT_EQ(m_ui.live.getTask(1, task), kScriptOk);
  EXPECT_EQ(std::string(task.name().c_str()), "Quote ' in name");  // a quote cannot stand in the header
  // Cancel brings this page back.
  m_ui.session->cancel();
  EXPECT_EQ(m_ui.shown, &overview);
  EXPECT_EQ(m_ui.live.taskCount(), 0);
}

TEST_F(OverviewTest, AboveSixteenTheTaskLimitIsReportedAndTheDocumentStays) {
  std::string script;
  // These states have no task header, yet they use up the ids 1 to 16 and count towards the limit.
  for (int id = 1; id <= 16; ++id) script += "external SimpleState #" + std::to_string(id) + " := true;\n";
  m_ui.live.setScript(script.c_str(), 0);
  const std::string before = m_ui.live.scriptText();
  CWizardOverviewDlg& overview = page();
  m_ui.setPageWindow(&overview, 1);
  // The suggestion does not check the limit and names 17; the refusal comes only with OK.
  EXPECT_EQ(text(overview.taskName()), u"Field 17");
  overview.createTask();
  EXPECT_EQ(wizardtest::takeMessages(),
            std::vector<std::string>{"Note: Cannot create a new task: the limit of tasks is reached."});
  EXPECT_EQ(m_ui.session, nullptr);
  EXPECT_EQ(std::string(m_ui.live.scriptText()), before);
}

TEST_F(OverviewTest, CancelReturnsToTheTaskListWithoutATask) {
  wizardtest::PlainPanelWindow list(m_panel.m_hWnd);
  // Cancel shows this window, so it is registered before the command is sent.
  m_ui.taskList = &list;
  CWizardOverviewDlg& overview = page();
  m_ui.setPageWindow(&overview, 1);
  ::SendMessageW(overview.m_hWnd, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(m_ui.shown, &list);
  EXPECT_EQ(m_ui.live.taskCount(), 0);
  EXPECT_EQ(m_ui.session, nullptr);
}

}  // namespace
