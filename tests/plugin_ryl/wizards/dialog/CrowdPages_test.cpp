// The crowd pages: the crowd-field list and the editor's selection in step, and the density
// page's slider scale, threshold and time fields with their checks, the measured level, and the
// task the session writes.
#include "plugin_ryl/wizards/dialog/CrowdPages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "platform/modal_fakes.h"
#include "support/geometry_pages.h"

namespace {

using geopagetest::Rig;
// The two element paths belong to pages of one wizard, so a test can choose a field on the first
// and find it in the task written with the second. The chosen field's number is the first
// element's parameter with the empty key.
constexpr const char* kArea = "p1.ca";
constexpr const char* kDensity = "p1.cd";
constexpr int kFields = CSelectCrowdAreaDialog::kIdFields;

// `count` crowd fields (at most 3) side by side in the editor.
void addCrowdFields(Rig& rig, int count) {
  // The settings arrays are indexed from 0, while lists and scripts number the fields from 1:
  // index i becomes "Crowd field i+1".
  ZamCrowdDensityEstimatorSettings crowd;
  crowd.count = static_cast<std::uint8_t>(count);
  for (int i = 0; i < count; ++i) {
    crowd.enabled[i] = 1;
    crowd.pointCount[i] = 4;
    // Each field is 40 wide and starts 60 after the one before. The third spans x from 140 to 180
    // and y from 150 to 200, which the click test relies on.
    const auto x = static_cast<std::uint16_t>(20 + 60 * i);
    const std::uint16_t xs[4] = {x, static_cast<std::uint16_t>(x + 40), static_cast<std::uint16_t>(x + 40), x};
    const std::uint16_t ys[4] = {150, 150, 200, 200};
    for (int j = 0; j < 4; ++j) {
      crowd.x[i][j] = xs[j];
      crowd.y[i][j] = ys[j];
    }
  }
  // The fields go to the editor and not into the script, so a test that reopens a written task in
  // a new rig has to add them again.
  rig.editor().updateCrowdFieldOverlays(crowd);
}

// A crowd task as the wizard writes it for a new task: a fresh session over two crowd fields,
// the answers `answer` gives, then Finish; the task's id and the script.
std::pair<std::uint16_t, std::string> writtenCrowdTask(const std::function<void(Rig&)>& answer) {
  // The rig lives only inside this function, so the caller gets copies of the id and the script
  // and can reopen the task in a session that shares no state with this one.
  Rig rig("crowddensity");
  addCrowdFields(rig, 2);
  rig.start();
  answer(rig);
  const std::uint16_t id = rig.taskId();
  rig.clickFrameButton(kIdFinish);
  return {id, rig.document().scriptText()};
}

// A position p of 8 levels is p * 100 / 8 percent, rounded half up: position 1 gives 12.5 and so
// 13, position 3 gives 37.5 and so 38. Positions run from 1 to 7, leaving out both ends.
TEST(CrowdDensityPage, TheSliderScaleOfEightLevels) {
  const int expected[] = {13, 25, 38, 50, 63, 75, 88};
  for (int p = 1; p <= 7; ++p) EXPECT_EQ(CrowdDensityDialog::percentOfPosition(p, 8), expected[p - 1]);
  // The way back rounds to the nearest position: 20 percent is 1.6 levels and gives 2, and 38
  // percent is 3.04 and gives 3, so the rounded percentages return to their own positions.
  EXPECT_EQ(CrowdDensityDialog::positionOfPercent(20, 8), 2);
  EXPECT_EQ(CrowdDensityDialog::positionOfPercent(38, 8), 3);
  EXPECT_EQ(CrowdDensityDialog::positionOfPercent(0, 8), 1);     // held within the slider's range
  EXPECT_EQ(CrowdDensityDialog::positionOfPercent(100, 8), 7);
  EXPECT_EQ(CrowdDensityDialog::positionOfPercent(1e9, 8), 7);
  EXPECT_EQ(CrowdDensityDialog::thresholdText(u"101"), "100");
  EXPECT_EQ(CrowdDensityDialog::thresholdText(u"-5"), "0");
  // A number out of range is clamped, but a text that is no whole number gives an empty string,
  // which a caller can tell from a real 0.
  EXPECT_EQ(CrowdDensityDialog::thresholdText(u"2,5"), "");
  EXPECT_EQ(CrowdDensityDialog::timeText(u""), "0");
  // The time text is held to 999, well above the limit of 120. Keeping the two apart lets the page
  // hold a time such as 130 and ask about it, instead of changing it unasked.
  EXPECT_EQ(CrowdDensityDialog::timeText(u"99999999999999999999"), "999");
  EXPECT_EQ(CrowdDensityDialog::timeText(u"-5"), "0");
  EXPECT_FALSE(CrowdDensityDialog::timeWithinLimit(-5));
  EXPECT_TRUE(CrowdDensityDialog::timeWithinLimit(0));
  EXPECT_TRUE(CrowdDensityDialog::timeWithinLimit(120));
  EXPECT_FALSE(CrowdDensityDialog::timeWithinLimit(121));
}

TEST(CrowdPages, ANewTaskGetsTheDefaultThresholdsAndTheChosenCrowdField) {
  Rig rig("crowddensity");
  addCrowdFields(rig, 3);  // the most a configuration holds
  rig.start();
  const std::vector<std::string> expected = {"Crowd field 1", "Crowd field 2", "Crowd field 3"};
  EXPECT_EQ(rig.entries(kArea, kFields), expected);
  // No field is chosen for the user: the list has three entries and no selection, while the
  // thresholds already have their defaults.
  EXPECT_EQ(rig.selection(kArea, kFields), -1);
  EXPECT_EQ(rig.parameter(kDensity, "g2"), "13");
  EXPECT_EQ(rig.parameter(kDensity, "g3"), "100");
  EXPECT_EQ(rig.parameter(kDensity, "f1"), "1");
  auto* slider = reinterpret_cast<HWND>(rig.item(kDensity, CrowdDensityDialog::kIdSlider));
  EXPECT_EQ(::SendMessageW(slider, TBM_GETPOS, 0, 0), 1);

  // List index 1 is crowd field 2. The choice has to reach the parameter, the editor's selection
  // and the task together.
  rig.choose(kArea, kFields, 1);
  EXPECT_EQ(rig.parameter(kArea, ""), "2");
  EXPECT_EQ(rig.editor().getSelectedId(geometrykind::CrowdField), 2u);
  const std::string task = rig.task(rig.taskId());
  EXPECT_NE(task.find("Activity(13,100) CrowdDensityField #2 DebounceTime(0)"), std::string::npos) << task;
  EXPECT_TRUE(rig.scriptCompiles());
  rig.picture("crowd-density-new");
}

TEST(CrowdPages, TheSliderAndTheTimeFieldsWriteTheTask) {
  Rig rig("crowddensity");
  addCrowdFields(rig, 2);
  rig.start();
  rig.choose(kArea, kFields, 0);
  const HWND slider = rig.item(kDensity, CrowdDensityDialog::kIdSlider);
  ::SendMessageW(slider, TBM_SETPOS, TRUE, 3);
  ::SendMessageW(::GetParent(slider), WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 3), reinterpret_cast<LPARAM>(slider));
  rig.pump();
  // TBM_SETPOS moves the slider without notifying its parent, so the scroll message is sent by
  // hand. Position 3 is stored as 38 percent, and reading the position back shows that the
  // rounding does not shift the slider.
  EXPECT_EQ(rig.parameter(kDensity, "g2"), "38");
  EXPECT_EQ(::SendMessageW(slider, TBM_GETPOS, 0, 0), 3);

  rig.type(kDensity, CrowdDensityDialog::kIdDebounce, u"30");
  EXPECT_EQ(rig.parameter(kDensity, "f2"), "30");
  EXPECT_EQ(rig.parameter(kDensity, "f1"), "1");
  // The two times exclude each other: r = 1 selects smoothing and disables the debounce field.
  rig.click(kDensity, CrowdDensityDialog::kIdSmoothingChoice);
  EXPECT_EQ(rig.parameter(kDensity, "r"), "1");
  EXPECT_FALSE(rig.enabled(kDensity, CrowdDensityDialog::kIdDebounce));
  // 130 is above the limit of 120. While the user types, the value is kept and f1 is emptied to
  // mark it as invalid; the question waits until the focus leaves the field.
  rig.type(kDensity, CrowdDensityDialog::kIdSmoothing, u"130");
  EXPECT_EQ(rig.parameter(kDensity, "f3"), "130");
  EXPECT_EQ(rig.parameter(kDensity, "f1"), "");  // marked, not asked, while typing
  EXPECT_TRUE(platform::messageBoxRecords().empty());

  // The answer is queued before the focus moves, because the message box opens during that move.
  // Answering No keeps both the 130 and the invalid mark.
  platform::queueMessageBoxAnswer(IDNO);
  rig.focus(kArea, kFields);
  ASSERT_EQ(platform::messageBoxRecords().size(), 1u);
  EXPECT_EQ(rig.parameter(kDensity, "f3"), "130");
  EXPECT_EQ(rig.parameter(kDensity, "f1"), "");
  wizardtest::takeMessages();

  // The focus returns to the field first, since only leaving it again brings the question back.
  // Answering Yes lowers 130 to 120 and sets f1 again.
  rig.focus(kDensity, CrowdDensityDialog::kIdSmoothing);
  platform::queueMessageBoxAnswer(IDYES);
  rig.focus(kArea, kFields);
  EXPECT_EQ(rig.parameter(kDensity, "f3"), "120");
  EXPECT_EQ(rig.parameter(kDensity, "f1"), "1");
  const std::string task = rig.task(rig.taskId());
  EXPECT_NE(task.find("Activity(38,100) CrowdDensityField #1 SmoothingTime(120)"), std::string::npos) << task;
  EXPECT_TRUE(rig.scriptCompiles());
}

TEST(CrowdPages, HandEditedValuesAreHeldWithinTheirRanges) {
  auto [id, script] = writtenCrowdTask([](Rig& rig) { rig.choose(kArea, kFields, 1); });
  // Slider position 9, a negative time, r = 7 and a gone crowd field in the annotation.
  const std::size_t from = script.find("//[");
  const std::size_t to = script.find(']', from);
  ASSERT_NE(from, std::string::npos);
  // Only the annotation, up to and including its closing bracket, is replaced; the rest of the
  // script stays as written. The corrected values can therefore come only from the checks made
  // when the task is opened.
  script.replace(from, to - from + 1, "//[p1.ca=2;p1.cd=(f2:-5,g2:900,g3:100,r:7);p1.id=1;]");
  Rig rig("crowddensity", script);
  addCrowdFields(rig, 2);
  rig.start(id);
  // A g2 of 900 is clamped to 100. That would be slider position 8, which is held at 7, so the
  // parameter and the slider differ here. An r of 7 is not the one accepted value 1 and reads as
  // not set.
  EXPECT_EQ(rig.parameter(kDensity, "g2"), "100");
  EXPECT_EQ(rig.parameter(kDensity, "r"), "");
  EXPECT_EQ(::SendMessageW(rig.item(kDensity, CrowdDensityDialog::kIdSlider), TBM_GETPOS, 0, 0), 7);
  EXPECT_EQ(rig.parameter(kDensity, "f2"), "0");  // a negative time never stands
  EXPECT_EQ(rig.parameter(kDensity, "f1"), "1");
  EXPECT_TRUE(rig.scriptCompiles());
  rig.picture("crowd-density-edited");
}

// Reopening a crowd task shows and keeps the stored times of both kinds, the smoothing time in
// use among them: filling one time field must not store the other's still empty field.
TEST(CrowdPages, AReopenedTaskKeepsItsSmoothingTime) {
  for (const char* seconds : {"60", "120", "1"}) {
    // The debounce time is typed first, because choosing smoothing disables its field. Both times
    // are then stored, though only the smoothing time reaches the script.
    const auto [id, script] = writtenCrowdTask([seconds](Rig& rig) {
      rig.choose(kArea, kFields, 0);
      rig.type(kDensity, CrowdDensityDialog::kIdDebounce, u"7");
      rig.click(kDensity, CrowdDensityDialog::kIdSmoothingChoice);
      rig.type(kDensity, CrowdDensityDialog::kIdSmoothing, cwstring(seconds).c_str());
    });
    const std::string written = std::string("SmoothingTime(") + seconds + ")";
    ASSERT_NE(script.find(written), std::string::npos) << script;
    Rig rig("crowddensity", script);
    addCrowdFields(rig, 2);
    rig.start(id);
    EXPECT_EQ(rig.parameter(kDensity, "f3"), seconds);
    EXPECT_EQ(rig.parameter(kDensity, "f2"), "7");
    EXPECT_EQ(rig.text(kDensity, CrowdDensityDialog::kIdSmoothing), seconds);
    // Finish is clicked without touching a field, so any difference in the written time would come
    // from opening the page alone.
    rig.clickFrameButton(kIdFinish);
    EXPECT_NE(std::string(rig.document().scriptText()).find(written), std::string::npos) << rig.document().scriptText();
  }
}

TEST(CrowdPages, TheMeasuredLevelReachesTheSliderWhileThePageIsShown) {
  Rig rig("crowddensity");
  addCrowdFields(rig, 1);
  rig.start();
  auto* page = rig.page<CrowdDensityDialog>(kDensity);
  ASSERT_NE(page, nullptr);
  EXPECT_NE(page->timer(), 0u);
  // The level is filed under the task's id, and the timer message is sent directly, so the test
  // does not have to wait for a real tick.
  rig.m_ui.crowdLevels[rig.taskId()] = 42;
  ::SendMessageW(page->m_hWnd, WM_TIMER, CrowdDensityDialog::kTimerId, 0);
  EXPECT_EQ(page->shownLevel(), 42);
  ::SendMessageW(page->m_hWnd, wizardmsg::kElementPageShown, 0, 0);
  // The message with a zero argument tells the page that it is hidden. The timer has to stop then,
  // so that a page out of sight no longer asks for levels.
  EXPECT_EQ(page->timer(), 0u);
}

TEST(CrowdPages, AClickOnACrowdFieldInTheVideoChoosesIt) {
  Rig rig("selectcrowdarea");
  addCrowdFields(rig, 3);
  rig.start();
  rig.clickVideo(160, 175);  // inside crowd field 3
  EXPECT_EQ(rig.parameter(kArea, ""), "3");
  EXPECT_EQ(rig.selection(kArea, kFields), 2);
  // This point lies outside all three fields. Clicking there clears the choice in the list and in
  // the parameter, and the script must still compile with no field chosen.
  rig.clickVideo(300, 20);
  EXPECT_EQ(rig.parameter(kArea, ""), "");
  EXPECT_EQ(rig.selection(kArea, kFields), -1);
  EXPECT_TRUE(rig.scriptCompiles());
}

}  // namespace
