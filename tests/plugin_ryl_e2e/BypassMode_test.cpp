// A live object in bypass mode (setMode without layer bit 0x04): the packets skip the rule engine
// and the camera's own events and states become the alarm entries - a standard event of a task
// that keeps alarm records, and a simple state of the script over the frames that report it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/plugin_host.h"

namespace {

using pluginhost::Bytes;
using pluginhost::CameraClock;
using pluginhost::Plugin;

// Normalised coordinates (no resolution statement): a field over the left half, a line down the
// middle. Task 3 (a line task) keeps alarm records, task 6 (a field task) does not; state 5 is a
// simple state.
const char* const kScript =
    "Field #1 := { Point(0,0) Point(16384,0) Point(16384,32768) Point(0,32768) };\n"
    "Line #1 := { Point(16384,0) Point(16384,32768) };\n"
    "//@Task T:2 V:0 I:3 \"Gate\" {\n//[1.a=s1:1;1.b=3;1.c=32;1.d=31;4.a=i:1;]\n"
    "external Event #3 := {CrossedLine #1};\n//@}\n"
    "//@Task T:0 V:0 I:5 \"Door open\" {\nexternal SimpleState #5 := ObjectsInField #1 within (2, *);\n//@}\n"
    "//@Task T:1 V:0 I:6 \"In the field\" {\n//[1.a=1;1.6=4;3.a=i:1;]\n"
    "external ObjectState #6 := InsideField #1;\nexternal Event #6 := OnSet ObjectState #6;\n//@}\n";

constexpr std::uint32_t kEventKind = 0x20000;
constexpr std::uint16_t kEventStateTag = 5;

// Frame k of the camera: one packet with the tags given.
Bytes frame(int k, const std::vector<Bytes>& tags) {
  std::vector<Bytes> all = {pluginhost::frameInfo(320, 240)};
  all.insert(all.end(), tags.begin(), tags.end());
  return pluginhost::rtp(static_cast<std::uint16_t>(100 + k), CameraClock::rtpOf(k), true, all);
}

class PluginBypass : public ::testing::Test {
 protected:
  void SetUp() override {
    plugin.registerAlarmStates();
    ASSERT_EQ(plugin.configureScript(kScript), 0);
    plugin->setMode(0, 0x00FB, 0);  // every layer but 0x04
  }
  void feed(int k, const std::vector<Bytes>& tags) {
    last = frame(k, tags);
    plugin.feed(last, CameraClock::timeOf(k));
    for (const std::string& a : plugin.alarms()) alarms.push_back(a);
  }
  Plugin plugin;
  Bytes last;
  std::vector<std::string> alarms;
};

TEST_F(PluginBypass, TheCamerasEventsAndStatesBecomeAlarmEntries) {
  feed(0, {});
  feed(1, {});
  feed(2, {pluginhost::bitList(kEventStateTag, 1u << 4)});  // state 5 from frame 2 ...
  feed(3, {pluginhost::bitList(kEventStateTag, 1u << 4)});
  // ... the camera's line event of frame 3 and field event, sent with frame 4 ...
  feed(4, {pluginhost::bitList(kEventStateTag, 1u << 4), pluginhost::stdEvent1(CameraClock::rtpOf(3), kEventKind | 3, 77),
           pluginhost::stdEvent1(CameraClock::rtpOf(4), kEventKind | 6, 78)});
  feed(5, {});  // ... to frame 4
  feed(6, {});
  plugin.endStream(last, CameraClock::timeOf(6));

  // The standard event runs from its own time to the packet that carried it; the state from the
  // first frame that reported it to the last, reported at the next frame end. The field task
  // keeps no alarm records.
  const std::vector<std::string> expected = {
      pluginhost::alarmText(CameraClock::timeOf(3), CameraClock::timeOf(4), "Gate", 3),
      pluginhost::alarmText(CameraClock::timeOf(2), CameraClock::timeOf(4), "Door open", 5),
  };
  EXPECT_EQ(alarms, expected);
  const auto calls = plugin.states.calls();
  const std::vector<std::pair<std::uint64_t, std::uint32_t>> pairs = {
      {0, 0},
      {CameraClock::timeOf(3), 1}, {CameraClock::timeOf(4), 0},
      {CameraClock::timeOf(2), 1}, {CameraClock::timeOf(4), 0},
  };
  EXPECT_EQ(calls, pairs);
}

TEST_F(PluginBypass, AnEventOfATaskThatTheScriptLacksGivesAnEntryWithoutName) {
  feed(0, {pluginhost::stdEvent1(CameraClock::rtpOf(0), kEventKind | 9, 5)});
  EXPECT_EQ(alarms, std::vector<std::string>{pluginhost::alarmText(CameraClock::timeOf(0), CameraClock::timeOf(0), "", 9)});
}

TEST_F(PluginBypass, AnEntryStaysQueuedAndItsLengthIsAnsweredWhenTheBufferIsTooShortForIt) {
  feed(0, {});
  plugin.feed(frame(1, {pluginhost::stdEvent1(CameraClock::rtpOf(1), kEventKind | 3, 5)}), CameraClock::timeOf(1));
  const std::string text = pluginhost::alarmText(CameraClock::timeOf(1), CameraClock::timeOf(1), "Gate", 3);
  // Too short by one byte (the terminating zero): nothing is written, the answer is the length
  // the text needs, and the entry waits.
  std::vector<char> buffer(text.size() + 8, 'x');
  EXPECT_EQ(plugin->getOption("alarmStateInfo", buffer.data(), static_cast<int>(text.size())),
            static_cast<int>(text.size()));
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(plugin->getOption("alarmStateInfo", buffer.data(), static_cast<int>(text.size() + 1)),
            static_cast<int>(text.size()));
  EXPECT_EQ(std::string(buffer.data()), text);
  EXPECT_EQ(plugin.alarms(), std::vector<std::string>{});
}

TEST_F(PluginBypass, PacketsWhoseHeaderDisagreesWithThePayloadOrThatAreTooLongAreDropped) {
  const Bytes event = pluginhost::stdEvent1(CameraClock::rtpOf(1), kEventKind | 3, 5);
  // 1501 bytes in all: one more than a packet may have.
  Bytes tooLong = frame(1, {event, pluginhost::tag(9, Bytes(1501 - 12 - 8 - 16 - 4 - 4, 0))});
  ASSERT_EQ(tooLong.size(), 1501u);
  plugin.feed(tooLong, CameraClock::timeOf(1));
  // A header that announces a CSRC identifier the host did not count.
  Bytes csrc = frame(2, {event});
  csrc[0] = 0x81;
  plugin.feed(csrc, CameraClock::timeOf(2));
  // The payload behind a header of 16 bytes that announces 12.
  const Bytes plain = frame(3, {event});
  Bytes shifted(plain.begin(), plain.begin() + 12);
  shifted.insert(shifted.end(), 4, 0);
  shifted.insert(shifted.end(), plain.begin() + 12, plain.end());
  plugin->processZamData(CameraClock::timeOf(3), shifted.data() + 16, static_cast<int>(plain.size() - 12),
                         shifted.data());
  plugin->processZamData(CameraClock::timeOf(3), plain.data() + 12, -1, plain.data());
  EXPECT_EQ(plugin.alarms(), std::vector<std::string>{});
  // 1500 bytes are taken.
  Bytes longest = frame(4, {event, pluginhost::tag(9, Bytes(1500 - 12 - 8 - 16 - 4 - 4, 0))});
  ASSERT_EQ(longest.size(), 1500u);
  plugin.feed(longest, CameraClock::timeOf(4));
  EXPECT_EQ(plugin.alarms(), std::vector<std::string>{pluginhost::alarmText(CameraClock::timeOf(1), CameraClock::timeOf(4), "Gate", 3)});
}

}  // namespace
