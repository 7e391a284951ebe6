// The display binding, the mode switch and the window events of the plug-in object.
#include <gtest/gtest.h>

#include <string>

#include "common/controls/CursorHelper.h"
#include "platform/harness/fake_host_window.h"
#include "platform/harness/message_trace.h"
#include "platform/harness/pump.h"
#include "platform/keys.h"
#include "platform/messages.h"
#include "platform/modal_fakes.h"
#include "support/plugin_fakes.h"

namespace {

using pluginfakes::noRepaint;

// The fixture drives one plug-in object whose display, editor, canvas and windows are recording
// fakes. Tests call setMode, setDisplay and handleEvent on m_plugin, then read from m_parts what
// reached the fakes. No display is bound at the start, so a test that needs a window must call
// setDisplay itself.
class PluginDisplay : public ::testing::Test {
 protected:
  PluginDisplay() : m_plugin("en", noRepaint, nullptr, nullptr, m_parts.make(noRepaint)) {}
  // Help answers and help records sit behind free functions, outside the fixture, so they are
  // reset here or one test's leftovers would show up in the next.
  ~PluginDisplay() override { platform::resetModalFakes(); }

  // Delivers refresh ticks synchronously, so a test knows exactly how many have been handled.
  void tick(int n) {
    for (int i = 0; i < n; ++i) m_plugin.handleEvent(WM_COMMAND, Ryl::kCmdRefreshTick, 0);
  }

  // Must stay declared before m_plugin: members are initialised in declaration order, and the
  // constructor calls m_parts.make() to build m_plugin.
  pluginfakes::RecordingParts m_parts;
  Ryl::Plugin m_plugin;
};

TEST_F(PluginDisplay, TheDefaultModeShowsBothPlanesAndRunsTheRuleEngine) {
  struct Case {
    std::uint32_t algorithm;
    std::uint32_t expectedMode;
  };
  // The algorithm decides only the upper byte here, 0x0A or 0x0B. The layer byte is 0x75 both
  // times and contains bit 0x04, so the rule engine is not bypassed.
  for (const Case& c : {Case{0x00070001, 0x0A75}, Case{0x000A0F03, 0x0B75}}) {
    m_plugin.ui().setAlgorithm(c.algorithm);
    // Goes back to mode 0 first, so that the second round does not ask for the defaults on top of
    // the first round's mode.
    m_plugin.setMode(0, 0, 0);
    m_plugin.setMode(0, 0xFFFF, 0);
    EXPECT_EQ(m_plugin.mode(), c.expectedMode) << std::hex << c.algorithm;
    EXPECT_EQ(m_parts.canvas->mode(), c.expectedMode);
    EXPECT_EQ(m_parts.canvas->plane(0), m_parts.display);
    EXPECT_EQ(m_parts.canvas->plane(1), m_parts.editor);
    EXPECT_FALSE(m_plugin.bypassesRuleEngine());
  }
}

TEST_F(PluginDisplay, ModeWordsGiveTheirLayersPlanesAndRoad) {
  struct Case {
    std::uint32_t mode;
    std::uint32_t expected;
    bool bypass;
    bool displayPlane;
    bool editorPlane;
  };
  // The low byte holds the layers and the high byte the editing value. 0xF705 keeps its layers
  // 0x05 while 0xF7 turns into 0x02. A zero low byte leaves plane 0 empty, a zero high byte plane
  // 1.
  const Case cases[] = {
      {0x00FB, 0x00FB, true, true, false},   // layers without bit 0x04 bypass the rule engine
      {0x0000, 0x0000, true, false, false},  // nothing shown
      {0xF705, 0x0205, false, true, true},   // the second editing mode
      {0x1201, 0x1201, true, true, true},    // other editing values stay
  };
  for (const Case& c : cases) {
    m_plugin.setMode(0, c.mode, 0);
    EXPECT_EQ(m_plugin.mode(), c.expected) << std::hex << c.mode;
    EXPECT_EQ(m_plugin.bypassesRuleEngine(), c.bypass) << std::hex << c.mode;
    EXPECT_EQ(m_parts.canvas->plane(0) != nullptr, c.displayPlane) << std::hex << c.mode;
    EXPECT_EQ(m_parts.canvas->plane(1) != nullptr, c.editorPlane) << std::hex << c.mode;
  }
  // Kind 3 changes nothing.
  m_plugin.setMode(3, 0xFFFF, 0);
  EXPECT_EQ(m_plugin.mode(), cases[3].expected);
}

TEST_F(PluginDisplay, TheLayersTheUserChoseSurviveADefaultRequest) {
  m_plugin.setMode(0, 0x0075, 0);
  m_parts.canvas->setMode(0x0031);  // the display's menu changed the layers
  // A low byte of 0xFF asks for default layers. The canvas's current 0x31 must win over the 0x75
  // that the plug-in was given earlier.
  m_plugin.setMode(0, 0x00FF, 0);
  EXPECT_EQ(m_plugin.mode() & 0xFF, 0x31u);
}

TEST_F(PluginDisplay, TheConfigurationPopupWaitsForTheWindow) {
  platform::FakeHostWindow host;
  // With no window bound, the request for the configuration interface can only be remembered. The
  // setDisplay call below carries it out.
  m_plugin.setMode(0, 0xFF00, 0);
  EXPECT_TRUE(m_plugin.popupPending());
  EXPECT_EQ(m_parts.windows->popups, 0);
  m_plugin.setDisplay(host.handle(), nullptr, nullptr);
  EXPECT_EQ(m_parts.windows->popups, 1);
  EXPECT_TRUE(m_plugin.ui().hasPopup());
  ASSERT_NE(m_parts.windows->tasks, nullptr);  // the page windows live in the popup
  EXPECT_EQ(m_plugin.ui().panelParent(), m_parts.windows->lastPopup->pageWindow());
  // Leaving the configuration interface closes the popup and removes both planes.
  m_plugin.setMode(0, 0, 0);
  EXPECT_FALSE(m_plugin.ui().hasPopup());
  EXPECT_FALSE(m_plugin.popupPending());
  EXPECT_EQ(m_parts.canvas->plane(0), nullptr);
  EXPECT_EQ(m_parts.canvas->plane(1), nullptr);
}

TEST_F(PluginDisplay, TheSharedCursorTakesTheWindowTheDisplayIsBoundTo) {
  platform::FakeHostWindow host;
  m_plugin.setDisplay(host.handle(), nullptr, nullptr);
  EXPECT_EQ(CCursorHelper::shared().GetWindow(), host.handle());
  // A pause leaves the window to the cursor.
  m_plugin.setDisplay(platform::handleFromValue<HWND>(~UINT_PTR{0}), nullptr, nullptr);
  // The all-ones handle is the pause request and not a window, so it must not replace the bound
  // one.
  EXPECT_EQ(CCursorHelper::shared().GetWindow(), host.handle());
}

TEST_F(PluginDisplay, EventsBeforeTheWindowAreIgnored) {
  m_plugin.handleEvent(WM_KEYDOWN, 'A', 0);
  // Six ticks are enough to trigger the periodic work once a window is bound; without one, not
  // even the tick message may reach the canvas.
  tick(6);
  EXPECT_TRUE(m_parts.canvas->messages.empty());
}

TEST_F(PluginDisplay, MouseInputReachesTheCanvasOnlyInTheConfigurationInterface) {
  platform::FakeHostWindow host;
  m_plugin.setDisplay(host.handle(), nullptr, nullptr);
  // The editing byte is 0, so button and move events are held back while the double click and the
  // key still pass.
  m_plugin.setMode(0, 0x0075, 0);
  m_plugin.handleEvent(WM_LBUTTONDOWN, 0, 0);
  m_plugin.handleEvent(WM_MOUSEMOVE, 0, 0);
  m_plugin.handleEvent(WM_LBUTTONDBLCLK, 0, 0);
  m_plugin.handleEvent(WM_KEYDOWN, 'A', 0);
  EXPECT_EQ(m_parts.canvas->messages, (std::vector<std::uint32_t>{WM_LBUTTONDBLCLK, WM_KEYDOWN}));
  m_parts.canvas->messages.clear();
  // An editing byte of 0xFF opens the configuration interface, and the same button event now gets
  // through.
  m_plugin.setMode(0, 0xFF75, 0);
  m_plugin.handleEvent(WM_LBUTTONDOWN, 0, 0);
  m_plugin.handleEvent(WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(m_parts.canvas->messages, (std::vector<std::uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

TEST_F(PluginDisplay, SixTicksAgeTheIndicatorsAndTwelvePostLiveValuesOnce) {
  platform::FakeHostWindow host;
  platform::FakeHostWindow panel;
  m_plugin.setDisplay(host.handle(), nullptr, nullptr);
  // The option takes the panel's window handle as decimal text. The info window, the target of the
  // live-value posts, exists after this call.
  ASSERT_EQ(m_plugin.setOption("propertyPanel", std::to_string(platform::handleValue(panel.handle())).c_str()), 0);
  ASSERT_NE(m_parts.windows->info, nullptr);
  const HWND info = m_parts.windows->info->window();
  // Created after the setup, so the messages that setup causes are not counted.
  platform::MessageTrace trace;
  Ryl::PluginUi& ui = m_plugin.ui();
  // Bit 0 stands for task 1. Each sixth tick uses up one of the 3 flash updates: after 12 ticks
  // one is left, after 18 none.
  ui.setTaskAlarmBits(0x1, 1000);
  ui.setTaskAlarmBits(0x0, 2000);  // the bit fell: the flash of 3 updates goes on
  const auto liveValuePosts = [&] {
    int n = 0;
    for (const auto& e : trace.only({WM_COMMAND}))
      n += e.kind == platform::MessageObserver::Kind::Posted && e.window == info && e.wParam == Ryl::kCmdLiveValues;
    return n;
  };
  tick(5);
  EXPECT_EQ(liveValuePosts(), 0);
  tick(1);
  EXPECT_EQ(liveValuePosts(), 1);  // the first post comes with the sixth tick
  tick(6);
  EXPECT_EQ(liveValuePosts(), 1);
  EXPECT_TRUE(ui.isTaskAlarmed(1));  // two of the three updates
  tick(6);
  // Posts come with ticks 6 and 18, twelve apart; tick 12 only ages the indicators.
  EXPECT_EQ(liveValuePosts(), 2);
  EXPECT_FALSE(ui.isTaskAlarmed(1));
  EXPECT_EQ(m_parts.canvas->messages.size(), 18u);  // every tick reaches the planes
  EXPECT_EQ(m_parts.canvas->messages[0], kCanvasTickMessage);
}

TEST_F(PluginDisplay, F1OpensTheHelpOfTheCurrentPage) {
  platform::FakeHostWindow host;
  m_plugin.setDisplay(host.handle(), nullptr, nullptr);
  // Each F1 press needs its own queued answer, because the help call goes to a modal fake.
  platform::queueHelpAnswer(true);
  m_plugin.handleEvent(WM_KEYDOWN, VK_F1, 0);  // no help context yet: the file's start topic
  m_plugin.ui().showTasksPage();
  platform::queueHelpAnswer(true);
  m_plugin.handleEvent(WM_KEYDOWN, VK_F1, 0);
  const auto help = platform::helpRecords();
  ASSERT_EQ(help.size(), 2u);
  // The file name is 18 characters long, so this holds when the path ends with it and no topic
  // follows.
  EXPECT_EQ(help[0].target.size() - help[0].target.rfind(u"/plugin_ryl_en.chm"), 18u);
  EXPECT_EQ(help[1].target, help[0].target + u"::/Ryl_4.0_creating_task.html");
  // F1 is used up by the help, unlike the 'A' key, which is passed on to the canvas.
  EXPECT_TRUE(m_parts.canvas->messages.empty());
}

}  // namespace
