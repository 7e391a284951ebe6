// The RTP header of a packet as the host hands it in, checked against where the host says the
// payload starts.
#include "plugin_ryl/RtpHeader.h"

#include <gtest/gtest.h>

#include "support/plugin_blocks.h"

namespace {

using testbytes::Bytes;

TEST(RtpHeader, TheHeaderLengthCountsCsrcsAndTheExtension) {
  // CC = 2, X set, extension length 1: 12 + 8 + 4 + 4.
  Bytes packet = {0x92, 0x80 | 98, 0x00, 0x07, 0, 0, 0, 9, 0, 0, 0, 0};
  // Two zeroed CSRC words follow the fixed 12 bytes, which brings the packet to 20 bytes.
  packet.resize(12 + 8, 0);
  // The extension's length field counts 32-bit words without its own four-byte head, so 1 stands
  // for the four bytes 1 to 4 and the header ends at 28.
  testbytes::append(packet, Bytes{0xBE, 0xDE, 0x00, 0x01, 1, 2, 3, 4});
  testbytes::append(packet, Bytes{0xAA, 0xBB});
  RtpHeader header;
  // The payload pointer has to agree with the computed header length of 28; the two payload bytes
  // then make a packet length of 30.
  ASSERT_TRUE(readRtpPacket(packet.data(), packet.data() + 28, 2, header));
  EXPECT_EQ(header.headerLength, 28u);
  EXPECT_EQ(header.packetLength, 30u);
  EXPECT_TRUE(header.extension);
  EXPECT_TRUE(header.marker);
  EXPECT_EQ(header.sequence, 7u);
  EXPECT_EQ(header.timestamp, 9u);
  EXPECT_TRUE(header.isMetadata());
}

// Each row sets the packet's own header against the payload pointer and length given with it. One
// disagreement is enough for a refusal.
TEST(RtpHeader, APacketWhosePartsDisagreeIsRefused) {
  Bytes packet = pluginblocks::rtpPacket(1, 100, false, Bytes(40, 0));
  const std::uint8_t* p = packet.data();
  RtpHeader header;
  struct Case {
    const char* what;
    const std::uint8_t* packet;
    const std::uint8_t* payload;
    int length;
    bool taken;
  };
  Bytes withCsrc = packet;
  withCsrc[0] = 0x81;  // one CSRC: the header is 16 bytes
  // Once the X bit is set, the four payload bytes are read as the extension head, and 0x0FFF gives
  // 4095 words, or 16380 bytes.
  Bytes longExtension = pluginblocks::rtpPacket(1, 100, false, Bytes{0, 1, 0x0F, 0xFF});
  longExtension[0] = 0x90;  // an extension of 4095 words, far past the payload
  // The 12 header bytes count towards the limit: 12 + 1488 = 1500 is taken, 12 + 1489 = 1501 is
  // not.
  Bytes overLong = pluginblocks::rtpPacket(1, 100, false, Bytes(1489, 0));
  const Case cases[] = {
      {"whole", p, p + 12, 40, true},
      {"payload not behind the header", p, p + 16, 36, false},
      {"payload before the header", p + 12, p, 40, false},
      {"negative length", p, p + 12, -1, false},
      {"no payload pointer", p, nullptr, 0, false},
      {"no packet", nullptr, p + 12, 40, false},
      {"header says 16 bytes", withCsrc.data(), withCsrc.data() + 12, 40, false},
      {"extension runs past the packet", longExtension.data(), longExtension.data() + 16, 0, false},
      {"1500 bytes", overLong.data(), overLong.data() + 12, 1488, true},
      {"1501 bytes", overLong.data(), overLong.data() + 12, 1489, false},
  };
  for (const Case& c : cases) EXPECT_EQ(readRtpPacket(c.packet, c.payload, c.length, header), c.taken) << c.what;
}

// The length covers the body without the record header. As 17 is no multiple of four, a length
// rounded up to 20 would show here.
TEST(RtpHeader, RecordHeadersCarryTagAndLength) {
  const Bytes record = pluginblocks::tag(60, Bytes(17, 0));
  const MetadataRecordHeader header = readMetadataRecordHeader(record.data());
  EXPECT_EQ(header.tag, 60u);
  EXPECT_EQ(header.bodyLength, 17u);
}

}  // namespace
