// RTP sequence numbers through processZamData: a gap (a number other than the last plus one,
// and not 0) clears the effect state, whether or not an alarm-state callback is registered; a
// repeated number is dropped. The alarm mask that a newly registered callback receives at once (with the
// time of the last packet) shows what happened.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "support/plugin_host.h"

namespace {

using pluginhost::Bytes;
using pluginhost::CameraClock;
using pluginhost::Plugin;

constexpr std::uint16_t kEventStateTag = 5;
// A state that is in alarm in every frame: through the rule engine, every frame end sets bit 0 of
// the alarm mask.
const char* const kAlwaysInAlarm = "external SimpleState #1 := true;\n";
constexpr std::uint32_t kModeAnalysis = 0x00FF;
constexpr std::uint32_t kModeBypass = 0x00FB;

class PluginSequence : public ::testing::Test {
 protected:
  void start(std::uint32_t mode) {
    ASSERT_EQ(plugin.configureScript(kAlwaysInAlarm), 0);
    plugin->setMode(0, mode, 0);
  }
  // A packet of frame k; a frame end (marker) carries EventState bits, which count in bypass
  // mode only.
  void feed(std::uint16_t sequence, int k, bool frameEnd, std::uint16_t bits = 1) {
    std::vector<Bytes> tags = {pluginhost::frameInfo(320, 240),
                               pluginhost::syncInfo(CameraClock::rtpOf(k), CameraClock::timeOf(k))};
    if (frameEnd) tags.push_back(pluginhost::bitList(kEventStateTag, bits));
    plugin.feed(pluginhost::rtp(sequence, CameraClock::rtpOf(k), frameEnd, tags), CameraClock::timeOf(k));
  }
  // The call a callback gets when it is registered: the last packet's time and the alarm mask.
  std::pair<std::uint64_t, std::uint32_t> maskAtRegistration() {
    plugin.states.clear();
    plugin.registerAlarmStates();
    const auto calls = plugin.states.calls();
    EXPECT_EQ(calls.size(), 1u);
    return calls.empty() ? std::make_pair(std::uint64_t{0}, 0u) : calls[0];
  }
  void unregister() { plugin->registerAlarmStateCallback(nullptr, nullptr); }

  Plugin plugin;
};

TEST_F(PluginSequence, AGapClearsTheAlarmState) {
  start(kModeAnalysis);
  const struct {
    std::uint16_t previous, next;
    bool gap;
  } kCases[] = {
      {10, 11, false},    // in order
      {10, 12, true},     // one lost
      {10, 9, true},      // back
      {65535, 0, false},  // the wrap
      {65534, 0, false},  // 0 is never a gap
      {300, 65535, true},
  };
  int k = 0;
  for (const auto& c : kCases) {
    feed(c.previous, ++k, true);
    feed(c.next, ++k, false);
    const auto [time, mask] = maskAtRegistration();
    unregister();
    EXPECT_EQ(time, CameraClock::timeOf(k)) << c.previous << " -> " << c.next;
    EXPECT_EQ(mask, c.gap ? 0u : 1u) << c.previous << " -> " << c.next;
    feed(static_cast<std::uint16_t>(c.next + 1), ++k, true);
  }
}

TEST_F(PluginSequence, WithACallbackRegisteredAGapClearsTheAlarmStateToo) {
  start(kModeAnalysis);
  plugin.registerAlarmStates();
  feed(10, 1, true);
  feed(11, 2, false);
  EXPECT_EQ(maskAtRegistration(), std::make_pair(CameraClock::timeOf(2), 1u));
  feed(20, 3, false);
  EXPECT_EQ(maskAtRegistration(), std::make_pair(CameraClock::timeOf(3), 0u));
}

TEST_F(PluginSequence, ARepeatedPacketIsProcessedOnceAndLeavesNoTrace) {
  // In bypass mode the camera's bits are the mask: the repeat's bits are not taken.
  start(kModeBypass);
  feed(40, 1, true, 1);
  feed(40, 2, true, 0);
  // Neither the repeat's bits nor its time are taken.
  EXPECT_EQ(maskAtRegistration(), std::make_pair(CameraClock::timeOf(1), 1u));
  unregister();
  feed(41, 3, true, 0);
  EXPECT_EQ(maskAtRegistration(), std::make_pair(CameraClock::timeOf(3), 0u));
}

TEST_F(PluginSequence, InBypassModeALostPacketLeavesNoAlarmStateBehind) {
  // The camera's bits are taken afresh in every frame, so the frame after a lost one shows the
  // camera's state again without any gap handling.
  start(kModeBypass);
  feed(10, 1, true, 1);
  EXPECT_EQ(maskAtRegistration().second, 1u);
  unregister();
  // Packet 11, the frame that cleared the bit, is lost; a frame without the bit follows.
  feed(12, 3, true, 0);
  EXPECT_EQ(maskAtRegistration(), std::make_pair(CameraClock::timeOf(3), 0u));
  unregister();
  // And one that sets it again.
  feed(14, 5, true, 1);
  EXPECT_EQ(maskAtRegistration(), std::make_pair(CameraClock::timeOf(5), 1u));
}

TEST_F(PluginSequence, APacketOfAnotherKindLeavesNoTrace) {
  start(kModeAnalysis);
  feed(40, 1, true, 1);
  // Payload type 97 and version 1: dropped, their times not taken.
  for (const std::uint8_t first : {std::uint8_t{0x80}, std::uint8_t{0x40}}) {
    Bytes other = pluginhost::rtp(41, CameraClock::rtpOf(2), true, {pluginhost::frameInfo(320, 240)});
    other[0] = first;
    if (first == 0x80) other[1] = static_cast<std::uint8_t>(0x80 | 97);
    plugin.feed(other, CameraClock::timeOf(2));
  }
  EXPECT_EQ(maskAtRegistration().first, CameraClock::timeOf(1));
}

}  // namespace
