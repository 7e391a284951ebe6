#include "plugin_ryl/DefaultScripts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class DefaultScriptsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = fs::temp_directory_path() /
               ("ryl_defaultconfig_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_folder);
    fs::create_directories(m_folder / "defaultconfig");
  }
  void TearDown() override { fs::remove_all(m_folder); }

  void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream(m_folder / "defaultconfig" / name, std::ios::binary) << bytes;
  }
  cstring folder(const std::string& suffix = "") const {
    const std::string text = m_folder.string() + suffix;
    return cstring(text.c_str(), static_cast<unsigned int>(text.size()));
  }

  fs::path m_folder;
};

TEST_F(DefaultScriptsTest, AlgorithmIdNamesTheFileInEightLowerCaseDigits) {
  const std::string script = "//@Task T:1 V:0 I:1 \"Detect\" {\n//@}\n";
  writeFile("00070001.evl", script);
  writeFile("000a0004.evl", std::string("\0\x01raw", 5));
  std::vector<char> buffer(2000);
  EXPECT_EQ(loadDefaultScript(folder(), 0x70001, buffer.data(), 2000), script.size());
  EXPECT_EQ(std::string(buffer.data(), 7), "//@Task");
  EXPECT_EQ(loadDefaultScript(folder(), 0x000A0004, buffer.data(), 2000), 5u)
      << "read as raw bytes";
  EXPECT_EQ(buffer[1], '\x01');
  EXPECT_EQ(defaultConfigPath(folder(), 0x000A0004, ".evl"),
            m_folder.string() + "/defaultconfig/000a0004.evl");
  EXPECT_EQ(defaultConfigPath(folder("/"), 0x000A0004, ".evl"),
            m_folder.string() + "/defaultconfig/000a0004.evl")
      << "a trailing separator gives no second one";
}

TEST_F(DefaultScriptsTest, LongFileIsCutAtTheCapacity) {
  writeFile("00070001.evl", std::string(2500, 'a'));
  std::vector<char> buffer(2500, 0);
  EXPECT_EQ(loadDefaultScript(folder(), 0x70001, buffer.data(), 2000), 2000u);
  EXPECT_EQ(buffer[2000], 0) << "nothing beyond the capacity is written";
}

TEST_F(DefaultScriptsTest, ConfigurationTwinReadsTheRylFile) {
  writeFile("00070001.ryl", "block");
  writeFile("00070001.evl", "script");
  char buffer[16];
  EXPECT_EQ(loadDefaultConfiguration(folder(), 0x70001, buffer, sizeof buffer), 5u);
}

TEST_F(DefaultScriptsTest, MissingOrUnusableFilesGiveZero) {
  writeFile("00070002.evl", "");
  fs::create_directories(m_folder / "defaultconfig" / "00070003.evl");
  ASSERT_EQ(mkfifo((m_folder / "defaultconfig" / "00070004.evl").c_str(), 0600), 0);
  char buffer[64];
  struct Case {
    const char* what;
    cstring folder;
    std::uint32_t id;
  };
  const Case cases[] = {
      {"no such file", folder(), 0x70001},
      {"empty file", folder(), 0x70002},
      {"a folder of that name", folder(), 0x70003},
      {"a pipe of that name (must not block)", folder(), 0x70004},
      {"no defaultconfig folder", folder("/nowhere"), 0x70001},
      {"empty plug-in folder", cstring(), 0x70001},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(loadDefaultScript(c.folder, c.id, buffer, sizeof buffer), 0u) << c.what;
  }
  EXPECT_EQ(defaultConfigPath(cstring(""), 1, ".evl"), "") << "never a path from the root";
  writeFile("00070001.evl", "x");
  EXPECT_EQ(loadDefaultScript(folder(), 0x70001, nullptr, 64), 0u);
  EXPECT_EQ(loadDefaultScript(folder(), 0x70001, buffer, 0), 0u);
}

}  // namespace
