// The counting pages: the counter's maximum (whole numbers up to a thousand million, whatever is
// typed), its mode and alarm; what is counted; the counters' rows, names (kept short and fit for
// the script), directions and the room they enclose, the choice of a counter and the task the
// page writes; with the pictures of each page for a new and an edited task.
#include "plugin_ryl/wizards/dialog/CounterPages.h"

#include <gtest/gtest.h>

#include "support/wizard_pages.h"

namespace {

using pagetest::PageRig;
using pagetest::wizard;

// Three vertical lines across the full height of 288. Their numbers are the ones that the tests'
// scripts and the s1 and s2 answers refer to.
constexpr char kLines[] =
    "Line #1 := { Point(50,0) Point(50,288) };\n"
    "Line #2 := { Point(100,0) Point(100,288) };\n"
    "Line #3 := { Point(150,0) Point(150,288) };\n";

// The template writes the counter in any case. An empty t gives Wraparound and any other value
// KeepMax. The SimpleState on reaching the maximum is added only when a is set, so both answers
// show in the task text.
std::string settingsWizard() {
  return wizard("<element type=\"countersettings\" id=\"cs\" title1=\"The counter\"></element>",
                "'external Counter #1 := { CrossedLine #1 within(0,' p.cs['m'] ') Mode(' (p.cs['t'] ? 'KeepMax' : "
                "'Wraparound') ') };\\n' (p.cs['a'] ? ('external SimpleState #1 := Counter #1 within(' p.cs['m'] "
                "',*);\\n') : '')",
                "Counter");
}

TEST(CounterSettingsPage, ANewTaskShowsTheLargestMaximumAndRestarts) {
  PageRig rig(settingsWizard(), kLines);
  rig.start();
  using D = CounterSettingsDialog;
  // The field's text and the element's parameter are checked separately, since the page could show
  // the default without the element holding it, or the other way round.
  EXPECT_EQ(rig.text("p.cs", D::kIdMaximum), "1000000000");
  EXPECT_EQ(rig.parameter("p.cs", "m"), "1000000000");
  EXPECT_TRUE(rig.checked("p.cs", D::kIdRestart));
  EXPECT_FALSE(rig.checked("p.cs", D::kIdAlarm));
  // The unchecked answers are empty strings, not "0". The template depends on this, as it only
  // tests whether t and a hold anything.
  EXPECT_EQ(rig.parameter("p.cs", "t"), "");
  EXPECT_EQ(rig.parameter("p.cs", "a"), "");
  rig.picture("countersettings_new");
  // The two mode buttons exclude each other, and only the stop button has a parameter behind it: t
  // is "1" for stop and empty for restart.
  rig.click("p.cs", D::kIdStop);
  EXPECT_EQ(rig.parameter("p.cs", "t"), "1");
  EXPECT_FALSE(rig.checked("p.cs", D::kIdRestart));
  rig.click("p.cs", D::kIdStop);  // again: the same answer
  EXPECT_EQ(rig.parameter("p.cs", "t"), "1");
  rig.click("p.cs", D::kIdAlarm);
  EXPECT_EQ(rig.parameter("p.cs", "a"), "1");
  rig.type("p.cs", D::kIdMaximum, u"250");
  EXPECT_EQ(rig.parameter("p.cs", "m"), "250");
  // The task text is read after the commit, which puts the answers through the template: m = 250
  // and t = 1 give "within(0,250) Mode(KeepMax)".
  ASSERT_TRUE(rig.session().commitTask());
  EXPECT_NE(rig.task().find("within(0,250) Mode(KeepMax)"), std::string::npos) << rig.task();
  EXPECT_TRUE(rig.scriptCompiles());
}

// The page is more lenient than the element with fractions: a typed 12.5 is cut to 12, whereas a
// stored 2.5 gives the default. Numbers above the range, such as 4294967295, the largest unsigned
// 32-bit value, come down to 1000000000.
TEST(CounterSettingsPage, TheMaximumIsAWholeNumberWithinItsRange) {
  struct Case {
    const char16_t* given;
    const char* stored;
  };
  // Typed or pasted: a count is whole, never negative and at most a thousand million; an empty
  // field or one without a number reads as the largest maximum, the element's default.
  const Case cases[] = {{u"0", "0"},     {u"100", "100"}, {u"101", "101"}, {u"999", "999"},
                        {u"-5", "0"},    {u"", "1000000000"},       {u"1e9", "1000000000"},
                        {u"4294967295", "1000000000"},    {u"12345678901234567890", "1000000000"},
                        {u"12.5", "12"}, {u"abc", "1000000000"}};
  PageRig rig(settingsWizard(), kLines);
  rig.start();
  // One page takes all the cases in turn, so a refused text such as "abc" must replace the value
  // of the case before it and not leave it standing.
  for (const Case& c : cases) {
    ::SetWindowTextW(rig.item("p.cs", CounterSettingsDialog::kIdMaximum), c.given);
    EXPECT_EQ(rig.parameter("p.cs", "m"), c.stored) << cstring(c.given).c_str();
    // Committing inside the loop puts each stored value through the template, so the compile check
    // covers every case and not just the last one.
    ASSERT_TRUE(rig.session().commitTask());
    EXPECT_TRUE(rig.scriptCompiles()) << cstring(c.given).c_str();
  }
}

TEST(CounterSettingsPage, ACommaLocaleAndAnEditedTaskWithTheModeHidden) {
  // The locale is set before the rig is built, so the page is created and filled under it. The
  // inner block ends the rig's life before the locale is reset.
  platform::setUserLocale("de_DE.UTF-8");
  {
    // The annotation line holds the stored answers as key:value pairs under the element's path.
    // The I:1 in the task's head is the id that start(1) opens.
    PageRig rig(settingsWizard(), std::string(kLines) + "//@Task T:30 V:0 I:1 \"Task\" {\n//[p.cs=(a:1,d:1,m:5000,t:1);]\n//@}\n");
    rig.start(1);
    using D = CounterSettingsDialog;
    EXPECT_EQ(rig.text("p.cs", D::kIdMaximum), "5000");
    EXPECT_TRUE(rig.checked("p.cs", D::kIdAlarm));
    EXPECT_TRUE(rig.checked("p.cs", D::kIdStop));
    // Hidden buttons still carry their state: t:1 checks the stop button although neither button
    // can be seen, and the answer must outlast edits to the maximum.
    EXPECT_FALSE(rig.visible("p.cs", D::kIdRestart));
    EXPECT_FALSE(rig.visible("p.cs", D::kIdStop));
    rig.picture("countersettings_edited");
    // With a decimal comma the text is cut at the comma, as 12.5 is cut at the dot, so the stored
    // number has no separator that could upset the script.
    rig.type("p.cs", D::kIdMaximum, u"12,5");
    EXPECT_EQ(rig.parameter("p.cs", "m"), "12");
    EXPECT_EQ(rig.parameter("p.cs", "t"), "1");
  }
  platform::setUserLocale(nullptr);
}

// Only f decides between the field and the line; l is not consulted here, so the tests check l
// through the parameter. An empty n leaves out the whole Text clause.
std::string triggerWizard() {
  return wizard("<element type=\"countertrigger\" id=\"ct\"></element>",
                "'external Counter #1 := { ' (p.ct['f'] ? 'EnteredField #1' : 'CrossedLine #1') (p.ct['n'] ? (' "
                "Text(\\\"' p.ct['n'] '\\\")') : '') ' };\\n'",
                "Trigger");
}

constexpr char kFieldAndLine[] =
    "Field #1 := { Point(10,10) Point(200,10) Point(200,200) Point(10,200) };\n"
    "Line #1 := { Point(50,0) Point(50,288) };\n";

TEST(CounterTriggerPage, ANewTaskCountsObjectsEnteringTheFieldAndTakesTheTaskName) {
  PageRig rig(triggerWizard(), kFieldAndLine);
  // The task name goes in with open, before the session starts, because the page takes its default
  // counter text from it. The quote and the line break are there to be cleaned on that way.
  rig.open(0, u"Hall \"east\"\nentrance");
  rig.session().start();
  using D = CounterTriggerDialog;
  EXPECT_TRUE(rig.checked("p.ct", D::kIdField));
  EXPECT_EQ(rig.parameter("p.ct", "f"), "1");
  EXPECT_EQ(rig.parameter("p.ct", "l"), "");
  // The name stands in the counter's text: no quote, no line break.
  EXPECT_EQ(rig.parameter("p.ct", "n"), "Hall 'east' entrance");
  rig.picture("countertrigger_new");
  // The two choices are held in separate parameters, so choosing one has to empty the other. If f
  // stayed set, the template would still write EnteredField.
  rig.click("p.ct", D::kIdLines);
  EXPECT_EQ(rig.parameter("p.ct", "l"), "1");
  EXPECT_EQ(rig.parameter("p.ct", "f"), "");
  EXPECT_FALSE(rig.checked("p.ct", D::kIdField));
  ASSERT_TRUE(rig.session().commitTask());
  EXPECT_NE(rig.task().find("{ CrossedLine #1 Text(\"Hall 'east' entrance\") };"), std::string::npos) << rig.task();
  EXPECT_TRUE(rig.scriptCompiles());
}

TEST(CounterTriggerPage, AnEditedTaskCountingCrossingsLeavesTheFieldAloneAndEscapeCancels) {
  wizardtest::Keyboard keyboard;
  // The stored task has l:1 and no f. The new-task default of counting in the field must not be
  // applied to it, or reopening would change what is counted.
  PageRig rig(triggerWizard(), std::string(kFieldAndLine) + "//@Task T:30 V:0 I:1 \"Task\" {\n//[p.ct=l:1;]\n//@}\n");
  rig.start(1);
  EXPECT_TRUE(rig.checked("p.ct", CounterTriggerDialog::kIdLines));
  EXPECT_EQ(rig.parameter("p.ct", "f"), "");
  rig.picture("countertrigger_edited");
  ::SetFocus(rig.item("p.ct", CounterTriggerDialog::kIdLines));
  // Escape goes to the focused button inside the page, and must still end the whole session,
  // exactly once.
  rig.key(VK_ESCAPE);
  EXPECT_EQ(rig.m_ui.sessionsDestroyed, 1);
  // The edited task is back as it was.
  EXPECT_EQ(rig.task(), "//[p.ct=l:1;]");
}

// The description page of counters on the lines the wizard's earlier pages chose (the ids are
// set as a copy element would fill them, before the page is shown).
std::string descriptionWizard() {
  // The template covers the first two counters only. Each one is written if its line number s is
  // set, and its Text clause only if its name t is not empty.
  return wizard("<element type=\"counterdescription\" id=\"cd\"></element>",
                "(p.cd['s1'] ? ('external Counter #1 := { CrossedLine #' p.cd['s1'] (p.cd['t1'] ? (' Text(\\\"' "
                "p.cd['t1'] '\\\")') : '') ' };\\n') : '') (p.cd['s2'] ? ('external Counter #2 := { CrossedLine #' "
                "p.cd['s2'] (p.cd['t2'] ? (' Text(\\\"' p.cd['t2'] '\\\")') : '') ' };\\n') : '')",
                "Counter names");
}

// Fills the page's inputs between open and start, because the page reads them when it is first
// shown. Task id 0 stands for a new task. An edited task passes no answers, so the values from its
// annotation remain.
void showDescription(PageRig& rig, std::initializer_list<std::pair<const char*, const char*>> answers,
                     std::uint16_t taskId = 0) {
  rig.open(taskId);
  for (const auto& [key, value] : answers) rig.element("p.cd").setParameter(cstring(key), cstring(value));
  rig.session().start();
  rig.pump();
}

using CD = CounterDescriptionDialog;

// The first line is the precondition for the page: s2 alone offers no row, not even the second,
// and l stays empty because nothing is chosen.
TEST(CounterDescriptionPage, WithoutAFirstLineNoRowIsOffered) {
  PageRig rig(descriptionWizard(), kLines);
  showDescription(rig, {{"s2", "2"}});
  for (int row = 0; row < CD::kRows; ++row) {
    EXPECT_FALSE(rig.visible("p.cd", CD::kOptionIds[row])) << row;
    EXPECT_FALSE(rig.visible("p.cd", CD::kNameIds[row])) << row;
  }
  EXPECT_EQ(rig.parameter("p.cd", "l"), "");
}

TEST(CounterDescriptionPage, TwoLinesGetDefaultNamesAndOppositeDirectionsOfferTheRoomInside) {
  PageRig rig(descriptionWizard(), kLines);
  showDescription(rig, {{"s1", "1"}, {"s2", "2"}});
  EXPECT_TRUE(rig.visible("p.cd", CD::kOptionIds[0]));
  EXPECT_TRUE(rig.visible("p.cd", CD::kOptionIds[1]));
  EXPECT_FALSE(rig.visible("p.cd", CD::kOptionIds[2]));
  // Both lines start with the same direction, which encloses nothing, so the row for the room
  // inside stays hidden until the directions differ.
  EXPECT_FALSE(rig.visible("p.cd", CD::kOptionIds[CD::kInsideRow]));
  EXPECT_EQ(rig.parameter("p.cd", "t1"), "Line 1");
  EXPECT_EQ(rig.parameter("p.cd", "t2"), "Line 2");
  EXPECT_TRUE(rig.checked("p.cd", CD::kOptionIds[0]));
  // The choice is held twice: l1, l2 or l4 names the chosen row, while l only says that some row
  // is chosen.
  EXPECT_EQ(rig.parameter("p.cd", "l1"), "1");
  EXPECT_EQ(rig.parameter("p.cd", "l"), "1");
  // Showing the page wrote the task, so the counters appear on the video.
  EXPECT_NE(rig.task().find("{ CrossedLine #2 Text(\"Line 2\") };"), std::string::npos) << rig.task();
  rig.picture("counterdescription_new");
  // The second line counts outwards: lines of both directions enclose a room.
  ::SendMessageW(rig.item("p.cd", CD::kDirectionIds[1]), CB_SETCURSEL, 1, 0);
  ::SendMessageW(rig.page<CD>("p.cd")->m_hWnd, WM_COMMAND, MAKEWPARAM(CD::kDirectionIds[1], CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(rig.item("p.cd", CD::kDirectionIds[1])));
  // CB_SETCURSEL does not notify the parent, so the test sends CBN_SELCHANGE itself. Setting c2
  // makes the directions differ, and c4 is set along with it.
  EXPECT_EQ(rig.parameter("p.cd", "c2"), "1");
  EXPECT_EQ(rig.parameter("p.cd", "c4"), "1");
  EXPECT_TRUE(rig.visible("p.cd", CD::kOptionIds[CD::kInsideRow]));
  rig.click("p.cd", CD::kOptionIds[CD::kInsideRow]);
  // The choice moves from the first row to the inside row: l4 is set and l1 emptied, while l keeps
  // its 1 because a row is still chosen.
  EXPECT_EQ(rig.parameter("p.cd", "l4"), "1");
  EXPECT_EQ(rig.parameter("p.cd", "l1"), "");
  EXPECT_EQ(rig.parameter("p.cd", "l"), "1");
  // No selection in the box (CB_ERR) changes nothing.
  ::SendMessageW(rig.item("p.cd", CD::kDirectionIds[1]), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  ::SendMessageW(rig.page<CD>("p.cd")->m_hWnd, WM_COMMAND, MAKEWPARAM(CD::kDirectionIds[1], CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(rig.item("p.cd", CD::kDirectionIds[1])));
  // With no selection the index is -1. Taken as a direction it would overwrite c2, so the earlier
  // answer has to stand.
  EXPECT_EQ(rig.parameter("p.cd", "c2"), "1");
  EXPECT_TRUE(rig.scriptCompiles());
}

// A name keeps at most thirty characters, counted as characters and not bytes: thirty letters of
// two UTF-8 bytes each are stored as sixty bytes. Quotes and line breaks are replaced one for one,
// so cleaning does not change the length.
TEST(CounterDescriptionPage, ANameIsShortAndFitForTheScriptHoweverItArrives) {
  struct Case {
    const char16_t* typed;
    const char* stored;
  };
  const Case cases[] = {
      {u"Entrance", "Entrance"},
      {u"Say \"hi\"", "Say 'hi'"},
      {u"two\r\nlines", "two  lines"},
      {u"A name that is much longer than thirty characters", "A name that is much longer tha"},
      {u"\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4"
       u"\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4",
       "\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4"
       "\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4"
       "\xc3\xa4\xc3\xa4"},
      {u"", ""},
  };
  PageRig rig(descriptionWizard(), kLines);
  showDescription(rig, {{"s1", "1"}, {"s2", "2"}});
  for (const Case& c : cases) {
    // Pasted text passes the field's limit, as a window text set by a program does.
    ::SetWindowTextW(rig.item("p.cd", CD::kNameIds[1]), c.typed);
    ::SetFocus(rig.item("p.cd", CD::kNameIds[1]));
    ::SetFocus(rig.item("p.cd", CD::kNameIds[0]));
    // The focus has entered the field and left it again, as when the user moves on, so the name is
    // read after the page has had its chance to clean it.
    EXPECT_EQ(rig.parameter("p.cd", "t2"), c.stored) << cstring(c.typed).c_str();
    // The empty name counts as an answer too: no default comes back, and the template then leaves
    // out the Text clause.
    EXPECT_TRUE(rig.scriptCompiles()) << cstring(c.typed).c_str();
  }
  // A hand-edited annotation is held to the same rule.
  rig.element("p.cd").setParameter(cstring("t1"), cstring("0123456789012345678901234567890123\"x"));
  // This value goes straight to the element, past the page. The cut after thirty characters drops
  // the last four digits together with the quote and the x.
  EXPECT_EQ(rig.parameter("p.cd", "t1"), "012345678901234567890123456789");
}

TEST(CounterDescriptionPage, AnEditedTaskKeepsItsNamesDirectionsAndChoice) {
  // The annotation differs from a new task's defaults in each answer that the test reads back: own
  // names, the second line outwards, and the second row chosen.
  PageRig rig(descriptionWizard(),
              std::string(kLines) +
                  "//@Task T:30 V:0 I:1 \"Task\" {\n//[p.cd=(c2:1,c4:1,l:1,l2:1,s1:1,s2:2,t1:North,t2:South,t4:Hall);]\n//@}\n");
  showDescription(rig, {}, 1);
  EXPECT_EQ(rig.text("p.cd", CD::kNameIds[0]), "North");
  EXPECT_EQ(rig.text("p.cd", CD::kNameIds[1]), "South");
  EXPECT_TRUE(rig.checked("p.cd", CD::kOptionIds[1]));
  EXPECT_FALSE(rig.checked("p.cd", CD::kOptionIds[0]));
  // Index 1 in the direction box corresponds to c2:1, the same pairing as when the user picks the
  // direction.
  EXPECT_EQ(::SendMessageW(rig.item("p.cd", CD::kDirectionIds[1]), CB_GETCURSEL, 0, 0), 1);
  EXPECT_TRUE(rig.visible("p.cd", CD::kOptionIds[CD::kInsideRow]));
  EXPECT_EQ(rig.text("p.cd", CD::kNameIds[CD::kInsideRow]), "Hall");
  rig.picture("counterdescription_edited");
  EXPECT_NE(rig.task().find("{ CrossedLine #1 Text(\"North\") };"), std::string::npos) << rig.task();
  EXPECT_TRUE(rig.scriptCompiles());
}

}  // namespace
