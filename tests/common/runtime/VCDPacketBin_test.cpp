// The facade's packet bin: packets come back on their last release, outlive a closed bin, and
// the live road takes no memory per packet once warm.
#include "common/runtime/VCDPacketBin.h"

#include <gtest/gtest.h>

#include "common/runtime/VCDRuleEngineFacade.h"
#include "support/live_stage.h"
#include "support/script_block.h"
#include "support/world_state_stream.h"
#include "support/VCDAllocSpy.h"

namespace {

TEST(VCDPacketBin, AReleasedPacketIsTakenAgainWithAClearHeader) {
  C_VCDPacketBin* bin = C_VCDPacketBin::create();
  ASSERT_NE(bin, nullptr);
  C_RTPPacket* first = bin->take();
  ASSERT_NE(first, nullptr);
  first->data()[0] = 0x9F;
  first->setLength(200);
  first->release();
  EXPECT_EQ(bin->keptCount(), 1u);
  C_RTPPacket* again = bin->take();
  EXPECT_EQ(again, first);
  EXPECT_EQ(again->length(), C_RTPPacket::kHeaderSize);
  EXPECT_EQ(again->data()[0], 0);
  EXPECT_EQ(again->headerLength(), C_RTPPacket::kHeaderSize);
  // A packet still held when the bin closes is freed by its own last release.
  bin->close();
  again->release();
}

TEST(VCDPacketBin, TheLiveRoadTakesNoMemoryPerPacketOnceWarm) {
  C_VCDRuleEngineFacade facade;
  livestage::CollectingSink sink;
  ASSERT_TRUE(facade.connectSink(&sink));
  testbytes::Bytes block = scriptblock::blockWithScript(
      "Resolution := { Min(0,0) Max(176,144) };\n"
      "Field #1 := { Point(0,0) Point(80,0) Point(80,80) Point(0,80) };\n"
      "external Event #1 := EnteredField #1;\n");
  ASSERT_TRUE(facade.configure(block.data(), static_cast<std::uint32_t>(block.size())));
  std::vector<testbytes::Bytes> frames;
  for (std::uint32_t n = 0; n < 40; ++n) {
    wstest::Frame f(n * 3600);
    wstest::ObjectSpec o;
    o.id = 3;
    o.at(static_cast<std::int32_t>(10 + 4 * n), 40, 3, 3);
    f.object(o);
    frames.push_back(f.packet(static_cast<std::uint16_t>(n)));
  }
  for (std::size_t n = 0; n < 20; ++n) facade.processRtpPacket(frames[n].data(), static_cast<int>(frames[n].size()));
  sink.packets.reserve(1000);
  C_VCDAllocSpy spy;
  for (std::size_t n = 20; n < frames.size(); ++n)
    facade.processRtpPacket(frames[n].data(), static_cast<int>(frames[n].size()));
  EXPECT_EQ(spy.allocations(), 0u);
  EXPECT_GE(sink.packets.size(), 40u);
  facade.disconnectSink(&sink);
}

}  // namespace
