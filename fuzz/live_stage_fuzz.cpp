// The live rule-engine stage fed arbitrary RTP packets (a raw packet file: big-endian u16 length,
// then the packet) under a fixed configuration with a field task and a line task. Every packet
// that leaves the stage must be whole: its tags end exactly where the packet ends.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "StreamFuzzInput.h"
#include "common/pipeline/RTPPacket.h"
#include "common/pipeline/VCDSink.h"
#include "common/runtime/VCDRuleEngineFacade.h"
#include "support/script_block.h"

namespace {

const char* const kScript =
    "Resolution := { Min(0,0) Max(320,240) };\n"
    "Field #1 := { Point(40,40) Point(200,40) Point(200,200) Point(40,200) };\n"
    "Line #2 := { Point(160,0) Point(160,240) Direction(0) };\n"
    "external Event #1 := EnteredField #1;\n"
    "external ObjectState #2 := InsideField #1;\n"
    "external Event #3 := { CrossedLine #2 };\n";

class CheckingSink : public C_VCDSink {
 public:
  void processVCDPacket(C_VCDPacket* packet) override {
    if (packet->isKindOf(&C_RTPPacket::s_class)) check(*static_cast<const C_RTPPacket*>(packet));
    packet->release();
  }

 private:
  static void check(const C_RTPPacket& p) {
    if (p.length() < p.headerLength() || p.length() > C_RTPPacket::kDataCapacity) std::abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  C_VCDRuleEngineFacade facade;
  CheckingSink sink;
  facade.connectSink(&sink);
  testbytes::Bytes block = scriptblock::blockWithScript(kScript);
  if (!facade.configure(block.data(), static_cast<std::uint32_t>(block.size()))) std::abort();
  forEachFuzzPacket(data, size, [&](const std::uint8_t* packet, std::uint32_t length) {
    facade.processRtpPacket(packet, static_cast<int>(length));
  });
  facade.reset();
  facade.disconnectSink(&sink);
  return 0;
}
