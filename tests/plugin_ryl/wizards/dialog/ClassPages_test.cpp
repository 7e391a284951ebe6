// The classification and class pages: the classes offered by the configuration, choosing and
// removing classes (down to none, which empties the choice), the filter switch and its radio
// buttons, restoring a choice with unknown codes, Enter and Escape, and the pictures of both
// pages for a new and an edited task.
#include "plugin_ryl/wizards/dialog/ClassPages.h"

#include <gtest/gtest.h>

#include "support/wizard_pages.h"

namespace {

using pagetest::PageRig;
using pagetest::wizard;

// The template adds the element's condition only when u is set, so with the filter off the rule is
// a plain "true". With the filter on and person and car chosen it becomes "true and HasClass(
// Person Car )".
std::string classificationWizard() {
  return wizard("<element type=\"classification\" id=\"cl\"></element>",
                "'external ObjectState #1 := true' (p.cl ? (p.cl['u'] ? (' and ' p.cl) : '') : '') ';\\n'",
                "Object classes");
}

// The classes listed in a list or combo box, in order.
std::vector<std::string> entries(HWND box, bool combo) {
  std::vector<std::string> out;
  const LRESULT n = ::SendMessageW(box, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    // Neither message is told the size of the buffer, so a class name must fit in 63 characters
    // and the terminator.
    char16_t text[64] = {};
    ::SendMessageW(box, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    out.push_back(cstring(text).c_str());
  }
  return out;
}

// The user picks an entry of the drop-down list.
void choose(PageRig& rig, int index) {
  // CB_SETCURSEL does not notify the parent, so the helper sends CBN_SELCHANGE itself, as a real
  // pick would. The index counts in the list as it stands at that moment, and -1 clears the
  // selection.
  const HWND box = rig.item("p.cl", ClassificationDialog::kIdAvailable);
  ::SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  ::SendMessageW(::GetParent(box), WM_COMMAND, MAKEWPARAM(ClassificationDialog::kIdAvailable, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(box));
}

TEST(ClassificationPage, TheClassesOfferedFollowTheConfigurationsClassBits) {
  struct Case {
    std::uint8_t bits;
    std::vector<std::string> offered;
  };
  // 0x50 is 0x40 and 0x10, which gives car and truck; 0xF0 adds person and bike. "not classified"
  // depends on no bit and is offered even for 0x00.
  const Case cases[] = {{0x00, {"not classified"}},
                        {0xF0, {"not classified", "person", "car", "bike", "truck"}},
                        {0x50, {"not classified", "car", "truck"}}};
  for (const Case& c : cases) {
    PageRig rig(classificationWizard());
    // The facts must be in place before start(), which opens the page that fills its list from
    // them.
    rig.m_ui.facts.objectClassBits = c.bits;
    rig.start();
    EXPECT_EQ(entries(rig.item("p.cl", ClassificationDialog::kIdAvailable), true), c.offered) << int(c.bits);
  }
}

// One page goes through the whole sequence, and each step starts from the state the step before it
// left, so the steps cannot be reordered on their own.
TEST(ClassificationPage, ChoosingAndRemovingClassesWritesTheChoiceDownToNone) {
  PageRig rig(classificationWizard());
  rig.m_ui.facts.objectClassBits = 0xF0;
  rig.start();
  using D = ClassificationDialog;
  EXPECT_FALSE(rig.checked("p.cl", D::kIdFilter));
  rig.picture("classification_new");
  rig.click("p.cl", D::kIdFilter);
  EXPECT_EQ(rig.parameter("p.cl", "u"), "1");
  // Switching the filter on also stores a radio choice, r as 1, so a filter in use has a valid
  // choice from the start.
  EXPECT_EQ(rig.parameter("p.cl", "r"), "1");
  EXPECT_TRUE(rig.checked("p.cl", D::kIdCurrentlyDetected));
  choose(rig, 1);  // person
  choose(rig, 1);  // car (person has left the list)
  EXPECT_EQ(entries(rig.item("p.cl", D::kIdChosen), false), (std::vector<std::string>{"person", "car"}));
  EXPECT_EQ(entries(rig.item("p.cl", D::kIdAvailable), true), (std::vector<std::string>{"not classified", "bike", "truck"}));
  // Person is code 1 and car code 3, and a bar follows each code, the last one included.
  EXPECT_EQ(rig.parameter("p.cl", "c"), "1|3|");
  ASSERT_TRUE(rig.session().commitTask());
  EXPECT_NE(rig.task().find("true and HasClass( Person Car );"), std::string::npos) << rig.task();
  EXPECT_TRUE(rig.scriptCompiles());
  // No entry selected: a selection change names no class.
  choose(rig, -1);
  EXPECT_EQ(rig.parameter("p.cl", "c"), "1|3|");
  // Removing both: the choice is empty, and the filter on an empty choice refuses the page.
  const HWND chosen = rig.item("p.cl", D::kIdChosen);
  ::SendMessageW(chosen, LB_SETSEL, TRUE, 0);
  ::SendMessageW(chosen, LB_SETSEL, TRUE, 1);
  // Remove takes all selected entries in one click, so both classes leave the list and the stored
  // choice together.
  rig.click("p.cl", D::kIdRemove);
  EXPECT_EQ(entries(chosen, false), std::vector<std::string>{});
  EXPECT_EQ(rig.parameter("p.cl", "c"), "");
  // The refusal keeps the page open, and the clicks that follow rely on that.
  rig.finish();
  EXPECT_EQ(wizardtest::takeMessages(), std::vector<std::string>{"Error: Select at least one object class."});
  // The filter off: nothing is asked of the classes.
  rig.click("p.cl", D::kIdFilter);
  EXPECT_EQ(rig.parameter("p.cl", "u"), "");
  EXPECT_FALSE(rig.checked("p.cl", D::kIdCurrentlyDetected));
  EXPECT_EQ(rig.m_ui.pageEditors.back(), 31u);
  ASSERT_TRUE(rig.session().commitTask());
  EXPECT_TRUE(rig.scriptCompiles());
}

TEST(ClassificationPage, AnEditedTaskRestoresItsFilterAndKeepsOnlyKnownClasses) {
  // The bracketed line holds the stored answers by element: u:1 switches the filter on, r:2
  // selects the second radio button, and the codes in c are deliberately mixed with ones this page
  // does not know.
  PageRig rig(classificationWizard(), "//@Task T:30 V:0 I:1 \"Task\" {\n//[p.cl=(c:5|9|2|x|,r:2,u:1);]\n//@}\n");
  rig.m_ui.facts.objectClassBits = 0xF0;
  rig.start(1);
  using D = ClassificationDialog;
  EXPECT_TRUE(rig.checked("p.cl", D::kIdFilter));
  EXPECT_TRUE(rig.checked("p.cl", D::kIdHadBeenDetected));
  EXPECT_FALSE(rig.checked("p.cl", D::kIdCurrentlyDetected));
  // 9 and 2 are no class the configuration detects; "x" reads as 0, not classified.
  EXPECT_EQ(entries(rig.item("p.cl", D::kIdChosen), false), (std::vector<std::string>{"not classified", "bike"}));
  // Opening the page already rewrites the choice, before any click: of 5, 9, 2 and x, the 5 stays,
  // 9 and 2 are dropped and x becomes 0. The result follows the order of the list, 0 before 5, not
  // the stored order.
  EXPECT_EQ(rig.parameter("p.cl", "c"), "0|5|");
  rig.picture("classification_edited");
  rig.click("p.cl", D::kIdCurrentlyDetected);
  EXPECT_EQ(rig.parameter("p.cl", "r"), "1");
  ASSERT_TRUE(rig.session().commitTask());
  EXPECT_NE(rig.task().find("HasClass( NoClass Bike )"), std::string::npos) << rig.task();
  EXPECT_TRUE(rig.scriptCompiles());
}

// The keys go to the filter box, which has the focus. Neither may end the session or hide the
// page, unlike on the class page, where Enter finishes the wizard.
TEST(ClassificationPage, EnterAndEscapeDoNothing) {
  wizardtest::Keyboard keyboard;
  PageRig rig(classificationWizard());
  rig.start();
  ::SetFocus(rig.item("p.cl", ClassificationDialog::kIdFilter));
  rig.key(VK_ESCAPE);
  rig.key(VK_RETURN);
  EXPECT_EQ(rig.m_ui.sessionsDestroyed, 0);
  EXPECT_TRUE(::IsWindowVisible(rig.element("p.cl").getPage()->m_hWnd));
}

std::string classWizard() {
  // There is no filter switch here: the condition is added whenever the element yields one, and
  // otherwise the rule stays a plain "true".
  return wizard("<element type=\"selectclass\" id=\"sc\"></element>",
                "'external ObjectState #1 := true' (p.sc ? (' and ' p.sc) : '') ';\\n'", "Tracked class");
}

// Tag 9 makes the page follow the class bits and tag 70 the tracking mode; with neither, all four
// boxes are enabled. No row sets both tags, so their precedence is not covered.
TEST(ClassPage, TheBoxesOfferedFollowTheTrackingSettingsOrMode) {
  struct Case {
    const char* name;
    std::map<std::uint16_t, std::uint8_t> tags;
    std::uint8_t bits;
    std::uint8_t mode;
    bool person, bike, car, truck;
  };
  // 0x90 is 0x80 for persons and 0x10 for trucks, the same bits the classification page reads. The
  // second row therefore enables these two boxes and leaves bikes and cars disabled.
  const Case cases[] = {
      {"class bits 0", {{9, 1}}, 0x00, 0, false, false, false, false},
      {"persons and trucks", {{9, 1}}, 0x90, 0, true, false, false, true},
      {"enhanced tracking", {{70, 1}}, 0, 2, true, true, true, true},
      {"bird's eye tracking", {{70, 1}}, 0, 3, true, false, false, false},
      {"another mode", {{70, 1}}, 0, 1, false, false, false, false},
      {"neither tag", {}, 0, 0, true, true, true, true},
  };
  for (const Case& c : cases) {
    PageRig rig(classWizard());
    rig.m_ui.tags = c.tags;
    rig.m_ui.facts.objectClassBits = c.bits;
    rig.m_ui.facts.trackingMode = c.mode;
    rig.start();
    // Box 1075 stays hidden in all rows, whatever the settings, while the four class boxes are
    // tested for being enabled and not for being visible.
    EXPECT_FALSE(rig.visible("p.sc", 1075)) << c.name;
    EXPECT_EQ(rig.enabled("p.sc", 1071), c.person) << c.name;
    EXPECT_EQ(rig.enabled("p.sc", 1073), c.bike) << c.name;
    EXPECT_EQ(rig.enabled("p.sc", 1072), c.car) << c.name;
    EXPECT_EQ(rig.enabled("p.sc", 1074), c.truck) << c.name;
  }
}

TEST(ClassPage, TheCheckedBoxesAreTheChoiceAndAChoiceComesBack) {
  PageRig rig(classWizard());
  rig.start();
  rig.picture("selectclass_new");
  rig.click("p.sc", 1073);  // bikes
  rig.click("p.sc", 1074);  // trucks
  // The stored codes do not follow the box ids: 1073 writes 2 for bikes and 1074 writes 4 for
  // trucks, while 1072, between them and 1071, is the car box.
  EXPECT_EQ(rig.parameter("p.sc", "c"), "2|4|");
  ASSERT_TRUE(rig.session().commitTask());
  EXPECT_NE(rig.task().find("true and HasClass( Bike Truck );"), std::string::npos) << rig.task();
  EXPECT_TRUE(rig.scriptCompiles());
  rig.click("p.sc", 1073);
  rig.click("p.sc", 1074);
  EXPECT_EQ(rig.parameter("p.sc", "c"), "");
  // With both boxes cleared the task can still be committed, because the template then leaves the
  // condition out and the rule still compiles.
  ASSERT_TRUE(rig.session().commitTask());
  EXPECT_TRUE(rig.scriptCompiles());

  // A single answer is stored without parentheses, as c:1|9|-3| here. Code 1 checks the person
  // box; 9 and -3 match no box and must not check a neighbour.
  PageRig edited(classWizard(), "//@Task T:30 V:0 I:1 \"Task\" {\n//[p.sc=c:1|9|-3|;]\n//@}\n");
  edited.start(1);
  EXPECT_TRUE(edited.checked("p.sc", 1071));
  for (const int id : {1075, 1073, 1072, 1074}) EXPECT_FALSE(edited.checked("p.sc", id)) << id;
  edited.picture("selectclass_edited");
}

TEST(ClassPage, EnterAndEscapeGoToTheSession) {
  wizardtest::Keyboard keyboard;
  PageRig rig(classWizard());
  rig.start();
  ::SetFocus(rig.item("p.sc", 1071));
  rig.key(VK_RETURN);  // Finish, the default of the only page
  EXPECT_EQ(rig.m_ui.sessionsDestroyed, 1);
  // Finishing by Enter has to write the task as well as end the session, so an empty task here
  // would mean the key cancelled the wizard.
  EXPECT_NE(rig.task(), "");
}

}  // namespace
