// The metadata intake of the plug-in object: which packets are taken, sequence numbers and gaps,
// the configuration checksum and the end of a recording.
#include <gtest/gtest.h>

#include <cstring>

#include "support/plugin_blocks.h"
#include "support/plugin_fakes.h"

namespace {

using pluginblocks::rtpPacket;
using pluginblocks::tag;
using pluginfakes::feed;
using pluginfakes::noRepaint;
using testbytes::Bytes;

Bytes alarmFlags(std::uint32_t mask) { return tag(VCD_AlarmFlagsTag, pluginblocks::bitMask(mask, 4)); }

class PluginIntake : public ::testing::Test {
 protected:
  PluginIntake() : m_plugin("en", noRepaint, nullptr, nullptr, m_parts.make(noRepaint)) {}
  // Packets go straight to the object's own sink, whose alarm flags reach the display.
  void bypass() { m_plugin.setMode(0, 0x00FB, 0); }

  pluginfakes::RecordingParts m_parts;
  Ryl::Plugin m_plugin;
};

TEST_F(PluginIntake, APacketWhosePayloadDisagreesWithItsHeaderIsDropped) {
  bypass();
  Bytes packet = rtpPacket(0, 100, true, alarmFlags(1));
  // The payload does not start where the header ends: nothing of the packet is taken.
  m_plugin.processZamData(0, packet.data() + 8, static_cast<int>(packet.size() - 8), packet.data());
  // Longer than a packet can be.
  Bytes overLong = rtpPacket(0, 100, true, alarmFlags(2));
  overLong.resize(1501, 0);
  feed(m_plugin, overLong);
  EXPECT_TRUE(m_parts.display->alarmFlags.empty());
  EXPECT_EQ(m_parts.display->framesStarted, 0);
  // The sequence number was not taken either: 0 is still the next one in order.
  feed(m_plugin, rtpPacket(0, 100, true, alarmFlags(3)));
  EXPECT_EQ(m_parts.display->alarmFlags, (std::vector<std::uint32_t>{3}));
}

TEST_F(PluginIntake, OnlyVersion2PayloadType98IsTakenAndRepeatsOnce) {
  bypass();
  Bytes other = rtpPacket(0, 100, false, alarmFlags(1));
  other[1] = 97;
  feed(m_plugin, other);
  Bytes version1 = rtpPacket(0, 100, false, alarmFlags(2));
  version1[0] = 0x40;
  feed(m_plugin, version1);
  const Bytes packet = rtpPacket(0, 100, false, alarmFlags(3));
  feed(m_plugin, packet);
  feed(m_plugin, packet);
  EXPECT_EQ(m_parts.display->alarmFlags, (std::vector<std::uint32_t>{3}));
}

TEST_F(PluginIntake, ASequenceGapClearsTheStateWithOrWithoutAnAlarmCallback) {
  struct Case {
    const char* what;
    std::vector<std::uint16_t> sequence;
    bool withCallback;
    int gaps;
  };
  const Case cases[] = {
      {"the first packet 0 follows the start value", {0}, false, 0},
      {"the first packet 7", {7}, false, 1},
      {"the wrap", {65534, 65535, 0}, false, 1},  // the first, 65534, is a gap itself
      {"0 never counts", {65533, 0}, false, 1},
      {"with a callback", {7, 20}, true, 2},
      {"in order", {0, 1, 2, 3}, false, 0},
  };
  for (const Case& c : cases) {
    pluginfakes::RecordingParts parts;
    Ryl::Plugin plugin("en", noRepaint, nullptr, nullptr, parts.make(noRepaint));
    pluginfakes::AlarmCalls calls;
    if (c.withCallback) plugin.registerAlarmStateCallback(pluginfakes::AlarmCalls::record, &calls);
    for (const std::uint16_t s : c.sequence) feed(plugin, rtpPacket(s, 100, false, alarmFlags(1)));
    EXPECT_EQ(parts.display->overlayClears, c.gaps) << c.what;
  }
}

TEST_F(PluginIntake, TheRuleEngineRunsOnlyWhileTheCameraRunsAnotherConfiguration) {
  // The model's checksum is invalid (all 0xFF) after construction.
  Bytes same = {0};
  same.resize(17, 0xFF);
  Bytes other = {0};
  other.resize(17, 0x11);
  feed(m_plugin, rtpPacket(0, 100, false, tag(60, same)));
  EXPECT_TRUE(m_plugin.isRuleEngineDisabled());
  feed(m_plugin, rtpPacket(1, 100, false, tag(60, other)));
  EXPECT_FALSE(m_plugin.isRuleEngineDisabled());
  // A body of 16 bytes is no checksum.
  feed(m_plugin, rtpPacket(2, 100, false, tag(60, Bytes(16, 0xFF))));
  EXPECT_FALSE(m_plugin.isRuleEngineDisabled());
  // A search object never compares.
  Ryl::Plugin search("en", nullptr, nullptr, nullptr);
  feed(search, rtpPacket(0, 100, false, tag(60, same)));
  EXPECT_FALSE(search.isRuleEngineDisabled());
}

TEST_F(PluginIntake, AnEmptyPacketEndsAForensicSearchAndItsMode) {
  ASSERT_EQ(m_plugin.setOption("forensicMode", "true"), 0);
  ASSERT_TRUE(m_plugin.hasForensicSearch());
  char text[8];
  EXPECT_EQ(m_plugin.getOption("forensicMode", text, sizeof text), 4);
  feed(m_plugin, rtpPacket(0, 100, false));
  EXPECT_FALSE(m_plugin.hasForensicSearch());
  EXPECT_EQ(m_plugin.getOption("forensicMode", text, sizeof text), 0);
  EXPECT_EQ(text[0], '\0');
  // A new search can be started for the next run.
  ASSERT_EQ(m_plugin.setOption("forensicMode", "true"), 0);
  EXPECT_TRUE(m_plugin.hasForensicSearch());
  EXPECT_EQ(m_plugin.getOption("forensicMode", text, sizeof text), 4);
}

TEST_F(PluginIntake, MarkersStartFramesAndFinishThemOnceAModeIsSet) {
  feed(m_plugin, rtpPacket(0, 100, true, alarmFlags(1)));
  EXPECT_EQ(m_parts.display->framesStarted, 1);
  EXPECT_EQ(m_parts.display->framesFinished, 0);
  m_plugin.setMode(0, 0x0075, 0);
  feed(m_plugin, rtpPacket(1, 100, false, alarmFlags(1)));
  feed(m_plugin, rtpPacket(2, 100, true, alarmFlags(1)));
  EXPECT_EQ(m_parts.display->framesStarted, 2);
  EXPECT_EQ(m_parts.display->framesFinished, 1);
}

}  // namespace
