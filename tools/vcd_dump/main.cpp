// vcd_dump: writes the text dump of the metadata stream in captures or raw packet files.
//
//   vcd_dump [--options HEX] [--port N] [--log-folder DIR] [--quiet] FILE...
//
// The option word is hexadecimal, with or without "0x".
// Every UDP payload of a capture that is an RTP packet of the metadata stream (version 2,
// payload type 98, 100 or 101) goes through the stream dumper; other packets are counted and
// skipped. Frames that cannot be read are reported and the dump goes on with the next one.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "CaptureReader.h"
#include "DumpOptions.h"
#include "common/vcd/stream/VCDStreamDumper.h"
#include "common/vcd/stream/VCDTags.h"

namespace {

// Writes to the terminal and, when open, to a log file.
class TeeBuffer : public std::streambuf {
 public:
  TeeBuffer(std::streambuf* first, std::streambuf* second) : m_first(first), m_second(second) {}

 protected:
  int overflow(int c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    const bool a = m_first == nullptr || m_first->sputc(static_cast<char>(c)) != traits_type::eof();
    const bool b = m_second == nullptr || m_second->sputc(static_cast<char>(c)) != traits_type::eof();
    return a && b ? c : traits_type::eof();
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    if (m_first != nullptr) m_first->sputn(s, n);
    if (m_second != nullptr) m_second->sputn(s, n);
    return n;
  }
  int sync() override {
    if (m_first != nullptr) m_first->pubsync();
    if (m_second != nullptr) m_second->pubsync();
    return 0;
  }

 private:
  std::streambuf* m_first;
  std::streambuf* m_second;
};

// Packets of a file that are not metadata, counted by reason.
using IgnoredPackets = std::map<std::string, std::uint64_t>;

void countIgnored(const std::uint8_t* data, std::uint32_t size, IgnoredPackets& ignored) {
  if (size < kVcdRtpHeaderSize) ++ignored["shorter than an RTP header"];
  else if ((data[0] >> 6) != kVcdRtpVersion) ++ignored["not RTP version 2"];
  else ++ignored["RTP payload type " + std::to_string(data[1] & 0x7F)];
}

void reportFile(const std::string& file, const CaptureSummary& summary,
                const IgnoredPackets& ignored) {
  std::uint64_t notMetadata = 0;
  for (const auto& entry : ignored) notMetadata += entry.second;
  std::fprintf(stderr, "vcd_dump: %s (%s): %llu packets, %llu dumped, %llu skipped\n", file.c_str(),
               summary.format.c_str(), static_cast<unsigned long long>(summary.frames),
               static_cast<unsigned long long>(summary.handed - notMetadata),
               static_cast<unsigned long long>(summary.skipped + notMetadata));
  for (const auto& [reason, count] : ignored)
    std::fprintf(stderr, "vcd_dump:   %llu not metadata: %s\n", static_cast<unsigned long long>(count),
                 reason.c_str());
}

// Dumps one file as a stream of its own (a fresh dumper, so no state carries over); false when
// the file cannot be read, or only in part.
bool dumpFile(const std::string& file, const DumpArguments& arguments, std::ostream& out) {
  C_VCDStreamDumper dumper;
  dumper.setOptions(arguments.options);
  dumper.attachOutput(&out);
  IgnoredPackets ignored;
  auto handle = [&](std::uint64_t, const std::uint8_t* data, std::uint32_t size, std::int64_t) {
    if (size >= 2 && (data[0] >> 6) == kVcdRtpVersion && isVCDPayloadType(data[1] & 0x7Fu)) {
      dumper.dumpPacket(data, size);
    } else {
      countIgnored(data, size, ignored);
    }
  };
  auto note = [&](std::uint64_t number, const std::string& text) {
    out.flush();
    std::fprintf(stderr, "vcd_dump: %s: packet %llu: %s\n", file.c_str(),
                 static_cast<unsigned long long>(number), text.c_str());
  };
  CaptureSummary summary;
  std::string error;
  const bool ok = readCaptureFile(file, arguments.filter, handle, note, summary, error);
  out.flush();
  if (!ok) {
    std::fprintf(stderr, "vcd_dump: cannot read '%s': %s\n", file.c_str(), error.c_str());
    return false;
  }
  if (!error.empty()) {
    std::fprintf(stderr, "vcd_dump: %s: %s; the frames before it were dumped\n", file.c_str(),
                 error.c_str());
  }
  reportFile(file, summary, ignored);
  return error.empty();
}

}  // namespace

int main(int argc, char** argv) {
  DumpArguments arguments;
  const int parsed = parseDumpArguments(argc, argv, arguments);
  if (parsed >= 0) return parsed;

  std::ofstream log;
  if (!arguments.logFolder.empty()) {
    const cstring name = makeVCDDumpFileName(arguments.logFolder.c_str(), std::time(nullptr));
    log.open(name.c_str(), std::ios::out | std::ios::app);
    if (!log) {
      std::fprintf(stderr, "vcd_dump: cannot open the dump file '%s'\n", name.c_str());
      return 1;
    }
    std::fprintf(stderr, "vcd_dump: writing the dump to %s\n", name.c_str());
  }
  TeeBuffer tee(arguments.quiet ? nullptr : std::cout.rdbuf(), log.is_open() ? log.rdbuf() : nullptr);
  std::ostream out(&tee);

  int status = 0;
  for (const std::string& file : arguments.files) {
    if (!dumpFile(file, arguments, out)) status = 1;
  }
  return status;
}
