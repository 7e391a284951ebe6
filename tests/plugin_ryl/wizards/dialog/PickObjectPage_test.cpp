// The pick-object page: the values of an object picked on the video, the tolerances that widen
// them into the constraints and colours of the target elements when the page is left, the saved
// slider positions (hand-edited ones held to their range), a cancelled session that gets nothing
// written, and the pictures of the page for a new and an edited task.
#include "plugin_ryl/wizards/dialog/PickObjectPage.h"

#include <gtest/gtest.h>

#include "common/rule_engine/fake_geometry_component.h"
#include "support/wizard_pages.h"

namespace {

using D = CPickObjectDialog;
using pagetest::PageRig;

// The pick page "p" and, on page "q", the elements it writes into.
std::string pickWizard(const std::string& attributes = "") {
  return "<wizard xmlversion=\"0\" wizardtype=\"30\" wizardname=\"Test\">"
         "<page id=\"p\" title=\"Pick an object\" subtitle=\"Click an object in the video.\"><element type=\"pickobject\" "
         "id=\"po\" target=\"q.oc\" target2=\"q.col\" " + attributes + "></element></page>"
         "<page id=\"q\" title=\"Constraints\"><element type=\"objectconstraints\" id=\"oc\"></element>"
         "<element type=\"selectcolor\" id=\"col\"></element></page>"
         "<script>(q.col ? (q.col '\\n') : '') 'external ObjectState #1 := ' (q.oc ? q.oc : 'true') ';\\n'"
         "'external Event #1 := Appeared;\\n'</script></wizard>";
}

class PickRig : public PageRig {
 public:
  explicit PickRig(const std::string& text = pickWizard(), const std::string& script = "") : PageRig(text, script) {}

  // An object with the given values stands in the scene; the user clicks it.
  void pickObject(std::uint32_t id, float area, float speed, float direction, float ratio) {
    ryl_test::FakeObject& o = *m_world.addObject(id);
    o.box(10, 20, 60, 120).move(direction, speed);
    o.objectSize = area;
    o.aspectRatio = ratio;
    o.hasColour = true;
    o.histogram[0x2E] = 90;
    o.histogram[0x5D] = 40;
    o.histogram[0x8F] = 20;
    m_ui.pick(ObjectPropertySnapshot(id, &m_world));
  }
  void slide(int sliderId, int position) {
    const HWND slider = item("p.po", sliderId);
    ::SendMessageW(slider, TBM_SETPOS, TRUE, position);
    ::SendMessageW(page<D>("p.po")->m_hWnd, WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(slider));
  }
  std::string target(const char* key) { return parameter("q.oc", key); }

  ryl_test::FakeGeometryComponent m_world;
};

TEST(PickObjectPage, APickedObjectIsShownAndItsTolerancesBecomeTheConstraints) {
  PickRig rig;
  rig.start();
  ASSERT_NE(rig.page<D>("p.po"), nullptr);
  EXPECT_EQ(rig.m_ui.pickCallbacks[0], rig.page<D>("p.po"));
  EXPECT_EQ(rig.m_ui.displayPlanes.back(), std::make_pair(true, 1));
  EXPECT_EQ(rig.parameter("p.po", "c"), "1");
  rig.pickObject(7, 2.0f, 1.0f, 10.0f, 1.5f);
  EXPECT_EQ(rig.text("p.po", D::kIdArea), "2.00");
  EXPECT_EQ(rig.text("p.po", D::kIdSpeed), "3.60");  // km/h
  EXPECT_EQ(rig.text("p.po", D::kIdDirection), "10");
  EXPECT_EQ(rig.text("p.po", D::kIdRatio), "1.50");
  // The object's colours, weighted by their place whatever the histogram said.
  const ColorList& colours = rig.page<D>("p.po")->colours();
  ASSERT_EQ(colours.count(), 3u);
  EXPECT_EQ(colours.entry(0).weight, 25);
  EXPECT_EQ(colours.entry(1).weight, 20);
  EXPECT_EQ(colours.entry(2).weight, 15);
  rig.click("p.po", D::kIdApply);
  rig.slide(D::kIdAreaSlider, 4);
  rig.slide(D::kIdSpeedSlider, 1);
  rig.slide(D::kIdDirectionSlider, 1);
  rig.slide(D::kIdColourSlider, 2);
  EXPECT_TRUE(rig.enabled("p.po", D::kIdArea));
  EXPECT_FALSE(rig.enabled("p.po", D::kIdRatio));
  rig.picture("pickobject_new");
  rig.next();
  EXPECT_EQ(rig.target("b1"), "1");
  EXPECT_EQ(rig.target("b2"), "1.33");
  EXPECT_EQ(rig.target("b3"), "3.00");
  EXPECT_EQ(rig.target("c1"), "");
  EXPECT_EQ(rig.target("d2"), "0.00");  // never below 0
  EXPECT_EQ(rig.target("d3"), "10.00");
  EXPECT_EQ(rig.target("e2"), "281");
  EXPECT_EQ(rig.target("e3"), "100");
  EXPECT_EQ(rig.parameter("q.col", "pr"), "2");
  EXPECT_EQ(rig.parameter("q.col", "c"), std::string(colours.toString().c_str()));
  // The pick page let go of the pick registration (the colour page after it holds it now).
  EXPECT_NE(rig.m_ui.pickCallbacks[0], nullptr);
  EXPECT_EQ(dynamic_cast<D*>(rig.m_ui.pickCallbacks[0]), nullptr);
  EXPECT_NE(rig.task().find("ObjectSize within(1.33,3.00)"), std::string::npos) << rig.task();
  EXPECT_TRUE(rig.scriptCompiles());
}

TEST(PickObjectPage, DirectionsWrapIntoWholeDegreesAndUnitsOnlyChangeWhatIsShown) {
  struct Case {
    float direction;
    int position;
    const char* start;
    const char* end;
  };
  const Case cases[] = {{10.0f, 1, "281", "100"}, {350.0f, 4, "305", "35"}, {0.0f, 2, "286", "75"},
                        {359.6f, 3, "300", "60"}, {-30.0f, 4, "286", "15"}};
  for (const Case& c : cases) {
    PickRig rig;
    rig.m_ui.speedFactor = 0.6214f;
    rig.m_ui.areaFactor = 10.764f;
    rig.start();
    rig.pickObject(3, 2.0f, 10.0f, c.direction, 1.0f);
    EXPECT_EQ(rig.text("p.po", D::kIdSpeed), "22.37");
    EXPECT_EQ(rig.text("p.po", D::kIdArea), "21.53");
    rig.click("p.po", D::kIdApply);
    rig.slide(D::kIdDirectionSlider, c.position);
    rig.slide(D::kIdSpeedSlider, 4);
    rig.next();
    EXPECT_EQ(rig.target("e2"), c.start) << c.direction;
    EXPECT_EQ(rig.target("e3"), c.end) << c.direction;
    EXPECT_EQ(rig.target("d2"), "7.75");  // metres per second, as stored
    EXPECT_EQ(rig.target("d3"), "12.25");
    EXPECT_TRUE(rig.scriptCompiles()) << c.direction;
  }
}

TEST(PickObjectPage, LargeValuesAreShownAndWrittenWhole) {
  // More digits than a field of eleven characters holds: never cut, never an abort.
  PickRig rig;
  rig.start();
  rig.pickObject(5, 123456789.0f, 99999.0f, 720.0f, 1000.0f);
  EXPECT_EQ(rig.text("p.po", D::kIdArea), "123456792.00");
  EXPECT_EQ(rig.text("p.po", D::kIdSpeed), "359996.40");
  EXPECT_EQ(rig.text("p.po", D::kIdDirection), "720");
  rig.click("p.po", D::kIdApply);
  rig.slide(D::kIdAreaSlider, 1);
  rig.slide(D::kIdDirectionSlider, 4);
  rig.next();
  EXPECT_EQ(rig.target("b3"), "370370376.00");
  EXPECT_EQ(rig.target("e2"), "315");
  EXPECT_EQ(rig.target("e3"), "45");
}

TEST(PickObjectPage, WithoutTheApplyBoxOrAPickNothingIsWrittenButTheTaskIs) {
  PickRig rig;
  rig.start();
  rig.pickObject(7, 2.0f, 1.0f, 10.0f, 1.5f);
  rig.slide(D::kIdAreaSlider, 4);
  rig.next();
  EXPECT_EQ(rig.target("b1"), "");
  EXPECT_EQ(rig.parameter("q.col", "pr"), "");
  EXPECT_NE(rig.task().find("external ObjectState #1 := true;"), std::string::npos) << rig.task();
}

TEST(PickObjectPage, ACancelledSessionGetsNoTaskBackWhenThePageIsHidden) {
  wizardtest::Keyboard keyboard;
  PickRig rig;
  rig.start();
  rig.pickObject(7, 2.0f, 1.0f, 10.0f, 1.5f);
  rig.click("p.po", D::kIdApply);
  rig.slide(D::kIdAreaSlider, 2);
  ::SetFocus(rig.item("p.po", D::kIdAreaSlider));
  rig.key(VK_ESCAPE);
  EXPECT_EQ(rig.m_ui.sessionsDestroyed, 1);
  EXPECT_EQ(rig.task(), "");
  EXPECT_EQ(rig.m_ui.pickCallbacks[0], nullptr);
}

TEST(PickObjectPage, SavedValuesComeBackWithHandEditedPositionsHeldToTheirRange) {
  PickRig rig(pickWizard("saveValues=\"1\""),
              "//@Task T:30 V:0 I:1 \"Task\" {\n//[p.po=(a1:-3,a2:1.25,c1:2,c2:2e195d14,d1:1,d2:350,s1:3,s2:abc,v1:9,v2:4.5);]\n"
              "external Event #1 := Appeared;\n//@}\n");
  rig.start(1);
  EXPECT_EQ(::SendMessageW(rig.item("p.po", D::kIdAreaSlider), TBM_GETPOS, 0, 0), 4);
  EXPECT_EQ(::SendMessageW(rig.item("p.po", D::kIdRatioSlider), TBM_GETPOS, 0, 0), 0);
  EXPECT_EQ(rig.text("p.po", D::kIdArea), "4.50");
  EXPECT_EQ(rig.text("p.po", D::kIdRatio), "1.25");
  EXPECT_EQ(rig.text("p.po", D::kIdSpeed), "0.00");
  EXPECT_EQ(rig.text("p.po", D::kIdDirection), "350");
  EXPECT_EQ(rig.page<D>("p.po")->colours().count(), 2u);
  rig.picture("pickobject_edited");
  rig.click("p.po", D::kIdApply);
  rig.next();
  // Applied without a new pick: the saved values stand, the positions as the sliders hold them.
  EXPECT_EQ(rig.parameter("p.po", "v1"), "4");
  EXPECT_EQ(rig.parameter("p.po", "a1"), "0");
  EXPECT_EQ(rig.target("b2"), "3.00");
  EXPECT_EQ(rig.target("e2"), "260");
  EXPECT_EQ(rig.target("e3"), "80");
  EXPECT_TRUE(rig.scriptCompiles());
}

TEST(PickObjectPage, WithoutColoursTheColourRowIsHiddenAndNoListIsKept) {
  PickRig rig(pickWizard("saveValues=\"1\""));
  rig.m_ui.facts.capabilityFlag = 1;
  rig.start();
  EXPECT_FALSE(rig.visible("p.po", D::kIdColourSlider));
  EXPECT_EQ(rig.parameter("p.po", "c"), "");
  rig.pickObject(7, 2.0f, 1.0f, 10.0f, 1.5f);
  EXPECT_EQ(rig.page<D>("p.po")->colours().count(), 0u);
  rig.click("p.po", D::kIdApply);
  rig.next();
  EXPECT_EQ(rig.parameter("p.po", "c2"), "");
  EXPECT_EQ(rig.parameter("p.po", "v2"), "2.00");
}

}  // namespace
