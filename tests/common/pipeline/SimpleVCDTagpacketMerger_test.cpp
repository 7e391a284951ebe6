// The outgoing queue and the tag-packet merger: fragmentation, pool exhaustion, flush order and
// markers, and the pool's free list.
#include <gtest/gtest.h>

#include <vector>

#include "common/pipeline/SimpleVCDTagpacketMerger.h"
#include "common/pipeline/VCDTagPacket.h"
#include "support/VCDTraceCapture.h"
#include "common/vcd/stream/VCDBitStreamReader.h"
#include "common/vcd/stream/VCDTags.h"

namespace {

// Receives the flushed packets, records them and releases them.
class Receiver : public C_VCDPacketFlushTarget {
 public:
  bool isRewriteActive() override { return rewrite; }
  // Numbers are given out in call order from 100, so the recorded sequences show both that a
  // packet was rewritten and when.
  void rewriteOutgoing(C_RTPPacket& packet) override { packet.setSequenceNumber(sequence++); }
  void sendPacket(C_VCDPacket* packet) override {
    auto* rtp = static_cast<C_RTPPacket*>(packet);
    markers.push_back(rtp->getMarker());
    lengths.push_back(rtp->length());
    sequences.push_back(rtp->getSequenceNumber());
    // The bytes are copied before the release, since a released pool packet may be taken again and
    // overwritten.
    bytes.emplace_back(rtp->data(), rtp->data() + rtp->length());
    // The receiver owns the reference it is handed. Tests that send stack packets either switch
    // this off or add a reference of their own.
    if (release) packet->release();
  }
  bool rewrite = false;
  bool release = true;
  std::uint16_t sequence = 100;
  std::vector<bool> markers;
  std::vector<std::uint32_t> lengths;
  std::vector<std::uint16_t> sequences;
  std::vector<std::vector<std::uint8_t>> bytes;
};

// A tag packet with id `tag` and a body of `body` bytes (values 0, 1, 2, ...).
void makeTag(C_VCDTagPacket& packet, std::uint16_t tag, std::uint32_t body) {
  // The tag header is four bytes, highest byte first. Its last two arguments mark a fragment: the
  // first says that it continues an earlier one, the second that more follow. Both are false for a
  // whole tag.
  const std::uint32_t header = makeVCDTagHeader(tag, 0, body, false, false);
  std::uint8_t* data = packet.getData();
  data[0] = std::uint8_t(header >> 24);
  data[1] = std::uint8_t(header >> 16);
  data[2] = std::uint8_t(header >> 8);
  data[3] = std::uint8_t(header);
  for (std::uint32_t i = 0; i < body; ++i) data[4 + i] = std::uint8_t(i);
  // A fatal check only leaves this helper, and the calling test runs on.
  ASSERT_TRUE(packet.setLength(4 + body));
}

// Reads the four header bytes back as one number, so that a test can compare it with
// makeVCDTagHeader() directly.
std::uint32_t headerAt(const C_RTPPacket& packet, std::uint32_t offset) {
  C_VCDBitStreamReader reader(packet.data() + offset, 4);
  std::uint32_t header = 0;
  reader.readU32(header);
  return header;
}

C_RTPPacket* queuedRtp(C_SimpleVCDTagpacketMerger& merger, std::uint32_t i) {
  return static_cast<C_RTPPacket*>(merger.getQueued(i));
}

TEST(SimpleVCDTagpacketMerger, PoolPacketsArePreparedAndFree) {
  C_SimpleVCDTagpacketMerger merger;
  EXPECT_EQ(merger.getFreeCount(), 4u);
  C_ManagedRTPPacket* packet = merger.takePoolPacket();
  ASSERT_NE(packet, nullptr);
  // The taker holds the only reference, so a single release() puts the packet back on the free
  // list.
  EXPECT_EQ(packet->referenceCount(), 1u);
  EXPECT_EQ(packet->data()[0], 0x80);
  EXPECT_EQ(packet->getPayloadType(), 98);
  EXPECT_EQ(packet->getSsrc(), 0xFFFFFFFFu);
  EXPECT_EQ(merger.getFreeCount(), 3u);
  // The odd length is left behind on purpose: taking the packet again must bring it back to 12
  // bytes.
  ASSERT_TRUE(packet->setLength(500));
  packet->release();
  EXPECT_EQ(merger.getFreeCount(), 4u);
  // Taken again, a pool packet holds its header alone and the current time stamp.
  merger.setTimeStamp(0xCAFE);
  C_ManagedRTPPacket* again = merger.takePoolPacket();
  // The packet just released is the next one taken, so the checks below look at the same packet
  // that was changed.
  ASSERT_EQ(again, packet);
  EXPECT_EQ(again->length(), 12u);
  EXPECT_EQ(again->getTimeStamp(), 0xCAFEu);
  again->release();
  for (int i = 0; i < 4; ++i) ASSERT_NE(merger.takePoolPacket(), nullptr);
  // The four packets taken above are still held, so the pool has nothing left and answers with
  // null instead of allocating.
  EXPECT_EQ(merger.takePoolPacket(), nullptr);
}

TEST(SimpleVCDTagpacketMerger, LargeTagIsFragmentedOverTwoPoolPackets) {
  C_SimpleVCDTagpacketMerger merger;
  merger.setTimeStamp(0x1234);
  C_VCDTagPacket2048 tag;
  // An empty packet has 1424 bytes of room. After a four-byte tag header, 1420 bytes of the body
  // fit, and the remaining 80 go to a second packet behind a header of their own.
  makeTag(tag, VCD_CounterTag, 1500);
  ASSERT_TRUE(merger.mergeTagPacket(tag));
  ASSERT_EQ(merger.getQueuedCount(), 2u);
  C_RTPPacket* first = queuedRtp(merger, 0);
  C_RTPPacket* second = queuedRtp(merger, 1);
  EXPECT_EQ(first->getTimeStamp(), 0x1234u);
  EXPECT_EQ(first->length(), 12u + 4 + 1420);
  EXPECT_EQ(headerAt(*first, 12), makeVCDTagHeader(VCD_CounterTag, 0, 1420, false, true));
  EXPECT_EQ(second->length(), 12u + 4 + 80);
  EXPECT_EQ(headerAt(*second, 12), makeVCDTagHeader(VCD_CounterTag, 0, 80, true, false));
  // Offset 16 is the first body byte after the 12-byte RTP header and the 4-byte tag header.
  // makeTag() numbers the body modulo 256, so byte 1420 has the value 140.
  EXPECT_EQ(second->data()[16], std::uint8_t(1420));  // the body continues where it stopped
  merger.releaseQueued();
  EXPECT_EQ(merger.getFreeCount(), 4u);
}

TEST(SimpleVCDTagpacketMerger, SmallTagsShareAPacketWhileRoomLasts) {
  C_SimpleVCDTagpacketMerger merger;
  C_VCDTagPacket2048 big;
  // The body is 1406 bytes, so the packet is 12 + 4 + 1406 = 1422 bytes long, 14 short of the
  // limit.
  makeTag(big, 40, 1424 - 4 - 14);  // leaves 14 bytes free
  ASSERT_TRUE(merger.mergeTagPacket(big));
  ASSERT_EQ(queuedRtp(merger, 0)->freeRoom(), 14u);
  C_VCDTagPacket128 small;
  makeTag(small, 41, 10);
  ASSERT_TRUE(merger.mergeTagPacket(small));  // 10 + 4 fits whole
  EXPECT_EQ(merger.getQueuedCount(), 1u);
  EXPECT_EQ(queuedRtp(merger, 0)->freeRoom(), 0u);

  C_SimpleVCDTagpacketMerger other;
  // The next tag needs 44 bytes and only 20 are free. A tag that does not fit is split only if
  // enough room is left to make a fragment worthwhile; otherwise it starts whole in a new packet.
  makeTag(big, 40, 1424 - 4 - 20);  // 20 bytes free: less than 32
  ASSERT_TRUE(other.mergeTagPacket(big));
  makeTag(small, 41, 40);
  ASSERT_TRUE(other.mergeTagPacket(small));
  ASSERT_EQ(other.getQueuedCount(), 2u);  // started in a new packet, not fragmented
  EXPECT_EQ(headerAt(*queuedRtp(other, 1), 12), makeVCDTagHeader(41, 0, 40, false, false));
  C_VCDTagPacket128 empty;
  makeTag(empty, 42, 0);
  ASSERT_TRUE(other.mergeTagPacket(empty));
  // A tag without a body still takes its four header bytes, and it joins the last queued packet:
  // 12 + 44 + 4 = 60.
  EXPECT_EQ(queuedRtp(other, 1)->length(), 12u + 44 + 4);
}

TEST(SimpleVCDTagpacketMerger, ExhaustedPoolAndMalformedTagsFail) {
  C_VCDTraceCapture trace;
  C_SimpleVCDTagpacketMerger merger;
  C_VCDTagPacket2048 full;
  makeTag(full, 40, 1420);  // fills a pool packet exactly
  // Each tag takes 4 + 1420 bytes, so no packet has room for a fragment of the next and the four
  // tags use up the pool.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(merger.mergeTagPacket(full));
  EXPECT_FALSE(merger.mergeTagPacket(full));
  EXPECT_TRUE(trace.contains("C_SimpleVCDTagpacketMerger ERROR: not enough packets available!"));
  C_VCDTagPacket128 shortTag;
  // Three bytes cannot hold the four-byte tag header. The pool is still empty here, so the
  // separate trace text is what tells this failure from the one above.
  ASSERT_TRUE(shortTag.setLength(3));
  EXPECT_FALSE(merger.mergeTagPacket(shortTag));
  EXPECT_TRUE(trace.contains("ERROR in coding of tagPacket!\n"));
}

TEST(SimpleVCDTagpacketMerger, FlushSendsInOrderWithTheMarkerOnTheLast) {
  Receiver receiver;
  receiver.rewrite = true;
  C_SimpleVCDTagpacketMerger merger(&receiver);
  C_VCDTagPacket2048 full;
  makeTag(full, 40, 1420);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(merger.mergeTagPacket(full));
  // A marker set before the flush must be cleared, since only the last packet of a flush may carry
  // it.
  queuedRtp(merger, 0)->setMarker(true);
  merger.flushPackets();
  EXPECT_EQ(receiver.markers, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(receiver.sequences, (std::vector<std::uint16_t>{100, 101, 102}));
  EXPECT_EQ(merger.getQueuedCount(), 0u);
  EXPECT_EQ(merger.getFreeCount(), 4u);  // the receiver released them
  receiver.rewrite = false;
  ASSERT_TRUE(merger.mergeTagPacket(full));
  merger.flushPackets();
  // The counter stands at 103 after the three rewritten packets and would be 104 had this one been
  // rewritten as well.
  EXPECT_EQ(receiver.sequence, 103);  // not rewritten
}

// A packet enqueued while a flush is sending belongs to the next flush and overwrites nothing.
TEST(SimpleVCDTagpacketMerger, PacketEnqueuedDuringAFlushWaitsForTheNext) {
  class Requeuer : public Receiver {
   public:
    void sendPacket(C_VCDPacket* packet) override {
      // Clearing the pointer after use makes this happen once, during the first send. Otherwise
      // each flush would queue the packet again.
      if (merger != nullptr && extra != nullptr) {
        merger->enqueuePacket(extra);
        extra = nullptr;
      }
      Receiver::sendPacket(packet);
    }
    C_SimpleVCDTagpacketMerger* merger = nullptr;
    C_RTPPacket* extra = nullptr;
  };
  Requeuer receiver;
  // The packets are local variables that the test still compares by address, so the receiver must
  // not release them.
  receiver.release = false;
  C_SimpleVCDTagpacketMerger merger(&receiver);
  receiver.merger = &merger;
  C_RTPPacket a, b, late;
  ASSERT_TRUE(a.setLength(20));
  ASSERT_TRUE(b.setLength(30));
  ASSERT_TRUE(late.setLength(40));
  receiver.extra = &late;
  merger.enqueuePacket(&a);
  merger.enqueuePacket(&b);
  merger.flushPackets();
  // Only the two packets queued before the flush are sent, in their order. The late one must
  // neither join this flush nor be dropped when the queue is emptied.
  EXPECT_EQ(receiver.lengths, (std::vector<std::uint32_t>{20, 30}));
  ASSERT_EQ(merger.getQueuedCount(), 1u);
  EXPECT_EQ(merger.getQueued(0), &late);
  merger.flushPackets();
  EXPECT_EQ(receiver.lengths.back(), 40u);
}

TEST(SimpleVCDTagpacketMerger, The33rdEnqueueFlushesFirst) {
  C_VCDTraceCapture trace;
  Receiver receiver;
  C_SimpleVCDTagpacketMerger merger(&receiver);
  // The queue holds 32 packets, so one more is needed to force the early flush.
  std::vector<C_RTPPacket> packets(33);
  for (C_RTPPacket& p : packets) {
    p.addReference();  // keep the stack packets alive across the receiver's release
    merger.enqueuePacket(&p);
  }
  EXPECT_TRUE(trace.contains("QUEUE OVERFLOW!!!! MUST NEVER HAPPEN!!!\n"));
  ASSERT_EQ(receiver.markers.size(), 32u);
  // The forced flush is a full one: the 32nd packet gets the marker, although the caller never
  // asked for a flush.
  EXPECT_TRUE(receiver.markers.back());
  EXPECT_FALSE(receiver.markers.front());
  EXPECT_EQ(merger.getQueuedCount(), 1u);
  EXPECT_EQ(merger.getQueued(0), &packets[32]);
  // The packets are declared after the merger and so are destroyed before it. Without this call
  // the queue would still point to a destroyed packet.
  merger.releaseQueued();
}

}  // namespace
