/*
 * Writes the plug-in's text log, numbered copies of configuration blocks, and sets up the metadata
 * dump. Opening the log fixes the level and file names that later calls rely on; before that the
 * level is 0 and nothing is written. Log calls test the level first, then format their text and
 * pass it on to be appended as one line.
 */
#include "plugin_ryl/PluginLog.h"

#include <cstdio>

#include "common/util/RegistrySettings.h"
#include "common/vcd/stream/VCDStreamDumper.h"
#include "platform/crt.h"
#include "platform/kernel.h"
#include "plugin_ryl/UrlRedaction.h"

namespace {

constexpr char kModuleName[] = "plugin_ryl";

// Returns an empty name when the path does not fit: snprintf reports the full length, so 1023
// characters pass and 1024 are refused rather than cut.
std::string mainLogName(const std::string& folder, bool live) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char name[kPluginLogPathSize];
  const int n = std::snprintf(name, sizeof name, "%s/%s-%s%04d-%02d-%02d-%02d-%02d-%02d.log",
                              folder.c_str(), kModuleName, live ? "" : "search-", now.wYear,
                              now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
  return n > 0 && static_cast<std::size_t>(n) < sizeof name ? std::string(name) : std::string();
}

// This name is at least 11 characters shorter than the main log's for the same folder, so a folder
// that passed there fits here too.
std::string dumpName(const std::string& folder) {
  SYSTEMTIME now{};
  GetSystemTime(&now);
  char name[kPluginLogPathSize];
  const int n =
      std::snprintf(name, sizeof name, "%s/vcd-%04d%02d%02dT%02d%02d%02d.log", folder.c_str(),
                    now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
  return n > 0 && static_cast<std::size_t>(n) < sizeof name ? std::string(name) : std::string();
}

}  // namespace

void PluginLog::open(bool live) {
  char folder[kPluginLogPathSize];
  const char* path = getRegistryLogPath(folder, sizeof folder);
  open(live, getRegistryLogLevel(), path);
}

void PluginLog::open(bool live, std::uint32_t level, const char* folder) {
  m_level = level;
  // Copied into a string, because the caller's folder text may sit in a local buffer.
  m_logFolder = folder != nullptr ? folder : "";
  m_logFile = m_logFolder.empty() ? std::string() : mainLogName(m_logFolder, live);
  // Keeps a second open without the dump from retaining the earlier dump name.
  m_dumpFile.clear();
  // No folder, or one too long for the file names: every output off; the display markers stay.
  if (m_logFile.empty()) {
    m_level &= ~kLogKindMask;
    return;
  }
  if (enabled(kLogKindState, kLogTopicAny)) append(m_logFile);
  if (dumpEnabled()) {
    m_dumpFile = dumpName(m_logFolder);
    append("");
  }
}

void PluginLog::write(std::uint32_t kind, std::uint32_t topics, std::string_view text) const {
  if (enabled(kind, topics)) append(text);
}

void PluginLog::writef(std::uint32_t kind, std::uint32_t topics, const char* format, ...) const {
  va_list args;
  va_start(args, format);
  vwrite(kind, topics, "", format, args);
  va_end(args);
}

void PluginLog::trace(int sourceLine, const char* format, ...) const {
  // Tested before the prefix is built, so a switched-off trace costs no formatting.
  if (!enabled(kLogKindTrace, kLogTopicApi)) return;
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "%s:%d ", kModuleName, sourceLine);
  va_list args;
  va_start(args, format);
  vwrite(kLogKindTrace, kLogTopicApi, prefix, format, args);
  va_end(args);
}

void PluginLog::vwrite(std::uint32_t kind, std::uint32_t topics, const char* prefix,
                       const char* format, va_list args) const {
  if (!enabled(kind, topics)) return;
  char text[2048];
  const int n = platform::vformatClassic(text, sizeof text, format, args);
  if (n < 0) return;
  std::string line = prefix;
  // A result longer than the buffer is cut: n = 3000 keeps 2047 characters. The prefix is added
  // outside that limit.
  line.append(text, static_cast<std::size_t>(n) < sizeof text ? static_cast<std::size_t>(n)
                                                              : sizeof text - 1);
  append(line);
}

void PluginLog::append(std::string_view text) const {
  if (m_logFile.empty()) return;
  std::FILE* file = std::fopen(m_logFile.c_str(), "a");
  // A file that cannot be opened loses the line silently; callers are not told.
  if (file == nullptr) return;
  const std::string line =
      text.find("://") != std::string_view::npos ? withoutUrlUserInfo(text) : std::string(text);
  std::fwrite(line.data(), 1, line.size(), file);
  std::fputc('\n', file);
  std::fclose(file);
}

bool PluginLog::writeConfigurationCopy(const std::uint8_t* block, std::uint32_t length) {
  if (!enabled(kLogKindTrace, kLogTopicConfigCopies) || block == nullptr) return false;
  // The counter advances before the file is opened, so a failed copy still uses up its number.
  const std::string name = m_logFile + "-" + std::to_string(m_copyCount++) + ".ryl";
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(block, 1, length, file) == length;
  // fclose comes first so that the file is closed even after a short write, and a failure while
  // flushing also gives false.
  return std::fclose(file) == 0 && written;
}

// Call after open(), which sets the dump name. The caller owns the dumper; if its file cannot be
// opened it is destroyed here.
std::unique_ptr<C_VCDStreamDumper> PluginLog::openDumper() const {
  if (!dumpEnabled() || m_dumpFile.empty()) return nullptr;
  auto dumper = std::make_unique<C_VCDStreamDumper>();
  if (!dumper->openLog(cstring(m_dumpFile.c_str(), static_cast<unsigned int>(m_dumpFile.size())))) {
    return nullptr;
  }
  append("init()");
  return dumper;
}
