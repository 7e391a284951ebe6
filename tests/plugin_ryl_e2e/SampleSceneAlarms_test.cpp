// The bundled sample capture through a live plug-in object with the bundled task script, as a
// host feeds it (capture times, one processZamData per packet, the empty packet at the end):
// the alarm entries and the alarm-state calls are exactly those that the scene's geometry gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/plugin_host.h"
#include "support/sample_capture.h"
#include "support/sample_scene_alarms.h"

namespace {

using pluginhost::Bytes;
using pluginhost::Plugin;

std::vector<Bytes> samplePackets() {
  return capture::readUdpPayloads(std::string(RYL_SOURCE_DIR) + "/data/samples/vcd_sample_scene.pcap");
}

// The frame of a sample packet, from its RTP time.
int frameOf(const Bytes& p) {
  const std::uint32_t ts = static_cast<std::uint32_t>(p[4]) << 24 | static_cast<std::uint32_t>(p[5]) << 16 |
                           static_cast<std::uint32_t>(p[6]) << 8 | p[7];
  return static_cast<int>((ts - samplescene::kFirstTimestamp) / samplescene::kTicksPerFrame);
}

// Feeds the whole capture with the frames' capture times and polls after every packet.
std::vector<std::string> runSample(Plugin& plugin) {
  const std::vector<Bytes> packets = samplePackets();
  EXPECT_GE(packets.size(), static_cast<std::size_t>(samplescene::kFrames));
  std::vector<std::string> alarms;
  for (const Bytes& p : packets) {
    plugin.feed(p, samplealarms::frameTime(frameOf(p)));
    for (const std::string& a : plugin.alarms()) alarms.push_back(a);
  }
  plugin.endStream(packets.back(), samplealarms::frameTime(frameOf(packets.back())));
  for (const std::string& a : plugin.alarms()) alarms.push_back(a);
  return alarms;
}

TEST(PluginSampleScene, TheBundledTasksGiveTheAlarmsOfTheSceneGeometry) {
  const std::string script = samplealarms::bundledScript();
  const std::vector<samplealarms::ExpectedAlarm> expected =
      samplealarms::expectedAlarms(samplealarms::geometryOf(script));
  // The field holds the car for a while and the person until the end; all three cross the line.
  ASSERT_EQ(std::count_if(expected.begin(), expected.end(), [](auto& a) { return a.task == 1; }), 2);
  ASSERT_EQ(std::count_if(expected.begin(), expected.end(), [](auto& a) { return a.task == 2; }), 3);
  for (const auto& a : expected) {
    if (a.task == 1) {
      EXPECT_GT(a.endFrame - a.beginFrame, 10) << "an object stays in the field over many frames";
    }
  }

  Plugin plugin;
  plugin.registerAlarmStates();
  ASSERT_EQ(plugin.configureScript(script), 0);
  plugin->setMode(0, 0x00FF, 0);
  std::vector<std::string> alarms = runSample(plugin);

  std::vector<std::string> texts;
  for (const auto& a : expected) texts.push_back(samplealarms::alarmTextOf(a, script));
  std::sort(texts.begin(), texts.end());
  std::vector<std::string> sorted = alarms;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, texts);

  // At registration the last alarm mask (none yet, no packet); then per entry its begin (1) and
  // its end (0), in the order the entries came.
  const auto calls = plugin.states.calls();
  ASSERT_EQ(calls.size(), 1 + 2 * alarms.size());
  EXPECT_EQ(calls[0], std::make_pair(std::uint64_t{0}, 0u));
  for (std::size_t i = 0; i < alarms.size(); ++i) {
    const std::string& text = alarms[i];
    const std::string start = text.substr(text.find("<start>") + 7, text.find("</start>") - text.find("<start>") - 7);
    const std::string end = text.substr(text.find("<end>") + 5, text.find("</end>") - text.find("<end>") - 5);
    EXPECT_EQ(pluginhost::alarmTime(calls[1 + 2 * i].first), start) << text;
    EXPECT_EQ(calls[1 + 2 * i].second, 1u);
    EXPECT_EQ(pluginhost::alarmTime(calls[2 + 2 * i].first), end) << text;
    EXPECT_EQ(calls[2 + 2 * i].second, 0u);
  }
}

TEST(PluginSampleScene, ACaptureReplayedIntoTheSameObjectGivesTheSameAlarmsAgain) {
  // The host wants alarms (its callback is registered) and plays the capture twice: the replay
  // starts with a jump back in sequence numbers, which resets the objects of the first run.
  Plugin plugin;
  plugin.registerAlarmStates();
  ASSERT_EQ(plugin.configureScript(samplealarms::bundledScript()), 0);
  plugin->setMode(0, 0x00FF, 0);
  const std::vector<std::string> first = runSample(plugin);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(runSample(plugin), first);
}

TEST(PluginSampleScene, EntriesNotReadYetOutliveAJumpInSequenceNumbers) {
  Plugin plugin;
  plugin.registerAlarmStates();
  ASSERT_EQ(plugin.configureScript(samplealarms::bundledScript()), 0);
  plugin->setMode(0, 0x00FF, 0);
  const std::vector<Bytes> packets = samplePackets();
  for (const Bytes& p : packets) plugin.feed(p, samplealarms::frameTime(frameOf(p)));
  plugin.endStream(packets.back(), samplealarms::frameTime(frameOf(packets.back())));
  // The host reads its entries only after the replay began.
  plugin.feed(packets.front(), samplealarms::frameTime(frameOf(packets.front())));
  std::vector<std::string> read = plugin.alarms();
  Plugin reference;
  reference.registerAlarmStates();
  ASSERT_EQ(reference.configureScript(samplealarms::bundledScript()), 0);
  reference->setMode(0, 0x00FF, 0);
  EXPECT_EQ(read, runSample(reference));
}

}  // namespace
