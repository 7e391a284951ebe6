// The route page over the task-geometry editor: the list's entries by role (routes, the empty
// entry while none is chosen, the new-route entry), the percentages held within 0 and 100, the
// direction, and the task the session writes.
#include "plugin_ryl/wizards/dialog/SelectTrajectoryPage.h"

#include <gtest/gtest.h>

#include "support/geometry_pages.h"

namespace {

using geopagetest::Rig;
constexpr const char* kPage = "p1.r";
constexpr int kRoutes = CSelectTrajectoryDialog::kIdRoutes;
constexpr int kMin = CSelectTrajectoryDialog::kIdMinMatch;
constexpr int kGap = CSelectTrajectoryDialog::kIdMaxGap;
constexpr int kDirection = CSelectTrajectoryDialog::kIdDirection;

TEST(SelectTrajectoryPage, PercentagesAreWholeAndHeldWithinZeroAndHundred) {
  // Numbers out of range are cut to the nearer end, and a fraction is dropped, not rounded: "50.7"
  // gives 50.
  const std::pair<std::u16string, int> cases[] = {{u"-5", 0},  {u"0", 0},     {u"100", 100}, {u"101", 100},
                                                  {u"999", 100}, {u"50.7", 50}, {u"99999999999999999999", 100}};
  for (const auto& [text, expected] : cases) {
    // Starts at 7, which no case expects, so a call that returned true without writing a result
    // would fail.
    std::uint8_t out = 7;
    ASSERT_TRUE(CSelectTrajectoryDialog::percentOf(text, out)) << cstring(text.c_str()).c_str();
    EXPECT_EQ(out, expected) << cstring(text.c_str()).c_str();
  }
  std::uint8_t out = 7;
  EXPECT_FALSE(CSelectTrajectoryDialog::percentOf(u"", out));
  EXPECT_FALSE(CSelectTrajectoryDialog::percentOf(u"2,5", out));
  // Refused text leaves the caller's value alone, which is why it is still 7 after both calls.
  EXPECT_EQ(out, 7);
}

TEST(SelectTrajectoryPage, ANewTaskShowsTheEmptyEntryThatChoosingNeverTurnsIntoARoute) {
  Rig rig("selecttrajectory");
  rig.start();
  const std::vector<std::string> expected = {"Route 1", "Route 2", "<Empty>", "<New route>"};
  EXPECT_EQ(rig.entries(kPage, kRoutes), expected);
  EXPECT_EQ(rig.selection(kPage, kRoutes), 2);
  EXPECT_FALSE(rig.enabled(kPage, kMin));
  const int geometry = rig.document().geometryCount();
  // Entry 2 is the empty one here; choosing it must add no route, and the geometry count shows
  // that none was made.
  rig.choose(kPage, kRoutes, 2);
  EXPECT_EQ(rig.document().geometryCount(), geometry);
  EXPECT_EQ(rig.parameter(kPage, "id"), "");

  rig.choose(kPage, kRoutes, 0);
  EXPECT_EQ(rig.parameter(kPage, "id"), "1");
  EXPECT_EQ(rig.entries(kPage, kRoutes).size(), 3u);  // the empty entry has gone
  EXPECT_EQ(rig.selection(kPage, kRoutes), 0);
  EXPECT_EQ(rig.text(kPage, kMin), "80");
  EXPECT_EQ(rig.text(kPage, kGap), "0");
  EXPECT_EQ(rig.selection(kPage, kDirection), 1);
  EXPECT_NE(rig.task(rig.taskId()).find("FollowedRoute #1"), std::string::npos);
  EXPECT_TRUE(rig.scriptCompiles());

  // The same position 2 that was "<Empty>" above now creates a route, because the empty entry left
  // the list with the first choice. Positions have to be matched to the entries present, not to
  // fixed numbers.
  rig.choose(kPage, kRoutes, 2);  // now the new-route entry
  EXPECT_EQ(rig.document().geometryCount(), geometry + 1);
  // The document held routes 1 and 2, so the new one is route 3, and the page takes it at once.
  EXPECT_EQ(rig.parameter(kPage, "id"), "3");
  EXPECT_TRUE(rig.scriptCompiles());
}

TEST(SelectTrajectoryPage, TypedPercentagesGoIntoTheRouteWithinTheirRange) {
  Rig rig("selecttrajectory");
  rig.start();
  rig.choose(kPage, kRoutes, 0);
  rig.type(kPage, kGap, u"50");
  // The gap is applied by Return; the minimum further down is applied by the loss of focus, so
  // both ways are covered.
  rig.key(VK_RETURN);
  EXPECT_EQ(rig.record(1, geometrykind::Route).route.maxGap, 50);
  rig.type(kPage, kMin, u"999");
  // Leaving the field cuts 999 to 100 in the record, in the field and in the script alike.
  rig.focus(kPage, kRoutes);
  EXPECT_EQ(rig.record(1, geometrykind::Route).route.minPercentage, 100);
  EXPECT_EQ(rig.text(kPage, kMin), "100");
  const std::string script = rig.document().scriptText();
  EXPECT_NE(script.find("MinPercentage(100)"), std::string::npos) << script;
  EXPECT_NE(script.find("MaxGap(50)"), std::string::npos) << script;
  // An empty field holds no percentage: the stored 100 stays and is shown again.
  rig.type(kPage, kMin, u"");
  rig.key(VK_RETURN);
  EXPECT_EQ(rig.record(1, geometrykind::Route).route.minPercentage, 100);
  EXPECT_EQ(rig.text(kPage, kMin), "100");
  rig.choose(kPage, kDirection, 2);
  EXPECT_EQ(rig.record(1, geometrykind::Route).route.direction, 2);
  EXPECT_TRUE(rig.scriptCompiles());
}

TEST(SelectTrajectoryPage, ADeselectionInTheVideoShowsTheEmptyEntryAgain) {
  Rig rig("selecttrajectory");
  rig.start();
  rig.choose(kPage, kRoutes, 1);
  ASSERT_EQ(rig.parameter(kPage, "id"), "2");
  rig.clickVideo(300, 160);  // empty space
  // Unlike a slot of the line page, which keeps its line after a deselection, the route is dropped
  // from the parameter at once and its condition leaves the task.
  EXPECT_EQ(rig.parameter(kPage, "id"), "");
  // Compares the text of the selected entry, so the check does not depend on where the empty entry
  // stands.
  EXPECT_EQ(rig.entries(kPage, kRoutes)[static_cast<std::size_t>(rig.selection(kPage, kRoutes))], "<Empty>");
  EXPECT_FALSE(rig.enabled(kPage, kMin));
  EXPECT_FALSE(rig.enabled(kPage, kDirection));
  EXPECT_EQ(rig.task(rig.taskId()).find("FollowedRoute"), std::string::npos);
  // Choosing the empty entry, then the last entry: one new route, never two.
  const int geometry = rig.document().geometryCount();
  // Chooses the entry already selected, the empty one, which must still create nothing; the next
  // choice, of the last entry, adds exactly one route.
  rig.choose(kPage, kRoutes, rig.selection(kPage, kRoutes));
  EXPECT_EQ(rig.document().geometryCount(), geometry);
  rig.choose(kPage, kRoutes, static_cast<int>(rig.entries(kPage, kRoutes).size()) - 1);
  EXPECT_EQ(rig.document().geometryCount(), geometry + 1);
  EXPECT_TRUE(rig.scriptCompiles());
}

TEST(SelectTrajectoryPage, AnEditedTaskShowsItsRoute) {
  std::uint16_t id = 0;
  std::string script;
  {
    // The first rig is gone before the second opens, so the route shown there can only come from
    // the finished script.
    Rig rig("selecttrajectory");
    rig.start();
    rig.choose(kPage, kRoutes, 1);
    id = rig.taskId();
    rig.clickFrameButton(kIdFinish);
    script = rig.document().scriptText();
  }
  Rig rig("selecttrajectory", script);
  rig.start(id);
  EXPECT_EQ(rig.selection(kPage, kRoutes), 1);
  // Two routes and the new-route entry: a task that has its route shows no empty entry.
  EXPECT_EQ(rig.entries(kPage, kRoutes).size(), 3u);
  // Opening the task selects its route in the editor too, without a click in the video.
  EXPECT_EQ(rig.editor().getSelectedId(geometrykind::Route), 2u);
  rig.picture("route-edited");
}

TEST(SelectTrajectoryPage, PictureOfANewTask) {
  Rig rig("selecttrajectory");
  rig.start();
  rig.picture("route-new");
}

}  // namespace
