// The object-constraints page: its rows and check boxes, the units between fields and
// parameters, the shared direction and aspect-ratio editors and the object-area squares
// following the committed values and writing dragged values back, and the task it writes.
#include "plugin_ryl/wizards/dialog/ObjectConstraintsPage.h"

#include <gtest/gtest.h>

#include "common/graphics/AspectRatioEditor.h"
#include "common/graphics/DirectionEditor.h"
#include "plugin_ryl/wizards/dialog/ObjectAreaEditing.h"
#include "support/geometry_pages.h"

namespace {

using geopagetest::Rig;
using Page = CObjectConstraintsDialog;
// The path of the constraints element on the second page, used for its controls as well as its
// parameters.
constexpr const char* kPage = "p2.oc";

// The object-size squares: the areas given and taken, and the page's target.
struct FakeAreaEditing : ObjectAreaEditing {
  // Counted so that a test can tell an editing session begun once from one begun repeatedly or not
  // at all.
  void beginEditing() override { ++begun; }
  // Keeps the page's callback. Tests call notify on it to play a finished drag, and a null target
  // means that the page has let go.
  void setTarget(SimpleCallback* t) override { target = t; }
  bool showsSquares() const override { return true; }
  float area(bool maximum) const override { return maximum ? high : low; }
  void setAreas(float minimum, float maximum) override {
    low = minimum;
    high = maximum;
  }
  void setMinObjectArea(float a) override { low = a; }
  void setMaxObjectArea(float a) override { high = a; }
  int begun = 0;
  SimpleCallback* target = nullptr;
  // Initial areas of the squares, the smallest and largest a test finds before anything moves
  // them.
  float low = 0.1f;
  float high = 500.0f;
};

// The wizard at its second page, the object constraints.
struct ConstraintsRig : Rig {
  // The factor converts square metres to the shown unit: 1 leaves them metric, 10.764 shows square
  // feet. It has to be in place before the page opens.
  explicit ConstraintsRig(float areaFactor = 1.0f) : Rig("objectconstraints") {
    m_ui.owner = &host().owner();
    m_ui.areaFactor = areaFactor;
    m_ui.areaEditing = &area;
  }
  void open() {
    start();
    clickFrameButton(kIdNext);
    ASSERT_NE(page<Page>(kPage), nullptr);
  }
  // Clicks the box, so a second call for the same row switches it off again.
  void check(Page::Row row) { click(kPage, Page::kCheckIds[row]); }
  int fieldId(Page::Row row, int side) const { return Page::kFieldIds[row][side]; }
  // Null if the slot holds no direction editor, which is also how a test sees that the session has
  // deleted it.
  DirectionEditor* direction() { return dynamic_cast<DirectionEditor*>(m_ui.editorAt(Page::kDirectionSlot)); }
  AspectRatioEditor* aspect() { return dynamic_cast<AspectRatioEditor*>(m_ui.editorAt(Page::kAspectSlot)); }
  FakeAreaEditing area;
};

// fixed2 writes two decimals whatever the size. shortNumber keeps four significant digits: 100 /
// 3.6 = 27.777... gives 27.78, and 12.5 / 10.764 = 1.16128... gives 1.161.
TEST(ObjectConstraintsPage, NumbersAsThePageWritesThem) {
  EXPECT_EQ(Page::fixed2(215.28), u"215.28");
  EXPECT_EQ(Page::fixed2(1e12), u"1000000000000.00");  // never cut to a buffer
  EXPECT_EQ(Page::shortNumber(100.0 / 3.6), "27.78");
  EXPECT_EQ(Page::shortNumber(12.5 / 10.764), "1.161");
}

// Rows start unchecked with empty, disabled fields. The direction and aspect-ratio editors exist
// from the start, but none is shown yet.
TEST(ObjectConstraintsPage, ANewTaskShowsEveryRowOffAndTheSharedEditorsAreMadeOnce) {
  ConstraintsRig rig;
  rig.open();
  for (int row = 0; row < Page::kRows; ++row) {
    EXPECT_EQ(::SendMessageW(rig.item(kPage, Page::kCheckIds[row]), BM_GETCHECK, 0, 0), BST_UNCHECKED) << row;
    for (int side = 0; side < 2; ++side) {
      EXPECT_FALSE(rig.enabled(kPage, Page::kFieldIds[row][side])) << row;
      EXPECT_EQ(rig.text(kPage, Page::kFieldIds[row][side]), "") << row;
    }
  }
  // The second direction depends on the first, so its box cannot be checked until the first is on.
  EXPECT_FALSE(rig.enabled(kPage, Page::kCheckIds[Page::kDirection2]));
  EXPECT_NE(rig.direction(), nullptr);
  EXPECT_NE(rig.aspect(), nullptr);
  EXPECT_EQ(rig.m_ui.pageEditors.back(), Page::kNoEditor);
  // Opening the page has already given the session its aspect-ratio limits, which the element's
  // validation needs.
  EXPECT_STRNE(rig.session().highestAspectRatio(), "");
  // The session keeps the limits whole, whatever their size.
  rig.session().setAspectRatioLimits(0.25f, 123456.78f);
  EXPECT_STREQ(rig.session().highestAspectRatio(), "123456.78");
  rig.picture("object-constraints-new");
}

// Fields show km/h while parameters hold metres per second, because the condition is written from
// the parameters.
TEST(ObjectConstraintsPage, SpeedStartsAtZeroToHundredKmhAndTypedSpeedsAreMetresPerSecond) {
  ConstraintsRig rig;
  rig.open();
  rig.check(Page::kSpeed);
  EXPECT_EQ(rig.parameter(kPage, "d1"), "1");
  EXPECT_EQ(rig.text(kPage, rig.fieldId(Page::kSpeed, 0)), "0");
  EXPECT_EQ(rig.text(kPage, rig.fieldId(Page::kSpeed, 1)), "100");
  EXPECT_EQ(rig.parameter(kPage, "d2"), "0");
  // The default 100 km/h divided by 3.6 is 27.777..., stored as 27.78.
  EXPECT_EQ(rig.parameter(kPage, "d3"), "27.78");
  // 36 / 3.6 = 10 exactly, so the task can be searched below for the plain text within(0,10).
  rig.type(kPage, rig.fieldId(Page::kSpeed, 1), u"36");
  EXPECT_EQ(rig.parameter(kPage, "d3"), "10");
  const std::uint16_t id = rig.taskId();
  rig.clickFrameButton(kIdFinish);  // the task is written at the step
  EXPECT_NE(rig.task(id).find("within(0,10)"), std::string::npos) << rig.task(id);
  EXPECT_TRUE(rig.scriptCompiles());
}

// The parameter is metric, 12.5 / 10.764 = 1.161, but the limit of the other field stays in the
// shown unit.
TEST(ObjectConstraintsPage, ImperialAreasAreConvertedAndTheOtherFieldsLimitFollows) {
  ConstraintsRig rig(10.764f);
  rig.open();
  rig.check(Page::kArea);
  rig.type(kPage, rig.fieldId(Page::kArea, 0), u"12.5");
  EXPECT_EQ(rig.parameter(kPage, "b2"), "1.161");
  const auto* page = rig.page<Page>(kPage);
  ASSERT_NE(page, nullptr);
  // The cast relies on the handle belonging to the page's own CEditIP object, which FromHandle
  // finds again; a temporary wrapper would have no minimum to ask for.
  CEditIP* maximum = static_cast<CEditIP*>(CWnd::FromHandle(rig.item(kPage, rig.fieldId(Page::kArea, 1))));
  // The maximum must be at least twice the minimum, so 12.5 typed on the left makes 25 the least
  // value on the right.
  EXPECT_EQ(cstring(static_cast<LPCWSTR>(maximum->minimum())).c_str(), std::string("25"));
}

// On a calibrated view the squares take part: checking the row begins the editing, makes the page
// its target and asks for the area editor.
TEST(ObjectConstraintsPage, CalibratedAreasTakeTheGlobalLimitsAndDraggedSquaresComeBack) {
  ConstraintsRig rig;
  // Set before opening, since the page chooses its defaults and its editor by the calibration.
  rig.m_ui.calibrated = true;
  rig.open();
  rig.check(Page::kArea);
  EXPECT_EQ(rig.area.begun, 1);
  EXPECT_EQ(rig.area.target, static_cast<SimpleCallback*>(rig.page<Page>(kPage)));
  EXPECT_EQ(rig.parameter(kPage, "b2"), "0.10");
  EXPECT_EQ(rig.parameter(kPage, "b3"), "500.00");
  EXPECT_EQ(rig.m_ui.pageEditors.back(), Page::kAreaSlot);
  // Plays a dragged square: the fake's area changes first, then the notification makes the page
  // read it. In the other order the page would read the old 500.
  rig.area.high = 20.0f;
  rig.area.target->notify(nullptr);
  EXPECT_EQ(rig.parameter(kPage, "b3"), "20.00");
  EXPECT_EQ(rig.text(kPage, rig.fieldId(Page::kArea, 1)), "20.00");
  EXPECT_TRUE(rig.scriptCompiles());

  // Typing and leaving the field moves the squares.
  rig.type(kPage, rig.fieldId(Page::kArea, 0), u"2");
  // Moving the focus commits the typed text. It is at this step that the page hands the new
  // minimum to the squares.
  rig.focus(kPage, rig.fieldId(Page::kArea, 1));
  EXPECT_FLOAT_EQ(rig.area.low, 2.0f);
}

// Without calibration and without configured object sizes the range is 0 to 500, and the squares
// are not started at all.
TEST(ObjectConstraintsPage, UncalibratedAreasGetZeroToFiveHundred) {
  ConstraintsRig rig;
  rig.open();
  rig.check(Page::kArea);
  EXPECT_EQ(rig.parameter(kPage, "b2"), "0.00");
  EXPECT_EQ(rig.parameter(kPage, "b3"), "500.00");
  EXPECT_EQ(rig.area.begun, 0);
  EXPECT_TRUE(rig.scriptCompiles());
}

// With object sizes (tag 64) and no calibrated ground: the global areas when the global settings
// use the calibration, else the image-share unit (352 x 288 / 10000) with the percent limits,
// or 0.1 to 100 units without them.
TEST(ObjectConstraintsPage, UncalibratedAreasTakeTheConfiguredObjectSizes) {
  // One configuration of object sizes with the range that the page should fill in from it.
  struct Case {
    const char* name;
    ObjectSizeLimits limits;
    const char* minimum;
    const char* maximum;
  };
  // The unit is 352 x 288 / 10000 = 10.1376. A maximum of 100 units is 1013.76, rounded to four
  // significant digits and then written with two decimals: 1014.00. The percent case gives 10
  // units, 101.376, as 101.40 and 50 units, 506.88, as 506.90. The calibrated case does not use
  // the unit.
  const Case cases[] = {
      {"calibrated", {{10, 25000, 0, 0}, false, true}, "0.10", "250.00"},
      {"no percent limits", {{10, 25000, 0, 0}, false, false}, "0.10", "1014.00"},
      {"percent limits", {{10, 25000, 3277, 16384}, true, false}, "101.40", "506.90"},
  };
  for (const Case& c : cases) {
    // A new rig for each case, because the limits have to be known before the page is opened.
    ConstraintsRig rig;
    rig.m_ui.facts.hasObjectSizeLimits = true;
    rig.m_ui.facts.objectSizeLimits = c.limits;
    rig.m_ui.facts.imageShareUnit = 352.0f * 288.0f / 10000.0f;
    rig.open();
    rig.check(Page::kArea);
    EXPECT_EQ(rig.parameter(kPage, "b2"), c.minimum) << c.name;
    EXPECT_EQ(rig.parameter(kPage, "b3"), c.maximum) << c.name;
    EXPECT_TRUE(rig.scriptCompiles()) << c.name;
  }
}

// Angles start from the direction editor and come back to it after typing, reduced to one turn.
TEST(ObjectConstraintsPage, DirectionsTakeTheWidgetsAnglesAndAnAngleTypedIsNormalised) {
  ConstraintsRig rig;
  rig.open();
  rig.check(Page::kDirection1);
  ASSERT_NE(rig.direction(), nullptr);
  // Compared with the editor instead of fixed numbers, so the test holds whatever angles the
  // editor starts with.
  EXPECT_EQ(rig.parameter(kPage, "e2"), std::to_string(rig.direction()->getStartAngle(0)));
  EXPECT_EQ(rig.parameter(kPage, "e3"), std::to_string(rig.direction()->getEndAngle(0)));
  EXPECT_TRUE(rig.enabled(kPage, Page::kCheckIds[Page::kDirection2]));
  rig.type(kPage, rig.fieldId(Page::kDirection1, 0), u"400");
  // Enter commits the field. 400 becomes 400 - 360 = 40 in the editor, the parameter and the field
  // itself.
  rig.key(VK_RETURN);
  EXPECT_EQ(rig.direction()->getStartAngle(0), 40);
  EXPECT_EQ(rig.parameter(kPage, "e2"), "40");
  EXPECT_EQ(rig.text(kPage, rig.fieldId(Page::kDirection1, 0)), "40");

  rig.check(Page::kDirection2);
  // Checking the second row adds a second range to the same shared editor, and its angles fill f2.
  EXPECT_EQ(rig.direction()->getRangeCount(), 2);
  EXPECT_EQ(rig.parameter(kPage, "f1"), "1");
  EXPECT_FALSE(rig.parameter(kPage, "f2").empty());
  rig.check(Page::kDirection1);  // off: direction 2 keeps its flag but is disabled
  EXPECT_EQ(rig.parameter(kPage, "f1"), "1");
  EXPECT_FALSE(rig.enabled(kPage, Page::kCheckIds[Page::kDirection2]));
  EXPECT_TRUE(rig.scriptCompiles());
}

// At the first check the row takes the ratios of the editor's rectangles, written with two
// decimals, and the editor is brought up for the page.
TEST(ObjectConstraintsPage, TheAspectRowTakesTheRectanglesRatiosAtItsFirstActivation) {
  ConstraintsRig rig;
  rig.open();
  rig.check(Page::kAspect);
  ASSERT_NE(rig.aspect(), nullptr);
  EXPECT_EQ(rig.parameter(kPage, "c2"), cstring(Page::fixed2(rig.aspect()->getMinRatio()).c_str()).c_str());
  EXPECT_EQ(rig.parameter(kPage, "c3"), cstring(Page::fixed2(rig.aspect()->getMaxRatio()).c_str()).c_str());
  EXPECT_EQ(rig.m_ui.pageEditors.back(), Page::kAspectSlot);
  // Committed with "0": the rectangle goes back to its current ratio.
  rig.type(kPage, rig.fieldId(Page::kAspect, 0), u"0");
  rig.key(VK_RETURN);
  // A ratio of 0 describes no rectangle, so the editor must keep a positive one after the commit.
  EXPECT_GT(rig.aspect()->getMinRatio(), 0.0f);
  EXPECT_TRUE(rig.scriptCompiles());
}

// The editors are shared, so a page that is hidden has to withdraw its callbacks. Otherwise a
// change made for another page would rewrite this page's fields.
TEST(ObjectConstraintsPage, AHiddenPageHearsNothingFromTheEditors) {
  ConstraintsRig rig;
  rig.open();
  rig.check(Page::kDirection1);
  auto* page = rig.page<Page>(kPage);
  ::SendMessageW(page->m_hWnd, wizardmsg::kElementPageShown, 0, 0);
  EXPECT_EQ(rig.direction()->callback(), nullptr);
  EXPECT_EQ(rig.aspect()->callback(), nullptr);
  EXPECT_EQ(rig.area.target, nullptr);
  // The mode is reset as well, so the page no longer counts itself as editing a row.
  EXPECT_EQ(page->mode(), Page::kModeNone);
}

// Runs one wizard to its end and loads the resulting script in another, with a speed row and a
// direction row switched on.
TEST(ObjectConstraintsPage, AnEditedTaskLoadsItsRowsAndTheSessionsEndDeletesTheSharedEditors) {
  std::uint16_t id = 0;
  std::string script;
  {
    ConstraintsRig rig;
    rig.open();
    rig.check(Page::kSpeed);
    rig.check(Page::kDirection1);
    // Taken before Finish, while the session with the task is still there.
    id = rig.taskId();
    rig.clickFrameButton(kIdFinish);
    EXPECT_EQ(rig.m_ui.session, nullptr);
    EXPECT_EQ(rig.direction(), nullptr);  // deleted with the session, the pages never touch it again
    script = rig.document().scriptText();
  }
  ConstraintsRig rig;
  EXPECT_TRUE(rig.host().setScript(script));
  rig.start(id);
  // The constraints are on the second page, so the edited wizard has to be moved there first.
  rig.clickFrameButton(kIdNext);
  ASSERT_NE(rig.page<Page>(kPage), nullptr);
  EXPECT_EQ(::SendMessageW(rig.item(kPage, Page::kCheckIds[Page::kSpeed]), BM_GETCHECK, 0, 0), BST_CHECKED);
  // The stored 27.78 m/s is 100.008 km/h; rounding to four significant digits brings back the 100
  // that was shown before.
  EXPECT_EQ(rig.text(kPage, rig.fieldId(Page::kSpeed, 1)), "100");
  EXPECT_TRUE(rig.enabled(kPage, rig.fieldId(Page::kDirection1, 0)));
  rig.picture("object-constraints-edited");
}

// The unit tables, computed independently in Python (float(typed) / factor to 4 significant
// digits and at most 3 decimals; speeds through km/h; angles modulo 360) and kept here.
TEST(ObjectConstraintsPage, TypedValuesAreStoredInMetricUnits) {
  // One typed minimum: the factor of the shown unit, the metric text stored for it, and the least
  // maximum in the shown unit.
  struct AreaCase {
    float factor;
    std::u16string typed;
    std::string stored;
    std::string otherMinimum;
  };
  // 600 / 10.764 = 55.741... is stored as 55.74, while 0.5 / 10.764 = 0.04645... stops at three
  // decimals, 0.046. The last column is twice the typed value and does not depend on the factor.
  const AreaCase areas[] = {
      {1.0f, u"12.5", "12.5", "25"},      {1.0f, u"0.5", "0.5", "1"},         {1.0f, u"2.25", "2.25", "4.5"},
      {10.764f, u"12.5", "1.161", "25"},  {10.764f, u"0.5", "0.046", "1"},    {10.764f, u"100", "9.29", "200"},
      {10.764f, u"600", "55.74", "1200"}, {10.764f, u"2.25", "0.209", "4.5"},
  };
  for (const AreaCase& c : areas) {
    // Names the typed text in a failure, since the checks in the loop look alike.
    SCOPED_TRACE(cstring(c.typed.c_str()).c_str());
    ConstraintsRig rig(c.factor);
    rig.open();
    rig.check(Page::kArea);
    rig.type(kPage, rig.fieldId(Page::kArea, 0), c.typed);
    EXPECT_EQ(rig.parameter(kPage, "b2"), c.stored);
    CEditIP* maximum = static_cast<CEditIP*>(CWnd::FromHandle(rig.item(kPage, rig.fieldId(Page::kArea, 1))));
    EXPECT_EQ(cstring(static_cast<LPCWSTR>(maximum->minimum())).c_str(), c.otherMinimum);
  }
  struct SpeedCase {
    float factor;
    std::u16string typed;
    std::string stored;
  };
  // With 0.6214 the typed number is miles per hour: 36 / 0.6214 = 57.93 km/h, and divided by 3.6
  // that gives 16.09 m/s.
  const SpeedCase speeds[] = {{1.0f, u"36", "10"},       {1.0f, u"100", "27.78"},   {1.0f, u"5", "1.389"},
                              {1.0f, u"250", "69.44"},   {0.6214f, u"36", "16.09"}, {0.6214f, u"100", "44.7"},
                              {0.6214f, u"5", "2.235"},  {0.6214f, u"250", "111.8"}};
  for (const SpeedCase& c : speeds) {
    SCOPED_TRACE(cstring(c.typed.c_str()).c_str());
    ConstraintsRig rig;
    // Like the area factor it must be set before the page opens, as the default range is converted
    // with it.
    rig.m_ui.speedFactor = c.factor;
    rig.open();
    rig.check(Page::kSpeed);
    // The field starts at 100 in the shown unit, so the stored default depends on the factor:
    // 27.78 for km/h, 44.7 for miles per hour.
    EXPECT_EQ(rig.parameter(kPage, "d3"), c.factor == 1.0f ? "27.78" : "44.7");  // 100 shown
    rig.type(kPage, rig.fieldId(Page::kSpeed, 1), c.typed);
    EXPECT_EQ(rig.parameter(kPage, "d3"), c.stored);
  }
  // Whole turns are taken off: 1000 - 720 = 280, and 720 itself becomes 0. Angles below 360 stay
  // as typed.
  const std::pair<std::u16string, std::string> angles[] = {
      {u"400", "40"}, {u"720", "0"}, {u"359", "359"}, {u"45", "45"}, {u"1000", "280"}};
  for (const auto& [typed, stored] : angles) {
    SCOPED_TRACE(cstring(typed.c_str()).c_str());
    ConstraintsRig rig;
    rig.open();
    rig.check(Page::kDirection1);
    rig.type(kPage, rig.fieldId(Page::kDirection1, 1), typed);
    // The reduction happens on the commit, so the checks have to come after Enter.
    rig.key(VK_RETURN);
    EXPECT_EQ(rig.parameter(kPage, "e3"), stored);
    // Parameter and editor must agree, or the arrow on the video would show another direction than
    // the task tests.
    EXPECT_EQ(rig.direction()->getEndAngle(0), std::stoi(stored));
  }
}

}  // namespace
