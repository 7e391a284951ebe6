// The idle/removed page: the choices it offers from the metadata the analytics generate, the
// debounce times it shows, a stored choice kept (a hand-edited one out of range ignored), and
// the pictures of the idle and the removed page.
#include "plugin_ryl/wizards/dialog/IdleRemovedPage.h"

#include <gtest/gtest.h>

#include "support/wizard_pages.h"

namespace {

using pagetest::PageRig;
using pagetest::wizard;
using D = IdleRemovedDialog;

// A script with one field, used as the starting document. Tests of edited tasks append a task with
// id 1 to it.
constexpr char kField[] = "Field #1 := { Point(10,10) Point(200,10) Point(200,200) Point(10,200) };\n";

// Builds a one-page wizard around either element type. Its script part writes one of two events
// depending on "r", so a task can be committed and compiled with or without a stored choice.
std::string idleWizard(const char* type) {
  return wizard(std::string("<element type=\"") + type + "\" id=\"ir\" title=\"Objects\" title2=\"All\" title3=\"Stopped\" "
                "title4=\"Placed\"></element>",
                "(p.ir['r'] ? 'external Event #1 := Appeared;\\n' : 'external Event #1 := Disappeared;\\n')",
                "Idle objects");
}

// Sets what the analytics provide and is called before start, so the page finds it when it opens.
// The two debounce times differ, 12 and 30, so that a mix-up of the labels would be noticed.
void generate(PageRig& rig, bool startedStopped, bool placedTaken) {
  rig.m_ui.tags[69] = 1;
  rig.m_ui.facts.startedStoppedMetadata = startedStopped;
  rig.m_ui.facts.placedTakenMetadata = placedTaken;
  rig.m_ui.facts.stoppedDebounce = 12;
  rig.m_ui.facts.placedTakenDebounce = 30;
}

// A choice is stored without a click when the metadata leaves a single one. The columns give the
// stored "r" and which of the three buttons is enabled.
TEST(IdleRemovedPage, ANewTaskGetsTheOnlyChoiceTheMetadataAllows) {
  struct Case {
    bool startedStopped;
    bool placedTaken;
    const char* stored;
    bool all, stopped, placed;  // enabled
  };
  // With both kinds of metadata the user has a real choice, so nothing is stored in advance. With
  // one kind the matching choice is stored and the other buttons, "all" included, are disabled.
  // With neither, everything is disabled and "r" stays empty.
  const Case cases[] = {{true, true, "", true, true, true},
                        {true, false, "1", false, true, false},
                        {false, true, "2", false, false, true},
                        {false, false, "", false, false, false}};
  for (const Case& c : cases) {
    PageRig rig(idleWizard("idletype"), kField);
    generate(rig, c.startedStopped, c.placedTaken);
    rig.start();
    EXPECT_EQ(rig.parameter("p.ir", "r"), c.stored) << c.startedStopped << c.placedTaken;
    EXPECT_EQ(rig.enabled("p.ir", D::kIdAll), c.all);
    EXPECT_EQ(rig.enabled("p.ir", D::kIdStopped), c.stopped);
    EXPECT_EQ(rig.enabled("p.ir", D::kIdPlaced), c.placed);
    // Even the case with no choice must commit and compile, so an empty "r" is an acceptable state
    // for the task.
    ASSERT_TRUE(rig.session().commitTask());
    EXPECT_TRUE(rig.scriptCompiles());
  }
}

TEST(IdleRemovedPage, TheIdlePageShowsBothDebounceTimesAndAClickStoresTheChoice) {
  PageRig rig(idleWizard("idletype"), kField);
  generate(rig, true, true);
  rig.start();
  // Label and time are one text separated by a tab. The idle page shows the stopped time first and
  // the placed time second.
  EXPECT_EQ(rig.text("p.ir", D::kIdFirstDebounce), "Stopped objects\t12");
  EXPECT_EQ(rig.text("p.ir", D::kIdSecondDebounce), "Placed objects\t30");
  EXPECT_TRUE(rig.visible("p.ir", D::kIdSecondDebounce));
  rig.picture("idletype_new");
  rig.click("p.ir", D::kIdPlaced);
  EXPECT_EQ(rig.parameter("p.ir", "r"), "2");
  // "All" is stored as an explicit "0", which differs from the empty value of a task where nothing
  // was chosen. The button chosen before is released.
  rig.click("p.ir", D::kIdAll);
  EXPECT_EQ(rig.parameter("p.ir", "r"), "0");
  EXPECT_FALSE(rig.checked("p.ir", D::kIdPlaced));
  ASSERT_TRUE(rig.session().commitTask());
  // The choice must reach the parameter line in the task's text, since that is what a later edit
  // reads back.
  EXPECT_NE(rig.task().find("//[p.ir=r:0;]"), std::string::npos) << rig.task();
}

TEST(IdleRemovedPage, AnEditedRemovedTaskKeepsItsChoiceAndShowsOneDebounceTime) {
  PageRig rig(idleWizard("removedtype"), std::string(kField) + "//@Task T:30 V:0 I:1 \"Task\" {\n//[p.ir=r:1;]\n//@}\n");
  // Without started/stopped metadata choice 1 would not be offered for a new task; the stored r:1
  // has to survive regardless.
  generate(rig, false, true);
  rig.start(1);
  // A stored choice is never changed, even one the metadata no longer offers.
  EXPECT_TRUE(rig.checked("p.ir", D::kIdStopped));
  EXPECT_EQ(rig.parameter("p.ir", "r"), "1");
  // The removed page shows the shared placed/taken time, 30, in the first label under the name of
  // taken objects, and hides the second label.
  EXPECT_EQ(rig.text("p.ir", D::kIdFirstDebounce), "Taken objects\t30");
  EXPECT_FALSE(rig.visible("p.ir", D::kIdSecondDebounce));
  rig.picture("removedtype_edited");
}

// Covers the two combinations the tests above leave out, a new removed task and an edited idle
// one, mainly for their pictures.
TEST(IdleRemovedPage, TheOtherKindOfEachPageInItsFrame) {
  PageRig removed(idleWizard("removedtype"), kField);
  generate(removed, true, true);
  removed.start();
  EXPECT_EQ(removed.text("p.ir", D::kIdFirstDebounce), "Taken objects\t30");
  removed.picture("removedtype_new");
  PageRig idle(idleWizard("idletype"), std::string(kField) + "//@Task T:30 V:0 I:1 \"Task\" {\n//[p.ir=r:2;]\n//@}\n");
  generate(idle, true, true);
  idle.start(1);
  // The stored r:2 comes back as the placed button, the same number that a click on it stores.
  EXPECT_TRUE(idle.checked("p.ir", D::kIdPlaced));
  idle.picture("idletype_edited");
}

// 7 is above the last choice, -1 below the first, and 99999999999 does not fit a 32-bit integer.
// None of them may wrap round or be clamped to a real button.
TEST(IdleRemovedPage, AHandEditedChoiceOutOfRangeChecksNothing) {
  for (const char* stored : {"7", "-1", "99999999999"}) {
    PageRig rig(idleWizard("idletype"),
                std::string(kField) + "//@Task T:30 V:0 I:1 \"Task\" {\n//[p.ir=r:" + stored + ";]\n//@}\n");
    generate(rig, true, true);
    rig.start(1);
    EXPECT_FALSE(rig.checked("p.ir", D::kIdAll)) << stored;
    EXPECT_FALSE(rig.checked("p.ir", D::kIdStopped)) << stored;
    EXPECT_FALSE(rig.checked("p.ir", D::kIdPlaced)) << stored;
    // The odd value must not block the user either: the task still commits and its script
    // compiles.
    ASSERT_TRUE(rig.session().commitTask());
    EXPECT_TRUE(rig.scriptCompiles()) << stored;
  }
}

}  // namespace
