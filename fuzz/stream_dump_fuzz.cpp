// The metadata stream text dump fed with arbitrary RTP packets, every option bit on.
#include <cstdint>
#include <ostream>
#include <streambuf>

#include "StreamFuzzInput.h"
#include "common/vcd/stream/VCDStreamDumper.h"

namespace {
// Takes the dump text and drops it.
class DiscardBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DiscardBuffer discard;
  std::ostream out(&discard);
  C_VCDStreamDumper dumper;
  // The input is a raw packet file, as the seeds are; the low bit of its size picks the layers
  // to dump: all of them, or the default of layer 0 only.
  dumper.setOptions((size & 1) ? kVcdDumpEverything : 0x0000FFFFu);
  dumper.attachOutput(&out);
  forEachFuzzPacket(data, size,
                    [&](const std::uint8_t* packet, std::uint32_t length) { dumper.dumpPacket(packet, length); });
  return 0;
}
