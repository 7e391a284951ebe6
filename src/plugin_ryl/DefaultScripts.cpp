#include "plugin_ryl/DefaultScripts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

// Reads up to `capacity` bytes of a plain file. The file is opened without blocking, so that a
// pipe or device of that name is refused rather than waited on.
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
    auto* out = static_cast<std::uint8_t*>(buffer);
    while (total < capacity) {
      const ssize_t n = read(fd, out + total, capacity - total);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      total += static_cast<std::uint32_t>(n);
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
