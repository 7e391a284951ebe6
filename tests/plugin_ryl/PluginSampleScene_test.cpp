// A live plug-in object over the bundled sample scene with a field task that every object of
// the scene enters: its rule engine raises the alarms, and the host gets the callback pair and
// an alarm entry for each.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "plugin_ryl/Plugin.h"
#include "support/plugin_blocks.h"

namespace {

using testbytes::Bytes;

struct AlarmCalls {
  std::vector<std::array<std::uint32_t, 3>> calls;  // time low, time high, state
};

void recordAlarm(void* user, std::uint32_t low, std::uint32_t high, std::uint32_t state) {
  static_cast<AlarmCalls*>(user)->calls.push_back({low, high, state});
}

void repaint(void*, const ZamRect*) {}

// The packet's RTP timestamp, which the host hands in as the packet's bare 32-bit time.
Time64 rtpTime(const Bytes& p) {
  return static_cast<Time64>(p[4]) << 24 | static_cast<Time64>(p[5]) << 16 | static_cast<Time64>(p[6]) << 8 | p[7];
}

// The alarm entries of the bundled sample scene replayed into the object.
std::vector<std::string> replayEntries(Ryl::Plugin& plugin) {
  AlarmCalls alarms;
  plugin.registerAlarmStateCallback(recordAlarm, &alarms);
  plugin.setMode(0, 0x00FF, 0);
  for (const Bytes& p : pluginblocks::samplePackets())
    plugin.processZamData(rtpTime(p), p.data() + 12, static_cast<int>(p.size() - 12), p.data());
  std::vector<std::string> entries;
  char text[512];
  while (plugin.getOption("alarmStateInfo", text, sizeof text) > 0) entries.emplace_back(text);
  return entries;
}

const char* const kRefusedScript = "Field #1 := { Point(0,0) Point(10,0) ;\nexternal Event #1 := NoSuchEvent;\n";

TEST(PluginSampleScene, ARefusedConfigurationLeavesTheRunningRulesInPlace) {
  Ryl::Plugin plugin("en", repaint, nullptr, nullptr);
  const Bytes good = pluginblocks::compound(0x000A0F04, pluginblocks::kSampleFieldScript);
  ASSERT_EQ(plugin.configure(0x000A0F04, good.data(), static_cast<int>(good.size())), 0);
  const Bytes refused = pluginblocks::compound(0x000A0F04, kRefusedScript);
  ASSERT_EQ(plugin.configure(0x000A0F04, refused.data(), static_cast<int>(refused.size())), -1);
  EXPECT_EQ(replayEntries(plugin).size(), 3u);
}

TEST(PluginSampleScene, ARefusedEditLeavesTheRunningRulesInPlace) {
  Ryl::Plugin plugin("en", repaint, nullptr, nullptr);
  const Bytes good = pluginblocks::compound(0x000A0F04, pluginblocks::kSampleFieldScript);
  ASSERT_EQ(plugin.configure(0x000A0F04, good.data(), static_cast<int>(good.size())), 0);
  // An editor puts a script into the document that the rule engine refuses.
  ASSERT_EQ(plugin.ui().model().document().setScriptText(kRefusedScript), kScriptOk);
  EXPECT_FALSE(plugin.configurationChanged());
  EXPECT_EQ(replayEntries(plugin).size(), 3u);
}

TEST(PluginSampleScene, EveryEntryIntoTheFieldGivesACallbackPairAndAnEntry) {
  Ryl::Plugin plugin("en", repaint, nullptr, nullptr);
  const Bytes block = pluginblocks::compound(0x000A0F04, pluginblocks::kSampleFieldScript);
  ASSERT_EQ(plugin.configure(0x000A0F04, block.data(), static_cast<int>(block.size())), 0);
  AlarmCalls alarms;
  plugin.registerAlarmStateCallback(recordAlarm, &alarms);
  ASSERT_EQ(alarms.calls.size(), 1u);  // the last alarm mask, at once
  plugin.setMode(0, 0x00FF, 0);
  for (const Bytes& p : pluginblocks::samplePackets())
    plugin.processZamData(rtpTime(p), p.data() + 12, static_cast<int>(p.size() - 12), p.data());
  // Three objects enter the field: begin (1) then end (0) for each.
  ASSERT_EQ(alarms.calls.size(), 7u);
  for (std::size_t i = 1; i < alarms.calls.size(); i += 2) {
    EXPECT_EQ(alarms.calls[i][2], 1u);
    EXPECT_EQ(alarms.calls[i + 1][2], 0u);
  }
  std::vector<std::string> entries;
  char text[512];
  while (plugin.getOption("alarmStateInfo", text, sizeof text) > 0) entries.emplace_back(text);
  ASSERT_EQ(entries.size(), 3u);
  for (const std::string& entry : entries) {
    EXPECT_NE(entry.find("<info>Middle band</info><id>1</id>"), std::string::npos) << entry;
    EXPECT_EQ(entry.rfind("<alarm><start>", 0), 0u);
  }
}

}  // namespace
