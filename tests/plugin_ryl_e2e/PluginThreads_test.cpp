// Several plug-in objects on several threads, as a host with several views runs them: each
// object on a thread of its own gives the alarms of the scene; one object fed on one thread
// while another thread reads its alarm entries and options gives them all once; two objects that
// share an intercom channel publish into it from two threads at once. Run under ThreadSanitizer
// by ./build.sh tsan.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "support/plugin_host.h"
#include "support/sample_capture.h"
#include "support/sample_scene_alarms.h"

namespace {

using pluginhost::Bytes;
using pluginhost::CameraClock;
using pluginhost::Plugin;

const std::vector<Bytes>& samplePackets() {
  static const std::vector<Bytes> packets =
      capture::readUdpPayloads(std::string(RYL_SOURCE_DIR) + "/data/samples/vcd_sample_scene.pcap");
  return packets;
}

int frameOf(const Bytes& p) {
  const std::uint32_t ts = static_cast<std::uint32_t>(p[4]) << 24 | static_cast<std::uint32_t>(p[5]) << 16 |
                           static_cast<std::uint32_t>(p[6]) << 8 | p[7];
  return static_cast<int>((ts - samplescene::kFirstTimestamp) / samplescene::kTicksPerFrame);
}

std::vector<std::string> expectedTexts() {
  const std::string script = samplealarms::bundledScript();
  std::vector<std::string> texts;
  for (const auto& a : samplealarms::expectedAlarms(samplealarms::geometryOf(script)))
    texts.push_back(samplealarms::alarmTextOf(a, script));
  std::sort(texts.begin(), texts.end());
  return texts;
}

void startLive(Plugin& p) {
  p.registerAlarmStates();
  ASSERT_EQ(p.configureScript(samplealarms::bundledScript()), 0);
  p->setMode(0, 0x00FF, 0);
}

// Feeds the sample; with `poll`, reads the alarm entries after every packet.
std::vector<std::string> feedSample(Plugin& p, bool poll) {
  std::vector<std::string> alarms;
  for (const Bytes& packet : samplePackets()) {
    p.feed(packet, samplealarms::frameTime(frameOf(packet)));
    if (poll)
      for (const std::string& a : p.alarms()) alarms.push_back(a);
  }
  p.endStream(samplePackets().back(), samplealarms::frameTime(frameOf(samplePackets().back())));
  if (poll)
    for (const std::string& a : p.alarms()) alarms.push_back(a);
  return alarms;
}

TEST(PluginThreads, ObjectsOnThreadsOfTheirOwnEachGiveTheScenesAlarms) {
  ASSERT_FALSE(samplePackets().empty());
  constexpr int kThreads = 4;
  std::vector<std::vector<std::string>> results(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&results, t] {
      for (int round = 0; round < 2; ++round) {
        Plugin p;
        startLive(p);
        std::vector<std::string> alarms = feedSample(p, true);
        std::sort(alarms.begin(), alarms.end());
        if (round == 0) results[static_cast<std::size_t>(t)] = alarms;
      }
    });
  for (std::thread& t : threads) t.join();
  for (const auto& r : results) EXPECT_EQ(r, expectedTexts());
}

TEST(PluginThreads, OptionsAndAlarmEntriesAreReadWhileTheObjectRuns) {
  Plugin p;
  startLive(p);
  std::atomic<bool> done{false};
  std::vector<std::string> alarms;
  std::thread reader([&] {
    for (bool last = false; !last;) {
      last = done.load();
      for (const std::string& a : p.alarms()) alarms.push_back(a);
      EXPECT_EQ(p->setOption("searchlayer", "4"), 0);
      EXPECT_EQ(p.option("searchlayer"), "4");
      EXPECT_EQ(p.option("mergemask"), "0x00000007");
      EXPECT_FALSE(p.option("info").empty());
    }
  });
  EXPECT_TRUE(feedSample(p, false).empty());
  done = true;
  reader.join();
  std::sort(alarms.begin(), alarms.end());
  EXPECT_EQ(alarms, expectedTexts());
}

TEST(PluginThreads, TwoObjectsOnOneChannelPublishFromTwoThreadsAtOnce) {
  const char* const script =
      "Line #1 := { Point(16384,0) Point(16384,32768) };\n"
      "//@Task T:2 V:0 I:2 \"Gate A\" {\n//[1.a=s1:1;1.b=2;1.c=32;1.d=31;4.a=i:1;]\n"
      "external Event #2 := {CrossedLine #1};\n//@}\n"
      "//@Task T:2 V:0 I:3 \"Gate B\" {\n//[1.a=s1:1;1.b=3;1.c=32;1.d=31;4.a=i:1;]\n"
      "external Event #3 := {CrossedLine #1};\n//@}\n";
  Plugin a, b;
  for (Plugin* p : {&a, &b}) {
    p->registerAlarmStates();
    ASSERT_EQ(p->configureScript(script), 0);
    (*p)->setMode(0, 0x00FB, 0);
  }
  // a makes the channel and listens on it; b joins it. Both publish their alarm effects into it
  // at once, a from its own thread into itself, b from its thread into a.
  const std::string id = a.option("intercom");
  ASSERT_EQ(b->setOption("intercom", id.c_str()), 0);
  constexpr int kFrames = 300;
  auto run = [](Plugin& p, std::uint32_t task) {
    for (int k = 0; k < kFrames; ++k) {
      std::vector<Bytes> tags = {pluginhost::frameInfo(320, 240)};
      if (k % 3 == 0) tags.push_back(pluginhost::stdEvent1(CameraClock::rtpOf(k), 0x20000 | task, 40 + static_cast<std::uint32_t>(k)));
      p.feed(pluginhost::rtp(static_cast<std::uint16_t>(k), CameraClock::rtpOf(k), true, tags), CameraClock::timeOf(k));
      p.alarms();
    }
  };
  std::thread ta([&] { run(a, 2); });
  std::thread tb([&] { run(b, 3); });
  ta.join();
  tb.join();
  // Every event became one entry with its pair of calls.
  EXPECT_EQ(a.states.calls().size(), 1 + 2 * static_cast<std::size_t>(kFrames / 3));
  EXPECT_EQ(b.states.calls().size(), 1 + 2 * static_cast<std::size_t>(kFrames / 3));
  // Right after the last events, a's alarm mask holds b's task 3 as well as its own task 2.
  a.feed(pluginhost::rtp(kFrames, CameraClock::rtpOf(kFrames), true, {pluginhost::frameInfo(320, 240)}),
         CameraClock::timeOf(kFrames));
  a.states.clear();
  a.registerAlarmStates();
  ASSERT_EQ(a.states.calls().size(), 1u);
  EXPECT_EQ(a.states.calls()[0].second, (1u << 1) | (1u << 2));
}

}  // namespace
