// The plug-in object's construction and tear-down: the refresh thread of a live object, the
// drawing through a host's scene-graph builder, the rule-engine switch and the wiring of its
// parts.
#include "plugin_ryl/Plugin.h"

#include <gtest/gtest.h>

#include "platform/harness/driven_clock.h"
#include "platform/harness/fake_host_window.h"
#include "platform/harness/pump.h"
#include "platform/messages.h"
#include "plugin_ryl/SGBuilderProxy.h"
#include "support/fake_scene_graph.h"
#include "support/plugin_fakes.h"

namespace {

using pluginfakes::noRepaint;

// Pumps the waiting messages first so that ticks reach the window, then counts them and clears the
// window's record. A call therefore reports the ticks since the previous call, not a running
// total.
int ticksReceived(platform::FakeHostWindow& host) {
  platform::pumpMessages();
  int ticks = 0;
  for (const MSG& m : host.received()) ticks += m.message == WM_COMMAND && LOWORD(m.wParam) == Ryl::kCmdRefreshTick;
  host.clearReceived();
  return ticks;
}

// Puts a driven clock in place of the platform's, so refresh time passes when a test calls
// advance. A plug-in local to the test body is gone before TearDown, so its thread has ended while
// m_clock is still installed.
class DrivenClockTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::setClock(&m_clock); }
  // m_clock dies with the fixture; without this reset the platform would keep a pointer to a
  // destroyed clock.
  void TearDown() override { platform::setClock(nullptr); }
  platform::DrivenClock m_clock;
};

using PluginRefreshThread = DrivenClockTest;

TEST_F(PluginRefreshThread, TicksReachTheWindowEveryHundredMillisecondsAndPauseOnMinusOne) {
  platform::FakeHostWindow host;
  auto plugin = std::make_unique<Ryl::Plugin>("en", noRepaint, nullptr, nullptr);
  ASSERT_TRUE(plugin->hasRefreshThread());
  // The thread has to be asleep on the driven clock before time moves, or the first advance could
  // pass before it waits and the tick counts would be wrong.
  ASSERT_TRUE(m_clock.waitForSleepers(1));
  m_clock.advance(300);
  EXPECT_EQ(ticksReceived(host), 0);  // no window yet
  plugin->setDisplay(host.handle(), nullptr, nullptr);
  // One tick per 100 ms: 300 / 100 = 3.
  m_clock.advance(300);
  EXPECT_EQ(ticksReceived(host), 3);
  // The handle with all bits set is the pause value. The canvas still takes it as its window, yet
  // 500 ms pass without the five ticks they would otherwise bring.
  plugin->setDisplay(platform::handleFromValue<HWND>(~UINT_PTR{0}), nullptr, nullptr);
  m_clock.advance(500);
  EXPECT_EQ(ticksReceived(host), 0);
  EXPECT_EQ(plugin->canvas().window(), platform::handleFromValue<HWND>(~UINT_PTR{0}));
  // A real window handle ends the pause on the same thread, so the next 100 ms give one tick.
  plugin->setDisplay(host.handle(), nullptr, nullptr);
  m_clock.advance(100);
  EXPECT_EQ(ticksReceived(host), 1);
  // Destroyed, the object stops the thread and waits for it.
  plugin.reset();
  // With no sleeper left on the clock, this advance has nothing to wake.
  m_clock.advance(100);
  EXPECT_EQ(m_clock.sleepers(), 0u);
  EXPECT_EQ(ticksReceived(host), 0);
}

// The construction differs from the live one above by its null repaint callback, and that alone
// leaves out the thread.
TEST(Plugin, ASearchObjectStartsNoThread) {
  Ryl::Plugin search("en", nullptr, nullptr, nullptr);
  EXPECT_FALSE(search.hasRefreshThread());
  EXPECT_FALSE(search.isLive());
}

// The provider is asked but offers no interface. Its mere presence already rules out the refresh
// thread, which a live object without a provider does start.
TEST(Plugin, AProviderWithoutBuildersLeavesGdiDrawingAndStartsNoThread) {
  fakesg::FakeBuilder builder(SG::kBuilder4Id);
  fakesg::FakeProvider provider(&builder, {});
  Ryl::Plugin plugin("en", noRepaint, nullptr, &provider);
  EXPECT_FALSE(plugin.hasBuilder());
  EXPECT_FALSE(plugin.hasRefreshThread());
  EXPECT_EQ(plugin.canvas().builder(), nullptr);
}

// Builder and provider stand outside the inner block because the plug-in's destruction still hands
// the interface back to the provider.
TEST(Plugin, ABoundBuilderDrawsForTheCanvasDisplayAndEditors) {
  fakesg::FakeBuilder builder(SG::kBuilder4Id);
  fakesg::FakeProvider provider(&builder, {SG::kBuilder4Id});
  {
    Ryl::Plugin plugin("en", noRepaint, nullptr, &provider);
    ASSERT_TRUE(plugin.hasBuilder());
    EXPECT_FALSE(plugin.hasRefreshThread());
    SG::Builder4* proxy = plugin.canvas().builder();
    // The cast gives null for a missing builder as well as for one of another type, such as the
    // host's bare builder, so this rules out both.
    ASSERT_NE(dynamic_cast<SGBuilderProxy*>(proxy), nullptr);
    EXPECT_EQ(plugin.display().builder(), proxy);
    EXPECT_EQ(plugin.graphicEditor().builder(), proxy);
    EXPECT_EQ(plugin.blockEditor().builder(), proxy);
  }
  // The proxy went with the object and gave its interface back.
  EXPECT_EQ(provider.released.size(), 1u);
}

// The engine starts enabled. Asking for the state it already has, true at first and later false
// twice, leaves that state as it is.
TEST(Plugin, TheRuleEngineSwitchesOnlyOnAChange) {
  Ryl::Plugin plugin("en", noRepaint, nullptr, nullptr);
  EXPECT_FALSE(plugin.isRuleEngineDisabled());
  plugin.enableRuleEngine(true);
  EXPECT_FALSE(plugin.isRuleEngineDisabled());
  plugin.enableRuleEngine(false);
  plugin.enableRuleEngine(false);
  EXPECT_TRUE(plugin.isRuleEngineDisabled());
  plugin.enableRuleEngine(true);
  EXPECT_FALSE(plugin.isRuleEngineDisabled());
}

// The recording parts go into the plug-in while their holder keeps pointers to them, so the wiring
// can be read from both ends.
TEST(Plugin, ConstructionWiresThePartsAndInstallsTheDefaultTask) {
  pluginfakes::RecordingParts parts;
  Ryl::Plugin plugin("en", noRepaint, nullptr, nullptr, parts.make(noRepaint));
  EXPECT_EQ(parts.canvas->plane(0), parts.display);
  EXPECT_EQ(parts.canvas->plane(1), parts.editor);
  EXPECT_EQ(parts.editor->configurationCallback(), &plugin);
  EXPECT_EQ(parts.editor->owner(), &plugin.ui());
  EXPECT_EQ(parts.canvas->lock() != nullptr, true);
  EXPECT_EQ(plugin.ui().editor(Ryl::kEditorGeometry), parts.editor);
  EXPECT_EQ(plugin.ui().editor(Ryl::kEditorBlocks), parts.blockEditor);
  EXPECT_EQ(plugin.ui().model().version(), Ryl::kDefaultAlgorithm);
  // The default task "Detect any object", compiled.
  TaskContent task;
  // The status is asserted first because the name below means something only when the task was
  // found and read.
  ASSERT_EQ(plugin.ui().model().document().getTask(1, task), kScriptOk);
  EXPECT_EQ(std::u16string(task.getName().c_str()), u"Detect any object");
  // A lower bound: construction must refresh the editor, but how many times is left open.
  EXPECT_GE(parts.editor->refreshes, 1);
  EXPECT_EQ(plugin.mergeMask(), Ryl::kMergeAll);
  EXPECT_EQ(plugin.searchLayer(), 3);
}

}  // namespace
