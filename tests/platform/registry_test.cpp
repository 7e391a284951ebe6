/*
 * Checks a registry held in memory, filled either from a settings file or value by value, and read
 * back through the Win32 calls. For the file route, text is written to disk, loaded, and read with
 * a helper that opens the key, fetches one value and closes the key again. The other tests set
 * values directly and call the API themselves, to see sizes, error codes and handles. The store is
 * shared by the whole process, so the fixture empties it after each test, and a test has to put in
 * whatever it reads.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// The functions that set values take the root as part of the path, while RegOpenKeyExA takes it as
// a separate handle.
const char* const kKey = "HKEY_LOCAL_MACHINE\\Software\\Kestrom\\Ortakit5";

// Binary mode keeps the mixed line ends as given. The temporary stream closes at the end of its
// statement, so the file is complete before the path is returned.
std::string writeFile(const std::string& name, const std::string& contents) {
  const std::string path = std::string(RYL_BINARY_DIR) + "/" + name;
  std::ofstream(path, std::ios::binary) << contents;
  return path;
}

// Reads one value through the 8-bit interface; the type, or REG_NONE with `error` set.
DWORD query(const char* subKey, const char* name, std::string& data, LONG& error) {
  HKEY key = nullptr;
  error = RegOpenKeyExA(HKEY_LOCAL_MACHINE, subKey, 0, KEY_READ, &key);
  // A key that cannot be opened leaves data as it was; a value that cannot be read empties it.
  if (error != static_cast<LONG>(ERROR_SUCCESS)) return REG_NONE;
  DWORD type = REG_NONE;
  BYTE buffer[256];
  // Goes in as the capacity of the buffer and comes out as the number of bytes stored.
  DWORD size = sizeof buffer;
  error = RegQueryValueExA(key, name, nullptr, &type, buffer, &size);
  RegCloseKey(key);
  // For strings the size includes the terminator, so the expected texts in the tests end in a zero
  // byte.
  data.assign(reinterpret_cast<const char*>(buffer), error == 0 ? size : 0);
  return error == 0 ? type : REG_NONE;
}

class Registry : public ::testing::Test {
 protected:
  void TearDown() override { platform::registryClear(); }
};

}  // namespace

// Mixes good lines with ones that must be skipped: a value before any section, nine hex digits
// where a DWORD holds eight, digits that are not hex, text without quotes, and text after the
// closing quote. A bad line does not stop the reading, since later ones are still found.
TEST_F(Registry, SettingsFileFormat) {
  const std::string path = writeFile("registry_format.txt",
                                     "# settings for the tests\r\n"
                                     "ZamOrphan=dword:1\n"
                                     "[HKLM\\Software\\Kestrom\\Ortakit5]\n"
                                     "  ZamLogLevel = dword:0000000F  \r\n"
                                     "\"ZamLogPath\"=\"C:\\\\logs \\\"a\\\"\"\n"
                                     "; a comment\n"
                                     "Broken=dword:123456789\n"
                                     "NoHex=dword:xyz\n"
                                     "Unquoted=text\n"
                                     "Trailing=\"x\" y\n"
                                     "Utf8=\"\xC3\xA4\"\n"
                                     "[HKEY_CURRENT_USER\\Control Panel\\Appearance]\n"
                                     "Current=\"\"\n"
                                     "[HKEY_NOWHERE\\X]\n"
                                     "Lost=dword:1\n");
  ASSERT_TRUE(platform::registryLoadFile(path));
  std::string data;
  LONG error;
  ASSERT_EQ(query("Software\\Kestrom\\Ortakit5", "ZamLogLevel", data, error), REG_DWORD);
  ASSERT_EQ(data.size(), 4u);
  DWORD level;
  std::memcpy(&level, data.data(), 4);
  EXPECT_EQ(level, 15u);
  // Keys and values are found in any case, and a backslash at the end of the key is ignored.
  ASSERT_EQ(query("software\\KESTROM\\ortakit5\\", "zamlogpath", data, error), REG_SZ);
  // The escapes are resolved, which leaves 11 characters, and the terminator makes 12. The
  // explicit length keeps that zero in the expected string.
  EXPECT_EQ(data, std::string("C:\\logs \"a\"\0", 12));
  ASSERT_EQ(query("Software\\Kestrom\\Ortakit5", "Utf8", data, error), REG_SZ);
  EXPECT_EQ(data, std::string("\xC3\xA4\0", 3));
  for (const char* skipped : {"Broken", "NoHex", "Unquoted", "Trailing", "ZamOrphan"}) {
    EXPECT_EQ(query("Software\\Kestrom\\Ortakit5", skipped, data, error), REG_NONE) << skipped;
    EXPECT_EQ(error, static_cast<LONG>(ERROR_FILE_NOT_FOUND));
  }
  HKEY key;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Appearance", 0, KEY_READ, &key), 0);
  RegCloseKey(key);
  // Intermediate keys exist; unknown ones do not.
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Kestrom", 0, KEY_READ, &key), 0);
  RegCloseKey(key);
  // The start of an existing name is not enough; each part of the path must match as a whole.
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Kest", 0, KEY_READ, &key),
            static_cast<LONG>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(platform::registryLoadFile(path + ".missing"));
  // The failed load has still emptied the store: the level read as 15 above is gone.
  EXPECT_EQ(query("Software\\Kestrom\\Ortakit5", "ZamLogLevel", data, error), REG_NONE);
}

TEST_F(Registry, QuerySizesTypesAndWideForm) {
  ASSERT_TRUE(platform::registrySetString(kKey, "ZamLogPath", "/var/log/\xE2\x82\xAC"));
  ASSERT_TRUE(platform::registrySetDword(kKey, "ZamLogLevel", 7));
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Kestrom\\Ortakit5", 0, KEY_READ, &key), 0);
  DWORD type = 0, size = 0;
  // Without a buffer the call reports just the type and the size needed.
  EXPECT_EQ(RegQueryValueExA(key, "ZamLogPath", nullptr, &type, nullptr, &size), 0);
  EXPECT_EQ(type, REG_SZ);
  // "/var/log/" is 9 bytes, the euro sign 3 in UTF-8, and the terminator 1.
  EXPECT_EQ(size, 13u);  // UTF-8 bytes and the terminator
  char small[5] = "####";
  size = sizeof small;
  EXPECT_EQ(RegQueryValueExA(key, "ZamLogPath", nullptr, &type, reinterpret_cast<BYTE*>(small), &size),
            static_cast<LONG>(ERROR_MORE_DATA));
  EXPECT_EQ(size, 13u);
  EXPECT_STREQ(small, "####");  // left unchanged
  char16_t wide[32];
  // Sizes are in bytes in the wide form too, hence sizeof and not the number of elements.
  size = sizeof wide;
  EXPECT_EQ(RegQueryValueExW(key, u"ZamLogPath", nullptr, &type, reinterpret_cast<BYTE*>(wide), &size), 0);
  EXPECT_EQ(size, 22u);  // 10 units and the terminator
  EXPECT_EQ(std::u16string(wide), u"/var/log/\u20AC");
  DWORD level = 0;
  // Two bytes are too few for a DWORD; the call reports that instead of storing half of the value.
  size = 2;
  EXPECT_EQ(RegQueryValueExA(key, "ZamLogLevel", nullptr, &type, reinterpret_cast<BYTE*>(&level), &size),
            static_cast<LONG>(ERROR_MORE_DATA));
  size = sizeof level;
  EXPECT_EQ(RegQueryValueExA(key, "ZamLogLevel", nullptr, &type, reinterpret_cast<BYTE*>(&level), &size), 0);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(level, 7u);
  // A buffer without a size is refused, as the call could not know how much fits. Leaving out both
  // is allowed, as the queries further down do.
  EXPECT_EQ(RegQueryValueExA(key, "ZamLogLevel", nullptr, &type, reinterpret_cast<BYTE*>(&level), nullptr),
            static_cast<LONG>(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(platform::registryRemoveValue(kKey, "ZAMLOGLEVEL"));
  // The name was removed just above in another case, so there is nothing left to remove.
  EXPECT_FALSE(platform::registryRemoveValue(kKey, "ZamLogLevel"));
  // The key was opened before the removal and still sees it, so a handle looks into the live store
  // and holds no copy.
  EXPECT_EQ(RegQueryValueExA(key, "ZamLogLevel", nullptr, &type, nullptr, nullptr),
            static_cast<LONG>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(RegCloseKey(key), 0);
}

TEST_F(Registry, HandlesAreChecked) {
  platform::registrySetDword(kKey, "ZamLogLevel", 1);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Kestrom\\Ortakit5", 0, KEY_READ, &key), 0);
  EXPECT_EQ(RegCloseKey(key), 0);
  // A closed handle is recognised, both here and in the query below.
  EXPECT_EQ(RegCloseKey(key), static_cast<LONG>(ERROR_INVALID_HANDLE));
  DWORD type;
  EXPECT_EQ(RegQueryValueExA(key, "ZamLogLevel", nullptr, &type, nullptr, nullptr),
            static_cast<LONG>(ERROR_INVALID_HANDLE));
  HKEY forged = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x12345));
  EXPECT_EQ(RegOpenKeyExA(forged, "x", 0, KEY_READ, &key), static_cast<LONG>(ERROR_INVALID_HANDLE));
  // Keys can be opened for reading only.
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, 0x20006 /* KEY_WRITE */, &key),
            static_cast<LONG>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, nullptr),
            static_cast<LONG>(ERROR_INVALID_PARAMETER));
  // The path must begin with a known root; otherwise nothing is stored.
  EXPECT_FALSE(platform::registrySetDword("HKEY_NOWHERE\\X", "v", 1));
  // An open key below a key opened earlier.
  HKEY software;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, &software), 0);
  // An open key can take the place of the root, and the path is then relative to it.
  ASSERT_EQ(RegOpenKeyExA(software, "Kestrom\\Ortakit5", 0, KEY_READ, &key), 0);
  EXPECT_EQ(RegQueryValueExA(key, "ZamLogLevel", nullptr, &type, nullptr, nullptr), 0);
  RegCloseKey(key);
  RegCloseKey(software);
}
