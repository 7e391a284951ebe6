// Capture files come from outside: any bytes, read as a pcap or pcapng capture by libpcap or as
// a raw packet file, must give packets that lie inside the file's frames, or a clear failure.
#include <cstdint>
#include <string>

#include "CaptureReader.h"
#include "FuzzInputFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "capture_reader_fuzz_input";
  if (!writeFuzzInputFile(path.c_str(), data, size)) return 0;
  for (const int port : {-1, 5004}) {
    CaptureFilter filter;
    filter.port = port;
    std::uint64_t sum = 0;
    std::uint64_t last = 0;
    auto handle = [&](std::uint64_t number, const std::uint8_t* packet, std::uint32_t length, std::int64_t) {
      if (number <= last) __builtin_trap();  // packets come in file order
      last = number;
      // Every byte handed on is read, so a packet reaching outside its frame is found.
      for (std::uint32_t i = 0; i < length; ++i) sum += packet[i];
    };
    auto note = [](std::uint64_t, const std::string& text) {
      if (text.empty()) __builtin_trap();
    };
    CaptureSummary summary;
    std::string error;
    if (readCaptureFile(path, filter, handle, note, summary, error)) {
      if (summary.handed + summary.skipped > summary.frames) __builtin_trap();
    } else if (error.empty()) {
      __builtin_trap();  // a failure always says why
    }
    (void)sum;
  }
  return 0;
}
