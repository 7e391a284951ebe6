// The RTP layer encoder: packets with their header, sequence numbers and marker, tags that span
// packets, read back by a decoder fed with every packet.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/VCDFramingTestUtil.h"
#include "common/vcd/stream/VCDLayerEncoder_RTP.h"
#include "common/vcd/stream/VCDMapDecoder.h"
#include "common/vcd/stream/VCDMapRecords.h"
#include "common/vcd/stream/VCDObjectExtensionDecoder.h"
#include "common/vcd/stream/VCDFaceObjectDecoder.h"
#include "common/vcd/stream/VCDFaceTrajectory.h"
#include "common/vcd/stream/VCDTrajectory.h"

namespace {

using namespace vcd_framing_test;

// The RTP encoder with a packet log, and a decoder fed with every packet it sends.
struct RtpFixture {
  // The writer points into scratch, so scratch has to be declared before encoder: members are
  // built in declaration order. The sink is set in the body, when log, declared after encoder,
  // exists too. The sink is the address of this object's log, so a fixture must stay where it was
  // built.
  RtpFixture() : scratch(8192), encoder(C_VCDBitStreamWriter(scratch.data(), 8192)) {
    encoder.setPacketSink(&log);
  }
  // One decoder takes the packets in sending order, so a tag cut at the end of one packet is
  // completed by the next. A second call would feed the whole log again.
  std::vector<Seen> decodeAll() {
    std::vector<Seen> seen;
    for (const Bytes& packet : log.packets) {
      const auto more = feedAndCollect(decoder, packet);
      seen.insert(seen.end(), more.begin(), more.end());
    }
    return seen;
  }
  Bytes scratch;
  C_VCDLayerEncoder_RTP encoder;
  PacketLog log;
  Decoder decoder;
};

TEST(VCDLayerEncoderRTP, PacketsCarryHeaderSequenceAndMarker) {
  RtpFixture f;
  ASSERT_TRUE(f.encoder.beginFrame(0xABCDEF01, 2));
  ASSERT_TRUE(f.encoder.putFrameInfo(0, 176, 144, 0));
  // putFrameInfo leaves its tag in the pending payload; the packet reaches the sink at endFrame.
  EXPECT_TRUE(f.log.packets.empty());
  ASSERT_TRUE(f.encoder.endFrame());
  ASSERT_EQ(f.log.packets.size(), 1u);
  const Bytes& p = f.log.packets[0];
  // 12 bytes of RTP header, 4 of tag header and three 16-bit values.
  ASSERT_EQ(p.size(), 12u + 4 + 6);
  // The fields are RTP version 2, marker bit plus payload type 98, sequence number 1, the
  // timestamp given to beginFrame in network byte order, and an SSRC of all ones.
  const Bytes header = {0x80, 0x80 | 98, 0x00, 0x01, 0xAB, 0xCD, 0xEF, 0x01, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(Bytes(p.begin(), p.begin() + 12), header);
  EXPECT_EQ(p[12 + 2], 0x20) << "layer 2 in the tag header";
  EXPECT_TRUE(f.encoder.endFrame());
  EXPECT_EQ(f.log.packets.size(), 1u) << "nothing pending, nothing sent";

  // The number is stepped before a packet is built: 65534 set here gives 65535 on the next packet,
  // and the one after wraps to 0 in 16 bits.
  f.encoder.setSequenceNumber(65534);
  f.encoder.putFrameInfo(0, 1, 1, 0);
  f.encoder.endFrame();
  f.encoder.putFrameInfo(0, 1, 1, 0);
  f.encoder.endFrame();
  ASSERT_EQ(f.log.packets.size(), 3u);
  EXPECT_EQ(f.log.packets[1][2] << 8 | f.log.packets[1][3], 65535);
  EXPECT_EQ(f.log.packets[2][2] << 8 | f.log.packets[2][3], 0);
  // The getter returns the number of the last packet sent, not that of the next one.
  EXPECT_EQ(f.encoder.getSequenceNumber(), 0);
}

TEST(VCDLayerEncoderRTP, TrackingMapOfTheLargestGridReachesEveryConsumerWhole) {
  auto map = std::make_unique<BlockTrackingMap>();
  map->header = {kVcdLargestGridColumns, kVcdLargestGridRows, 5, 5, 7, 7};
  for (std::uint32_t y = 0; y < kVcdLargestGridRows; ++y) {
    for (std::uint32_t x = 0; x < kVcdLargestGridColumns; ++x) {
      map->flag(x, y) = static_cast<std::uint8_t>((x + y) % 2);
      // The remainder runs from 0 to 511, so the vectors stay within -256 to 255, what 9 signed
      // bits hold. The cast to int comes before the subtraction, which would wrap in unsigned
      // arithmetic.
      map->vectorX(x, y) = static_cast<std::int16_t>(static_cast<int>(x * 13 % 512) - 256);
      map->vectorY(x, y) = static_cast<std::int16_t>(255 - static_cast<int>(y * 17 % 512));
      map->cellValue(x, y) = static_cast<std::uint16_t>((x * 97 + y * 31) % 8192);
    }
  }
  // Both reassembly sizes in use must hold the largest map, so the same map is sent and read once
  // for either size.
  for (const std::uint32_t size : {kVcdReassemblyBufferSize, kVcdWorldStateBufferSize}) {
    RtpFixture f;
    ASSERT_TRUE(f.encoder.beginFrame(90000, 0));
    ASSERT_TRUE(f.encoder.putFrameInfo(0, 320, 240, 0));
    ASSERT_TRUE(f.encoder.putBlockTrackingMap(*map));
    ASSERT_TRUE(f.encoder.putSyncInfo(1, 2, 3));
    ASSERT_TRUE(f.encoder.endFrame());
    Decoder consumer(size);
    auto back = std::make_unique<BlockTrackingMap>();
    bool seen = false;
    for (const Bytes& packet : f.log.packets) {
      consumer.feed(packet);
      // One packet may complete several tags. The continue still runs nextTag, so the frame info
      // and sync info around the map are stepped over.
      for (; consumer.decoder.isTagComplete(); consumer.decoder.nextTag()) {
        if (consumer.decoder.getTagId() != VCD_BlockTrackingMapTag) continue;
        EXPECT_EQ(consumer.decoder.getTagLength(), kVcdLargestFormatTag);
        ASSERT_TRUE(consumer.decoder.getBlockTrackingMap(*back));
        seen = true;
      }
    }
    ASSERT_TRUE(seen) << "buffer of " << size << " bytes";
    EXPECT_EQ(consumer.decoder.getErrorFlags() & BUFFER_LIMIT_REACHED, 0u);
    EXPECT_EQ(back->header, map->header);
    EXPECT_EQ(0, std::memcmp(back->dx, map->dx, sizeof map->dx));
    EXPECT_EQ(0, std::memcmp(back->dy, map->dy, sizeof map->dy));
    EXPECT_EQ(0, std::memcmp(back->value, map->value, sizeof map->value));
  }
}

TEST(VCDLayerEncoderRTP, FullPayloadIsSentWholeAndTagsSpanPackets) {
  RtpFixture f;
  f.encoder.beginFrame(1, 0);
  // With the 4-byte tag header this body fills the payload to the last byte; it must give one full
  // packet and no empty second one.
  Bytes exact = filled(kVcdRtpPayloadSize - 4);
  ASSERT_TRUE(f.encoder.putTag(VCD_XmlDataTag, exact.data(), static_cast<std::uint32_t>(exact.size())));
  ASSERT_TRUE(f.encoder.endFrame());
  ASSERT_EQ(f.log.packets.size(), 1u);
  EXPECT_EQ(f.log.packets[0].size(), kVcdRtpPacketSize);

  Bytes big = filled(3000, 9);
  f.encoder.beginFrame(2, 1);
  ASSERT_TRUE(f.encoder.putFrameInfo(0, 176, 144, 0));
  ASSERT_TRUE(f.encoder.putTag(VCD_XmlDataTag, big.data(), 3000));
  ASSERT_TRUE(f.encoder.putSyncInfo(5, 6, 7));
  ASSERT_TRUE(f.encoder.endFrame());
  ASSERT_EQ(f.log.packets.size(), 4u);
  // Packet 0 belongs to the first frame, so the second frame's packets start at 1.
  for (std::size_t i = 1; i < 4; ++i) {
    EXPECT_LE(f.log.packets[i].size(), kVcdRtpPacketSize);
    EXPECT_EQ((f.log.packets[i][1] & 0x80) != 0, i == 3) << "the marker is on the last packet only";
  }
  // Packet 0 is decoded as well, so seen[0] is the exact-fit tag, seen[1] the frame info, seen[2]
  // the long tag and seen[3] the sync info.
  const auto seen = f.decodeAll();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[2].id, VCD_XmlDataTag);
  EXPECT_EQ(seen[2].layer, 1);
  EXPECT_EQ(seen[2].body, big);
  EXPECT_EQ(seen[3].id, VCD_SyncInfoTag);
  EXPECT_EQ(f.decoder.decoder.getErrorFlags(), 0u);
}

TEST(VCDLayerEncoderRTP, SyncInfoIsNeverCutAcrossPackets) {
  RtpFixture f;
  f.encoder.beginFrame(1, 0);
  Bytes filler = filled(kVcdRtpPayloadSize - 4 - 10);  // leaves 10 bytes of room
  ASSERT_TRUE(f.encoder.putTag(VCD_XmlDataTag, filler.data(), static_cast<std::uint32_t>(filler.size())));
  // A sync tag takes 4 + 12 = 16 bytes and 10 are left. The long XML tag above was split in such a
  // case; this one moves whole to the second packet, which is therefore 12 + 16 bytes.
  ASSERT_TRUE(f.encoder.putSyncInfo(1, 2, 3));
  ASSERT_TRUE(f.encoder.endFrame());
  ASSERT_EQ(f.log.packets.size(), 2u);
  EXPECT_EQ(f.log.packets[1].size(), 12u + 16);
  const auto seen = f.decodeAll();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].id, VCD_SyncInfoTag);
}

TEST(VCDLayerEncoderRTP, ResetPacketDropsPendingPayload) {
  RtpFixture f;
  f.encoder.beginFrame(1, 0);
  f.encoder.putFrameInfo(0, 1, 1, 0);
  ASSERT_TRUE(f.encoder.resetPacket());
  // With the pending tag dropped, endFrame has nothing to send and still succeeds.
  ASSERT_TRUE(f.encoder.endFrame());
  EXPECT_TRUE(f.log.packets.empty());
}

TEST(VCDLayerEncoderRTP, SendLayerShipsAnotherEncodersBytes) {
  RtpFixture f;
  Bytes other(5000);
  BufferEncoder layer{C_VCDBitStreamWriter(other.data(), 5000)};
  layer.beginFrame(0, 0);
  Bytes body = filled(2000, 1);
  ASSERT_TRUE(layer.putTag(VCD_XmlDataTag, body.data(), 2000));
  ASSERT_TRUE(layer.putFrameInfo(0, 2, 2, 0));
  f.encoder.beginFrame(77, 0);
  f.encoder.putFrameInfo(0, 1, 1, 0);  // pending: goes out first
  ASSERT_TRUE(f.encoder.sendLayer(layer));
  // Packet 0 is the pending frame info without marker. The layer holds 2004 + 10 bytes, which fill
  // packet 1 and end in packet 2, where the marker is set.
  ASSERT_EQ(f.log.packets.size(), 3u);
  EXPECT_EQ(f.log.packets[0][1] & 0x80, 0);
  EXPECT_EQ(f.log.packets[1].size(), kVcdRtpPacketSize);
  EXPECT_NE(f.log.packets[2][1] & 0x80, 0);
  const auto seen = f.decodeAll();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].body, body);
  // Without a packet sink there is nowhere to ship to, so sendLayer reports failure.
  C_VCDLayerEncoder_RTP unsunk{C_VCDBitStreamWriter(other.data(), 100)};
  EXPECT_FALSE(unsunk.sendLayer(layer));
}

}  // namespace
