// RTP layer decoder: header checks, sequence gaps, fragment reassembly and its error flags.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/VCDFramingTestUtil.h"
#include "support/VCDAllocSpy.h"

namespace {

using namespace vcd_framing_test;

TEST(VCDLayerDecoder, HeaderOnlyPacketIsAcceptedWithoutTags) {
  Decoder d;
  // The result tells whether tag data was taken, not whether the packet was accepted: it is false
  // here, yet sequence number, timestamp and marker are read from the header.
  EXPECT_FALSE(d.feed(rtpPacket(7, {}, 0x1234, true)));
  EXPECT_FALSE(d.decoder.isTagComplete());
  EXPECT_EQ(d.decoder.getSequenceNumber(), 7);
  EXPECT_EQ(d.decoder.getTimestamp(), 0x1234u);
  EXPECT_TRUE(d.decoder.getMarker());
  EXPECT_EQ(d.decoder.getErrorFlags(), 0u);
}

TEST(VCDLayerDecoder, RefusedPacketsKeepState) {
  Decoder d;
  // Sets the state to be kept: sequence 3, timestamp 99 and a complete tag 4. The packets below
  // carry sequence 4, so a header taken over too early would show.
  ASSERT_TRUE(d.feed(rtpPacket(3, fragment(4, 0, filled(16)), 99)));
  const Bytes good = rtpPacket(4, fragment(1, 0, filled(6)));
  const std::vector<std::uint32_t> longExtension = {1, 2, 3};
  // The packet is built whole and then cut, so its header still announces what is no longer there.
  Bytes shortCsrc = rtpPacket(4, {}, 5, false, 98, {0xA, 0xB});
  shortCsrc.resize(12 + 4);  // announces two CSRCs, carries one
  Bytes shortExtension = rtpPacket(4, {}, 5, false, 98, {}, &longExtension);
  shortExtension.resize(12 + 4 + 8);  // announces three extension words, carries two
  const Bytes cases[] = {
      rtpPacket(4, fragment(1, 0, filled(6)), 5, false, 96),  // another payload type
      Bytes(good.begin(), good.begin() + 11),                 // shorter than the fixed header
      shortCsrc,
      shortExtension,
  };
  // One decoder takes the packets in turn, so a refused one must not disturb the state for the
  // next.
  for (const Bytes& packet : cases) {
    EXPECT_FALSE(d.feed(packet));
    EXPECT_EQ(d.decoder.getSequenceNumber(), 3);
    EXPECT_EQ(d.decoder.getTimestamp(), 99u);
    EXPECT_TRUE(d.decoder.isTagComplete()) << "the tag held before stays";
    EXPECT_EQ(d.decoder.getTagId(), 4);
  }
}

TEST(VCDLayerDecoder, PacketShorterThanAnnouncedCsrcListIsRefused) {
  // Two CSRCs announced but only the tag bytes follow the SSRC: taking the payload from behind
  // the missing list would misread the tag.
  Decoder d;
  Bytes packet = rtpPacket(1, fragment(4, 0, {}));
  // The low four bits of the first RTP byte are the CSRC count, so this announces two entries of 4
  // bytes without adding them.
  packet[0] |= 2;
  EXPECT_FALSE(d.feed(packet));
  EXPECT_FALSE(d.decoder.isTagComplete());
}

TEST(VCDLayerDecoder, SkipsCsrcListAndHeaderExtension) {
  Decoder d;
  const std::vector<std::uint32_t> extension = {0xDEADBEEF, 0xFEEDFACE};
  const Bytes tag = fragment(1, 2, filled(6, 40));
  // The payload starts behind 12 header bytes, 3 * 4 of CSRCs, 4 of extension header and 2 * 4 of
  // extension data, at byte 36. The payload types 100 here and 101 below are accepted as well.
  ASSERT_TRUE(d.feed(rtpPacket(1, tag, 0, false, 100, {0x1, 0x2, 0x3}, &extension)));
  EXPECT_EQ(d.decoder.getTagId(), 1);
  EXPECT_EQ(d.decoder.getLayer(), 2);
  EXPECT_EQ(d.body(), filled(6, 40));
  Decoder e;
  ASSERT_TRUE(e.feed(rtpPacket(1, tag, 0, false, 101)));
}

TEST(VCDLayerDecoder, OneWholeTag) {
  Decoder d;
  // The tag header is spelled out instead of built by the helper, which ties the test to the bytes
  // on the wire: they must read as tag 4, layer 0, length 16.
  Bytes payload = {0x00, 0x04, 0x00, 0x10};
  append(payload, filled(16));
  ASSERT_TRUE(d.feed(rtpPacket(1, payload)));
  EXPECT_TRUE(d.decoder.isTagComplete());
  EXPECT_EQ(d.decoder.getTagId(), 4);
  EXPECT_EQ(d.decoder.getLayer(), 0);
  EXPECT_EQ(d.decoder.getTagLength(), 16u);
  EXPECT_EQ(d.body(), filled(16));
  C_VCDBitStreamReader body = d.decoder.getTagPayload();
  EXPECT_EQ(body.getSize(), 16u);
  // Moving on with nothing left returns false and also ends the completed state, so the finished
  // tag is not reported twice.
  EXPECT_FALSE(d.decoder.nextTag());
  EXPECT_FALSE(d.decoder.isTagComplete());
}

TEST(VCDLayerDecoder, SeveralTagsInOnePacketComeInOrder) {
  Decoder d;
  Bytes payload = fragment(1, 0, filled(6));
  append(payload, fragment(4, 3, filled(9, 100)));
  append(payload, fragment(7, 0, {}));
  // The last tag has no body but must still be reported.
  const std::vector<Seen> expected = {{1, 0, filled(6)}, {4, 3, filled(9, 100)}, {7, 0, {}}};
  EXPECT_EQ(feedAndCollect(d, rtpPacket(1, payload)), expected);
}

TEST(VCDLayerDecoder, FragmentsAcrossPacketsJoin) {
  Decoder d;
  // The two flags of the helper say that a fragment continues an earlier one and that more will
  // follow: false and true for the first, both true for a middle one, true and false for the last.
  EXPECT_TRUE(feedAndCollect(d, rtpPacket(1, fragment(4, 1, filled(1000), false, true))).empty());
  EXPECT_FALSE(d.decoder.isTagComplete());
  // Helper bodies count upwards modulo 256. The start values carry on where the previous fragment
  // stopped, 1000 % 256 = 0xE8 and 1500 % 256 = 0xDC, so a lost or swapped piece would show.
  Bytes middle = fragment(4, 1, filled(500, 0xE8), true, true);
  EXPECT_TRUE(feedAndCollect(d, rtpPacket(2, middle)).empty());
  Bytes last = fragment(4, 1, filled(5, 0xDC), true, false);
  // A further tag behind the last fragment checks that reading goes on at the right place after
  // the join.
  append(last, fragment(2, 0, {0x80}));
  const auto seen = feedAndCollect(d, rtpPacket(3, last));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].id, 4);
  Bytes expected = filled(1000);
  append(expected, filled(500, 0xE8));
  append(expected, filled(5, 0xDC));
  EXPECT_EQ(seen[0].body, expected);
  EXPECT_EQ(seen[1].id, 2);
  EXPECT_EQ(d.decoder.getErrorFlags(), 0u);
}

TEST(VCDLayerDecoder, FragmentsSharingAPacketCompleteWithIt) {
  // The consumers' loop runs while a tag is complete, so the fragments that one packet holds
  // must all be joined before the loop looks again: the tags behind them come out too.
  Decoder d;
  Bytes payload = fragment(1, 0, filled(6));
  append(payload, fragment(6, 0, filled(3), false, true));
  append(payload, fragment(6, 0, filled(4, 3), true, true));
  append(payload, fragment(6, 0, filled(2, 7), true, false));
  append(payload, fragment(7, 0, filled(12, 50)));
  const std::vector<Seen> expected = {{1, 0, filled(6)}, {6, 0, filled(9)}, {7, 0, filled(12, 50)}};
  EXPECT_EQ(feedAndCollect(d, rtpPacket(1, payload)), expected);

  // A first and a middle fragment in one packet, the last one in the next.
  Bytes begun = fragment(6, 2, filled(3), false, true);
  append(begun, fragment(6, 2, filled(4, 3), true, true));
  // True here does not mean that a tag is ready, so a caller has to ask isTagComplete() before
  // using the body.
  EXPECT_TRUE(d.feed(rtpPacket(2, begun))) << "fragments were taken";
  EXPECT_FALSE(d.decoder.isTagComplete());
  Bytes rest = fragment(6, 2, filled(2, 7), true, false);
  append(rest, fragment(2, 0, {0x80}));
  const std::vector<Seen> later = {{6, 2, filled(9)}, {2, 0, {0x80}}};
  EXPECT_EQ(feedAndCollect(d, rtpPacket(3, rest)), later);
  EXPECT_EQ(d.decoder.getErrorFlags(), 0u);
}

TEST(VCDLayerDecoder, EmptyFirstFragmentCanBeContinued) {
  // A first fragment without bytes still opens the tag. If an empty body were taken as nothing
  // begun, the next packet would raise a continuation error.
  Decoder d;
  EXPECT_TRUE(feedAndCollect(d, rtpPacket(1, fragment(8, 0, {}, false, true))).empty());
  const auto seen = feedAndCollect(d, rtpPacket(2, fragment(8, 0, filled(10), true, false)));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].id, 8);
  EXPECT_EQ(seen[0].body, filled(10));
  EXPECT_EQ(d.decoder.getErrorFlags(), 0u);
}

TEST(VCDLayerDecoder, SequenceWrapIsNoGapButAJumpDropsHeldFragments) {
  Decoder d;
  // Sequence numbers have 16 bits, so 0 directly follows 65535 and the held fragment stays.
  d.feed(rtpPacket(65535, fragment(4, 0, filled(10), false, true)));
  auto seen = feedAndCollect(d, rtpPacket(0, fragment(4, 0, filled(2, 10), true, false)));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].body, filled(12));

  // Number 6 is missing between this packet and the next. The start held here is dropped, and its
  // continuation in packet 7 then has nothing to join.
  d.feed(rtpPacket(5, fragment(4, 0, filled(10), false, true)));
  Bytes after = fragment(4, 0, filled(2), true, false);
  append(after, fragment(1, 0, filled(6)));
  seen = feedAndCollect(d, rtpPacket(7, after));
  ASSERT_EQ(seen.size(), 1u) << "the continuation lost its start with the gap";
  EXPECT_EQ(seen[0].id, 1);
  EXPECT_EQ(d.decoder.getErrorFlags(), CONTINUATION_ERROR);
}

TEST(VCDLayerDecoder, ContinuationWithNothingBegunIsSkipped) {
  Decoder d;
  // The stray fragment is passed over by its length, so the whole tag behind it is still found.
  // The flag records the loss.
  Bytes payload = fragment(4, 0, filled(5), true, false);
  append(payload, fragment(1, 0, filled(6)));
  const auto seen = feedAndCollect(d, rtpPacket(1, payload));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].id, 1);
  EXPECT_EQ(d.decoder.getErrorFlags(), CONTINUATION_ERROR);
}

TEST(VCDLayerDecoder, NewTagWhileGatheringDropsOldBody) {
  Decoder d;
  // Tag 4 announces more, but a new tag follows. The 5 gathered bytes must not end up in front of
  // the body of tag 6.
  Bytes payload = fragment(4, 0, filled(5), false, true);
  append(payload, fragment(6, 0, filled(3, 50)));
  const auto seen = feedAndCollect(d, rtpPacket(1, payload));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].id, 6);
  EXPECT_EQ(seen[0].body, filled(3, 50));
  EXPECT_EQ(d.decoder.getErrorFlags(), CONTINUATION_ERROR);
}

TEST(VCDLayerDecoder, ContinuationOfAnotherTagOrLayerDropsGatheredBody) {
  // The first pair differs from the begun tag 4, layer 0 in the layer only, the second in the id
  // only. Both have to match for a continuation to be joined.
  for (const auto& [id, layer] : {std::pair<int, int>{4, 1}, std::pair<int, int>{5, 0}}) {
    Decoder d;
    Bytes payload = fragment(4, 0, filled(5), false, true);
    append(payload, fragment(id, layer, filled(5), true, false));
    // Neither the begun tag nor the mismatched fragment may come out, so this tag is the only one
    // seen.
    append(payload, fragment(2, 0, {}));
    const auto seen = feedAndCollect(d, rtpPacket(1, payload));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].id, 2);
    EXPECT_EQ(d.decoder.getErrorFlags(), CONTINUATION_ERROR);
  }
}

TEST(VCDLayerDecoder, PayloadLargerThanBufferSetsBufferLimit) {
  // The buffer has to take the tag header as well as the body, so a body of 100 bytes does not fit
  // into 100.
  Decoder d(100);
  EXPECT_FALSE(d.feed(rtpPacket(1, fragment(4, 0, filled(100)))));
  EXPECT_EQ(d.decoder.getErrorFlags(), BUFFER_LIMIT_REACHED);
  EXPECT_FALSE(d.decoder.isTagComplete());
  // The next packet that fits is decoded again.
  EXPECT_TRUE(d.feed(rtpPacket(2, fragment(1, 0, filled(6)))));
  EXPECT_EQ(d.body(), filled(6));
}

TEST(VCDLayerDecoder, PayloadThatFitsOnlyAfterResetLeavesNoError) {
  Decoder d(100);
  // These 60 bytes are held while more is awaited. The next packet does not fit behind them but
  // does fit the empty buffer, so the held part is given up and no error flag stays set.
  d.feed(rtpPacket(1, fragment(4, 0, filled(60), false, true)));
  const auto seen = feedAndCollect(d, rtpPacket(2, fragment(1, 0, filled(50))));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].body, filled(50));
  EXPECT_EQ(d.decoder.getErrorFlags(), 0u);
}

TEST(VCDLayerDecoder, TagWaitsForItsBodyInTheNextPacket) {
  Decoder d;
  // The fragment flags are not used here: one plain tag is cut after 2 and after 20 bytes. The
  // decoder must keep the incomplete input and return false until the rest arrives.
  const Bytes tag = fragment(4, 2, filled(30));
  EXPECT_FALSE(d.feed(rtpPacket(1, Bytes(tag.begin(), tag.begin() + 2))));
  EXPECT_FALSE(d.feed(rtpPacket(2, Bytes(tag.begin() + 2, tag.begin() + 20))));
  EXPECT_TRUE(d.feed(rtpPacket(3, Bytes(tag.begin() + 20, tag.end()))));
  EXPECT_EQ(d.decoder.getTagId(), 4);
  EXPECT_EQ(d.decoder.getLayer(), 2);
  EXPECT_EQ(d.body(), filled(30));
}

TEST(VCDLayerDecoder, ResetDropsEverythingButConfiguration) {
  Decoder d;
  d.decoder.setConfigVersion(0x00070003);
  // A continuation with nothing begun raises an error flag, so the reset has something to clear.
  d.feed(rtpPacket(1, fragment(4, 0, filled(5), true, false)));
  ASSERT_NE(d.decoder.getErrorFlags(), 0u);
  d.decoder.reset();
  EXPECT_EQ(d.decoder.getErrorFlags(), 0u);
  EXPECT_FALSE(d.decoder.isTagComplete());
  EXPECT_EQ(d.decoder.getConfigVersion(), 0x00070003u);
  EXPECT_TRUE(d.feed(rtpPacket(2, fragment(1, 0, filled(6)))));
}

TEST(VCDLayerDecoder, ConfigVersionSetsSignedCoordinates) {
  Decoder d;
  EXPECT_TRUE(d.decoder.hasSignedCoordinates());
  // The return value matches the resulting flag in both calls: false when coordinates become
  // unsigned, true when they are signed again.
  EXPECT_FALSE(d.decoder.setConfigVersion(0x00070003));
  EXPECT_FALSE(d.decoder.hasSignedCoordinates());
  EXPECT_TRUE(d.decoder.setConfigVersion(0x000A0001));
  EXPECT_TRUE(d.decoder.hasSignedCoordinates());
}

TEST(VCDLayerDecoder, FindTagLooksAheadWithoutMovingInput) {
  Decoder d;
  Bytes payload = fragment(1, 0, filled(6));
  append(payload, fragment(4, 0, filled(3), false, true));
  append(payload, fragment(4, 0, filled(3), true, false));
  append(payload, fragment(7, 0, filled(12)));
  ASSERT_TRUE(d.feed(rtpPacket(1, payload)));
  std::uint8_t scratch[16];
  C_VCDBitStreamWriter writer(scratch, sizeof scratch);
  // Moves the writer off its start, so the zero length checked after the search shows that the
  // call resets it.
  ASSERT_TRUE(writer.skipBytes(3));
  C_VCDBitStreamReader found;
  EXPECT_TRUE(d.decoder.findTag(7, writer, found));
  // A hit only tells that the tag lies ahead in the input. The reader is left empty, so the body
  // cannot be taken from it.
  EXPECT_EQ(found.getSize(), 0u);
  EXPECT_EQ(writer.getLength(), 0u);
  // Tag 4 is found although it is split into two fragments.
  EXPECT_TRUE(d.decoder.findTag(4, writer, found));
  EXPECT_FALSE(d.decoder.findTag(9, writer, found));
  EXPECT_EQ(d.decoder.getTagId(), 1) << "the current tag stays";
  // The searches did not use up any input, so the next tag is still tag 4, joined from its two
  // fragments.
  EXPECT_TRUE(d.decoder.nextTag());
  EXPECT_EQ(d.decoder.getTagId(), 4);
}

TEST(VCDLayerDecoder, CreateGoesThroughTrackedAllocator) {
  // The buffer belongs to the test and lies outside the inner block, so it outlives the decoder
  // working in it. Deleting the decoder has to release just the one tracked allocation.
  std::uint8_t buffer[64];
  {
    C_VCDAllocSpy spy;
    C_VCDLayerDecoder_RTP* decoder = createVCDLayerDecoder(buffer, sizeof buffer);
    ASSERT_NE(decoder, nullptr);
    ASSERT_EQ(spy.calls().size(), 1u);
    EXPECT_EQ(spy.calls()[0].file, "VCDDecoder");
    EXPECT_EQ(spy.calls()[0].line, 328);
    const Bytes packet = rtpPacket(1, fragment(1, 0, filled(6)));
    EXPECT_TRUE(decoder->decodePacket(packet.data(), static_cast<std::uint32_t>(packet.size())));
    delete decoder;
    EXPECT_EQ(spy.live(), 0u);
  }
  C_VCDAllocSpy failing;
  failing.failAll();
  EXPECT_EQ(createVCDLayerDecoder(buffer, sizeof buffer), nullptr);
}

}  // namespace
