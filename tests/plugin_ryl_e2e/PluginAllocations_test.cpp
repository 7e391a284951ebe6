// The plug-in's packet intake allocates nothing once warm: the sample scene through a live
// object with eight tasks and a registered alarm-state callback, the alarm entries polled after
// every frame. The heap is counted by interposing the malloc family (operator new goes through
// it), so the test runs only where no sanitizer owns malloc.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/plugin_eight_tasks.h"
#include "support/plugin_host.h"
#include "support/sample_capture.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define RYL_COUNT_HEAP 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define RYL_COUNT_HEAP 0
#endif
#endif
#ifndef RYL_COUNT_HEAP
#define RYL_COUNT_HEAP 1
#endif

namespace {
std::atomic<std::uint64_t> g_heapAllocations{0};
}  // namespace


#if RYL_COUNT_HEAP
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
extern "C" void* malloc(std::size_t n) {
  g_heapAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(n);
}
extern "C" void* calloc(std::size_t n, std::size_t m) {
  g_heapAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(n, m);
}
extern "C" void* realloc(void* p, std::size_t n) {
  g_heapAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, n);
}
#endif

namespace {

using pluginhost::Bytes;
using pluginhost::Plugin;

// The sample's packets grouped by frame (a frame ends with the marker bit).
std::vector<std::vector<Bytes>> sampleFrames() {
  std::vector<std::vector<Bytes>> frames(1);
  for (const Bytes& p : capture::readUdpPayloads(std::string(RYL_SOURCE_DIR) + "/data/samples/vcd_sample_scene.pcap")) {
    frames.back().push_back(p);
    if ((p[1] & 0x80) != 0) frames.emplace_back();
  }
  if (frames.back().empty()) frames.pop_back();
  return frames;
}

void countAlarmState(void* user, std::uint32_t, std::uint32_t, std::uint32_t) { ++*static_cast<std::uint64_t*>(user); }

// Plays the sample scene over and over, each lap later in time, as a camera streaming it live.
class ScenePlayer {
 public:
  explicit ScenePlayer(Plugin& plugin) : m_plugin(plugin), m_frames(sampleFrames()) {}
  bool loaded() const { return !m_frames.empty(); }

  // Plays n frames; returns the heap allocations they made and adds the alarm entries read.
  std::uint64_t play(std::uint64_t n) {
    const std::uint64_t before = g_heapAllocations.load();
    for (std::uint64_t i = 0; i < n; ++i) playFrame();
    return g_heapAllocations.load() - before;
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
  player.play(46500);
  const std::uint64_t entriesBefore = player.entries();
  const std::uint64_t callsBefore = calls;
  EXPECT_EQ(player.play(3000), 0u);
  EXPECT_GT(player.entries(), entriesBefore + 20);  // the laps did report alarms
  EXPECT_GT(calls, callsBefore);
}

}  // namespace
