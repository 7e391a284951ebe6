// Packets: reference counting, the RTP header accessors, tag packets and the tag-header view.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/pipeline/RTPPacket.h"
#include "common/pipeline/SelfDestructingRTPPacket.h"
#include "common/pipeline/VCDTagHeaderView.h"
#include "common/pipeline/VCDTagPacket.h"
#include "support/VCDAllocSpy.h"

namespace {

// Exercises packets from the shared base up to the RTP and tag variants. Reference counts decide
// when the last-release hook runs, and for the self-destructing kind that release frees the
// memory. The RTP cases work on the raw bytes of the data area, because header length and payload
// length follow from those bytes and the stored length. The closing cases cover tag capacities and
// a view that edits a header where it lies.
class CountingPacket : public C_VCDPacket {
 public:
  void onLastRelease() override { ++lastReleases; }
  int lastReleases = 0;
};

TEST(VCDPacket, LastReleaseCallsOnLastReleaseOnce) {
  CountingPacket packet;
  EXPECT_EQ(packet.referenceCount(), 1u);
  packet.addReference();
  // The count falls from 2 to 1 here, so the hook must stay silent until the release that reaches
  // 0.
  packet.release();
  EXPECT_EQ(packet.lastReleases, 0);
  packet.release();
  EXPECT_EQ(packet.lastReleases, 1);
  EXPECT_EQ(packet.referenceCount(), 0u);
}

TEST(VCDPacket, ClassRecordsOfThePacketFamily) {
  C_RTPPacket rtp;
  C_VCDTagPacket256 tag;
  EXPECT_STREQ(rtp.className()->name, "C_RTPPacket");
  EXPECT_TRUE(rtp.isKindOf(&C_VCDPacket::s_class));
  EXPECT_FALSE(rtp.isKindOf(&C_VCDTagPacket::s_class));
  EXPECT_STREQ(tag.className()->name, "C_VCDTagPacket");
  EXPECT_TRUE(tag.isKindOf(&C_VCDPacket::s_class));
  EXPECT_FALSE(tag.isKindOf(&C_RTPPacket::s_class));
}

TEST(SelfDestructingRTPPacket, LastReleaseFreesIt) {
  C_VCDAllocSpy spy;
  C_SelfDestructingRTPPacket* packet = C_SelfDestructingRTPPacket::create();
  ASSERT_NE(packet, nullptr);
  EXPECT_EQ(spy.live(), 1u);
  packet->addReference();
  packet->release();
  EXPECT_EQ(spy.live(), 1u);
  packet->release();
  EXPECT_EQ(spy.live(), 0u);
  // From here on allocations fail, and create() has to report that by returning nullptr.
  spy.failAll();
  EXPECT_EQ(C_SelfDestructingRTPPacket::create(), nullptr);
}

TEST(RTPPacket, DataAreaIsAlignedAndStartsWithAnEmptyHeader) {
  C_RTPPacket packet;
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(packet.data()) % 128, 0u);
  // A new packet already counts its 12-byte fixed header, which is why the payload length below is
  // 0.
  EXPECT_EQ(packet.length(), 12u);
  EXPECT_GE(C_RTPPacket::kDataCapacity, 1500u);
  EXPECT_EQ(packet.headerLength(), 12u);
  EXPECT_EQ(packet.payloadLength(), 0u);
}

TEST(RTPPacket, HeaderFieldsAreBigEndianAsInRfc3550) {
  C_RTPPacket packet;
  packet.data()[0] = 0x80;  // version 2
  packet.setPayloadType(98);
  packet.setMarker(true);
  packet.setSequenceNumber(0x1234);
  packet.setTimeStamp(0xA1B2C3D4);
  packet.setSsrc(0xFFFFFFFF);
  // Marker and payload type share byte 1: 0x80 and 98 (0x62) give 0xE2. The wider fields follow
  // with their most significant byte first.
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
  packet.data()[0] = 0x80 | 0x02;  // two CSRCs
  EXPECT_EQ(packet.headerLength(), 20u);
  packet.data()[0] = 0x80 | 0x10 | 0x01;  // one CSRC and an extension of 3 words
  // One CSRC of 4 bytes puts the extension at byte 16; its word count sits in its third and fourth
  // bytes, high byte first.
  packet.data()[16 + 2] = 0;
  packet.data()[16 + 3] = 3;
  // Fixed header, CSRC, extension header and 3 words of 4 bytes make 32, so the length of 40 set
  // below leaves 8 bytes of payload.
  EXPECT_EQ(packet.headerLength(), 12u + 4 + 4 + 12);
  EXPECT_TRUE(packet.hasExtension());
  ASSERT_TRUE(packet.setLength(40));
  EXPECT_EQ(packet.payloadLength(), 8u);
  ASSERT_TRUE(packet.setLength(20));  // shorter than its header
  EXPECT_EQ(packet.payloadLength(), 0u);
}

TEST(RTPPacket, AppendStaysWithin1436Bytes) {
  C_RTPPacket packet;
  std::vector<std::uint8_t> bytes(1424, 0x5A);
  EXPECT_EQ(packet.freeRoom(), 1424u);
  // One byte too many refuses the whole call: the length stays 12 instead of growing by the part
  // that would fit.
  EXPECT_FALSE(packet.append(bytes.data(), 1425));
  EXPECT_EQ(packet.length(), 12u);
  ASSERT_TRUE(packet.append(bytes.data(), 1424));
  EXPECT_EQ(packet.length(), 1436u);
  EXPECT_EQ(packet.freeRoom(), 0u);
  EXPECT_FALSE(packet.append(bytes.data(), 1));
  ASSERT_TRUE(packet.setLength(1500));  // a copied packet may be longer
  // The length is now past the 1436-byte append limit. The room has to stop at 0, since an
  // unsigned 1436 - 1500 would wrap to a huge value.
  EXPECT_EQ(packet.freeRoom(), 0u);
  EXPECT_FALSE(packet.setLength(C_RTPPacket::kDataCapacity + 1));
  packet.resetLength();
  EXPECT_EQ(packet.length(), 12u);
  EXPECT_FALSE(packet.assign(bytes.data(), C_RTPPacket::kDataCapacity + 1));
  EXPECT_TRUE(packet.assign(bytes.data(), 100));
  EXPECT_EQ(packet.length(), 100u);
}

TEST(VCDTagPacket, CapacitiesAndSizesOfTheVariants) {
  C_VCDTagPacket128 small;
  C_VCDTagPacket256 medium;
  C_VCDTagPacket2048 large;
  EXPECT_EQ(small.getCapacity(), 128u);
  EXPECT_EQ(medium.getCapacity(), 256u);
  EXPECT_EQ(large.getCapacity(), 2048u);
  EXPECT_EQ(large.getLength(), 0u);
  EXPECT_EQ(large.getTimeStamp(), 0u);
  EXPECT_TRUE(small.setLength(128));
  EXPECT_FALSE(small.setLength(129));
  EXPECT_EQ(small.getLength(), 128u);
}

// Each variant's size covers its own data area, so a copy by size keeps the whole tag.
TEST(VCDTagPacket, SizeOfEachVariantCoversItsDataArea) {
  EXPECT_EQ(C_VCDTagPacket2048().size(), sizeof(C_VCDTagPacket2048));
  EXPECT_GE(C_VCDTagPacket2048().size(), 2048u);
  EXPECT_GE(C_VCDTagPacket128().size(), 128u);
}

TEST(VCDTagHeaderView, FieldsOfTheFourByteHeader) {
  std::uint8_t header[4] = {0xC0 | 0x01, 0x02, 0x3A, 0xBC};
  C_VCDTagHeaderView view(header);
  EXPECT_TRUE(view.isContinuation());
  EXPECT_TRUE(view.hasMoreFragments());
  EXPECT_EQ(view.tagId(), 0x0102);
  // Layer and body length share the last two bytes: 0x3A 0xBC splits into the top digit 3 and the
  // low 12 bits 0xABC.
  EXPECT_EQ(view.layer(), 3);
  EXPECT_EQ(view.bodyLength(), 0xABCu);
  EXPECT_EQ(view.body(), header + 4);
  // Only the 14 id bits are replaced: 9 clears the 0x01 in byte 0 and keeps the flags 0xC0.
  view.setTagId(9);
  EXPECT_EQ(header[0], 0xC0);
  EXPECT_EQ(header[1], 9);
  EXPECT_EQ(view.tagId(), 9);
  view.setTagId(0x3FFF);
  EXPECT_EQ(header[0], 0xFF);
  EXPECT_EQ(view.tagId(), 0x3FFF);
}

}  // namespace
