// A fixture for tests that write the plug-in's log files: an empty scratch folder per test and
// an empty registry, both cleared again afterwards, and readers of what was written.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace logfolder {

// The registry key of the log settings.
inline const char* const kKey = "HKEY_LOCAL_MACHINE\\Software\\Kestrom\\Ortakit5";

class LogFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::registryClear();
    m_folder = std::filesystem::temp_directory_path() /
               ("ryl_log_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
  }
  void TearDown() override {
    platform::registryClear();
    std::filesystem::remove_all(m_folder);
  }

  // The names of the files in the folder, sorted.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::vector<std::string> lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }

  std::filesystem::path m_folder;
};

}  // namespace logfolder
