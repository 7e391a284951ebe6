// The UI controller: pages and their windows, the popup, face widths, help, the task alarm
// indicators, the picked object, task switches and the default task script.
#include "plugin_ryl/PluginUi.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/controls/ColorScheme.h"
#include "common/util/TranslationCatalogue.h"
#include "platform/harness/fake_host_window.h"
#include "platform/harness/message_trace.h"
#include "platform/messages.h"
#include "platform/modal_fakes.h"
#include "common/rule_engine/fake_geometry_component.h"
#include "support/plugin_fakes.h"

namespace {

using Kind = platform::MessageObserver::Kind;
using pluginfakes::noRepaint;

// Built from the source directory given at compile time, so the tests find their data from
// whatever directory they are started in.
const std::string kDataFolder = std::string(RYL_SOURCE_DIR) + "/tests/plugin_ryl/data";

class CountingPick : public Ryl::PickCallback {
 public:
  void objectPicked(Ryl::PluginUi*) override { ++picks; }
  int picks = 0;
};

// The order of the members matters: the canvas, the display and the editors are declared before
// m_ui, which gets plain pointers to them, so they are destroyed after it. m_trace comes last and
// therefore records nothing of what the constructor does.
class PluginUiTest : public ::testing::Test {
 protected:
  PluginUiTest() : m_canvas(noRepaint, nullptr) {
    Ryl::PluginUiParts parts = Ryl::makeDefaultUiParts();
    auto windows = std::make_unique<pluginfakes::RecordingWindows>();
    // The UI takes ownership of the windows factory; this plain pointer stays behind so that tests
    // can reach the recorded windows, and it is good only as long as m_ui lives.
    m_windows = windows.get();
    parts.windows = std::move(windows);
    m_ui = std::make_unique<Ryl::PluginUi>("en", std::move(parts));
    m_ui->setCanvas(&m_canvas);
    m_ui->setDisplay(&m_display);
    m_ui->setEditor(Ryl::kEditorGeometry, &m_geometry);
    m_ui->setEditor(Ryl::kEditorCalibration, &m_calibration);
  }
  // The queued answers and the records of help calls and message boxes live outside the fixture.
  // Without the reset a later test would count this one's calls or use up its answers.
  ~PluginUiTest() override { platform::resetModalFakes(); }

  // The page windows are made once there is a parent, so m_windows->info, tasks and config may be
  // used only after this call.
  void withPanel() { m_ui->setPropertyPanelParent(m_panel.handle()); }
  // Counts since the start of the trace or its last clear(). The kind is compared as well, so a
  // command that was sent directly does not pass for a posted one.
  int posted(HWND window, WPARAM command) const {
    int n = 0;
    for (const auto& e : m_trace.only({WM_COMMAND})) n += e.kind == Kind::Posted && e.window == window && e.wParam == command;
    return n;
  }
  // The wParam tells a page which way it went: 1 when it is shown, 0 when it is hidden.
  int sent(HWND window, WPARAM shown) const {
    int n = 0;
    for (const auto& e : m_trace.only({Ryl::kMsgPageShown})) n += e.kind == Kind::Sent && e.window == window && e.wParam == shown;
    return n;
  }

  platform::FakeHostWindow m_panel;
  platform::FakeHostWindow m_video;
  pluginfakes::RecordingCanvas m_canvas;
  DisplayZAMObjects m_display;
  pluginfakes::RecordingGraphicEditor m_geometry;
  SimpleCalibEditor m_calibration;
  pluginfakes::RecordingWindows* m_windows = nullptr;
  std::unique_ptr<Ryl::PluginUi> m_ui;
  platform::MessageTrace m_trace;
};

TEST_F(PluginUiTest, TheInterfaceFontsComeFromTheSchemesFontSlots) {
  LOGFONTW bold{};
  LOGFONTW normal{};
  m_ui->getBoldFont()->GetLogFont(&bold);
  m_ui->getNormalFont()->GetLogFont(&normal);
  EXPECT_EQ(std::u16string(bold.lfFaceName), u"MS Sans Serif");
  EXPECT_EQ(bold.lfWeight, FW_BOLD);
  // At 96 dots per inch 9 points are 9 * 96 / 72 = 12 pixels; the minus sign asks for the height
  // of the characters, not of the cell. In the same way 6 points give -8 and 12 points -16.
  EXPECT_EQ(bold.lfHeight, -12);  // 9 points
  EXPECT_EQ(normal.lfWeight, FW_NORMAL);
  EXPECT_EQ(normal.lfHeight, -8);  // 6 points
  // A change in the scheme alone does not reach the fonts the UI has made; updateFonts() makes
  // them anew.
  ColorScheme::instance(-1)->setFont(kFontTitle, FontEntry{u"Tahoma", 12});
  m_ui->updateFonts();
  m_ui->getBoldFont()->GetLogFont(&bold);
  EXPECT_EQ(std::u16string(bold.lfFaceName), u"Tahoma");
  EXPECT_EQ(bold.lfHeight, -16);
  // The scheme is shared beyond this fixture, so the built-in fonts are put back for the tests
  // that follow.
  ColorScheme::instance(-1)->applyBuiltInScheme(0);
}

TEST_F(PluginUiTest, PageSwitchesWithoutWindowsChangeOnlyThePageHelpAndPlanes) {
  m_ui->setAlgorithm(0x00070001);
  m_ui->showMetadataInspectionPage();
  EXPECT_EQ(m_ui->currentPage(), 1u);
  EXPECT_EQ(m_ui->helpContext(), 4u);
  EXPECT_EQ(m_display.displayMode(), 1);
  EXPECT_EQ(m_canvas.plane(0), &m_display);
  m_ui->showMetadataGenerationPage();
  EXPECT_EQ(m_canvas.plane(1), &m_calibration);  // page 2 shows editor slot 1
  EXPECT_EQ(m_display.displayMode(), 0);
  m_ui->showTasksPage();
  EXPECT_EQ(m_canvas.plane(1), &m_geometry);
  // A context other than the page's own 0, so that the next call has something to restore although
  // the page does not change.
  m_ui->setHelpContext(7);
  m_ui->showTasksPage();  // already shown: only the help context comes back
  EXPECT_EQ(m_ui->helpContext(), 0u);
  EXPECT_TRUE(m_trace.only({WM_COMMAND, Ryl::kMsgPageShown}).empty());
}

TEST_F(PluginUiTest, TheInspectionPageIsRefreshedAndTold) {
  withPanel();
  ASSERT_NE(m_windows->info, nullptr);
  const HWND info = m_windows->info->window();
  const HWND tasks = m_windows->tasks->window();
  EXPECT_TRUE(IsWindowVisible(tasks));
  EXPECT_FALSE(IsWindowVisible(info));
  m_ui->showMetadataInspectionPage();
  EXPECT_TRUE(IsWindowVisible(info));
  EXPECT_FALSE(IsWindowVisible(tasks));
  EXPECT_EQ(posted(info, Ryl::kCmdReloadConfiguration), 1);
  EXPECT_EQ(sent(info, 1), 1);
  EXPECT_EQ(sent(tasks, 0), 1);
  // Showing the page that is already shown posts no second reload, so the count stays at 1.
  m_ui->showMetadataInspectionPage();
  EXPECT_EQ(posted(info, Ryl::kCmdReloadConfiguration), 1);
}

TEST_F(PluginUiTest, ASettingsPageThatRefusesToBeLeftKeepsTheSettingsWindow) {
  withPanel();
  m_ui->showMetadataGenerationPage();
  m_windows->config->leaveAllowed = false;
  // Drops the messages of the way to the settings page; what follows counts only the refused
  // switch.
  m_trace.clear();
  // The settings page is asked before anything else changes: after its refusal the page number,
  // both windows and the message queue are as they were.
  m_ui->showMetadataInspectionPage();
  EXPECT_EQ(m_ui->currentPage(), 2u);
  EXPECT_TRUE(IsWindowVisible(m_windows->config->window()));
  EXPECT_FALSE(IsWindowVisible(m_windows->info->window()));
  EXPECT_EQ(posted(m_windows->info->window(), Ryl::kCmdReloadConfiguration), 0);
  EXPECT_EQ(m_windows->config->activations.back(), (std::pair<bool, bool>{false, false}));
}

TEST_F(PluginUiTest, AfterShutdownNothingIsPostedOrSwitched) {
  withPanel();
  // The windows still exist at this point, so it is the shutdown, not a lack of targets, that
  // keeps the two refreshes and the page switch from having an effect.
  m_ui->beginShutdown();
  m_ui->refreshPageWindows();
  m_ui->postLiveValues(1);
  m_ui->showMetadataInspectionPage();
  EXPECT_EQ(m_ui->currentPage(), 0u);
  EXPECT_TRUE(m_trace.only({WM_COMMAND}).empty());
}

TEST_F(PluginUiTest, ThePopupLeftOfTheVideoLiesItsWidthAway) {
  MoveWindow(m_video.handle(), 500, 100, 640, 480, FALSE);
  m_canvas.attach(m_video.handle(), nullptr, nullptr);
  m_ui->setPopupPosition(0, 10, Ryl::kPopupLeftOfVideo);
  m_ui->createPopup();
  ASSERT_TRUE(m_ui->hasPopup());
  RECT video{};
  RECT popup{};
  GetWindowRect(m_video.handle(), &video);
  GetWindowRect(m_windows->lastPopup->window(), &popup);
  // The popup is 362 wide and ends where the video begins. The 10 from setPopupPosition() moves it
  // down from the video's top edge, and the 0 moves it sideways by nothing.
  EXPECT_EQ(popup.left, video.left - 362);
  EXPECT_EQ(popup.top, video.top + 10);
  EXPECT_TRUE(IsWindowVisible(m_windows->lastPopup->window()));
  // The popup's page window serves as the panel's parent while the popup is open; closing takes it
  // away again, so no handle of a destroyed window is left behind.
  EXPECT_EQ(m_ui->panelParent(), m_windows->lastPopup->pageWindow());
  m_ui->closePopup();
  EXPECT_FALSE(m_ui->hasPopup());
  EXPECT_EQ(m_ui->panelParent(), nullptr);
}

TEST_F(PluginUiTest, FaceWidthsAreKeptInElevenToFortyEightOf256) {
  platform::FakeHostWindow host(704, 576);
  m_canvas.attach(host.handle(), host.backBuffer(), nullptr);
  struct Case {
    std::uint32_t pixels;
    bool taken;
  };
  // Widths are kept in 256ths of the image width, rounded to the nearest. In 704 pixels one step
  // is 2.75: 29 pixels give 10.5, rounded to 11 and taken, 28 give 10; 133 give 48.4, rounded to
  // 48 and taken, 134 give 49.
  for (const Case& c : {Case{29, true}, Case{28, false}, Case{133, true}, Case{134, false}, Case{704, false}})
    EXPECT_EQ(m_ui->setFaceWidthMin(c.pixels), c.taken) << c.pixels;
  // The limits turned back into pixels: 11 * 2.75 = 30.25 gives 30, and 48 * 2.75 gives 132. A
  // width of 133 that was taken therefore reads back as 132.
  EXPECT_EQ(m_ui->getFaceWidthLowerLimit(), 30);
  EXPECT_EQ(m_ui->getFaceWidthUpperLimit(), 132);
  EXPECT_EQ(m_ui->getFaceWidthMin(), 132);  // the last one taken, 48/256 of 704
  m_canvas.attach(host.handle(), nullptr, nullptr);  // no image: no width
  EXPECT_FALSE(m_ui->setFaceWidthMax(30));
}

TEST_F(PluginUiTest, AFaceWidthFarBeyondTheImageIsRefusedNotWrapped) {
  struct Case {
    int imageWidth;
    std::uint32_t pixels;  // q = 267 and 291: a byte of them would be 11 and 35
  };
  // 734 * 256 / 704 is about 267, and 267 - 256 = 11; 200 * 256 / 176 is about 291, and 291 - 256
  // = 35. Both remainders lie between 11 and 48, so the range has to be checked before the value
  // is cut to a byte.
  for (const Case& c : {Case{704, 734}, Case{176, 200}}) {
    platform::FakeHostWindow host(c.imageWidth, 144);
    m_canvas.attach(host.handle(), host.backBuffer(), nullptr);
    // A tenth of the image is about 25 of 256 and always taken, which gives the refused calls a
    // known value to leave untouched.
    ASSERT_TRUE(m_ui->setFaceWidthMin(static_cast<std::uint32_t>(c.imageWidth / 10)));
    const int before = m_ui->getFaceWidthMin();
    EXPECT_FALSE(m_ui->setFaceWidthMin(c.pixels)) << c.pixels;
    EXPECT_FALSE(m_ui->setFaceWidthMax(c.pixels)) << c.pixels;
    EXPECT_EQ(m_ui->getFaceWidthMin(), before);
    // The host window goes at the end of this round while the canvas stays, so the canvas must let
    // go of the window and its back buffer first.
    m_canvas.attach(host.handle(), nullptr, nullptr);
  }
}

TEST_F(PluginUiTest, TheHelpFileComesFromTheObjectsOwnFolder) {
  m_ui->setAlgorithm(0x00070001);
  // An algorithm without help module, then another object's help file in the catalogue: the
  // folder set now gives this object's own file of its last module.
  m_ui->setAlgorithm(0x12340001);
  // Goes into a catalogue that objects share, as if another object had set its file last. The UI
  // must not take its own path from there.
  setHelpFile("/another/object", "plugin_QuickFind", "en");
  m_ui->setInstallDir(cstring("/this/object"));
  EXPECT_EQ(std::u16string(m_ui->getHelpFile().c_str()), u"/this/object/plugin_ryl_en.chm");
  m_ui->setAlgorithm(0x08000103);
  EXPECT_EQ(std::u16string(m_ui->getHelpFile().c_str()), u"/this/object/plugin_QuickFind_en.chm");
}

TEST_F(PluginUiTest, HelpPagesFollowTheAlgorithmAndStayWhenNotAssignedAgain) {
  m_ui->setAlgorithm(0x00070001);
  m_ui->setHelpContext(3);
  EXPECT_EQ(std::u16string(m_ui->helpPage().c_str()), u"Ryl_4.0_lobal_settings.html");
  m_ui->setHelpContext(9);
  EXPECT_TRUE(m_ui->helpPage().empty());
  m_ui->setAlgorithm(0x000A0004);
  m_ui->setAlgorithm(0x000A0002);
  m_ui->setHelpContext(9);
  EXPECT_EQ(std::u16string(m_ui->helpPage().c_str()), u"Idle_removed_parameters.html");
  m_ui->setAlgorithm(0x08000103);
  // Compare context 9 of the first algorithm above, which empties the page; here no page is
  // assigned at all, so the last one stays.
  m_ui->setHelpContext(0);  // the search plug-in keeps the page
  EXPECT_EQ(std::u16string(m_ui->helpPage().c_str()), u"Idle_removed_parameters.html");
  m_ui->setHelpPage(u"Wizard_page.html");
  EXPECT_EQ(m_ui->helpContext(), 10u);
  EXPECT_NE(cstring(m_ui->getHelpFile().c_str()).find(cstring("plugin_QuickFind_")), m_ui->getHelpFile().size());
}

TEST_F(PluginUiTest, HelpFallsBackToTheFileThenToAMessage) {
  m_ui->setAlgorithm(0x00070001);
  m_ui->setHelpContext(0);
  // Each help request uses up one queued answer. showHelp() asks for the page inside the file
  // first and, when that fails, for the file alone: here the second attempt succeeds.
  platform::queueHelpAnswer(false);
  platform::queueHelpAnswer(true);
  EXPECT_TRUE(m_ui->showHelp());
  platform::queueHelpAnswer(false);
  platform::queueHelpAnswer(false);
  EXPECT_FALSE(m_ui->showHelp());  // without a panel parent: no message
  withPanel();
  platform::queueHelpAnswer(false);
  platform::queueHelpAnswer(false);
  platform::queueMessageBoxAnswer(IDOK);
  EXPECT_FALSE(m_ui->showHelp());
  const auto help = platform::helpRecords();
  // Three calls of showHelp() with two attempts each. Of a pair, the first target is the second
  // one with the page appended after "::/".
  ASSERT_EQ(help.size(), 6u);
  EXPECT_EQ(help[0].target, help[1].target + u"::/Ryl_4.0_creating_task.html");
  const auto boxes = platform::messageBoxRecords();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"No helpfile found for this page.");
  EXPECT_EQ(boxes[0].owner, m_panel.handle());
}

TEST_F(PluginUiTest, TaskAlarmsFlashForThreeUpdatesOrTwoSecondsWithABuilder) {
  withPanel();
  const HWND tasks = m_windows->tasks->window();
  EXPECT_TRUE(m_ui->setTaskAlarmBits(0x1, 1000));
  // The result tells whether a bit went from 0 to 1. Bit 0 belongs to task 1, bit 1 to task 2.
  EXPECT_FALSE(m_ui->setTaskAlarmBits(0x1, 2000));  // no rising edge, nothing posted
  EXPECT_EQ(posted(tasks, Ryl::kCmdTaskAlarms), 1);
  // The flash outlasts the bit: with the alarm gone, task 1 still counts as alarmed after two
  // ticks and no longer after the third.
  m_ui->setTaskAlarmBits(0x0, 3000);
  m_ui->tickTaskAlarms();
  m_ui->tickTaskAlarms();
  EXPECT_TRUE(m_ui->isTaskAlarmed(1));  // flash 1
  m_ui->tickTaskAlarms();
  EXPECT_FALSE(m_ui->isTaskAlarmed(1));
  EXPECT_EQ(posted(tasks, Ryl::kCmdTaskAlarms), 3);
  // With a builder the stream time ages them.
  auto* builder = reinterpret_cast<SG::Builder4*>(&m_canvas);  // only tested for null
  m_canvas.setBuilder(builder);
  m_ui->setTaskAlarmBits(0x2, 1000000);
  m_ui->setTaskAlarmBits(0x0, 1000000);
  // A current time before the alarm's own time does not count as alarmed.
  m_canvas.setCurrentTime(0);
  EXPECT_FALSE(m_ui->isTaskAlarmed(2));
  // 180000 ticks are two seconds at 90000 a second. The limit itself still counts, and one tick
  // more ends the flash.
  m_canvas.setCurrentTime(1000000 + 180000);
  EXPECT_TRUE(m_ui->isTaskAlarmed(2));
  m_canvas.setCurrentTime(1000000 + 180001);
  EXPECT_FALSE(m_ui->isTaskAlarmed(2));
  // The pointer is a cast canvas and no real builder, so it is taken back before the fixture is
  // torn down.
  m_canvas.setBuilder(nullptr);
}

TEST_F(PluginUiTest, PickingANewObjectHandsOverItsValuesAndColours) {
  withPanel();
  CountingPick pick;
  m_ui->setPickCallback(0, &pick);
  m_ui->setAlgorithm(0x000A0F04);  // speeds are not shown for it without the calibration
  // The world state knows every property of object 7 and one colour.
  ryl_test::FakeGeometryComponent world;
  ryl_test::FakeObject& seven = *world.addObject(7);
  seven.box(10, 10, 30, 50).move(90.0f, 1.5f);
  seven.objectSize = 2.5f;
  seven.aspectRatio = 2.0f;
  seven.hasColour = true;
  seven.histogram[0x0F] = 60;
  m_ui->setSnapshotSource(&world);
  m_ui->showMetadataInspectionPage();
  // The last argument separates a pick, true, from a frame's report, false. A pick of a new object
  // calls back, resets the object page and hands over the values.
  m_ui->updateSelectedObject(7, 0, true);
  EXPECT_EQ(pick.picks, 1);
  EXPECT_EQ(m_windows->info->objectPageResets, 1);
  std::vector<std::uint32_t> kinds;
  for (const auto& v : m_windows->info->values) kinds.push_back(v.kind);
  // Area, direction, aspect ratio (no speed for this algorithm without calibration), colours.
  EXPECT_EQ(kinds, (std::vector<std::uint32_t>{0, 2, 1, 4}));
  EXPECT_EQ(m_ui->selectedColors().count(), 1u);
  EXPECT_EQ(posted(m_windows->info->window(), Ryl::kCmdLiveValues), 1);
  // The same object again: only the callback.
  m_ui->updateSelectedObject(7, 0, true);
  EXPECT_EQ(pick.picks, 2);
  EXPECT_EQ(m_windows->info->values.size(), 4u);
  // A frame's report of an object without colours keeps the colours.
  seven.hasColour = false;
  m_ui->updateSelectedObject(7, 0, false);
  EXPECT_EQ(m_ui->selectedColors().count(), 1u);
  // The report adds area, direction and aspect ratio to the four values from before, 4 + 3 = 7;
  // without colours there is no fourth.
  EXPECT_EQ(m_windows->info->values.size(), 7u);
  // The world is local to this test and goes before the UI does, so the UI must not keep its
  // address.
  m_ui->setSnapshotSource(nullptr);
}

TEST_F(PluginUiTest, ARefusedTaskSwitchLeavesTheScriptAsItWas) {
  ASSERT_EQ(m_ui->model().document().setScript(
                "//@Task T:1 V:0 I:1 \"One\" {\nexternal ObjectState #1 := true;\n//@}\n"
                "//@Task T:1 V:0 I:2 \"Two\" {\nexternal ObjectState #2 := true;\n//@}\n",
                0),
            kScriptOk);
  // A copy of the text, so that the later comparisons have the state from before the attempts and
  // not the document's current one.
  const std::string before = m_ui->model().document().scriptText();
  // Disabling a task that is disabled already changes nothing.
  TaskContent one;
  ASSERT_EQ(m_ui->model().document().getTask(1, one), kScriptOk);
  ASSERT_NE(one.enabled(), 0);
  // No configuration callback in the geometry editor: the change is refused.
  EXPECT_FALSE(m_ui->setTaskEnabled(1, false));
  EXPECT_EQ(std::string(m_ui->model().document().scriptText()), before);
  // The task is enabled already, so there is nothing to change and nothing that could be refused:
  // the call succeeds where the one before it failed.
  EXPECT_TRUE(m_ui->setTaskEnabled(1, true));
  EXPECT_FALSE(m_ui->enableOnlyTask(3));
  EXPECT_EQ(std::string(m_ui->model().document().scriptText()), before);
  EXPECT_GE(m_geometry.refreshes, 2);
}

TEST_F(PluginUiTest, TheDefaultScriptIsInstalledWithTranslatedTaskNames) {
  m_ui->setInstallDir(cstring(kDataFolder.c_str()));
  m_ui->setAlgorithm(0x08000103);
  ASSERT_TRUE(translationLoad(kDataFolder.c_str(), "plugin_ryl", "de"));
  EXPECT_TRUE(m_ui->installDefaultScript());
  // Cleared before the names are read: the German name below must have been written into the
  // script at installation and is not looked up when it is asked for.
  translationClear();
  EXPECT_EQ(m_ui->getSearchTaskCount(), 2);
  EXPECT_EQ(std::string(m_ui->getSearchTaskName(1).c_str()), "Jedes Objekt erkennen");
  EXPECT_EQ(std::string(m_ui->getSearchTaskName(2).c_str()), "Detect any face");
  // Names are numbered from 1 to the task count; an index outside of that gives an empty name.
  for (const int i : {0, -1, 3}) EXPECT_TRUE(m_ui->getSearchTaskName(i).empty()) << i;
  TaskContent first;
  ASSERT_EQ(m_ui->model().document().getTask(1, first), kScriptOk);
  EXPECT_EQ(std::u16string(first.getName().c_str()), u"Jedes Objekt erkennen");
  EXPECT_EQ(m_ui->model().seen(17), C_ZamConfigModel::kSeenInScript);
  // No script for this algorithm: nothing changes.
  m_ui->setAlgorithm(0x00070002);
  EXPECT_FALSE(m_ui->installDefaultScript());
  EXPECT_EQ(m_ui->getSearchTaskCount(), 2);
}

TEST_F(PluginUiTest, ADefaultScriptLongerThanARecordIsInstalledWhole) {
  namespace fs = std::filesystem;
  // The process id keeps test runs that go on at the same time out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("ryl_long_default_" + std::to_string(::getpid()));
  fs::create_directories(folder / "defaultconfig");
  std::string script;
  for (int i = 1; i <= 3; ++i) {
    script += "//@Task T:1 V:0 I:" + std::to_string(i) + " \"Search " + std::to_string(i) + "\" {\n//[1.b=1;]\n";
    // Each of these lines is 53 characters long, so 14 of them in three tasks come to 2226, which
    // alone is above the 2000 asserted below.
    for (int line = 0; line < 14; ++line) script += "// what the task looks for, told at some length here\n";
    script += "external ObjectState #" + std::to_string(i) + " := true;\nexternal Event #" + std::to_string(i) +
              " := Appeared;\n//@}\n";
  }
  ASSERT_GT(script.size(), 2000u);
  // The file is named after the algorithm in eight hex digits. Binary mode keeps the line ends as
  // they are for the comparison at the end, and the unnamed stream is closed with this statement,
  // so the script is on disk before the UI looks for it.
  std::ofstream(folder / "defaultconfig" / "08000103.evl", std::ios::binary) << script;
  m_ui->setInstallDir(cstring(folder.string().c_str()));
  m_ui->setAlgorithm(0x08000103);
  // Reads the names for the list; the document gets the script only with installDefaultScript()
  // below.
  EXPECT_TRUE(m_ui->buildSearchTaskList());
  EXPECT_EQ(m_ui->getSearchTaskCount(), 3);
  EXPECT_TRUE(m_ui->installDefaultScript());
  // Removed before the remaining checks, which therefore rest on what the UI and its document hold
  // and not on the file.
  fs::remove_all(folder);
  EXPECT_EQ(m_ui->getSearchTaskCount(), 3);
  EXPECT_EQ(std::string(m_ui->getSearchTaskName(3).c_str()), "Search 3");
  EXPECT_EQ(m_ui->model().document().taskCount(), 3);
  // Every task whole, the tail included (the document's rewrite of the names may add a line).
  EXPECT_NE(std::string(m_ui->model().document().scriptText()).find(script), std::string::npos);
}

}  // namespace
