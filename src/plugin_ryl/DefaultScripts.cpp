#include "plugin_ryl/DefaultScripts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/util/VCDAlloc.h"
#include "common/vcd/config/ZAMStoredScript.h"

namespace {

// The longest script text a stored record can announce (its u16 length counts the terminator).
constexpr std::uint32_t kStoredTextMax = 0xFFFE;

// Reads up to `count` bytes from the file into `out`; the number read.
std::uint32_t readUpTo(int fd, std::uint8_t* out, std::uint32_t count) {
  std::uint32_t total = 0;
  while (total < count) {
    const ssize_t n = read(fd, out + total, count - total);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    total += static_cast<std::uint32_t>(n);
  }
  return total;
}

// Reads a plain file whole into the buffer: 0 for a file longer than `capacity`, which is never
// handed out cut. The file is opened without blocking, so that a pipe or device of that name is
// refused rather than waited on.
std::uint32_t readDefaultFile(const cstring& folder, std::uint32_t algorithmId, void* buffer,
                              std::uint32_t capacity, const char* extension) {
  if (buffer == nullptr || capacity == 0) return 0;
  const std::string path = defaultConfigPath(folder, algorithmId, extension);
  if (path.empty()) return 0;
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  std::uint32_t total = 0;
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    total = readUpTo(fd, static_cast<std::uint8_t*>(buffer), capacity);
    std::uint8_t more = 0;
    if (total == capacity && readUpTo(fd, &more, 1) != 0) {
      tracePrintf("default file %s is longer than %u bytes: not read\n", path.c_str(), capacity);
      total = 0;
    }
  }
  close(fd);
  return total;
}

}  // namespace

std::string defaultConfigPath(const cstring& folder, std::uint32_t algorithmId,
                              const char* extension) {
  if (folder.empty()) return std::string();
  char name[9];
  std::snprintf(name, sizeof name, "%08x", algorithmId);
  std::string path(folder.c_str());
  if (path.back() != '/') path += '/';
  path += kDefaultConfigFolder;
  path += '/';
  path += name;
  path += extension;
  return path;
}

std::uint32_t loadDefaultScript(const cstring& folder, std::uint32_t algorithmId, void* buffer,
                                std::uint32_t capacity) {
  return readDefaultFile(folder, algorithmId, buffer, capacity, kDefaultScriptExtension);
}

std::uint32_t loadDefaultConfiguration(const cstring& folder, std::uint32_t algorithmId,
                                       void* buffer, std::uint32_t capacity) {
  return readDefaultFile(folder, algorithmId, buffer, capacity, kDefaultConfigurationExtension);
}

bool loadDefaultScriptRecord(const cstring& folder, std::uint32_t algorithmId, ZamScriptRecord& record) {
  // One byte beyond the longest text, for the terminator that a compressed record stores.
  std::vector<char> text(kStoredTextMax + 1);
  const std::uint32_t read = loadDefaultScript(folder, algorithmId, text.data(), kStoredTextMax);
  if (read == 0) return false;
  if (read <= kZamScriptDataMax) {
    // As it stands: the bytes read, without a terminator.
    std::memcpy(record.data, text.data(), read);
    record.dataLength = static_cast<std::uint16_t>(read);
    record.encoding = kZamScriptPlain;
    return true;
  }
  text[read] = '\0';
  if (storeScript(record, text.data(), read, E_ZamScriptStorage::Compressed)) return true;
  tracePrintf("default script %08x of %u bytes does not fit a stored record even compressed\n", algorithmId, read);
  return false;
}
