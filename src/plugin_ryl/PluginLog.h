#pragma once
// The plug-in object's log file and API trace. The registry value "ZamLogLevel" says what is
// written (PluginLogBits.h) and "ZamLogPath" names the folder; without a folder nothing is
// written. Each plug-in object writes its own file
//   <folder>/plugin_ryl-[search-]YYYY-MM-DD-hh-mm-ss.log     (local time of its construction)
// and, with the metadata dump on, the dump file <folder>/vcd-YYYYMMDDThhmmss.log (UTC).
// Every line is one open, append and close of the file, so several plug-in objects and a viewer
// can share the folder. URLs are written without their user information.

#include <cstdarg>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "plugin_ryl/PluginLogBits.h"

class C_VCDStreamDumper;

// The room of the log paths, terminator included; a longer path switches the log off.
constexpr std::size_t kPluginLogPathSize = 1024;

class PluginLog {
 public:
  // Off: level 0, no files.
  PluginLog() = default;

  // Reads the level and the folder from the registry and sets up as open(live, level, folder).
  void open(bool live);
  // Without a folder (null or empty) clears the kind bits, so nothing is written. With one,
  // forms the file names from the current time ("search-" for an object that is not live),
  // writes the main log's path as its first line (kLogKindState with any topic) and, with the
  // dump on (kLogKindTrace and kLogTopicDump), an empty line.
  void open(bool live, std::uint32_t level, const char* folder);

  std::uint32_t level() const { return m_level; }
  // The kind bit and at least one of the topic bits are set.
  bool enabled(std::uint32_t kind, std::uint32_t topics) const {
    return (m_level & kind) != 0 && (m_level & topics) != 0;
  }
  bool dumpEnabled() const { return enabled(kLogKindTrace, kLogTopicDump); }
  bool diagnosticMarkers() const { return (m_level & kLogDisplayMarkers) != 0; }

  // Appends one line when enabled(kind, topics).
  void write(std::uint32_t kind, std::uint32_t topics, std::string_view text) const;
  void writef(std::uint32_t kind, std::uint32_t topics, const char* format, ...) const
      __attribute__((format(printf, 4, 5)));
  // An API trace line (kLogKindTrace, kLogTopicApi): "plugin_ryl:<source line> <text>".
  void trace(int sourceLine, const char* format, ...) const __attribute__((format(printf, 3, 4)));

  // With kLogKindTrace and kLogTopicConfigCopies: writes a configuration block handed to the
  // host into "<main log path>-<n>.ryl", n counting the calls from 0. False when the copies are
  // off or the file cannot be written.
  bool writeConfigurationCopy(const std::uint8_t* block, std::uint32_t length);

  // The dumper of the received metadata, opened for appending to the dump file, after which the
  // main log gets "init()"; null when the dump is off or the file cannot be opened.
  std::unique_ptr<C_VCDStreamDumper> openDumper() const;

  const std::string& logFile() const { return m_logFile; }
  const std::string& logFolder() const { return m_logFolder; }
  const std::string& dumpFile() const { return m_dumpFile; }

 private:
  void vwrite(std::uint32_t kind, std::uint32_t topics, const char* prefix, const char* format,
              va_list args) const;
  // Appends the line (and a line feed) to the main log, whatever the level.
  void append(std::string_view text) const;

  std::uint32_t m_level = 0;
  std::string m_logFolder;
  std::string m_logFile;
  std::string m_dumpFile;
  std::uint32_t m_copyCount = 0;
};

// An API trace line with the line number of the statement that writes it.
#define RYL_TRACE(log, ...) (log).trace(__LINE__, __VA_ARGS__)
