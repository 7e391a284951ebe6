// The registry settings file is named by the environment and read at the first registry call:
// any bytes must load (lines that fit no form are skipped) and be queried without a crash, and
// what loads must read back consistently through both the 8-bit and the 16-bit interface.
#include <cstdint>
#include <string>

#include "FuzzInputFile.h"
#include "common/util/RegistrySettings.h"
#include "platform/registry.h"

namespace {

// Queries one value both ways; the two must agree on whether it exists and on its type.
void query(HKEY key, const char* name, const char16_t* wideName) {
  DWORD type = 0;
  DWORD size = 0;
  const LONG narrow = RegQueryValueExA(key, name, nullptr, &type, nullptr, &size);
  DWORD wideType = 0;
  DWORD wideSize = 0;
  const LONG wide = RegQueryValueExW(key, wideName, nullptr, &wideType, nullptr, &wideSize);
  if ((narrow == ERROR_SUCCESS) != (wide == ERROR_SUCCESS)) __builtin_trap();
  if (narrow != ERROR_SUCCESS) return;
  if (type != wideType) __builtin_trap();
  BYTE data[64];
  DWORD room = sizeof data;
  const LONG read = RegQueryValueExA(key, name, nullptr, &type, data, &room);
  const bool answered = read == ERROR_SUCCESS || read == ERROR_MORE_DATA;
  if (!answered || room != size) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "registry_file_fuzz_input.reg";
  if (!writeFuzzInputFile(path.c_str(), data, size)) return 0;
  if (!platform::registryLoadFile(path)) return 0;

  for (const char* root : {"Software\\Kestrom\\Ortakit5", "Software", "a", ""}) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, root, 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
    query(key, "ZamLogLevel", u"ZamLogLevel");
    query(key, "ZamLogPath", u"ZamLogPath");
    query(key, "a", u"a");
    RegCloseKey(key);
  }
  HKEY user = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &user) == ERROR_SUCCESS) {
    query(user, "a", u"a");
    RegCloseKey(user);
  }
  (void)getRegistryLogLevel();
  char buffer[16];
  (void)getRegistryLogPath(buffer, sizeof buffer);
  (void)getRegistryAutoTrackerBaseFactor();
  return 0;
}
