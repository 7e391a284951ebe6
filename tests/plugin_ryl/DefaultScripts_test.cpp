/*
 * Exercises the lookup of default scripts and configurations in the defaultconfig folder, where
 * the algorithm id and an extension form the file name. Each test writes its own files into a
 * temporary folder and then loads them, either as raw bytes into a buffer or as a stored record
 * that is compressed when the text is too long to stand plain. The failure cases expect 0 or
 * false, with nothing written beyond the buffer's capacity and a refused record unchanged.
 */
#include "plugin_ryl/DefaultScripts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/vcd/config/ZAMStoredScript.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own, named by process id and test name, so parallel runs do not
// disturb each other.
class DefaultScriptsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = fs::temp_directory_path() /
               ("ryl_defaultconfig_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by an aborted run with the same process id would otherwise add its files to
    // this test.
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
  // The length is given because the text begins with a zero byte; without it the string would end
  // there and the file would be empty.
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

TEST_F(DefaultScriptsTest, AFileLongerThanTheBufferIsNotHandedOutCut) {
  writeFile("00070001.evl", std::string(2500, 'a'));
  writeFile("00070002.evl", std::string(2000, 'b'));
  std::vector<char> buffer(2500, 0);
  EXPECT_EQ(loadDefaultScript(folder(), 0x70001, buffer.data(), 2000), 0u);
  // The buffer has 500 bytes more than the capacity passed in, so a write past 2000 shows up here
  // instead of corrupting memory.
  EXPECT_EQ(buffer[2000], 0) << "nothing beyond the capacity is written";
  EXPECT_EQ(loadDefaultScript(folder(), 0x70002, buffer.data(), 2000), 2000u) << "a file that fills it exactly";
}

// A script of many tasks, longer than a stored record's 2000 bytes.
std::string longScript(int tasks) {
  std::string text;
  for (int i = 1; i <= tasks; ++i) {
    text += "//@Task T:1 V:0 I:" + std::to_string(i) + " \"Task " + std::to_string(i) + "\" {\n";
    for (int line = 0; line < 12; ++line) text += "// a comment line of the task that makes it long enough\n";
    text += "external ObjectState #" + std::to_string(i) + " := true;\n//@}\n";
  }
  return text;
}

TEST_F(DefaultScriptsTest, ALongDefaultScriptIsStoredCompressedAndExpandsWhole) {
  // The twelve filler lines have 56 characters each, 672 per task, so three tasks exceed 2000 with
  // their 2016 filler characters alone.
  const std::string script = longScript(3);
  ASSERT_GT(script.size(), 2000u);
  writeFile("00070001.evl", script);
  writeFile("00070002.evl", "short");
  ZamScriptRecord record{};
  ASSERT_TRUE(loadDefaultScriptRecord(folder(), 0x70001, record));
  EXPECT_EQ(record.encoding, kZamScriptGzip);
  std::vector<char> text(65536);
  std::uint32_t length = 0;
  ASSERT_TRUE(expandStoredScript(record, text.data(), static_cast<std::uint32_t>(text.size()), &length));
  EXPECT_EQ(std::string(text.data(), length), script);
  // A short one stays as it stands.
  ASSERT_TRUE(loadDefaultScriptRecord(folder(), 0x70002, record));
  // The same record held the compressed script before, so this also shows that a load replaces the
  // old encoding and length.
  EXPECT_EQ(record.encoding, kZamScriptPlain);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data), record.dataLength), "short");
}

TEST_F(DefaultScriptsTest, ADefaultScriptThatFitsNoRecordIsRefused) {
  // Bytes that do not compress: 6000 of them cannot go into 2000 even compressed.
  std::string noise(6000, '\0');
  // A fixed seed gives the same noise on each run. The top byte of the state is used because the
  // low bits of such a generator repeat after short periods.
  std::uint32_t state = 12345;
  for (char& c : noise) {
    state = state * 1103515245u + 12345u;
    c = static_cast<char>(state >> 24);
  }
  writeFile("00070001.evl", noise);
  ZamScriptRecord record{};
  // A marker value: a load that cleared or partly filled the record before failing would change
  // it.
  record.dataLength = 7;
  EXPECT_FALSE(loadDefaultScriptRecord(folder(), 0x70001, record));
  EXPECT_EQ(record.dataLength, 7u) << "the record is left as it was";
  EXPECT_FALSE(loadDefaultScriptRecord(folder(), 0x70009, record)) << "no file";
}

TEST_F(DefaultScriptsTest, ConfigurationTwinReadsTheRylFile) {
  writeFile("00070001.ryl", "block");
  writeFile("00070001.evl", "script");
  char buffer[16];
  // The two files differ in length, 5 bytes against 6, so the returned size tells which one was
  // read.
  EXPECT_EQ(loadDefaultConfiguration(folder(), 0x70001, buffer, sizeof buffer), 5u);
}

TEST_F(DefaultScriptsTest, MissingOrUnusableFilesGiveZero) {
  writeFile("00070002.evl", "");
  fs::create_directories(m_folder / "defaultconfig" / "00070003.evl");
  // Opening a pipe for reading normally waits for a writer, and there is none here, so a plain
  // open would hang the test.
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
  // Joining an empty folder with the rest would give /defaultconfig/..., a path outside the
  // plug-in's folder.
  EXPECT_EQ(defaultConfigPath(cstring(""), 1, ".evl"), "") << "never a path from the root";
  // The file now exists, so the zeros below come from the null buffer and the zero capacity, not
  // from a missing file.
  writeFile("00070001.evl", "x");
  EXPECT_EQ(loadDefaultScript(folder(), 0x70001, nullptr, 64), 0u);
  EXPECT_EQ(loadDefaultScript(folder(), 0x70001, buffer, 0), 0u);
}

}  // namespace
