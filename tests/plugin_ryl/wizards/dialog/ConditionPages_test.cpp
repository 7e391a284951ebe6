// The condition pages: line connection, loitering, object number, time span, video error and
// the template page: what they show for a new and an edited task, what clicks and typed values
// store (numbers always with ".", counts as clamped whole numbers), Enter and Escape, and the
// pictures of each page in its frame.
#include "plugin_ryl/wizards/dialog/ConditionPages.h"

#include <gtest/gtest.h>

#include "platform/dialog.h"
#include "plugin_ryl/wizards/dialog/VideoErrorPage.h"
#include "support/wizard_pages.h"

namespace {

using pagetest::PageRig;
using pagetest::wizard;

// The rules of the line wizard name CrossedLine #1 and #2, so both lines must be defined for the
// script to compile.
constexpr char kLines[] =
    "Line #1 := { Point(50,0) Point(50,288) };\n"
    "Line #2 := { Point(100,0) Point(100,288) };\n";

// The line-connection question in a script that crosses lines 1 and 2, as the fixture does.
std::string lineWizard() {
  // l4 chooses between the ordered form and "CrossedLine #1 or CrossedLine #2". In the ordered
  // form l1 adds the time span, where a missing l2 is written as 0 and a missing l3 as *; l2 as
  // 2.5 and l3 as 30 give before(2.5,30).
  return wizard("<element type=\"lineconnection\" id=\"lc\"></element>",
                "'external Event #1 := ' (p.lc['l4'] ? ('{CrossedLine #1 before' (p.lc['l1'] ? ('(' (p.lc['l2'] ? "
                "p.lc['l2'] : '0') ',' (p.lc['l3'] ? p.lc['l3'] : '*') ')') : '') ' CrossedLine #2}') : 'CrossedLine "
                "#1 or CrossedLine #2') ';\\n'",
                "Line connection");
}

TEST(LineConnectionPage, ANewTaskOffersAnyLineAndTheOrderedCaseOpensTheTimeSpan) {
  PageRig rig(lineWizard(), kLines);
  rig.start();
  using D = CLineConnectionDialog;
  EXPECT_TRUE(rig.checked("p.lc", D::kIdAnyLine));
  EXPECT_FALSE(rig.enabled("p.lc", D::kIdTimeSpan));
  EXPECT_FALSE(rig.enabled("p.lc", D::kIdMinimum));
  EXPECT_EQ(rig.text("p.lc", D::kIdHeading), "Raise an alarm");
  rig.picture("lineconnection_new");
  // The order of the clicks matters: the time span box is disabled until all lines are chosen, and
  // the two number fields open only with that box.
  rig.click("p.lc", D::kIdAllLines);
  rig.click("p.lc", D::kIdTimeSpan);
  EXPECT_TRUE(rig.enabled("p.lc", D::kIdMinimum));
  EXPECT_TRUE(rig.enabled("p.lc", D::kIdMaximum));
  rig.type("p.lc", D::kIdMinimum, u"10");
  // A maximum below the minimum is stored as typed. The page does not correct it; the check comes
  // when the wizard is finished.
  rig.type("p.lc", D::kIdMaximum, u"5");
  EXPECT_EQ(rig.parameter("p.lc", "l4"), "1");
  EXPECT_EQ(rig.parameter("p.lc", "l1"), "1");
  EXPECT_EQ(rig.parameter("p.lc", "l2"), "10");
  EXPECT_EQ(rig.parameter("p.lc", "l3"), "5");
  rig.finish();
  EXPECT_EQ(wizardtest::takeMessages(),
            std::vector<std::string>{"Error: The minimum value for time span must not be greater than the maximum value."});
  // Any line again: the time span no longer applies, but keeps its values.
  rig.click("p.lc", D::kIdAnyLine);
  EXPECT_FALSE(rig.enabled("p.lc", D::kIdMinimum));
  EXPECT_EQ(rig.parameter("p.lc", "l4"), "");
  EXPECT_EQ(rig.parameter("p.lc", "l1"), "1");
  EXPECT_EQ(rig.parameter("p.lc", "l2"), "10");
  // The span 10 to 5 is still stored and still the wrong way round, yet the page is accepted,
  // because without l4 it is neither checked nor written.
  EXPECT_TRUE(rig.session().currentElementAccepts(false));
}

TEST(LineConnectionPage, AnEditedTaskOpensWithItsOrderAndTimeSpan) {
  // The task's stored rule names just CrossedLine #1, while its answers describe an ordered
  // crossing with a time span. The page must open from the answers and not from the rule.
  PageRig edited(lineWizard(), std::string(kLines) + "//@Task T:30 V:0 I:1 \"Task\" {\n//[p.lc=(l1:1,l2:2.5,l3:30,l4:1);]\n"
                                                    "external Event #1 := CrossedLine #1;\n//@}\n");
  edited.start(1);
  using D = CLineConnectionDialog;
  EXPECT_TRUE(edited.checked("p.lc", D::kIdAllLines));
  EXPECT_FALSE(edited.checked("p.lc", D::kIdAnyLine));
  EXPECT_TRUE(edited.checked("p.lc", D::kIdTimeSpan));
  EXPECT_TRUE(edited.enabled("p.lc", D::kIdMinimum));
  EXPECT_EQ(edited.text("p.lc", D::kIdMinimum), "2.5");
  EXPECT_EQ(edited.text("p.lc", D::kIdMaximum), "30");
  edited.picture("lineconnection_edited");
  ASSERT_TRUE(edited.session().commitTask());
  // Committing builds the rule anew from the answers, so the ordered form replaces the single
  // crossing that stood in the script.
  EXPECT_NE(edited.task().find("{CrossedLine #1 before(2.5,30) CrossedLine #2}"), std::string::npos) << edited.task();
  EXPECT_TRUE(edited.scriptCompiles());
}

TEST(LineConnectionPage, EnterAndEscapeGoToTheSession) {
  wizardtest::Keyboard keyboard;
  PageRig rig(lineWizard(), kLines);
  rig.start();
  CWizardDialog* page = rig.element("p.lc").getPage();
  ASSERT_NE(page, nullptr);
  ::SetFocus(rig.item("p.lc", CLineConnectionDialog::kIdAnyLine));
  // Escape is handled by the session and not by the page, which is why the session count is
  // checked and not the page's visibility.
  rig.key(VK_ESCAPE);
  EXPECT_EQ(rig.m_ui.sessionsDestroyed, 1);
  EXPECT_EQ(rig.task(), "");  // the new task is gone with the cancel
}

}  // namespace

namespace {

using pagetest::PageRig;
using pagetest::wizard;

std::string loiteringWizard() {
  // The detector is written first and the rule then refers to it through the id stored under i, so
  // both numbers agree. If the element yields no detector, the rule falls back to "true" instead
  // of naming one that does not exist.
  return wizard("<element type=\"loiteringcondition\" id=\"lo\"></element>",
                "(p.lo ? (p.lo '\\n') : '') 'external ObjectState #1 := ' (p.lo ? ('IsLoitering #' p.lo['i']) : "
                "'true') ';\\n'",
                "Loitering");
}

TEST(LoiteringPage, ANewTaskShowsTheDefaultsAndTheRadiusIsStoredInMetres) {
  struct Case {
    float factor;
    const char16_t* typed;
    const char* shownFirst;
    const char* stored;
  };
  // The imperial factor is the length unit's (3.28 feet to the metre); the radius keeps three
  // significant digits and one decimal, the typed text is left as typed.
  const Case cases[] = {{1.0f, u"7.25", "15", "7.3"}, {3.28f, u"49.2", "49.2", "15"}, {1.0f, u"", "15", "0"}};
  // In the second row the default of 15 m is shown as 15 x 3.28 = 49.2, and typing 49.2 is stored
  // as 49.2 / 3.28 = 15. In the first row 7.25 is rounded to one decimal and stored as 7.3.
  for (const Case& c : cases) {
    PageRig rig(loiteringWizard());
    // The factor has to be set before start(), because the field shows the converted default as
    // soon as the page opens.
    rig.m_ui.lengthFactor = c.factor;
    rig.start();
    using D = CLoiteringConditionDialog;
    EXPECT_EQ(rig.text("p.lo", D::kIdRadius), c.shownFirst);
    EXPECT_EQ(rig.text("p.lo", D::kIdTime), "10");
    EXPECT_EQ(rig.parameter("p.lo", "r"), "15");
    EXPECT_EQ(rig.parameter("p.lo", "s"), "10");
    // The first row and the last have the same factor, so the first typed character tells them
    // apart and the picture is taken once.
    if (c.factor == 1.0f && c.typed[0] == u'7') rig.picture("loitering_new");
    rig.type("p.lo", D::kIdRadius, c.typed);
    EXPECT_EQ(rig.parameter("p.lo", "r"), c.stored) << c.factor;
    rig.type("p.lo", D::kIdTime, u"2.50");
    // Unlike the radius, the time is not rounded or reformatted: the trailing zero of 2.50 reaches
    // the script.
    EXPECT_EQ(rig.parameter("p.lo", "s"), "2.50");
    ASSERT_TRUE(rig.session().commitTask());
    EXPECT_NE(rig.task().find(std::string("Loitering #1:= { Radius (") + c.stored + ") Time (2.50) };"), std::string::npos)
        << rig.task();
    EXPECT_TRUE(rig.scriptCompiles());
  }
}

TEST(LoiteringPage, RadiusAndTimeAreHeldToWhatTheRuleEngineTakes) {
  struct Case {
    const char16_t* typed;
    const char* radius;
    const char* time;
  };
  // The radius is at most 655 m (16-bit centimetres), the time at most 47721 s (32-bit ticks of
  // 90 kHz); a negative time is 0, never a value wrapped into the unsigned field.
  const Case cases[] = {{u"-5", "0", "0"},       {u"999", "655", "999"},         {u"1e9", "655", "47721"},
                        {u"100", "100", "100"}, {u"12345678901234567890", "655", "47721"}};
  // All rows use the same page, so each text replaces the result of the row before.
  PageRig rig(loiteringWizard());
  rig.start();
  using D = CLoiteringConditionDialog;
  // The texts are put straight into the fields and so go past the keys, which lets forms such as
  // 1e9 in. The same text goes to both fields and shows their different limits: 999 becomes 655 as
  // a radius but stays 999 as a time.
  for (const Case& c : cases) {
    ::SetWindowTextW(rig.item("p.lo", D::kIdRadius), c.typed);
    ::SetWindowTextW(rig.item("p.lo", D::kIdTime), c.typed);
    EXPECT_EQ(rig.parameter("p.lo", "r"), c.radius) << cstring(c.typed).c_str();
    // 1e9 is understood as a number and held to 47721, and so is the value with twenty digits;
    // neither may overflow into a small time that looks valid.
    EXPECT_EQ(rig.parameter("p.lo", "s"), c.time) << cstring(c.typed).c_str();
    ASSERT_TRUE(rig.session().commitTask());
    // The largest clamped values must still be accepted by the rule engine, so each row is
    // compiled and not just compared.
    EXPECT_TRUE(rig.scriptCompiles()) << cstring(c.typed).c_str();
  }
}

TEST(LoiteringPage, AnEditedTaskShowsItsRadiusAndTime) {
  // The stored answers include the id, i:1, so that the commit writes the task's detector under
  // its old number again.
  PageRig rig(loiteringWizard(), "//@Task T:30 V:0 I:1 \"Task\" {\n//[p.lo=(i:1,r:2.5,s:30);]\n//@}\n");
  rig.start(1);
  EXPECT_EQ(rig.text("p.lo", CLoiteringConditionDialog::kIdRadius), "2.5");
  EXPECT_EQ(rig.text("p.lo", CLoiteringConditionDialog::kIdTime), "30");
  rig.picture("loitering_edited");
  ASSERT_TRUE(rig.session().commitTask());
  EXPECT_NE(rig.task().find("Loitering #1:= { Radius (2.5) Time (30) };"), std::string::npos) << rig.task();
}

std::string numberWizard() {
  // If the element yields no range, the rule uses within(1,*), so a task with both fields empty
  // still compiles.
  return wizard("<element type=\"objectnumber\" id=\"on\"></element>",
                "'external SimpleState #1 := ObjectsOnScreen ' (p.on ? p.on : 'within(1,*)') ';\\n'", "Number of objects");
}

TEST(ObjectNumberPage, TypedCountsAreStoredAsClampedWholeNumbers) {
  struct Case {
    const char16_t* typed;
    const char* stored;
  };
  // What a field can be given (typed, or pasted past its key filter): a count is a whole number
  // from 0 to a thousand million, an empty field or a text that is no number stores nothing.
  const Case cases[] = {{u"3", "3"},          {u"0", "0"},       {u"100", "100"},
                        {u"999", "999"},      {u"", ""},         {u"12.7", "12"},
                        {u"1e9", "1000000000"}, {u"12345678901234567890", "1000000000"},
                        {u"-5", "0"},         {u"abc", ""}};
  PageRig rig(numberWizard());
  rig.start();
  // Taken before the loop, while the fields still show what a new task offers.
  rig.picture("objectnumber_new");
  using D = CObjectNumberDialog;
  for (const Case& c : cases) {
    ::SetWindowTextW(rig.item("p.on", D::kIdMinimum), c.typed);
    // Fractions are cut off and not rounded, so 12.7 gives 12. Values outside the range move to
    // its nearest end: -5 becomes 0 and the number with twenty digits becomes 1000000000.
    EXPECT_EQ(rig.parameter("p.on", "o2"), c.stored) << cstring(c.typed).c_str();
    ASSERT_TRUE(rig.session().commitTask());
    EXPECT_TRUE(rig.scriptCompiles());
  }
  // Typing: the minimum becomes the maximum field's lower limit.
  rig.type("p.on", D::kIdMinimum, u"3");
  // A maximum of 2 under a minimum of 3 is still stored as typed, and the pair is refused with a
  // message when the wizard is finished.
  rig.type("p.on", D::kIdMaximum, u"2");
  EXPECT_EQ(rig.parameter("p.on", "o2"), "3");
  EXPECT_EQ(rig.parameter("p.on", "o3"), "2");
  EXPECT_FALSE(rig.page<D>("p.on") == nullptr);
  rig.finish();
  EXPECT_EQ(wizardtest::takeMessages(),
            std::vector<std::string>{"Error: The minimum value for object number must not be greater than the maximum value."});
}

TEST(ObjectNumberPage, ACommaLocaleTypesTheSameWholeNumber) {
  // The locale must change before the page is built, and the inner block ends the page before the
  // locale is set back.
  platform::setUserLocale("de_DE.UTF-8");
  {
    PageRig rig(numberWizard(), "//@Task T:30 V:0 I:1 \"Task\" {\n//[p.on=(o2:2,o3:7);]\n//@}\n");
    rig.start(1);
    EXPECT_EQ(rig.text("p.on", CObjectNumberDialog::kIdMinimum), "2");
    EXPECT_EQ(rig.text("p.on", CObjectNumberDialog::kIdMaximum), "7");
    rig.picture("objectnumber_edited");
    // In this locale the comma is the decimal sign, so "2,5" is two and a half, and the whole
    // number kept is 2. Read as a thousands separator it would have become 25. With the stored
    // minimum of 2 the range is within(2,2).
    rig.type("p.on", CObjectNumberDialog::kIdMaximum, u"2,5");
    EXPECT_EQ(rig.parameter("p.on", "o3"), "2");
    ASSERT_TRUE(rig.session().commitTask());
    EXPECT_NE(rig.task().find("ObjectsOnScreen within(2,2);"), std::string::npos) << rig.task();
  }
  platform::setUserLocale(nullptr);
}

std::string temporalWizard() {
  // t1 switches the span on, with 0 for a missing t2 and * for a missing t3. The template reads t2
  // and not t2x, so the whole part kept in t2x does not reach the rule.
  return wizard("<element type=\"temporalcondition\" id=\"tc\"></element>",
                "'external Event #1 := ' (p.tc['t1'] ? ('{EnteredField #1 before(' (p.tc['t2'] ? p.tc['t2'] : '0') ',' "
                "(p.tc['t3'] ? p.tc['t3'] : '*') ') LeftField #1}') : 'EnteredField #1') ';\\n'",
                "Time span");
}

// The rules name EnteredField #1 and LeftField #1, so this field must exist for the script to
// compile.
constexpr char kField[] = "Field #1 := { Point(10,10) Point(200,10) Point(200,200) Point(10,200) };\n";

TEST(TemporalPage, TheTimeSpanBoxOpensTheFieldsAndTheMinimumKeepsItsWholePart) {
  PageRig rig(temporalWizard(), kField);
  rig.start();
  using D = CTemporalConditionDialog;
  EXPECT_FALSE(rig.checked("p.tc", D::kIdTimeSpan));
  EXPECT_FALSE(rig.enabled("p.tc", D::kIdMinimum));
  rig.picture("temporal_new");
  rig.click("p.tc", D::kIdTimeSpan);
  EXPECT_TRUE(rig.enabled("p.tc", D::kIdMinimum));
  EXPECT_EQ(rig.parameter("p.tc", "t1"), "1");
  rig.type("p.tc", D::kIdMinimum, u"0.5");
  EXPECT_EQ(rig.parameter("p.tc", "t2"), "0.5");
  // The whole part of 0.5 is zero, and a zero is not stored under t2x; with 12 both t2 and t2x
  // hold 12.
  EXPECT_EQ(rig.parameter("p.tc", "t2x"), "");
  rig.type("p.tc", D::kIdMinimum, u"12");
  EXPECT_EQ(rig.parameter("p.tc", "t2x"), "12");
  rig.type("p.tc", D::kIdMaximum, u"60");
  ASSERT_TRUE(rig.session().commitTask());
  // The limits come from t2 and t3 as typed, 12 and 60.
  EXPECT_NE(rig.task().find("{EnteredField #1 before(12,60) LeftField #1}"), std::string::npos) << rig.task();
  EXPECT_TRUE(rig.scriptCompiles());
  rig.type("p.tc", D::kIdMinimum, u"");
  EXPECT_EQ(rig.parameter("p.tc", "t2"), "");
  EXPECT_EQ(rig.parameter("p.tc", "t2x"), "");
  // Off again: the fields close and keep their values.
  rig.click("p.tc", D::kIdTimeSpan);
  EXPECT_EQ(rig.parameter("p.tc", "t1"), "");
  // Clearing the box removes t1 alone. The maximum of 60 stays, so checking the box again would
  // bring the old span back.
  EXPECT_EQ(rig.parameter("p.tc", "t3"), "60");
}

TEST(TemporalPage, ATimeTypedWithACommaIsStoredWithAPoint) {
  platform::setUserLocale("de_DE.UTF-8");
  {
    // The stored answers use a point in any locale, here 1.5. The comma exists only in the field.
    PageRig rig(temporalWizard(), std::string(kField) + "//@Task T:30 V:0 I:1 \"Task\" {\n//[p.tc=(t1:1,t2:1.5,t3:4);]\n//@}\n");
    rig.start(1);
    using D = CTemporalConditionDialog;
    EXPECT_TRUE(rig.checked("p.tc", D::kIdTimeSpan));
    EXPECT_EQ(rig.text("p.tc", D::kIdMinimum), "1,5");
    rig.picture("temporal_edited");
    rig.type("p.tc", D::kIdMaximum, u"2,5");
    // The typed comma must be turned into a point on storing: in the rule a comma separates the
    // two limits, so before(1.5,2,5) would have three.
    EXPECT_EQ(rig.parameter("p.tc", "t3"), "2.5");
    ASSERT_TRUE(rig.session().commitTask());
    // The minimum was shown as "1,5" but never typed again, and it must go back into the rule as
    // 1.5.
    EXPECT_NE(rig.task().find("before(1.5,2.5)"), std::string::npos) << rig.task();
    EXPECT_TRUE(rig.scriptCompiles());
  }
  platform::setUserLocale(nullptr);
}

TEST(TemporalPage, EnterActsAsTheDefaultButton) {
  wizardtest::Keyboard keyboard;
  PageRig rig(temporalWizard(), kField);
  rig.start();
  // The box is switched on with both fields left empty, which gives the widest span, before(0,*),
  // in the committed rule.
  rig.click("p.tc", CTemporalConditionDialog::kIdTimeSpan);
  // The focus stays on the box (Enter in a number field is the field's own).
  rig.key(VK_RETURN);
  // The page's only page: Finish is the default, and the task stays.
  EXPECT_EQ(rig.m_ui.sessionsDestroyed, 1);
  EXPECT_NE(rig.task().find("EnteredField #1 before(0,*)"), std::string::npos) << rig.task();
}

std::string videoWizard() {
  // The whole rule hangs on the element's condition: without one, no SimpleState is written, so
  // the script never holds a state with nothing after its sign.
  return wizard("<element type=\"videoerror\" id=\"ve\"></element>",
                "(p.ve ? ('external SimpleState #1 := ' p.ve ';\\n') : '')", "Video errors");
}

TEST(VideoErrorPage, TheOfferedFaultsAndThePresetFollowTheDevice) {
  using D = CVideoErrorDialog;
  struct Case {
    const char* name;
    std::uint8_t capabilityFlag;
    std::uint32_t algorithm;
    std::uint32_t capabilities;
    const char* preset;
    std::vector<int> shown;
  };
  const std::vector<int> five = {D::kIdGlobalChange, D::kIdTooBright, D::kIdTooDark, D::kIdTooNoisy, D::kIdSignalLoss};
  // Bit 29 of the capabilities brings the reference check box, but the preset leaves that fault
  // off. Variant 0x0F in the algorithm id takes signal loss away, and the preset drops from 61 to
  // 61 - 32 = 29. A set capability flag also gives 29 and hides all boxes but the global change.
  const Case cases[] = {
      {"full", 0, 0x000A0004, 1u << 29, "61",
       {D::kIdGlobalChange, D::kIdTooBright, D::kIdTooDark, D::kIdTooNoisy, D::kIdSignalLoss, D::kIdReferenceCheck}},
      {"no reference check", 0, 0x000A0004, 0, "61", five},
      {"withdrawn", 1, 0x000A0004, 1u << 29, "29", {D::kIdGlobalChange}},
      {"variant 0x0F", 0, 0x000A0F04, 1u << 29, "29",
       {D::kIdGlobalChange, D::kIdTooBright, D::kIdTooDark, D::kIdTooNoisy, D::kIdReferenceCheck}},
  };
  for (const Case& c : cases) {
    PageRig rig(videoWizard());
    // The device facts are read when the page opens, so all three must be set before start().
    rig.m_ui.facts.capabilityFlag = c.capabilityFlag;
    rig.m_ui.facts.algorithmId = c.algorithm;
    rig.m_ui.facts.capabilityRecord[0] = c.capabilities;
    rig.start();
    EXPECT_EQ(rig.parameter("p.ve", "v"), c.preset) << c.name;
    for (const int id : {D::kIdGlobalChange, D::kIdTooBright, D::kIdTooDark, D::kIdTooNoisy, D::kIdSignalLoss,
                         D::kIdReferenceCheck}) {
      const bool shown = std::find(c.shown.begin(), c.shown.end(), id) != c.shown.end();
      EXPECT_EQ(rig.visible("p.ve", id), shown) << c.name << " " << id;
      // Translates a box into its bit of the mask. Bit 2, the blurry image, is missing because no
      // box stands for it.
      const int bit = id == D::kIdGlobalChange ? 1 : id == D::kIdTooBright ? 4 : id == D::kIdTooDark ? 8
                     : id == D::kIdTooNoisy ? 16 : id == D::kIdSignalLoss ? 32 : 64;
      // The check marks follow the preset even for hidden boxes: in the row "withdrawn" too
      // bright, too dark and too noisy are not visible but are checked, since 29 is 1 + 4 + 8 +
      // 16.
      EXPECT_EQ(rig.checked("p.ve", id), (std::stoi(c.preset) & bit) != 0) << c.name << " " << id;
    }
    if (std::string(c.name) == "full") rig.picture("videoerror_new");
    ASSERT_TRUE(rig.session().commitTask());
    EXPECT_TRUE(rig.scriptCompiles()) << c.name;
  }
}

TEST(VideoErrorPage, TogglingWritesTheMaskAndNoChoiceIsRefusedOnFinish) {
  using D = CVideoErrorDialog;
  PageRig rig(videoWizard());
  // Bit 29 makes the reference check box available, which the last part of the test clicks.
  rig.m_ui.facts.capabilityRecord[0] = 1u << 29;
  rig.start();
  // The preset of 61 has these five boxes checked, so each click clears one bit. When the last one
  // goes, the answer is emptied and not written as 0.
  for (const int id : {D::kIdGlobalChange, D::kIdTooBright, D::kIdTooDark, D::kIdTooNoisy, D::kIdSignalLoss}) rig.click("p.ve", id);
  EXPECT_EQ(rig.parameter("p.ve", "v"), "");
  // Finishing is refused and the page stays open, so the next click can still make a valid choice.
  rig.finish();
  EXPECT_EQ(wizardtest::takeMessages(), std::vector<std::string>{"Error: No trigger is activated."});
  rig.click("p.ve", D::kIdReferenceCheck);
  EXPECT_EQ(rig.parameter("p.ve", "v"), "64");
  ASSERT_TRUE(rig.session().commitTask());
  EXPECT_NE(rig.task().find("SimpleState #1 := RefImageCheckFailed;"), std::string::npos) << rig.task();
}

TEST(VideoErrorPage, AnEditedTaskKeepsAFaultThatHasNoBox) {
  using D = CVideoErrorDialog;
  // The mask 2 stands for the blurry image, a condition the element can write but the page has no
  // box for.
  PageRig rig(videoWizard(), "//@Task T:30 V:0 I:1 \"Task\" {\n//[p.ve=v:2;]\n//@}\n");
  rig.start(1);
  for (const int id : {D::kIdGlobalChange, D::kIdTooBright, D::kIdTooDark, D::kIdTooNoisy, D::kIdSignalLoss}) {
    EXPECT_FALSE(rig.checked("p.ve", id)) << id;
  }
  // No box is checked, yet Finish must stay available, because the stored mask is still a choice.
  EXPECT_TRUE(::IsWindowEnabled(rig.frame()->button(kIdFinish)->m_hWnd));
  rig.picture("videoerror_edited");
  rig.click("p.ve", D::kIdGlobalChange);
  // The click adds its bit to the stored mask, 2 + 1 = 3. Building the mask from the boxes alone
  // would give 1 and silently lose the blurry image from the task.
  EXPECT_EQ(rig.parameter("p.ve", "v"), "3");
  ASSERT_TRUE(rig.session().commitTask());
  EXPECT_NE(rig.task().find("GlobalChange or ImageTooBlurry;"), std::string::npos) << rig.task();
  EXPECT_TRUE(rig.scriptCompiles());
}

TEST(TemplatePage, AnEmptyPageThatIgnoresItsNoticesEnterAndEscape) {
  wizardtest::Keyboard keyboard;
  PageRig rig(videoWizard());
  rig.start();
  // The template page is built by hand over the video error element, because no wizard question
  // here opens one; the rig lends it the session and the frame.
  auto* page = new TemplateDialog(&rig.session(), rig.frame(), &rig.element("p.ve"));
  ASSERT_NE(page->m_hWnd, nullptr);
  // The notice that a page is shown gets the plain answer 0, so the page does nothing of its own
  // when it appears.
  EXPECT_EQ(::SendMessageW(page->m_hWnd, wizardmsg::kElementPageShown, 1, 0), 0);
  ::SetFocus(page->m_hWnd);
  rig.key(VK_ESCAPE);
  rig.key(VK_RETURN);
  EXPECT_EQ(rig.m_ui.sessionsDestroyed, 0);
  EXPECT_TRUE(::IsWindowVisible(page->m_hWnd));
  // The page was made outside the wizard's own flow, so the test ends it itself, while the frame
  // it was built on still exists.
  page->DestroyWindow();
}

}  // namespace
