// The plug-in object's windows while host threads call its entries: the settings window, the
// task list and the calibration page stay open and refresh on the panel's thread while other
// threads configure the object, set options and feed it packets.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/harness/pump.h"
#include "support/live_panel.h"
#include "support/plugin_blocks.h"
#include "support/plugin_fakes.h"

namespace {

using namespace pluginblocks;
using pluginfakes::feed;
using testbytes::Bytes;

TEST(PluginPanelThreads, ATabPageSetFromAHostThreadShowsThePageOnThePanelsThread) {
  livepanel::LivePanel host;
  Ryl::Plugin& plugin = host.plugin();
  ASSERT_TRUE(host.openPanel());
  const HWND tasks = host.pageWindow(Ryl::kPageTasks);
  const HWND sheet = host.pageWindow(Ryl::kPageGeneration);
  for (const auto& [value, page] : {std::pair{"2", Ryl::kPageGeneration}, std::pair{"Tasks", Ryl::kPageTasks}}) {
    int result = -2;
    std::thread other([&, value = value] { result = plugin.setOption("tabpage", value); });
    other.join();
    EXPECT_EQ(result, 0);
    platform::pumpMessages();
    EXPECT_EQ(plugin.ui().currentPage(), page) << value;
    EXPECT_EQ(::IsWindowVisible(sheet) != FALSE, page == Ryl::kPageGeneration) << value;
    EXPECT_EQ(::IsWindowVisible(tasks) != FALSE, page == Ryl::kPageTasks) << value;
  }
}

// Two scripts that the configuring thread alternates: the task list and the pages read another
// document each time.
const char* const kOtherScript =
    "Resolution := { Min(0,0) Max(640,480) };\n"
    "//@Task T:2 V:0 I:2 \"Gate\" {\n"
    "Line #1 := { Point(100,0) Point(100,480) };\n"
    "external Event #2 := CrossedLine #1;\n"
    "//@}";

TEST(PluginPanelThreads, HostThreadsRunWhileTheSettingsWindowTheTaskListAndTheCalibrationPageRefresh) {
  livepanel::LivePanel host;
  Ryl::Plugin& plugin = host.plugin();
  constexpr std::uint32_t kAlgorithm = 0x000A0F04;
  const Bytes blocks[2] = {compound(kAlgorithm, kSampleFieldScript), compound(kAlgorithm, kOtherScript)};
  ASSERT_EQ(plugin.configure(kAlgorithm, blocks[0].data(), static_cast<int>(blocks[0].size())), 0);
  ASSERT_TRUE(host.openPanel());
  ASSERT_EQ(plugin.setOption("tabpage", "2"), 0);
  platform::pumpMessages();
  const std::vector<Bytes> packets = samplePackets();
  // The host's threads, each at the pace of a host: a configuration now and then, the options
  // and the configuration read back, and the camera's packets.
  std::atomic<int> running{3};
  std::vector<std::thread> hosts;
  hosts.emplace_back([&] {
    for (int i = 0; i < 30; ++i) {
      const Bytes& b = blocks[i % 2];
      plugin.configure(kAlgorithm, b.data(), static_cast<int>(b.size()));
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    --running;
  });
  hosts.emplace_back([&] {
    char text[512];
    std::vector<char> out(8192);
    for (int i = 0; i < 100; ++i) {
      plugin.setOption("searchlayer", i % 2 == 0 ? "3" : "4");
      plugin.getOption("tabnames", text, sizeof text);
      unsigned length = 0;
      plugin.getCurrentConfiguration(out.data(), static_cast<unsigned>(out.size()), &length);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    --running;
  });
  hosts.emplace_back([&] {
    for (int round = 0; round < 2; ++round) {
      for (const Bytes& p : packets) {
        feed(plugin, p, livepanel::rtpTimeOf(p));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    --running;
  });
  // The panel's thread: the pages refresh from what the host threads post, and the user goes
  // between the task list and the settings window.
  for (int i = 0; running.load() > 0; ++i) {
    platform::pumpMessages();
    if (i % 20 == 0) plugin.setOption("tabpage", (i / 20) % 2 == 0 ? "1" : "2");
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  for (std::thread& t : hosts) t.join();
  platform::pumpMessages();
}

}  // namespace
