// The field page in its three variants over the task-geometry editor: the fields, the whole
// screen and the new-field entry, the debounce time applied at each keystroke and held within
// its limits, the trigger point of the chosen field, and the task the session writes.
#include "plugin_ryl/wizards/dialog/SelectAreaPage.h"

#include <gtest/gtest.h>

#include "support/geometry_pages.h"

namespace {

using geopagetest::Rig;
// Runs the field page in a full wizard over a test script and checks that a choice made in the
// list, in the edit field or on the video reaches the element's parameter, the field's record and
// the task's script text alike. The task text is read while the page is still open, so changes
// show there before Finish. List positions count from 0 and field ids from 1, and the whole-screen
// and new-field entries follow the fields, so their positions move when a field is added. Most
// scenarios end by compiling the script.
constexpr int kFields = CSelectAreaDialog::kIdFields;
constexpr int kTrigger = CSelectAreaDialog::kIdTrigger;
constexpr int kDebounce = CSelectAreaDialog::kIdDebounce;
constexpr int kGlobal = CSelectAreaDialog::kIdGlobalValue;
// An algorithm id for which the page offers the trigger point; the id one below it does not.
constexpr std::uint32_t kWithTrigger = 0x000A0F04;

// Reads the time from the field's record, which holds milliseconds, while the page and the script
// show seconds: 3 typed is 3000 here.
std::uint32_t fieldDebounce(Rig& rig, int id) { return rig.record(id, geometrykind::Field).field.debounceTime; }

TEST(SelectAreaPage, TheTriggerTableOfFlagsAndEntries) {
  // The two directions are not exact inverses. Flags 1 show entry 0, and entry 0 writes flags 0;
  // flags 4 and 5 have no entry and give -1.
  const std::pair<std::uint8_t, int> shown[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, -1}, {5, -1}, {6, 0}, {7, 0}};
  for (const auto& [flags, entry] : shown) EXPECT_EQ(CSelectAreaDialog::triggerEntryOf(flags), entry) << int(flags);
  EXPECT_EQ(CSelectAreaDialog::triggerFlagsOf(0), 0);
  EXPECT_EQ(CSelectAreaDialog::triggerFlagsOf(1), 2);
  EXPECT_EQ(CSelectAreaDialog::triggerFlagsOf(2), 3);
  // The answer is not a plain comparison of the whole number: 0x000B0004 is larger than 0x000A0F04
  // and is still refused.
  EXPECT_TRUE(CSelectAreaDialog::offersTriggerPoint(0x000D0000));
  EXPECT_TRUE(CSelectAreaDialog::offersTriggerPoint(0x000A0F04));
  EXPECT_FALSE(CSelectAreaDialog::offersTriggerPoint(0x000A0F03));
  EXPECT_FALSE(CSelectAreaDialog::offersTriggerPoint(0x000B0004));
}

TEST(SelectAreaPage, ANewTaskWatchesTheWholeScreenUntilAFieldIsChosen) {
  Rig rig("selectarea");
  rig.m_ui.facts.algorithmId = kWithTrigger;
  rig.start();
  const std::vector<std::string> expected = {"Field 1", "Field 2", "Field 3", "<Whole screen>", "<New field>"};
  EXPECT_EQ(rig.entries("p1.area", kFields), expected);
  // Position 3 is the whole screen, right after the three fields. It has no field record, so the
  // debounce time and the trigger point have nothing to apply to and are disabled.
  EXPECT_EQ(rig.selection("p1.area", kFields), 3);
  EXPECT_FALSE(rig.enabled("p1.area", kDebounce));
  EXPECT_FALSE(rig.enabled("p1.area", kTrigger));
  EXPECT_NE(rig.task(rig.taskId()).find(":= true;"), std::string::npos) << rig.task(rig.taskId());
  EXPECT_EQ(rig.editor().interactiveKinds(), kindbit::Field);
  rig.picture("area-new");

  // Position 1 is the second field, so the parameter becomes its id, 2, and the two controls can
  // be used.
  rig.choose("p1.area", kFields, 1);
  EXPECT_EQ(rig.parameter("p1.area", ""), "2");
  EXPECT_EQ(rig.text("p1.area", kDebounce), "2.00");
  EXPECT_TRUE(rig.enabled("p1.area", kTrigger));
  EXPECT_EQ(rig.selection("p1.area", kTrigger), 0);
  EXPECT_NE(rig.task(rig.taskId()).find("InsideField #2"), std::string::npos);
  EXPECT_TRUE(rig.scriptCompiles());

  // Going back to the whole screen must empty the parameter and also drop the selection in the
  // editor; otherwise the video would still show a field the task no longer uses.
  rig.choose("p1.area", kFields, 3);
  EXPECT_EQ(rig.parameter("p1.area", ""), "");
  EXPECT_FALSE(rig.enabled("p1.area", kDebounce));
  EXPECT_EQ(rig.editor().getSelectedId(geometrykind::Field), 0u);
  EXPECT_TRUE(rig.scriptCompiles());
}

TEST(SelectAreaPage, EachKeystrokeAppliesTheTimeWithinItsLimitsAndLeavingChecksIt) {
  Rig rig("selectarea");
  rig.start();
  rig.choose("p1.area", kFields, 0);
  rig.type("p1.area", kDebounce, u"3");
  EXPECT_EQ(fieldDebounce(rig, 1), 3000u);
  rig.type("p1.area", kDebounce, u"30");
  EXPECT_EQ(fieldDebounce(rig, 1), 30000u);
  // 200 seconds is over the limit, so the record gets 120000 while the typing goes on without a
  // message. The message waits until the focus leaves the field, since a half-typed number may
  // still change.
  rig.type("p1.area", kDebounce, u"200");
  EXPECT_EQ(fieldDebounce(rig, 1), 120000u);  // held at the maximum while typed
  EXPECT_TRUE(wizardtest::takeMessages().empty());
  rig.focus("p1.area", kFields);
  const std::vector<std::string> messages = wizardtest::takeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Error: The debounce time must not be greater than the maximum value: 120s");
  // Leaving the field also corrects the text to 120, so that page, record and script agree again.
  EXPECT_EQ(rig.text("p1.area", kDebounce), "120");
  EXPECT_EQ(fieldDebounce(rig, 1), 120000u);
  EXPECT_NE(std::string(rig.document().scriptText()).find("DebounceTime(120.00)"), std::string::npos);
  EXPECT_TRUE(rig.scriptCompiles());
}

TEST(SelectAreaPage, TheTriggerPointRewritesTheFlagsAndAFootPointShowsNoEntry) {
  Rig rig("selectarea");
  rig.m_ui.facts.algorithmId = kWithTrigger;
  rig.start();
  rig.choose("p1.area", kFields, 2);
  // The third field's flags match no entry, so the list shows no selection rather than a wrong
  // one.
  EXPECT_EQ(rig.selection("p1.area", kTrigger), -1);
  // Entry 2 is written as flags 3, as in the table above.
  rig.choose("p1.area", kTrigger, 2);
  EXPECT_EQ(rig.record(3, geometrykind::Field).field.flags, 3);
  // An empty selection is no choice: the flags stay at 3 and are not reset.
  rig.choose("p1.area", kTrigger, -1);
  EXPECT_EQ(rig.record(3, geometrykind::Field).field.flags, 3);
  EXPECT_TRUE(rig.scriptCompiles());
}

TEST(SelectAreaPage, WithoutTheTriggerPointItsControlsAreHidden) {
  Rig rig("selectarea");
  rig.m_ui.facts.algorithmId = 0x000A0F03;
  rig.start();
  EXPECT_FALSE(rig.visible("p1.area", kTrigger));
  EXPECT_FALSE(rig.visible("p1.area", 1157));
  EXPECT_FALSE(rig.visible("p1.area", kGlobal));
}

TEST(SelectAreaPage, TheRemovedAndIdleVariantsShowWhatTheyAsk) {
  {
    // The inner block ends this rig before the next one is built.
    Rig rig("removedobject");
    rig.m_ui.facts.algorithmId = kWithTrigger;
    rig.start();
    CSelectAreaDialog* page = rig.page<CSelectAreaDialog>("p1.io");
    ASSERT_NE(page, nullptr) << "fixture element id";
  }
  Rig rig("idleobject");
  rig.m_ui.facts.algorithmId = 0x000A0F03;
  // The value from the settings appears unchanged as "25" in the global field, which this variant
  // shows in place of the editable debounce time.
  rig.m_ui.facts.stoppedDebounce = 25;
  rig.start();
  EXPECT_FALSE(rig.visible("p1.io", kDebounce));
  EXPECT_TRUE(rig.visible("p1.io", kGlobal));
  EXPECT_EQ(rig.text("p1.io", kGlobal), "25");
  EXPECT_EQ(rig.text("p1.io", 1117), "Value in Global Settings:");
  rig.choose("p1.io", kFields, 0);
  EXPECT_NE(rig.task(rig.taskId()).find("InsideField #1"), std::string::npos);
  EXPECT_TRUE(rig.scriptCompiles());
  rig.picture("idle-object-new");
}

TEST(SelectAreaPage, TheVideoDrivesTheChoiceAndADeselectionIsTheWholeScreen) {
  Rig rig("selectarea");
  rig.start();
  rig.clickVideo(165, 50);  // inside field 2
  EXPECT_EQ(rig.parameter("p1.area", ""), "2");
  EXPECT_EQ(rig.selection("p1.area", kFields), 1);
  // This point lies in no field, so the click removes the selection, and the page takes that as
  // the whole screen.
  rig.clickVideo(10, 230);
  EXPECT_EQ(rig.parameter("p1.area", ""), "");
  EXPECT_EQ(rig.selection("p1.area", kFields), 3);
  EXPECT_TRUE(rig.scriptCompiles());
}

TEST(SelectAreaPage, TheNewFieldEntryCreatesAFieldThatBecomesTheValue) {
  Rig rig("selectarea");
  rig.start();
  rig.choose("p1.area", kFields, 4);
  EXPECT_EQ(rig.parameter("p1.area", ""), "4");
  // The new field gets id 4 and is inserted before the two fixed entries, so position 3, which was
  // the whole screen, is now the new field.
  EXPECT_EQ(rig.selection("p1.area", kFields), 3);
  EXPECT_TRUE(rig.scriptCompiles());
}

TEST(SelectAreaPage, AnEditedTaskShowsItsFieldAndOneThatIsGoneAsTheWholeScreen) {
  // Both values are declared outside the blocks because they carry the finished task from the
  // first rig into the later ones.
  std::uint16_t id = 0;
  std::string script;
  {
    Rig rig("selectarea");
    rig.start();
    rig.choose("p1.area", kFields, 1);
    id = rig.taskId();
    rig.clickFrameButton(kIdFinish);
    script = rig.document().scriptText();
  }
  {
    Rig rig("selectarea", script);
    rig.start(id);
    EXPECT_EQ(rig.selection("p1.area", kFields), 1);
    EXPECT_EQ(rig.text("p1.area", kDebounce), "2.00");
    rig.picture("area-edited");
  }
  // A hand-edited annotation naming a field that is gone: the task watches the whole screen.
  const std::size_t at = script.find("p1.area=2");
  // If the annotation were missing, the replacement would start at an invalid position, so the
  // test stops here. Both texts are nine characters long, which leaves the rest of the script in
  // place.
  ASSERT_NE(at, std::string::npos);
  script.replace(at, 9, "p1.area=9");
  Rig rig("selectarea", script);
  rig.start(id);
  EXPECT_EQ(rig.parameter("p1.area", ""), "");
  EXPECT_EQ(rig.selection("p1.area", kFields), 3);
  EXPECT_NE(rig.task(id).find(":= true;"), std::string::npos) << rig.task(id);
  EXPECT_TRUE(rig.scriptCompiles());
}

// A wizard round trip that changes only the debounce of a task's field rewrites that field's
// debounce alone, its points as the script writes them (between pixels, in the script's own
// frame over another video size); the other task and its field keep their text to the byte.
TEST(SelectAreaPage, ChangingTheDebounceKeepsThePointsAndTheOtherTasksText) {
  // The fractions and the uneven spacing are deliberate: a field that was read and written anew
  // would lose them.
  const std::string field1 = "Field #1 := { Point(176.5,20) Point(236.7, 30) Point(200, 100) };\n";
  const std::string field2 = "Field #2 := { Point(20.5, 130) Point(100, 130.25) Point(60, 200) };\n";
  const std::string other =
      "//@Task T:1 V:0 I:2 \"Other\" {\n//[p1.area=2;p1.id=2;]\nexternal ObjectState #2 := InsideField #2;\n"
      "external Event #2 := OnSet ObjectState #2;\n//@}\n";
  const std::string mine =
      "//@Task T:1 V:0 I:1 \"Mine\" {\n//[p1.area=1;p1.id=1;]\nexternal ObjectState #1 := InsideField #1;\n"
      "external Event #1 := OnSet ObjectState #1;\n//@}\n";
  // The second size differs from the script's 320 by 240 frame. There x 176.5 lies at 194.15 on
  // the video; rounded to pixel 194 and scaled back it would read 176.36, so such a loss would
  // show.
  for (const SIZE video : {SIZE{320, 240}, SIZE{352, 288}}) {
    const std::string head = "Resolution := { Min(0,0) Max(320,240) };\n";
    Rig rig("selectarea", head + field1 + field2 + mine + other, SIZE{704, 576}, video);
    rig.start(1);
    rig.type("p1.area", kDebounce, u"3");
    rig.clickFrameButton(kIdFinish);
    const std::string after = rig.document().scriptText();
    // A result of 0 means that the script begins with exactly this text: the same header, the
    // first field with the time added before its closing brace, and the second field untouched.
    EXPECT_EQ(after.find(head + "Field #1 := { Point(176.5,20) Point(236.7, 30) Point(200, 100) DebounceTime(3.00) };\n" +
                         field2),
              0u)
        << after;
    EXPECT_NE(after.find(other), std::string::npos) << after;
    EXPECT_TRUE(rig.scriptCompiles());
  }
}

}  // namespace
