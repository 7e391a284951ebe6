// The plug-in's packet intake allocates nothing once warm: the sample scene through a live
// object with eight tasks and a registered alarm-state callback, the alarm entries polled after
// every frame. The heap is counted by the benchmarks' counter, which interposes the malloc family
// (operator new goes through it); builds whose sanitizer owns malloc leave it out and skip the
// test.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#if RYL_COUNT_HEAP
#include "alloc_counter.h"
#endif
#include "support/plugin_eight_tasks.h"
#include "support/plugin_host.h"
#include "support/sample_capture.h"

namespace {

using pluginhost::Bytes;
using pluginhost::Plugin;

// The sample's packets grouped by frame.
std::vector<std::vector<Bytes>> sampleFrames() {
  return capture::readFrames(std::string(RYL_SOURCE_DIR) + "/data/samples/vcd_sample_scene.pcap");
}

std::uint64_t heapAllocations() {
#if RYL_COUNT_HEAP
  return ryl_bench::heapAllocations();
#else
  return 0;
#endif
}

void countAlarmState(void* user, std::uint32_t, std::uint32_t, std::uint32_t) { ++*static_cast<std::uint64_t*>(user); }

// Plays the sample scene over and over, each lap later in time, as a camera streaming it live.
class ScenePlayer {
 public:
  explicit ScenePlayer(Plugin& plugin) : m_plugin(plugin), m_frames(sampleFrames()) {}
  bool loaded() const { return !m_frames.empty(); }

  // Plays n frames; returns the heap allocations they made and adds the alarm entries read.
  std::uint64_t play(std::uint64_t n) {
    const std::uint64_t before = heapAllocations();
    for (std::uint64_t i = 0; i < n; ++i) playFrame();
    return heapAllocations() - before;
  }
  std::uint64_t entries() const { return m_entries; }

 private:
  // The sample's own frame rate, 12.5 frames a second.
  static constexpr std::uint64_t kFrameTicks = 7200;
  static constexpr std::uint64_t kStart = 770558400ull * pluginhost::kTicksPerSecond;

  void playFrame() {
    std::vector<Bytes>& packets = m_frames[m_frame % m_frames.size()];
    const std::uint64_t time = kStart + m_frame * kFrameTicks;
    const auto rtpTime = static_cast<std::uint32_t>(time);
    for (Bytes& p : packets) {
      p[2] = static_cast<std::uint8_t>(m_sequence >> 8);
      p[3] = static_cast<std::uint8_t>(m_sequence);
      ++m_sequence;
      for (int b = 0; b < 4; ++b) p[4 + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(rtpTime >> (24 - 8 * b));
      m_plugin->processZamData(time, p.data() + 12, static_cast<int>(p.size() - 12), p.data());
    }
    while (m_plugin->getOption("alarmStateInfo", m_text, sizeof m_text) > 0) ++m_entries;
    ++m_frame;
  }

  Plugin& m_plugin;
  std::vector<std::vector<Bytes>> m_frames;
  std::uint64_t m_frame = 0;
  std::uint16_t m_sequence = 0;
  std::uint64_t m_entries = 0;
  char m_text[4096];
};

TEST(PluginAllocations, WarmFramesWithAlarmsAllocateNothing) {
  if (!RYL_COUNT_HEAP) GTEST_SKIP() << "a sanitizer owns malloc";
  Plugin plugin;
  std::uint64_t calls = 0;
  plugin->registerAlarmStateCallback(&countAlarmState, &calls);
  ASSERT_EQ(plugin.configureScript(pluginhost::kEightTasks), 0);
  plugin->setMode(0, 0x00FF, 0);
  ScenePlayer player(plugin);
  ASSERT_TRUE(player.loaded());
  // Past the effect history's horizon of an hour (45000 frames), so that it has pruned and
  // reuses what it dropped; then 50 laps of the scene.
  // The counter is live: the history grows while it records its first hour.
  EXPECT_GT(player.play(46500), 0u);
  const std::uint64_t entriesBefore = player.entries();
  const std::uint64_t callsBefore = calls;
  EXPECT_EQ(player.play(3000), 0u);
  EXPECT_GT(player.entries(), entriesBefore + 20);  // the laps did report alarms
  EXPECT_GT(calls, callsBefore);
}

}  // namespace
