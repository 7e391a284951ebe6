// vcd_dump: writes the text dump of the metadata stream in captures or raw packet files.
//
//   vcd_dump [--options HEX] [--port N] [--log-folder DIR] [--quiet] FILE...
//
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

void usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s [--options HEX] [--port N] [--log-folder DIR] [--quiet] FILE...\n"
               "  FILE             a pcap/pcapng capture or a raw packet file\n"
               "  --options HEX    dump option word (default 0xffffffff: everything)\n"
               "  --port N         only UDP packets from or to port N\n"
               "  --log-folder DIR also write the dump to DIR/vcd-<time>.log\n"
               "  --quiet          with --log-folder: nothing on the terminal\n",
               program);
}

bool parseNumber(const char* text, long long max, long long& value) {
  char* end = nullptr;
  value = std::strtoll(text, &end, 0);
  return end != text && *end == 0 && value >= 0 && value <= max;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint32_t options = kVcdDumpEverything;
  CaptureFilter filter;
  std::string logFolder;
  bool quiet = false;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    long long value = 0;
    if ((arg == "--options" || arg == "--port" || arg == "--log-folder") && i + 1 >= argc) {
      usage(argv[0]);
      return 2;
    }
    if (arg == "--options") {
      if (!parseNumber(argv[++i], 0xFFFFFFFFll, value)) {
        std::fprintf(stderr, "vcd_dump: bad option word '%s'\n", argv[i]);
        return 2;
      }
      options = static_cast<std::uint32_t>(value);
    } else if (arg == "--port") {
      if (!parseNumber(argv[++i], 65535, value)) {
        std::fprintf(stderr, "vcd_dump: bad port '%s'\n", argv[i]);
        return 2;
      }
      filter.port = static_cast<int>(value);
    } else if (arg == "--log-folder") {
      logFolder = argv[++i];
    } else if (arg == "--quiet") {
      quiet = true;
    } else if (arg == "--help" || arg == "-h") {
      usage(argv[0]);
      return 0;
    } else if (!arg.empty() && arg[0] == '-') {
      usage(argv[0]);
      return 2;
    } else {
      files.push_back(arg);
    }
  }
  if (files.empty() || (quiet && logFolder.empty())) {
    usage(argv[0]);
    return 2;
  }

  std::ofstream log;
  if (!logFolder.empty()) {
    const cstring name = makeVCDDumpFileName(logFolder.c_str(), std::time(nullptr));
    log.open(name.c_str(), std::ios::out | std::ios::app);
    if (!log) {
      std::fprintf(stderr, "vcd_dump: cannot open the dump file '%s'\n", name.c_str());
      return 1;
    }
    std::fprintf(stderr, "vcd_dump: writing the dump to %s\n", name.c_str());
  }
  TeeBuffer tee(quiet ? nullptr : std::cout.rdbuf(), log.is_open() ? log.rdbuf() : nullptr);
  std::ostream out(&tee);

  int status = 0;
  for (const std::string& file : files) {
    // Each file is a stream of its own: a fresh dumper, so no state carries over.
    C_VCDStreamDumper dumper;
    dumper.setOptions(options);
    dumper.attachOutput(&out);
    std::map<std::string, std::uint64_t> ignored;
    auto handle = [&](std::uint64_t, const std::uint8_t* data, std::uint32_t size, std::int64_t) {
      if (size >= 2 && (data[0] >> 6) == kVcdRtpVersion && isVCDPayloadType(data[1] & 0x7F)) {
        dumper.dumpPacket(data, size);
        return;
      }
      if (size < kVcdRtpHeaderSize) ++ignored["shorter than an RTP header"];
      else if ((data[0] >> 6) != kVcdRtpVersion) ++ignored["not RTP version 2"];
      else ++ignored["RTP payload type " + std::to_string(data[1] & 0x7F)];
    };
    auto note = [&](std::uint64_t number, const std::string& text) {
      out.flush();
      std::fprintf(stderr, "vcd_dump: %s: packet %llu: %s\n", file.c_str(),
                   static_cast<unsigned long long>(number), text.c_str());
    };
    CaptureSummary summary;
    std::string error;
    const bool ok = readCaptureFile(file, filter, handle, note, summary, error);
    out.flush();
    if (!ok) {
      std::fprintf(stderr, "vcd_dump: cannot read '%s': %s\n", file.c_str(), error.c_str());
      status = 1;
      continue;
    }
    if (!error.empty()) {
      std::fprintf(stderr, "vcd_dump: %s: %s; the frames before it were dumped\n", file.c_str(), error.c_str());
      status = 1;
    }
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
  return status;
}
