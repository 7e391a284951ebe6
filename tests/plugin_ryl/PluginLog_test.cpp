#include "plugin_ryl/PluginLog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/vcd/stream/VCDStreamDumper.h"
#include "platform/kernel.h"
#include "platform/registry.h"
#include "support/log_folder.h"

namespace {

namespace fs = std::filesystem;

using logfolder::kKey;
using PluginLogTest = logfolder::LogFolderTest;

TEST_F(PluginLogTest, ApiTraceLevelWritesTraceLinesAndNothingElse) {
  PluginLog log;
  log.open(true, kLogKindTrace | kLogTopicApi, m_folder.c_str());
  const int line = __LINE__ + 1;
  RYL_TRACE(log, "setMode 0x%x 0x%x start", 1u, 2u);
  log.write(kLogKindTrace, kLogTopicEffects, "an effect line");
  log.write(kLogKindState, kLogTopicState, "a state line");
  log.writef(kLogKindTrace, kLogTopicApi, "time: %s", "12:00");
  ASSERT_EQ(files().size(), 1u);
  EXPECT_EQ(lines(log.logFile()),
            (std::vector<std::string>{
                "plugin_ryl:" + std::to_string(line) + " setMode 0x1 0x2 start", "time: 12:00"}));
}

TEST_F(PluginLogTest, FileNamesFollowTheObjectKindAndTime) {
  PluginLog live;
  live.open(true, kLogKindState | kLogTopicState, m_folder.c_str());
  PluginLog search;
  search.open(false, kLogKindState | kLogTopicState, m_folder.c_str());
  const std::string folder = m_folder.string();
  const std::regex liveName(folder + "/plugin_ryl-\\d{4}-\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d\\d\\.log");
  const std::regex searchName(folder +
                              "/plugin_ryl-search-\\d{4}-\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d\\d\\.log");
  EXPECT_TRUE(std::regex_match(live.logFile(), liveName)) << live.logFile();
  EXPECT_TRUE(std::regex_match(search.logFile(), searchName)) << search.logFile();
  EXPECT_EQ(lines(live.logFile()), std::vector<std::string>{live.logFile()})
      << "the file's own path is its first line";
}

TEST_F(PluginLogTest, WithoutAFolderNothingIsWrittenButTheMarkersFollowTheLevel) {
  PluginLog log;
  log.open(true, 0x8008 | 0x10000, nullptr);
  EXPECT_EQ(log.level(), 0x8000u | 0x10000u) << "the kind bits are cleared";
  RYL_TRACE(log, "Plugin end");
  EXPECT_TRUE(log.logFile().empty());
  EXPECT_TRUE(log.diagnosticMarkers());
  EXPECT_TRUE(files().empty());
  PluginLog marked;
  marked.open(true, 0x80000000u, "");
  EXPECT_TRUE(marked.diagnosticMarkers());
  EXPECT_FALSE(PluginLog().diagnosticMarkers());
}

TEST_F(PluginLogTest, FolderTooLongForTheNameSwitchesTheLogOff) {
  const std::string deep = m_folder.string() + "/" + std::string(1000, 'd');
  PluginLog log;
  log.open(true, 0x8008, deep.c_str());
  EXPECT_TRUE(log.logFile().empty());
  EXPECT_FALSE(log.enabled(kLogKindTrace, kLogTopicApi));
}

TEST_F(PluginLogTest, DumpLevelMakesTheDumpFileAndLogsInit) {
  PluginLog log;
  log.open(true, kLogKindTrace | kLogTopicDump, m_folder.c_str());
  ASSERT_TRUE(log.dumpEnabled());
  const std::regex dumpName(m_folder.string() + "/vcd-\\d{8}T\\d{6}\\.log");
  EXPECT_TRUE(std::regex_match(log.dumpFile(), dumpName)) << log.dumpFile();
  const std::unique_ptr<C_VCDStreamDumper> dumper = log.openDumper();
  ASSERT_NE(dumper, nullptr);
  EXPECT_TRUE(dumper->isOpen());
  EXPECT_TRUE(fs::exists(log.dumpFile()));
  EXPECT_EQ(lines(log.logFile()), (std::vector<std::string>{"", "init()"}));

  PluginLog quiet;
  quiet.open(true, kLogKindTrace | kLogTopicApi, m_folder.c_str());
  EXPECT_EQ(quiet.openDumper(), nullptr);
}

TEST_F(PluginLogTest, ConfigurationCopiesAreNumberedFromZero) {
  PluginLog log;
  log.open(true, kLogKindTrace | kLogTopicConfigCopies, m_folder.c_str());
  const std::uint8_t block[] = {0x00, 0x07, 0x00, 0x01, 0, 0, 0, 0};
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(log.writeConfigurationCopy(block, sizeof block));
  for (int i = 0; i < 3; ++i) {
    const std::string name = log.logFile() + "-" + std::to_string(i) + ".ryl";
    ASSERT_TRUE(fs::exists(name)) << name;
    EXPECT_EQ(fs::file_size(name), sizeof block);
  }
  PluginLog off;
  off.open(true, kLogKindTrace | kLogTopicApi, m_folder.c_str());
  EXPECT_FALSE(off.writeConfigurationCopy(block, sizeof block));
}

TEST_F(PluginLogTest, SettingsComeFromTheRegistry) {
  platform::registrySetDword(kKey, "ZamLogLevel", 0x8008);
  platform::registrySetString(kKey, "ZamLogPath", m_folder.string());
  PluginLog log;
  log.open(true);
  EXPECT_EQ(log.level(), 0x8008u);
  EXPECT_EQ(log.logFolder(), m_folder.string());
  RYL_TRACE(log, "~Plugin start");
  EXPECT_EQ(files().size(), 1u);

  platform::registryClear();
  PluginLog none;
  none.open(true);
  EXPECT_EQ(none.level(), 0u);
  EXPECT_TRUE(none.logFile().empty());
}

TEST_F(PluginLogTest, UrlsAreLoggedWithoutTheirUserInformation) {
  PluginLog log;
  log.open(true, kLogKindTrace | kLogTopicApi, m_folder.c_str());
  RYL_TRACE(log, "setOption imageUrl %s start", "rtsp://admin:s3cret@192.168.0.9:554/video");
  const std::vector<std::string> written = lines(log.logFile());
  ASSERT_EQ(written.size(), 1u);
  EXPECT_NE(written[0].find("setOption imageUrl rtsp://192.168.0.9:554/video start"),
            std::string::npos)
      << written[0];
  EXPECT_EQ(written[0].find("s3cret"), std::string::npos);
}

}  // namespace
