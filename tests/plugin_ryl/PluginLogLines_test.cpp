// The log lines of the plug-in object's own entries: the API trace of the host entries, the lines
// of gaps and refused scripts, and nothing at all without a log folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "support/log_folder.h"
#include "support/plugin_blocks.h"
#include "support/plugin_fakes.h"

namespace {

namespace fs = std::filesystem;
using pluginfakes::feed;
using pluginfakes::noRepaint;
using testbytes::Bytes;

using logfolder::kKey;

class PluginLogLines : public logfolder::LogFolderTest {
 protected:
  void level(std::uint32_t value, bool withFolder = true) {
    platform::registrySetDword(kKey, "ZamLogLevel", value);
    if (withFolder) platform::registrySetString(kKey, "ZamLogPath", m_folder.string());
  }
  std::vector<std::string> lines(const Ryl::Plugin& plugin) const { return LogFolderTest::lines(plugin.log().logFile()); }
  static bool has(const std::vector<std::string>& lines, const std::string& pattern) {
    const std::regex re(pattern);
    for (const std::string& line : lines)
      if (std::regex_match(line, re)) return true;
    return false;
  }
};

TEST_F(PluginLogLines, TheApiTraceHasTheStartAndEndOfEveryHostEntry) {
  level(0x8008);
  std::string file;
  {
    Ryl::Plugin plugin("en", noRepaint, nullptr, nullptr);
    plugin.setMode(0, 0x00FF, 0);
    feed(plugin, pluginblocks::rtpPacket(0, 100, true, pluginblocks::frameInfo(0, 176, 144)));
    char text[16];
    plugin.getOption("searchlayer", text, sizeof text);
    plugin.setOption("imageUrl", "rtsp://user:secret@camera/stream");
    const auto log = lines(plugin);
    for (const char* line : {"plugin_ryl:\\d+ Plugin end", "plugin_ryl:\\d+ setMode 0 ff start", "plugin_ryl:\\d+ setMode end",
                             "plugin_ryl:\\d+ processZamData 10 start", "plugin_ryl:\\d+ processZamData end",
                             "plugin_ryl:\\d+ processVCDPacket start", "plugin_ryl:\\d+ packet VCD_FrameInfoTag start",
                             "plugin_ryl:\\d+ getOption searchlayer start", "plugin_ryl:\\d+ setOption imageUrl rtsp://camera/stream start"})
      EXPECT_TRUE(has(log, line)) << line;
    for (const std::string& line : log) {
      EXPECT_EQ(line.find("secret"), std::string::npos);
      EXPECT_EQ(line.rfind("plugin_ryl:", 0), 0u) << line;  // the trace only
    }
    file = plugin.log().logFile();
  }
  std::ifstream in(file);
  std::string last;
  for (std::string line; std::getline(in, line);) last = line;
  EXPECT_TRUE(std::regex_match(last, std::regex("plugin_ryl:\\d+ ~Plugin end")));
}

TEST_F(PluginLogLines, GapsAndRefusedScriptsAreLoggedWithTheirLevels) {
  level(0x1 | 0x2 | 0x100);
  Ryl::Plugin plugin("en", noRepaint, nullptr, nullptr);
  feed(plugin, pluginblocks::rtpPacket(7, 100, false, pluginblocks::frameInfo(0, 176, 144)), Time64{1} << 40);
  const auto block = pluginblocks::compound(0x000A0F04, "external Event #1 := NoSuchThing;\n");
  EXPECT_EQ(plugin.configure(0x000A0F04, block.data(), static_cast<int>(block.size())), -1);
  const auto log = lines(plugin);
  EXPECT_EQ(log.front(), plugin.log().logFile());  // the file's own path first
  EXPECT_TRUE(has(log, "clear history, sequence numbers: 65535\\+1 != 7"));
  EXPECT_TRUE(has(log, "jump to timestamp: .*"));
  EXPECT_TRUE(has(log, "configure: RuleEngine Error: .+"));
  EXPECT_FALSE(has(log, "plugin_ryl:.*"));
}

TEST_F(PluginLogLines, TheAlarmLineIsWrittenOnlyForTasksWhoseAlarmsGiveEntries) {
  level(0x8 | 0x400);
  Ryl::Plugin plugin("en", noRepaint, nullptr, nullptr);
  // Task 1 (type 2) gives alarm entries, task 2 (type 3) does not.
  const std::string script = std::string(pluginblocks::kSampleFieldScript) +
                             "\n//@Task T:3 V:0 I:2 \"Not reported\" {\n"
                             "external Event #2 := EnteredField #1;\n//@}";
  const auto block = pluginblocks::compound(0x000A0F04, script);
  ASSERT_EQ(plugin.configure(0x000A0F04, block.data(), static_cast<int>(block.size())), 0);
  pluginfakes::AlarmCalls calls;
  plugin.registerAlarmStateCallback(pluginfakes::AlarmCalls::record, &calls);
  plugin.setMode(0, 0x00FB, 0);
  const Time64 now = Time64{1} << 40;
  Bytes tags = pluginblocks::stdEvent1(1000, 0x20001, 5);
  testbytes::append(tags, pluginblocks::stdEvent1(1000, 0x20002, 6));
  feed(plugin, pluginblocks::rtpPacket(0, 1000, true, tags), now);
  const auto log = lines(plugin);
  EXPECT_TRUE(has(log, ".* alarm oid:5 eid:1"));
  EXPECT_TRUE(has(log, ".* alarm oid:6 eid:2"));
  EXPECT_TRUE(has(log, ".* alarm line oid:5 eid:1"));
  EXPECT_FALSE(has(log, ".* alarm line oid:6 eid:2"));
}

TEST_F(PluginLogLines, WithoutAFolderNoFileIsWrittenButTheMarkersFollowTheLevel) {
  level(0x8008 | 0x10000, false);
  pluginfakes::RecordingParts parts;
  Ryl::Plugin plugin("en", noRepaint, nullptr, nullptr, parts.make(noRepaint));
  plugin.setMode(0, 0x00FF, 0);
  EXPECT_TRUE(plugin.log().logFile().empty());
  EXPECT_TRUE(fs::is_empty(m_folder));
  EXPECT_TRUE(parts.display->diagnosticMarkers());
}

TEST_F(PluginLogLines, ASearchObjectWritesItsOwnFile) {
  level(0x8008);
  Ryl::Plugin search("en", nullptr, nullptr, nullptr);
  EXPECT_NE(fs::path(search.log().logFile()).filename().string().rfind("plugin_ryl-search-", 0), std::string::npos);
}

}  // namespace
