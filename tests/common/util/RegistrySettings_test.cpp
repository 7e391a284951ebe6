/*
 * Checks the functions that read settings from the registry, using the platform layer's registry
 * calls to put values in place first. Numbers fall back to a default when the value is missing or
 * has the wrong type, while strings yield null unless they fit the caller's buffer.
 */
#include "common/util/RegistrySettings.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/registry.h"

namespace {

const char* const kKey = "HKEY_LOCAL_MACHINE\\Software\\Kestrom\\Ortakit5";

class RegistrySettings : public ::testing::Test {
 protected:
  // The registry contents are shared by the whole process, so they are cleared before and after
  // each test.
  void SetUp() override { platform::registryClear(); }
  void TearDown() override { platform::registryClear(); }
};

}  // namespace

TEST_F(RegistrySettings, LogLevelIsTheDwordOrZero) {
  EXPECT_EQ(getRegistryLogLevel(), 0u);  // no key at all
  platform::registrySetDword(kKey, "ZamLogPath", 3);  // the key, without the value
  EXPECT_EQ(getRegistryLogLevel(), 0u);
  platform::registrySetDword(kKey, "ZamLogLevel", 0x15);
  EXPECT_EQ(getRegistryLogLevel(), 0x15u);
  // "21" is the decimal form of the 0x15 just read, yet the string is not converted: the type
  // decides.
  platform::registrySetString(kKey, "ZamLogLevel", "21");  // not a DWORD
  EXPECT_EQ(getRegistryLogLevel(), 0u);
  // Under another root the value is not seen.
  platform::registryClear();
  platform::registrySetDword("HKEY_CURRENT_USER\\Software\\Kestrom\\Ortakit5", "ZamLogLevel", 1);
  EXPECT_EQ(getRegistryLogLevel(), 0u);
}

TEST_F(RegistrySettings, LogPathMustBeAStringThatFits) {
  char buffer[16];
  EXPECT_EQ(getRegistryLogPath(buffer, sizeof buffer), nullptr);
  platform::registrySetString(kKey, "ZamLogPath", "/var/log/ryl");
  // Success returns the caller's own buffer, not a separate copy.
  EXPECT_EQ(getRegistryLogPath(buffer, sizeof buffer), buffer);
  EXPECT_STREQ(buffer, "/var/log/ryl");
  char exact[13];  // 12 characters and the terminator
  EXPECT_EQ(getRegistryLogPath(exact, sizeof exact), exact);
  char small[12];
  std::memset(small, '#', sizeof small);
  // 12 bytes hold the characters but not the terminator; the call fails without writing a
  // truncated path.
  EXPECT_EQ(getRegistryLogPath(small, sizeof small), nullptr);
  EXPECT_EQ(small[0], '#');
  EXPECT_EQ(getRegistryLogPath(nullptr, 100), nullptr);
  // These four bytes would fit the buffer, so only the type check can refuse them.
  platform::registrySetDword(kKey, "ZamLogPath", 0x41414141);
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(getRegistryLogPath(buffer, sizeof buffer), nullptr);
  EXPECT_EQ(buffer[0], '#');  // a value of another type never lands in the buffer
}

TEST_F(RegistrySettings, UncalledReadersHaveTheirDefaults) {
  EXPECT_EQ(getRegistryAutoTrackerBaseFactor(), 1000u);
  // A stored 0 counts as not set and gives the default of 1000.
  platform::registrySetDword(kKey, "ZamAutoTrackerBaseFactor", 0);
  EXPECT_EQ(getRegistryAutoTrackerBaseFactor(), 1000u);
  platform::registrySetDword(kKey, "ZamAutoTrackerBaseFactor", 750);
  EXPECT_EQ(getRegistryAutoTrackerBaseFactor(), 750u);
  char buffer[32];
  EXPECT_EQ(getRegistryDatabasePath(buffer, sizeof buffer), nullptr);
  platform::registrySetString(kKey, "ZamDatabase", "/srv/db");
  EXPECT_STREQ(getRegistryDatabasePath(buffer, sizeof buffer), "/srv/db");
}
