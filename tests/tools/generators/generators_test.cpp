// The generators' command lines: --help answers with the usage and writes nothing, an unknown
// option or a folder that does not exist is refused and nothing is written anywhere.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The status stays -1 when the command could not be started or did not exit by itself, for example
// when a signal ended it, so it cannot be mistaken for an exit code.
struct RunResult {
  int status = -1;
  std::string out;  // stdout and stderr
};

RunResult runIn(const fs::path& folder, const std::string& command) {
  RunResult r;
  // The shell changes folder first, and the && keeps the command from running elsewhere if that
  // fails. Output is read to its end before pclose, so a tool with much to say is not cut off.
  FILE* pipe = popen(("cd '" + folder.string() + "' && " + command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return r;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) r.out.append(buffer, n);
  const int status = pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

const char* const kGenerators[] = {"/tools/sample_gen/vcd_sample_gen", "/tools/recording_gen/vcd_recording_gen",
                                   "/tools/ryl_host/ryl_search_sample_gen"};

class Generators : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folder.
    // Removing it first clears what an interrupted run with the same id may have left.
    m_folder = fs::temp_directory_path() / ("generators-" + std::to_string(getpid()));
    fs::remove_all(m_folder);
    fs::create_directories(m_folder);
    m_tool = std::string(RYL_BINARY_DIR) + GetParam();
  }
  void TearDown() override { fs::remove_all(m_folder); }
  bool folderIsEmpty() const { return fs::is_empty(m_folder); }

  fs::path m_folder;
  std::string m_tool;
};

TEST_P(Generators, HelpPrintsTheUsageAndWritesNothing) {
  for (const char* flag : {"--help", "-h"}) {
    const RunResult r = runIn(m_folder, m_tool + " " + flag);
    EXPECT_EQ(r.status, 0) << flag << "\n" << r.out;
    EXPECT_NE(r.out.find("usage:"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("PROJECT_ROOT"), std::string::npos) << r.out;
    EXPECT_TRUE(folderIsEmpty()) << flag;
  }
}

TEST_P(Generators, UnknownOptionsMissingFoldersAndExtraArgumentsAreRefused) {
  // The working folder exists, so "." is a valid folder and those cases fail on the other argument
  // alone. The empty text stands for no folder given. Status 2 also differs from the shell's 127
  // for a tool it cannot find.
  for (const char* args : {"--bogus", "-x .", ". --out", "no-such-folder", "", ". ."}) {
    const RunResult r = runIn(m_folder, m_tool + " " + args);
    EXPECT_EQ(r.status, 2) << "'" << args << "'\n" << r.out;
    EXPECT_NE(r.out.find("usage:"), std::string::npos) << r.out;
    EXPECT_TRUE(folderIsEmpty()) << "'" << args << "'";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryGenerator, Generators, ::testing::ValuesIn(kGenerators));

}  // namespace
