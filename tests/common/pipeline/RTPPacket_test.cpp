// RTP packets: the data area, the header fields of RFC 3550 and the bounded appends.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/pipeline/RTPPacket.h"

namespace {

TEST(RTPPacket, DataAreaIsAlignedAndStartsWithAnEmptyHeader) {
  C_RTPPacket packet;
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(packet.data()) % 128, 0u);
  EXPECT_EQ(packet.length(), 12u);
  // The buffer holds more than append() will fill, which leaves room for longer packets brought in
  // by assign() or setLength().
  EXPECT_GE(C_RTPPacket::kDataCapacity, 1500u);
  EXPECT_EQ(packet.headerLength(), 12u);
  EXPECT_EQ(packet.payloadLength(), 0u);
}

TEST(RTPPacket, HeaderFieldsAreBigEndianAsInRfc3550) {
  C_RTPPacket packet;
  // The version takes the top two bits of the first byte: 2 << 6 is 0x80.
  packet.data()[0] = 0x80;  // version 2
  packet.setPayloadType(98);
  packet.setMarker(true);
  packet.setSequenceNumber(0x1234);
  packet.setTimeStamp(0xA1B2C3D4);
  packet.setSsrc(0xFFFFFFFF);
  // The marker is the top bit of the second byte and the payload type the seven bits below it, so
  // 98 with the marker gives 0xE2.
  const std::uint8_t expected[12] = {0x80, 0x80 | 98, 0x12, 0x34, 0xA1, 0xB2, 0xC3, 0xD4, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(std::vector<std::uint8_t>(packet.data(), packet.data() + 12),
            std::vector<std::uint8_t>(expected, expected + 12));
  EXPECT_TRUE(packet.getMarker());
  packet.setPayloadType(0x7F);
  EXPECT_TRUE(packet.getMarker());  // the payload type leaves the marker alone
  packet.setMarker(false);
  EXPECT_EQ(packet.getPayloadType(), 0x7F);
  EXPECT_EQ(packet.getSequenceNumber(), 0x1234);
  EXPECT_EQ(packet.getTimeStamp(), 0xA1B2C3D4u);
  EXPECT_EQ(packet.getSsrc(), 0xFFFFFFFFu);
}

TEST(RTPPacket, HeaderLengthCountsCsrcsAndExtension) {
  C_RTPPacket packet;
  // The low four bits count the CSRCs, four bytes each: 12 + 2 * 4 = 20.
  packet.data()[0] = 0x80 | 0x02;  // two CSRCs
  EXPECT_EQ(packet.headerLength(), 20u);
  packet.data()[0] = 0x80 | 0x10 | 0x01;  // one CSRC and an extension of 3 words
  // With one CSRC the extension starts at byte 16. Its length is a big-endian count of 32-bit
  // words in its third and fourth bytes, not counting its own four-byte header, so the whole
  // header is 32 bytes.
  packet.data()[16 + 2] = 0;
  packet.data()[16 + 3] = 3;
  EXPECT_EQ(packet.headerLength(), 12u + 4 + 4 + 12);
  EXPECT_TRUE(packet.hasExtension());
  ASSERT_TRUE(packet.setLength(40));
  EXPECT_EQ(packet.payloadLength(), 8u);
  ASSERT_TRUE(packet.setLength(20));  // shorter than its header
  // 20 - 32 would wrap around in unsigned arithmetic, so the result must be held at 0.
  EXPECT_EQ(packet.payloadLength(), 0u);
}

TEST(RTPPacket, AppendStaysWithin1436Bytes) {
  C_RTPPacket packet;
  std::vector<std::uint8_t> bytes(1424, 0x5A);
  EXPECT_EQ(packet.freeRoom(), 1424u);
  // 12 + 1425 is one byte over 1436. The append is refused whole, and the length stays as it was.
  EXPECT_FALSE(packet.append(bytes.data(), 1425));
  EXPECT_EQ(packet.length(), 12u);
  ASSERT_TRUE(packet.append(bytes.data(), 1424));
  EXPECT_EQ(packet.length(), 1436u);
  EXPECT_EQ(packet.freeRoom(), 0u);
  EXPECT_FALSE(packet.append(bytes.data(), 1));
  ASSERT_TRUE(packet.setLength(1500));  // a copied packet may be longer
  EXPECT_EQ(packet.freeRoom(), 0u);
  EXPECT_FALSE(packet.setLength(C_RTPPacket::kDataCapacity + 1));
  packet.resetLength();
  EXPECT_EQ(packet.length(), 12u);
  EXPECT_FALSE(packet.assign(bytes.data(), C_RTPPacket::kDataCapacity + 1));
  EXPECT_TRUE(packet.assign(bytes.data(), 100));
  // assign() replaces the header too, so the length is 100 and not 112.
  EXPECT_EQ(packet.length(), 100u);
}

}  // namespace
