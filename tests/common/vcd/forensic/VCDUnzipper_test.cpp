/*
 * Feeds hand-made RTP packets to the unzipper and checks the items it emits. Tags are decoded into
 * pooled records and gathered until a packet with the marker bit ends the batch; the batch is then
 * merged by sort time and emitted behind one sync item. The recording subclass notes each item in
 * a list, and kinds() gives that list as one letter per item. The list grows over several batches
 * until a test clears it. Most tests end by checking that the pools have their records back, which
 * for trajectories takes a further packet or a reset.
 */
#include "common/vcd/forensic/VCDUnzipper.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/util/VCDAlloc.h"
#include "common/vcd/stream/VCDObjectTags.h"
#include "support/condensed_recording.h"
#include "support/recording_unzipper.h"
#include "support/synthetic_recording.h"
#include "support/VCDTraceCapture.h"

namespace {

using condensed::Bytes;
using condensed::rtpPacket;
using condensed::tag;
using Pool = C_VCDUnzipMemPool::Pool;

// Each entry is five bytes: a 32-bit time and the number of the alarm bit that changes.
Bytes alarmChanges(const std::vector<std::pair<std::uint32_t, std::uint8_t>>& entries) {
  Bytes body;
  for (const auto& [time, bit] : entries) {
    testbytes::appendU32(body, time);
    body.push_back(bit);
  }
  return body;
}

// The 64-bit time goes in as two words, low word first: 0x123456789 becomes 0x23456789 and then 1.
Bytes syncInfo(std::uint32_t rtp, Time64 utc) {
  Bytes body;
  testbytes::appendU32(body, rtp);
  testbytes::appendU32(body, time64Low(utc));
  testbytes::appendU32(body, time64High(utc));
  return body;
}

// Holds an unzipper for a chosen set of data types, together with a view of its pool. SetUp()
// gives objects, colour and classes; a test that needs another set calls make() again.
class C_VCDUnzipperBaseTest : public ::testing::Test {
 protected:
  void make(std::initializer_list<E_ZamType> flags) {
    C_ZamTypes types;
    for (E_ZamType f : flags) types.setFlag(f);
    // This deletes the old unzipper, and with it the pool that m_pool still points to. The similar
    // call m_unzipper->reset() keeps the unzipper and only drops its pending data.
    m_unzipper.reset();
    m_pool = makeVCDUnzipMemPool(&types);
    ASSERT_NE(m_pool, nullptr);
    // The unzipper takes over the pool here and gets the same types the pool was sized for.
    m_unzipper.reset(new C_RecordingUnzipper(m_pool, &types));
    ASSERT_TRUE(m_unzipper);
  }
  void SetUp() override { make({kZamObjects, kZamColour, kZamObjectClasses}); }

  // Emitting after each packet is harmless in the middle of a batch: nothing comes out until the
  // marker has completed it.
  void feed(const Bytes& packet) {
    m_unzipper->unzipPacket(C_VCDBitStreamReader(packet.data(), static_cast<std::uint32_t>(packet.size())));
    m_unzipper->emitPending();
  }
  // One batch in one packet with the marker bit.
  void batch(std::uint16_t sequence, const std::vector<Bytes>& tags) {
    feed(rtpPacket(sequence, 1000, true, tags));
  }
  const std::vector<EmittedItem>& out() const { return m_unzipper->emitted; }
  // Every pool is back to 0 items in use.
  void expectPoolsEmpty() {
    // Relies on SyncItems being the last value of the enum; a pool added behind it would not be
    // checked.
    for (int p = 0; p <= static_cast<int>(Pool::SyncItems); ++p)
      EXPECT_EQ(m_pool->figures(static_cast<Pool>(p)).used, 0u) << "pool " << p;
  }

  // Valid only as long as the unzipper lives.
  C_VCDUnzipMemPool* m_pool = nullptr;  // owned by the unzipper
  std::unique_ptr<C_RecordingUnzipper> m_unzipper;
};

// A change flips its bit. At time 100 bits 0 and 3 turn on, giving 1 + 8 = 9 in a single item
// because the times are equal; at 200 bit 0 turns off again and leaves 8.
TEST_F(C_VCDUnzipperBaseTest, AlarmChangesGiveOneItemPerTimeWithTheMaskAfterIt) {
  batch(1, {tag(VCD_AlarmChangesTag, alarmChanges({{100, 0}, {100, 3}, {200, 0}}))});
  ASSERT_EQ(m_unzipper->kinds(), "YAA");
  EXPECT_EQ(out()[1].time, 100u);
  EXPECT_EQ(out()[1].a, 9u);
  EXPECT_EQ(out()[2].time, 200u);
  EXPECT_EQ(out()[2].a, 8u);
  expectPoolsEmpty();
}

// The first packet has no marker, so its alarm waits for the second one. The step is taken in 16
// bits, where 65535 to 0 is +1.
TEST_F(C_VCDUnzipperBaseTest, KeepsAPendingBatchAcrossTheSequenceWrap) {
  feed(rtpPacket(65535, 1000, false, {tag(VCD_AlarmChangesTag, alarmChanges({{100, 1}}))}));
  feed(rtpPacket(0, 1000, true, {tag(VCD_AlarmChangesTag, alarmChanges({{200, 2}}))}));
  EXPECT_EQ(m_unzipper->kinds(), "YAA") << "65535 -> 0 is the next packet";
  EXPECT_EQ(m_unzipper->getSequenceNumber(), 0);
}

// The accepted steps run from -10 to +1, counted modulo 65536. So 17 to 7 is -10 and keeps the
// batch, 18 to 7 is -11 and drops it, and 3 to 65530 is -9 across the wrap. A drop loses only what
// was pending; the packet that caused it is still decoded.
TEST_F(C_VCDUnzipperBaseTest, SequenceStepsBeyondOneForwardOrTenBackDropThePendingBatch) {
  struct Case {
    std::uint16_t first, second;
    bool kept;
  };
  const Case cases[] = {{7, 8, true},      {7, 7, true},   {7, 0, true},     {17, 7, true},
                        {7, 9, false},     {18, 7, false}, {65535, 0, true}, {65530, 0, false},
                        {0, 65535, true},  {3, 65530, true}, {3, 65528, false}};
  for (const Case& c : cases) {
    // A new unzipper for each case, so that no sequence number is carried over from the case
    // before.
    make({kZamObjects});
    feed(rtpPacket(c.first, 1000, false, {tag(VCD_AlarmChangesTag, alarmChanges({{100, 1}}))}));
    feed(rtpPacket(c.second, 1000, true, {tag(VCD_AlarmChangesTag, alarmChanges({{200, 2}}))}));
    EXPECT_EQ(m_unzipper->kinds(), c.kept ? "YAA" : "YA") << c.first << " -> " << c.second;
    expectPoolsEmpty();
  }
}

// A step is the time from one property to the next. The 40 ms after the histogram are 40 * 90 =
// 3600 ticks of the 90 kHz clock, which puts the class at 9000 + 3600 = 12600. The plain and the
// compressed form must give the same items.
TEST_F(C_VCDUnzipperBaseTest, PropertyHistoryStepsAreMilliseconds) {
  make({kZamObjects, kZamColour, kZamObjectClasses});
  Bytes hsv(40, 0x11);
  const Bytes body = condensed::propertyHistory(5, 9000, {{VCD_ObjectHSVHistogramTag, hsv, 40},
                                                          {VCD_ObjectClassTag, condensed::classProperty(2, 70), 0}});
  for (bool compressed : {false, true}) {
    m_unzipper->emitted.clear();
    const Bytes payload = compressed ? condensed::gzipped(body) : body;
    ASSERT_FALSE(payload.empty());
    // Both rounds use sequence number 1; a repeated number is a step of 0 and is accepted.
    batch(1, {tag(compressed ? VCD_CompressedPropertyHistoryTag : VCD_PropertyHistoryTag, payload)});
    ASSERT_EQ(m_unzipper->kinds(), "YOO") << compressed;
    EXPECT_EQ(out()[1].time, 9000u);
    EXPECT_EQ(out()[1].a, 5u);
    EXPECT_EQ(out()[1].b, VCD_ObjectHSVHistogramTag);
    EXPECT_EQ(out()[1].data, hsv);
    EXPECT_EQ(out()[2].time, 12600u);
    EXPECT_EQ(out()[2].data, condensed::classProperty(2, 70));
  }
  expectPoolsEmpty();
}

// Of four properties only the last fits and is wanted. Each of the three before it still moves the
// time by 1 ms, or 90 ticks, so it is stamped 270 and not 0.
TEST_F(C_VCDUnzipperBaseTest, PropertiesThatAreNotWantedOrDoNotFitAreSkipped) {
  make({kZamObjects, kZamObjectClasses});
  C_VCDTraceCapture trace;
  const Bytes body = condensed::propertyHistory(
      5, 0,
      {{VCD_ObjectHSVHistogramTag, Bytes(10, 1), 1},   // colour not wanted: skipped silently
       {VCD_ObjectClassTag, Bytes(5, 1), 1},           // longer than the class record
       {99, Bytes(3, 1), 1},                           // unknown type
       {VCD_ObjectClassTag, Bytes{1, 2}, 1}});
  batch(1, {tag(VCD_PropertyHistoryTag, body)});
  ASSERT_EQ(m_unzipper->kinds(), "YO");
  EXPECT_EQ(out()[1].time, 270u) << "the skipped properties' steps still count";
  EXPECT_TRUE(trace.contains("Warning: could not enqueue object class item\n"));
  EXPECT_TRUE(trace.contains("Unknown object property tag 99\n"));
  EXPECT_FALSE(trace.contains("hsv"));
  expectPoolsEmpty();
}

// The property before the broken one has been read and still comes out; the false length only
// stops the rest of the tag.
TEST_F(C_VCDUnzipperBaseTest, PropertyLengthBeyondTheTagEndsIt) {
  Bytes body = condensed::propertyHistory(5, 0, {{VCD_ObjectClassTag, Bytes{1, 2}, 1}});
  Bytes broken = body;
  broken.push_back(VCD_ObjectClassTag);
  broken.push_back(0x7F);  // 127 bytes that are not there
  broken.push_back(1);
  batch(1, {tag(VCD_PropertyHistoryTag, broken)});
  EXPECT_EQ(m_unzipper->kinds(), "YO");
  C_VCDTraceCapture trace;
  batch(2, {tag(VCD_CompressedPropertyHistoryTag, body)});  // not a gzip member
  EXPECT_TRUE(trace.contains("Unable to unzip object properties\n"));
  expectPoolsEmpty();
}

// The limit applies to the expanded size: the repeated entries compress well but grow beyond the
// buffer again. The history is then refused as a whole, so there is not even a sync item.
TEST_F(C_VCDUnzipperBaseTest, ACompressedHistoryLargerThanItsBufferIsRefused) {
  std::vector<condensed::Property> many;
  for (int i = 0; i < 400; ++i) many.push_back({VCD_ObjectClassTag, {1, 2}, 1});
  const Bytes body = condensed::propertyHistory(5, 0, many);
  ASSERT_GT(body.size(), kUnzipPropertyBufferSize);
  C_VCDTraceCapture trace;
  batch(1, {tag(VCD_CompressedPropertyHistoryTag, condensed::gzipped(body))});
  EXPECT_EQ(m_unzipper->kinds(), "");
  EXPECT_TRUE(trace.contains("Unable to unzip object properties\n"));
}

// Objects without any kind of property (a field search): property histories, plain or
// compressed, give nothing and are not even unzipped; the objects' paths still come out.
TEST_F(C_VCDUnzipperBaseTest, WithoutPropertyKindsHistoriesGiveNothing) {
  make({kZamObjects});
  const Bytes body = condensed::propertyHistory(
      5, 0, {{VCD_ObjectClassTag, condensed::classProperty(1, 9), 1}, {VCD_ObjectHSVHistogramTag, Bytes(10, 1), 1},
             {VCD_ObjectMetricSizeTag, {1, 2}, 1}, {VCD_ObjectMetricMotionTag, {1, 2}, 1},
             {VCD_ObjectHeadPropertiesTag, Bytes(13, 9), 0}});
  condensed::Recorder rec;
  rec.begin(1000);
  ASSERT_TRUE(rec.putPath({5, 1000, 3600, 2, 10, 10, 1, 1, 2, 2}));
  ASSERT_TRUE(rec.put(VCD_PropertyHistoryTag, body));
  ASSERT_TRUE(rec.put(VCD_CompressedPropertyHistoryTag, condensed::gzipped(body)));
  ASSERT_TRUE(rec.put(VCD_CompressedPropertyHistoryTag, body));  // not a gzip member
  ASSERT_TRUE(rec.end());
  C_VCDTraceCapture trace;
  for (const Bytes& p : rec.packets) feed(p);
  EXPECT_EQ(m_unzipper->kinds(), "YTT");
  // The last tag is not valid gzip data and would be reported if it were opened; no report means
  // it was passed over unread.
  EXPECT_FALSE(trace.contains("Unable to unzip object properties\n"));
  // The emitted trajectory is held until the next packet or a reset, so its pool would otherwise
  // still count 1 in use.
  m_unzipper->reset();
  expectPoolsEmpty();
}

// The split comes out first although its tag is second, because 400 is before 500. A list without
// other objects gives no item. In each item a is the object of the list and b the other one.
TEST_F(C_VCDUnzipperBaseTest, MergeAndSplitListsGiveOneItemPerOtherObject) {
  batch(1, {tag(VCD_MergeListTag, condensed::objectPairs(500, 4, {7, 9})),
            tag(VCD_SplitListTag, condensed::objectPairs(400, 3, {8})),
            tag(VCD_SplitListTag, condensed::objectPairs(400, 3, {}))});
  ASSERT_EQ(m_unzipper->kinds(), "YSGG");
  EXPECT_EQ(out()[1].a, 3u);
  EXPECT_EQ(out()[1].b, 8u);
  EXPECT_EQ(out()[2].b, 7u);
  EXPECT_EQ(out()[3].b, 9u);
  EXPECT_EQ(out()[3].a, 4u);
}

// Known tags that are not wanted are passed over without a trace message, and a batch that
// collects nothing gets no sync item either.
TEST_F(C_VCDUnzipperBaseTest, WithoutObjectsTheObjectTagsAreSkippedSilently) {
  make({kZamMotion});
  C_VCDTraceCapture trace;
  condensed::Recorder rec;
  rec.begin(1000);
  rec.putPath({5, 1000, 3600, 3, 10, 10, 1, 1, 2, 2});
  rec.put(VCD_MergeListTag, condensed::objectPairs(500, 4, {7}));
  rec.put(VCD_PropertyHistoryTag, condensed::propertyHistory(5, 0, {{VCD_ObjectClassTag, {1, 2}, 1}}));
  rec.end();
  for (const Bytes& p : rec.packets) feed(p);
  EXPECT_EQ(m_unzipper->kinds(), "");
  EXPECT_FALSE(trace.contains("Unknown tag"));
}

// A point sorts 500 ticks before its time. The points at 9000, 12600 and 16200 sort at 8500, 12100
// and 15700, so the property at 9000 falls between the first and the second.
TEST_F(C_VCDUnzipperBaseTest, TrajectoriesBecomeControlPointsBeforeTheirObjectsProperties) {
  condensed::Recorder rec;
  rec.begin(1000);
  // Three points starting at time 9000 and 3600 ticks apart; x starts at 10 and grows by 2, giving
  // 10, 12 and 14. The final true marks a track that ends here.
  ASSERT_TRUE(rec.putPath({5, 9000, 3600, 3, 10, 20, 2, 1, 2, 2, true}));
  ASSERT_TRUE(rec.put(VCD_PropertyHistoryTag,
                      condensed::propertyHistory(5, 9000, {{VCD_ObjectClassTag, {1, 2}, 0}})));
  ASSERT_TRUE(rec.end());
  for (const Bytes& p : rec.packets) feed(p);
  ASSERT_EQ(m_unzipper->kinds(), "YTOTT");
  EXPECT_EQ(out()[0].time, 9000u) << "the sync item takes the earliest time";
  // One tick before the first point's sort time of 8500, which keeps the sync item at the head of
  // its batch.
  EXPECT_EQ(out()[0].sortTime, 8499u);
  EXPECT_EQ(out()[1].a, 5u);
  EXPECT_EQ(out()[1].x, 10);
  EXPECT_EQ(out()[3].time, 12600u);
  EXPECT_EQ(out()[3].x, 12);
  EXPECT_EQ(out()[4].a, 5u) << "the last point of the ending track is the object's too";
  EXPECT_EQ(out()[4].x, 14);
  m_unzipper->reset();
  expectPoolsEmpty();
}

// The same path is fed twice. Without the faces type it leaves neither items nor used records;
// with it, both points come out.
TEST_F(C_VCDUnzipperBaseTest, FaceTrajectoriesNeedTheFacesKind) {
  for (bool faces : {false, true}) {
    if (faces)
      make({kZamObjects, kZamFaces});
    else
      make({kZamObjects});
    condensed::Recorder rec;
    rec.begin(1000);
    ASSERT_TRUE(rec.putFacePath({8, 9000, 3600, 2, 10, 20, 1, 1, 2, 2}, 100, 0x5000));
    rec.end();
    for (const Bytes& p : rec.packets) feed(p);
    EXPECT_EQ(m_unzipper->kinds(), faces ? "YFF" : "");
    if (faces) {
      EXPECT_EQ(out()[2].y, 101) << "score of the second point";
    }
    m_unzipper->reset();
    expectPoolsEmpty();
  }
}

TEST_F(C_VCDUnzipperBaseTest, BatchesSpanPacketsAndTrajectoriesReturnAfterTheBatch) {
  condensed::Recorder rec;
  rec.begin(1000);
  ASSERT_TRUE(rec.putPath({5, 9000, 3600, 2, 10, 20, 2, 1, 2, 2}));
  // Enough merge records to fill more than one packet.
  for (std::uint32_t i = 0; i < 200; ++i) rec.put(VCD_MergeListTag, condensed::objectPairs(20000 + i, 5, {i}));
  ASSERT_TRUE(rec.end());
  ASSERT_GT(rec.packets.size(), 1u);
  for (const Bytes& p : rec.packets) feed(p);
  // One sync item for the whole batch, however many packets it took, then 2 points and 200 merges.
  EXPECT_EQ(out().size(), 1u + 2u + 200u);
  EXPECT_EQ(m_pool->figures(Pool::Trajectories).used, 1u) << "kept until the next packet";
  // A packet without tags is enough to give the trajectory back, as long as its number continues
  // the sequence.
  feed(rtpPacket(static_cast<std::uint16_t>(m_unzipper->getSequenceNumber() + 1), 1000, false, {}));
  EXPECT_EQ(m_pool->figures(Pool::Trajectories).used, 0u);
  expectPoolsEmpty();
}

// The size is in the last four bytes, high byte first: 0x0140 is 320 and 0x00F0 is 240. A frame
// info updates the unzipper but is not an item, so the marker ends an empty batch.
TEST_F(C_VCDUnzipperBaseTest, AMarkerWithoutItemsAddsNoSyncItem) {
  batch(1, {tag(VCD_FrameInfoTag, Bytes{0, 0, 1, 0x40, 0, 0xF0})});
  EXPECT_EQ(m_unzipper->kinds(), "");
  EXPECT_EQ(m_unzipper->getFrameWidth(), 320);
  EXPECT_EQ(m_unzipper->getFrameHeight(), 240);
}

// The two halves of a SyncInfo live for different spans. The RTP time holds for its own batch and
// is 0 in the next, while the UTC time stays until another SyncInfo replaces it.
TEST_F(C_VCDUnzipperBaseTest, TheSyncItemCarriesTheLastSyncInfoOfEarlierPackets) {
  const Time64 utc = 0x123456789ull;
  batch(1, {tag(VCD_SyncInfoTag, syncInfo(777, utc)), tag(VCD_AlarmChangesTag, alarmChanges({{100, 0}}))});
  ASSERT_EQ(m_unzipper->kinds(), "YA");
  EXPECT_EQ(out()[0].a, 777u);
  EXPECT_EQ(out()[0].utc, utc);
  batch(2, {tag(VCD_AlarmChangesTag, alarmChanges({{300, 0}}))});
  ASSERT_EQ(m_unzipper->kinds(), "YAYA");
  EXPECT_EQ(out()[2].a, 0u) << "the RTP time is that of this batch's SyncInfo: none";
  EXPECT_EQ(out()[2].utc, utc);
  EXPECT_EQ(out()[2].time, 300u);
  EXPECT_EQ(out()[2].sortTime, 299u);
}

// A batch of two packets gives the same sync item whichever packet holds its SyncInfo.
TEST_F(C_VCDUnzipperBaseTest, TheSyncInfoOfAnyPacketOfABatchHoldsForTheBatch) {
  const Time64 utc = 0x123456789ull;
  const Bytes sync = tag(VCD_SyncInfoTag, syncInfo(777, utc));
  const Bytes early = tag(VCD_AlarmChangesTag, alarmChanges({{100, 0}}));
  const Bytes late = tag(VCD_AlarmChangesTag, alarmChanges({{300, 1}}));
  std::vector<EmittedItem> items[2];
  for (int first = 0; first < 2; ++first) {
    make({kZamObjects});
    // In round 1 the SyncInfo opens the batch, in round 0 it is the very last tag. The sync item
    // can therefore be filled in only when the batch is complete.
    feed(rtpPacket(1, 1000, false, first == 1 ? std::vector<Bytes>{sync, early} : std::vector<Bytes>{early}));
    feed(rtpPacket(2, 1000, true, first == 1 ? std::vector<Bytes>{late} : std::vector<Bytes>{late, sync}));
    ASSERT_EQ(m_unzipper->kinds(), "YAA") << first;
    EXPECT_EQ(out()[0].a, 777u) << first;
    EXPECT_EQ(out()[0].utc, utc) << first;
    items[first] = out();
  }
  for (std::size_t i = 0; i < items[0].size(); ++i) {
    EXPECT_EQ(items[1][i].time, items[0][i].time) << i;
    EXPECT_EQ(items[1][i].sortTime, items[0][i].sortTime) << i;
    EXPECT_EQ(items[1][i].a, items[0][i].a) << i;
  }
  // The next batch, without a SyncInfo of its own, keeps only the UTC time.
  feed(rtpPacket(3, 1000, true, {tag(VCD_AlarmChangesTag, alarmChanges({{400, 0}}))}));
  // The list still holds the first batch of the last round, so the new sync item is at index 3.
  ASSERT_EQ(m_unzipper->kinds(), "YAAYA");
  EXPECT_EQ(out()[3].a, 0u);
  EXPECT_EQ(out()[3].utc, utc);
}

// Encodes one map of each sort and expects the same cells back. The motion map sets columns 3 to 8
// of row 4; the polar map sets a single cell and carries the value 123. The maps come out by time,
// 4000 before 5000.
TEST_F(C_VCDUnzipperBaseTest, MapsDecodeIntoTheirRecords) {
  make({kZamMotion, kZamFlow});
  auto motion = std::make_unique<MotionMapRecord>();
  motion->header = {40, 30, 8, 8, 0, 0};
  for (std::uint32_t x = 3; x < 9; ++x) motion->cell(x, 4) = 1;
  auto polar = std::make_unique<BlockTrackingMapPolar>();
  polar->header = motion->header;
  polar->setPresent(5, 6, true);
  polar->setMagnitude(5, 6, 2);
  polar->setDirection(5, 6, 17);
  const Bytes motionBody = condensed::motionMaps(motion->header, {4000}, {motion.get()});
  const Bytes polarBody = condensed::polarMaps(polar->header, {5000}, {polar.get()}, 1, 123);
  ASSERT_FALSE(motionBody.empty());
  ASSERT_FALSE(polarBody.empty());
  batch(1, {tag(VCD_CompressedMotionMapTag, motionBody), tag(VCD_CompressedBlockTrackingMapPolarTag, polarBody)});
  ASSERT_EQ(m_unzipper->kinds(), "YMP");
  EXPECT_EQ(out()[1].time, 4000u);
  EXPECT_EQ(m_unzipper->lastMotion.header, motion->header);
  EXPECT_EQ(0, std::memcmp(m_unzipper->lastMotion.cells, motion->cells, sizeof motion->cells));
  EXPECT_EQ(out()[2].time, 5000u);
  EXPECT_EQ(m_unzipper->lastPolar.value, 123);
  EXPECT_EQ(m_unzipper->lastPolar.direction(5, 6), 17);
  EXPECT_EQ(m_unzipper->lastPolar.magnitude(5, 6), 2);
  expectPoolsEmpty();
}

// At 129 columns the header is one beyond the limit. The map is given up before it becomes an
// item, and the record must not stay in use.
TEST_F(C_VCDUnzipperBaseTest, AMapGridBeyond128CellsIsRefused) {
  make({kZamMotion});
  std::uint8_t buffer[64];
  C_VCDBitStreamWriter w(buffer, sizeof buffer);
  condensed::writeMapHeader(w, 1, {129, 30, 8, 8, 0, 0}, false);
  w.writeU32(4000);
  w.writeU8(0);
  C_VCDTraceCapture trace;
  batch(1, {tag(VCD_CompressedMotionMapTag, Bytes(buffer, buffer + w.getLength()))});
  EXPECT_EQ(m_unzipper->kinds(), "");
  EXPECT_TRUE(trace.contains("CAnnot instantiate C_VCDMotionMapCoder(129,30,...)\n"));
  expectPoolsEmpty();
}

// Cutting three bytes off the second head record ends its tag, but the first record and the crowd
// tag that follows are unaffected. The crowd data reads as the value 5, three presence bytes 1, 0,
// 1 and the three densities 100, 0, 7.
TEST_F(C_VCDUnzipperBaseTest, HeadAndCrowdRecordsAreCopied) {
  make({kZamObjects, kZamFlag6, kZamCrowdDensity});
  condensed::HeadRecord head{700, {}};
  for (int i = 0; i < 16; ++i) head.bytes[i] = static_cast<std::uint8_t>(i + 1);
  const condensed::CrowdRecord crowd{800, 5, {true, false, true}, {100, 0, 7}};
  Bytes truncatedHead = condensed::headProps({head, head});
  truncatedHead.resize(truncatedHead.size() - 3);
  batch(1, {tag(VCD_FacePropTag, truncatedHead), tag(VCD_CompressedCrowdDensityTag, condensed::crowd({crowd}))});
  ASSERT_EQ(m_unzipper->kinds(), "YHC") << "the cut second record ends the tag";
  EXPECT_EQ(out()[1].data, Bytes(head.bytes, head.bytes + 16));
  EXPECT_EQ(out()[2].data, (Bytes{5, 1, 0, 1, 100, 0, 7}));
  expectPoolsEmpty();
}

TEST_F(C_VCDUnzipperBaseTest, AnExhaustedItemPoolSkipsTheRest) {
  // 320 alarm items in one batch: the pool holds 316.
  Bytes body;
  for (std::uint32_t i = 0; i < 128; ++i) {
    testbytes::appendU32(body, i);
    body.push_back(0);
  }
  // Each tag holds 128 different times and so asks for 128 items. The three tags of this batch ask
  // for 384, which is 68 more than the pool can give; those are left out and the batch is still
  // emitted.
  feed(rtpPacket(1, 0, false, {tag(VCD_AlarmChangesTag, body), tag(VCD_AlarmChangesTag, body)}));
  batch(2, {tag(VCD_AlarmChangesTag, body)});
  EXPECT_EQ(out().size(), 1u + 316u) << "the sync item has its own pool";
  expectPoolsEmpty();
}

// The batch has no marker yet, so its records sit in the pending heaps; reset has to return them
// to their pools, and a later emitPending() finds nothing.
TEST_F(C_VCDUnzipperBaseTest, ResetDropsThePendingBatchWithoutEmittingIt) {
  feed(rtpPacket(1, 0, false, {tag(VCD_AlarmChangesTag, alarmChanges({{5, 1}})),
                               tag(VCD_MergeListTag, condensed::objectPairs(500, 4, {7}))}));
  m_unzipper->reset();
  m_unzipper->emitPending();
  EXPECT_EQ(m_unzipper->kinds(), "");
  expectPoolsEmpty();
}

// Trajectory items point into trajectories that the next packet gives back to the pool, so a batch
// nobody took has to be dropped first. The second path starts at 99000; its first point sorts at
// 98500, ahead of the alarm at 99000, which gives T, A, T, T after the sync item.
TEST_F(C_VCDUnzipperBaseTest, ABatchLeftUnemittedIsDroppedBeforeItsTrajectoriesGo) {
  condensed::Recorder rec;
  for (std::uint32_t b = 0; b < 2; ++b) {
    rec.begin(1000 + b);
    ASSERT_TRUE(rec.putPath({5 + b, 9000 + b * 90000, 3600, 3, 10, 20, 2, 1, 2, 2}));
    rec.put(VCD_AlarmChangesTag, alarmChanges({{9000 + b * 90000, 1}}));
    ASSERT_TRUE(rec.end());
  }
  ASSERT_EQ(rec.packets.size(), 2u);
  // The first batch is collected but never taken out; the next packet must not leave the merge
  // heap pointing into the trajectories it gives back.
  m_unzipper->unzipPacket(C_VCDBitStreamReader(rec.packets[0].data(), static_cast<std::uint32_t>(rec.packets[0].size())));
  feed(rec.packets[1]);
  ASSERT_EQ(m_unzipper->kinds(), "YTATT");
  EXPECT_EQ(out()[1].a, 6u) << "only the second batch";
  // Nor may a reset right after a batch was collected merge its heaps a second time.
  m_unzipper->unzipPacket(C_VCDBitStreamReader(rec.packets[0].data(), static_cast<std::uint32_t>(rec.packets[0].size())));
  m_unzipper->reset();
  m_unzipper->emitPending();
  // The five items are those of the second batch from above; neither the dropped batch nor the
  // reset adds to the list.
  EXPECT_EQ(out().size(), 5u);
  expectPoolsEmpty();
}

// An unknown tag is skipped by its length, so the alarm tag behind it is still found and decoded.
TEST_F(C_VCDUnzipperBaseTest, UnknownTagsAreTracedAndSkipped) {
  C_VCDTraceCapture trace;
  batch(1, {tag(VCD_ObjectPropTag, Bytes{1, 2, 3}), tag(VCD_AlarmChangesTag, alarmChanges({{5, 1}}))});
  EXPECT_EQ(m_unzipper->kinds(), "YA");
  EXPECT_TRUE(trace.contains("Unknown tag 4\n"));
  EXPECT_TRUE(trace.contains("Send packet SeqNbr: 1 at time 1000 \n"));
  EXPECT_TRUE(trace.contains("Packets complete\n"));
}

TEST_F(C_VCDUnzipperBaseTest, StatisticsFollowTheAllocatorHeader) {
  char text[4096];
  C_VCDTraceCapture trace;
  const int n = m_unzipper->printStatistics(text, sizeof text);
  const std::string s(text, static_cast<std::size_t>(n));
  EXPECT_EQ(s.rfind("Allocators\n=============================\n\n\tControlPoint allocator\nDefault Allocator\n", 0), 0u);
  // One of the 10 characters of room goes to the closing zero, which leaves 9.
  EXPECT_EQ(m_unzipper->printStatistics(text, 10), 9) << "bounded by the room";
}

// Runs a long recording of many kinds and compares the number of emitted items with what was put
// in, so a record lost at a packet border or at a wrap shows up as a wrong count.
TEST_F(C_VCDUnzipperBaseTest, ASyntheticRecordingExpandsCompletelyAcrossBothWraps) {
  make({kZamObjects, kZamFlow, kZamMotion, kZamColour, kZamCrowdDensity, kZamFlag6,
        kZamObjectClasses, kZamObjectSize, kZamVelocity, kZamLoitering});
  const condensed::SyntheticRecording rec = condensed::makeSyntheticRecording();
  ASSERT_FALSE(rec.packets.empty());
  ASSERT_GT(rec.packets.size(), rec.batches) << "batches span packets";
  std::map<char, std::uint32_t> counts;
  std::size_t before = 0;
  for (const Bytes& p : rec.packets) {
    feed(p);
    // Within a batch, items come out in time order, across the clock wrap.
    for (std::size_t i = before + 1; i < out().size(); ++i)
      EXPECT_GE(static_cast<std::int32_t>(out()[i].sortTime - out()[i - 1].sortTime), 0) << i;
    // Marks where the items of the next packet start. The order check begins one item later, so a
    // batch is never compared with the one before it, whose times may overlap.
    before = out().size();
  }
  for (const EmittedItem& e : out()) ++counts[e.kind];
  EXPECT_EQ(counts['T'], rec.controlPoints);
  EXPECT_EQ(counts['O'], rec.properties);
  EXPECT_EQ(counts['A'], rec.alarms);
  EXPECT_EQ(counts['G'], rec.merges);
  EXPECT_EQ(counts['M'] + counts['P'], rec.maps);
  EXPECT_EQ(counts['C'], rec.crowds);
  EXPECT_EQ(counts['H'], rec.heads);
  // Exactly one sync item for each batch, even where a batch spans several packets.
  EXPECT_EQ(counts['Y'], rec.batches);
  m_unzipper->reset();
  expectPoolsEmpty();
}

}  // namespace
