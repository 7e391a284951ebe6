/*
 * Fetches single DWORD and string values from one fixed key. Each exported function passes a value
 * name to readDword or readString, and the DWORD readers add a default; the two helpers open the
 * key through a SettingsKey, check the type and size of what they find and close the key on
 * return. Nothing is kept between calls, so a changed registry value shows up at the next call.
 */
#include "common/util/RegistrySettings.h"

#include "platform/registry.h"

namespace {

// Opens the settings key for reading; null when it does not exist.
class SettingsKey {
 public:
  SettingsKey() {
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRegistrySettingsKey, 0, KEY_READ, &m_key) !=
        static_cast<LONG>(ERROR_SUCCESS)) {
      m_key = nullptr;
    }
  }
  ~SettingsKey() {
    if (m_key != nullptr) RegCloseKey(m_key);
  }
  SettingsKey(const SettingsKey&) = delete;
  SettingsKey& operator=(const SettingsKey&) = delete;
  HKEY get() const { return m_key; }

 private:
  HKEY m_key = nullptr;
};

bool readDword(const char* name, DWORD& value) {
  SettingsKey key;
  if (key.get() == nullptr) return false;
  DWORD type = REG_NONE;
  DWORD number = 0;
  DWORD size = sizeof number;
  if (RegQueryValueExA(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&number), &size) !=
          static_cast<LONG>(ERROR_SUCCESS) ||
      type != REG_DWORD || size != sizeof number) {
    return false;
  }
  value = number;
  return true;
}

char* readString(const char* name, char* buffer, unsigned int size) {
  if (buffer == nullptr || size == 0) return nullptr;
  SettingsKey key;
  if (key.get() == nullptr) return nullptr;
  DWORD type = REG_NONE;
  DWORD needed = 0;
  // Ask for type and size first, so that a value of another type never lands in the buffer.
  if (RegQueryValueExA(key.get(), name, nullptr, &type, nullptr, &needed) !=
          static_cast<LONG>(ERROR_SUCCESS) ||
      type != REG_SZ || needed == 0 || needed > size) {
    return nullptr;
  }
  // The value may change between the two queries, so type and length are tested again. The last
  // byte must be 0, since the registry can also hold strings stored without a terminator: "C:\log"
  // has to arrive as 7 bytes.
  DWORD got = size;
  if (RegQueryValueExA(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &got) !=
          static_cast<LONG>(ERROR_SUCCESS) ||
      type != REG_SZ || got == 0 || buffer[got - 1] != 0) {
    // The second query may already have written here; the earlier failures leave the buffer
    // untouched.
    buffer[0] = 0;
    return nullptr;
  }
  return buffer;
}

}  // namespace

std::uint32_t getRegistryLogLevel() {
  DWORD value = 0;
  return readDword("ZamLogLevel", value) ? value : 0;
}

char* getRegistryLogPath(char* buffer, unsigned int size) {
  return readString("ZamLogPath", buffer, size);
}

std::uint32_t getRegistryAutoTrackerBaseFactor() {
  DWORD value = 0;
  return readDword("ZamAutoTrackerBaseFactor", value) && value != 0 ? value : 1000;
}

char* getRegistryDatabasePath(char* buffer, unsigned int size) {
  return readString("ZamDatabase", buffer, size);
}
