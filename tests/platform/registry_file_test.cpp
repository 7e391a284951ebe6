// The settings file named by RYL_REGISTRY_FILE is read at the first registry call of the process,
// so this test runs in an executable of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/registry.h"

TEST(Registry, FileIsReadFromTheEnvironmentAtTheFirstCall) {
  const std::string path = std::string(RYL_BINARY_DIR) + "/registry_file_test.txt";
  std::ofstream(path) << "[HKEY_LOCAL_MACHINE\\Software\\Kestrom\\Ortakit5]\n"
                         "ZamLogLevel=dword:00000003\n"
                         "ZamLogPath=\"/tmp/ryl logs\"\n";
  setenv("RYL_REGISTRY_FILE", path.c_str(), 1);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Kestrom\\Ortakit5", 0, KEY_READ, &key), 0);
  DWORD type = 0, level = 0, size = sizeof level;
  ASSERT_EQ(RegQueryValueExA(key, "ZamLogLevel", nullptr, &type, reinterpret_cast<BYTE*>(&level), &size), 0);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(level, 3u);
  char text[32];
  size = sizeof text;
  ASSERT_EQ(RegQueryValueExA(key, "ZamLogPath", nullptr, &type, reinterpret_cast<BYTE*>(text), &size), 0);
  EXPECT_STREQ(text, "/tmp/ryl logs");
  RegCloseKey(key);
  // Read once: changing the variable later changes nothing.
  setenv("RYL_REGISTRY_FILE", "/nonexistent", 1);
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Kestrom\\Ortakit5", 0, KEY_READ, &key), 0);
  RegCloseKey(key);
  unsetenv("RYL_REGISTRY_FILE");
}
