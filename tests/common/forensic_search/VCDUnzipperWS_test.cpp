// The forensic unzipper's output into a world state: condensed recordings made with the
// project's encoders, expanded into the world state of a forensic rule-engine wrapper, frame by
// frame.
#include "common/forensic_search/VCDUnzipperWS.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/runtime/VCDRuleEngineWrapperWS.h"
#include "common/forensic_search/FSRuleEngineWrapper.h"
#include "common/vcd/stream/VCDObjectDecoder.h"
#include "common/vcd/stream/VCDObjectEncoder.h"
#include "support/condensed_recording.h"
#include "support/search_callback.h"
#include "support/world_state_stream.h"
#include "support/VCDTraceCapture.h"

namespace {

using condensed::Bytes;
using condensed::Path;
using condensed::Property;

// Records small condensed streams, expands them through the unzipper and checks both the frames it
// closes and the object records it leaves behind. In the fixture, batch() encodes packets with a
// time reference, expand() feeds them to the unzipper, and the unzipper fills the world state
// behind a logging operator and calls processFrame() for each frame. finish() ends the stream with
// one more, empty frame, so tests call it only when they look at the closing frames. Stream times
// count from kT0 and wall-clock times from kUtc0, in ticks of 1/90000 second.
constexpr std::uint32_t kT0 = 900000;
constexpr Time64 kUtc0 = 24ull * 365 * 86400 * 90000;

// The forensic wrapper with a log of the frames it processed: the frame time and the objects
// written in it.
class LoggingOperator : public I_FSRuleEngineOperator {
 public:
  // One entry per processFrame() call; objects is 0 for the empty frames put into gaps.
  struct Frame {
    std::uint32_t time;
    std::uint32_t objects;
  };
  LoggingOperator() : m_wrapper(&m_callback, 1, 1) {
    // A constructor cannot use the ASSERT macros, so the outcome is kept in m_ok and SetUp()
    // checks it. configure() runs only if create() succeeded.
    m_ok = m_wrapper.create();
    const Bytes empty = wstest::ConfigBlock().bytes();
    m_ok = m_ok && m_wrapper.configure(empty.data(), static_cast<std::uint32_t>(empty.size()));
  }
  bool ok() const { return m_ok; }
  bool configure(const std::uint8_t* data, std::uint32_t length) override { return m_wrapper.configure(data, length); }
  I_VCDFillWorldState* getFillWorldState() override { return m_wrapper.getFillWorldState(); }
  I_VCDReadWorldState* getReadWorldState() override { return m_wrapper.getReadWorldState(); }
  const I_ZamTypes* getTypes() override { return m_wrapper.getTypes(); }
  // Logs the frame before passing it on, so the count shows what the unzipper wrote and not what
  // the wrapper's processing made of it.
  bool processFrame() override {
    C_VCDWorldState& w = world();
    std::uint32_t n = 0;
    // Objects outlive the frame that wrote them, so one counts only when its newest trajectory
    // entry bears the current frame time.
    for (C_VCDObjectState* o = w.firstObject(); o != nullptr; o = w.nextObject(o))
      n += newestEntry(*o).time == w.getCurrentFrameTime() && o->trajectoryCount > 0 ? 1 : 0;
    frames.push_back({w.getCurrentFrameTime(), n});
    return m_wrapper.processFrame();
  }
  void reset() override { m_wrapper.reset(); }
  void reportError(std::uint32_t code) override { m_wrapper.reportError(code); }
  C_VCDWorldState& world() { return m_wrapper.worldStateOperator()->worldState(); }
  // The frames that had objects written in them.
  std::vector<std::uint32_t> objectFrames() const {
    std::vector<std::uint32_t> out;
    for (const Frame& f : frames)
      if (f.objects > 0) out.push_back(f.time);
    return out;
  }
  // Finds empty frames too, unlike objectFrames().
  bool hasFrameAt(std::uint32_t time) const {
    for (const Frame& f : frames)
      if (f.time == time) return true;
    return false;
  }
  std::vector<Frame> frames;

 private:
  // Must stay above m_wrapper, which receives its address on construction and is destroyed first.
  C_RecordingSearchCallback m_callback;
  C_FSRuleEngineWrapper m_wrapper;
  bool m_ok = false;
};

class VCDUnzipperWSTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(op.ok());
    C_ZamTypes types;
    // Every type is switched on so that no record in these tests is left out for its kind.
    for (int f = 0; f < kZamTypeCount; ++f) types.setFlag(static_cast<E_ZamType>(f));
    unzipper.reset(make_VCDUnzipperWS(&types));
    ASSERT_NE(unzipper, nullptr);
    unzipper->setOperator(&op);
    ASSERT_EQ(unzipper->getOperator(), &op);
  }
  // A batch at t with its time reference; `fill` puts the records.
  template <typename Fill>
  void batch(std::uint32_t t, Time64 utc, Fill fill) {
    // A failed ASSERT here leaves only batch(), not the calling test, which then goes on with
    // whatever was recorded.
    ASSERT_TRUE(rec.begin(t));
    ASSERT_TRUE(rec.encoder().putFrameInfo(0, 176, 144, 0));
    // Pairs stream time t with its UTC time, split into two halves. It precedes the records so
    // that their times can be converted.
    ASSERT_TRUE(rec.encoder().putSyncInfo(t, time64Low(utc), time64High(utc)));
    fill();
    ASSERT_TRUE(rec.end());
  }
  void expand() {
    for (const Bytes& p : rec.packets) {
      // Each packet's items are emitted before the next packet is read. The unzipper keeps its
      // state between calls, so a later batch continues the same stream.
      unzipper->unzipPacket(C_VCDBitStreamReader(p.data(), static_cast<std::uint32_t>(p.size())));
      unzipper->emitPending();
    }
    // Without this, the next expand() would feed the old packets again.
    rec.packets.clear();
  }
  C_VCDObjectState* object(std::uint32_t id) { return op.world().findObject(id); }

  // Declared before the unzipper, which points to it, so that the unzipper is destroyed first.
  LoggingOperator op;
  condensed::Recorder rec;
  std::unique_ptr<C_VCDUnzipperIfc> unzipper;
};

TEST_F(VCDUnzipperWSTest, ItemsCloserThan452TicksShareAFrame) {
  // The points lie at 0, 400 and 800 ticks. 400 joins the first frame; 800 opens a new one
  // although it is only 400 after its neighbour, so the distance counts from the start of the
  // frame.
  batch(kT0, kUtc0, [&] { rec.putPath(Path{1, kT0, 400, 3, 50, 50, 1, 0, 3, 3}); });
  expand();
  unzipper->finish();
  EXPECT_EQ(op.objectFrames(), (std::vector<std::uint32_t>{kT0, kT0 + 800}));
  op.frames.clear();
  // A step of exactly 452 is no longer closer than the limit, so each point gets its own frame.
  batch(kT0 + 2 * 90000, kUtc0 + 2 * 90000, [&] { rec.putPath(Path{2, kT0 + 2 * 90000, 452, 3, 50, 50, 1, 0, 3, 3}); });
  expand();
  unzipper->finish();
  const std::uint32_t t = kT0 + 2 * 90000;
  EXPECT_EQ(op.objectFrames(), (std::vector<std::uint32_t>{t, t + 452, t + 904}));
}

TEST_F(VCDUnzipperWSTest, AGapOfThreeSecondsGetsOneEmptyFrameAndTheEndOneMore) {
  // Two points three seconds apart. The empty frame comes at 180001, one tick past two seconds,
  // and the closing one 90001 after the last point.
  batch(kT0, kUtc0, [&] { rec.putPath(Path{1, kT0, 270000, 2, 50, 50, 1, 0, 3, 3}); });
  expand();
  const std::uint32_t last = unzipper->finish();
  EXPECT_EQ(op.objectFrames(), (std::vector<std::uint32_t>{kT0, kT0 + 270000}));
  EXPECT_TRUE(op.hasFrameAt(kT0 + 180001));
  EXPECT_EQ(op.frames.back().time, kT0 + 270000 + 90001);
  // finish() returns UTC seconds, here those of the closing frame: 360001 / 90000 = 4 seconds
  // after kUtc0.
  EXPECT_EQ(last, static_cast<std::uint32_t>((kUtc0 + 270000 + 90001) / 90000));
}

TEST_F(VCDUnzipperWSTest, AJumpOfTheTimeReferenceGetsAnEmptyFrameAMinuteOn) {
  batch(kT0, kUtc0, [&] { rec.putPath(Path{1, kT0, 3000, 2, 50, 50, 1, 0, 3, 3}); });
  expand();
  const std::uint32_t t1 = kT0 + 90000;
  // Stream time advances one second while UTC advances one second plus 54000001 ticks, that is ten
  // minutes and one tick more.
  batch(t1, kUtc0 + 54000001 + 90000, [&] { rec.putPath(Path{1, t1, 3000, 2, 50, 50, 1, 0, 3, 3}); });
  expand();
  // The frame current when the second reference arrives is kT0 + 3000.
  EXPECT_TRUE(op.hasFrameAt(kT0 + 3000 + 5400000));
}

TEST_F(VCDUnzipperWSTest, ControlPointsWriteBoxHistoryAndMotion) {
  batch(kT0, kUtc0, [&] {
    // Three points 3000 ticks apart start at (40, 60) and move by (2, 1), so the last is at (44,
    // 62). The box reaches 5 and 8 units to either side, hence an area of 10 * 16.
    Path p{7, kT0, 3000, 3, 40, 60, 2, 1, 5, 8};
    rec.putPath(p);
  });
  expand();
  C_VCDObjectState* r = object(7);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->trajectoryCount, 3u);
  EXPECT_EQ(r->left, 44 - 5);
  EXPECT_EQ(r->bottom, 62 + 8);
  EXPECT_EQ(r->boxArea, 10u * 16u);
  EXPECT_NE(r->fillFlags & kFillFlagEvaluate, 0);
  const C_VCDTrajectoryEntry& e = newestEntry(*r);
  EXPECT_EQ(e.time, kT0 + 6000);
  EXPECT_EQ(e.duration, 3000u);
  EXPECT_EQ(e.baryX, 44);
  EXPECT_EQ(e.baryY, 62);
  // Only the first point carries a motion pair, and then the record had no entries yet.
  EXPECT_EQ(r->trajectory[(r->trajectoryIndex + 14) % 16].motionValid, 0);
  EXPECT_EQ(e.motionValid, 0);
  EXPECT_EQ(e.dx, 0);
}

TEST_F(VCDUnzipperWSTest, AnEndingTracksLastPointIsTheObjectsLastPosition) {
  batch(kT0, kUtc0, [&] {
    Path p{7, kT0, 3000, 3, 40, 60, 2, 1, 5, 8};
    // The end of the track must neither drop the last point nor store it twice, so the count stays
    // at 3.
    p.endsTrack = true;
    rec.putPath(p);
  });
  expand();
  C_VCDObjectState* r = object(7);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->trajectoryCount, 3u);
  const C_VCDTrajectoryEntry& e = newestEntry(*r);
  EXPECT_EQ(e.time, kT0 + 6000);
  EXPECT_EQ(e.baryX, 44);
  EXPECT_EQ(e.baryY, 62);
  EXPECT_EQ(r->left, 44 - 5);
  EXPECT_EQ(r->bottom, 62 + 8);
}

// A recorded ObjectClass property holds the body of the stream's ObjectClass attribute: the
// class and the value read from it are those that the object decoder and the world state take
// from the same attribute in a live object record.
TEST_F(VCDUnzipperWSTest, RecordedObjectClassReadsAsTheLiveAttribute) {
  const Bytes body = condensed::classProperty(3, 90);  // a car, value 90
  std::uint8_t record[64] = {};
  C_VCDBitStreamWriter writer(record, sizeof record);
  C_VCDObjectEncoder encoder(writer);
  ASSERT_TRUE(encoder.beginObject(7, 0, 0));
  ASSERT_TRUE(encoder.putAttribute(VCD_ObjectClassTag, body.data(), static_cast<std::uint32_t>(body.size())));
  C_VCDObjectDecoder decoder;
  // Only the bytes actually written are handed over, not the whole 64-byte buffer.
  ASSERT_TRUE(decoder.setObject(record, encoder.getWriter().getLength()));
  std::uint8_t objectClass = 0, second = 0;
  ASSERT_TRUE(decoder.getObjectClass(objectClass, second));
  EXPECT_EQ(objectClass, 3);
  EXPECT_EQ(second, 90);

  batch(kT0, kUtc0, [&] {
    // The path goes first because properties for an id without an object are dropped.
    rec.putPath(Path{7, kT0, 3000, 3, 40, 60, 1, 0, 5, 8});
    rec.put(VCD_PropertyHistoryTag, condensed::propertyHistory(7, kT0, {{VCD_ObjectClassTag, body, 0}}));
  });
  expand();
  C_VCDObjectState* r = object(7);
  ASSERT_NE(r, nullptr);
  C_VCDObjectState live{};
  // The same function the live path uses sets the comparison record, so the two can differ only in
  // what was read from the attribute.
  setObjectClass(live, objectClass, second);
  EXPECT_EQ(r->classBit, live.classBit);
  // Class index 3 becomes bit 1 << (3 - 1) = 4.
  EXPECT_EQ(r->classBit, 4u);  // Car
  EXPECT_EQ(r->classConfidence, 90);
  EXPECT_EQ(r->accumulatedClassBits, 4u);
}

TEST_F(VCDUnzipperWSTest, ABoxOverHalfTheCoordinateRangeHasItsWholeArea) {
  // 48000 x 48000 is more than a 32-bit int holds, and still fits the area's 32 bits unsigned.
  batch(kT0, kUtc0, [&] {
    Path p{9, kT0, 3000, 1, 0, 0, 0, 0, 24000, 24000};
    rec.putPath(p);
  });
  expand();
  C_VCDObjectState* r = object(9);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->right - r->left, 48000);
  // The product is 2304000000, above the signed limit of 2147483647 and below the unsigned one of
  // 4294967295, so the factors must be unsigned.
  EXPECT_EQ(r->boxArea, 48000u * 48000u);
}

TEST_F(VCDUnzipperWSTest, ObjectPropertiesUpdateTheRecord) {
  batch(kT0, kUtc0, [&] {
    // Thirty points cover 87000 ticks, so the object exists before and throughout the properties
    // that start at 9000.
    rec.putPath(Path{7, kT0, 3000, 30, 40, 60, 1, 0, 5, 8});
    const std::vector<Property> properties = {
        {VCD_ObjectClassTag, condensed::classProperty(2, 50), 100},  // class index 2 with 50
        {VCD_ObjectClassTag, condensed::classProperty(2, 70), 100},  // a better view
        {VCD_ObjectClassTag, condensed::classProperty(2, 60), 100},  // not better
        {VCD_ObjectClassTag, condensed::classProperty(0, 90), 100},  // no class index: nothing changes
        {VCD_ObjectHSVHistogramTag, Bytes(20, 1), 10},
        {VCD_ObjectHSVHistogramTag, Bytes(20, 1), 10},
        {VCD_ObjectHSVHistogramTag, Bytes(20, 1), 10},
        {VCD_ObjectMetricSizeTag, {0x01, 0x02}, 10},
        {VCD_ObjectMetricMotionTag, {0x03}, 10},  // cannot be read: stays as it was
        {77, {1, 2, 3}, 10},
    };
    rec.put(VCD_PropertyHistoryTag, condensed::propertyHistory(7, kT0 + 9000, properties));
    rec.put(VCD_PropertyHistoryTag, condensed::propertyHistory(8, kT0 + 9000, {{VCD_ObjectClassTag, condensed::classProperty(1, 1), 0}}));
  });
  // Has to exist before expand(), which is when the messages are traced.
  C_VCDTraceCapture trace;
  expand();
  C_VCDObjectState* r = object(7);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->classBit, 2u);
  // The current confidence follows the latest valid property, 60, while the best keeps the
  // highest, 70. The 90 counts for neither, as it came with class index 0.
  EXPECT_EQ(r->classConfidence, 60);
  EXPECT_EQ(r->bestClassConfidence, 70);
  EXPECT_EQ(r->bestViewTime, kT0 + 9000 + 100 * 90);  // the second property
  EXPECT_EQ(r->accumulatedClassBits, 2u);
  EXPECT_EQ(r->hsvStamp, 7);
  // The two bytes 01 02 are read with the high one first.
  EXPECT_EQ(r->metricArea, 0x0102);
  EXPECT_EQ(r->metricAreaPresent, 1);
  EXPECT_EQ(r->metricVelocityPresent, 0);
  EXPECT_TRUE(trace.contains("Unknown object property tag 77\n"));
  EXPECT_TRUE(trace.contains("No object id 8 found for object properties\n"));
  // Properties alone do not create an object.
  EXPECT_EQ(object(8), nullptr);
}

TEST_F(VCDUnzipperWSTest, AFaceBecomesTheBestOnlyAboveTheQualityLimit) {
  batch(kT0, kUtc0, [&] {
    // The two faces differ in quality by one: 16384 is still not enough, 16385 is.
    rec.putFacePath(Path{30, kT0, 3000, 2, 40, 60, 1, 0, 5, 8}, 100, 16384);
    rec.putFacePath(Path{31, kT0, 3000, 2, 90, 60, 1, 0, 5, 8}, 100, 16385);
  });
  expand();
  C_VCDObjectState* equal = op.world().getFace(30);
  C_VCDObjectState* above = op.world().getFace(31);
  ASSERT_NE(equal, nullptr);
  ASSERT_NE(above, nullptr);
  EXPECT_EQ(equal->bestFacePending, 0);
  EXPECT_EQ(equal->classBit, kFaceClassBit);
  EXPECT_EQ(above->bestFacePending, 1);
  EXPECT_EQ(above->bestScore, 101);
  // The best view is the second point, at x = 90 + 1, with the box reaching 5 to the left.
  EXPECT_EQ(above->bestLeft, 91 - 5);
  EXPECT_EQ(above->bestViewTime, kT0 + 3000);
}

TEST_F(VCDUnzipperWSTest, SplitAndMergeMarkTheirObjectsForTheFrameEnd) {
  batch(kT0, kUtc0, [&] {
    rec.putPath(Path{100, kT0, 3000, 3, 40, 60, 1, 0, 5, 8});
    // Both merges fall on the second point's time, when object 100 already exists. Object 101 has
    // no path, and its id is still stored in object 100.
    rec.put(VCD_MergeListTag, condensed::objectPairs(kT0 + 3000, 100, {101}));
    // No object 555 was ever written, so this pair is only traced.
    rec.put(VCD_MergeListTag, condensed::objectPairs(kT0 + 3000, 555, {101}));
  });
  C_VCDTraceCapture trace;
  expand();
  ASSERT_NE(object(100), nullptr);
  EXPECT_EQ(object(100)->associatedId, 101u);
  EXPECT_TRUE(trace.contains("No ObjectSate 555 found\n"));
}

// Nothing is checked after creation: the test passes when expanding, finishing and resetting all
// run through with no operator set.
TEST(VCDUnzipperWS, WithoutAnOperatorItemsAreOnlyGivenBack) {
  C_ZamTypes types;
  types.setFlag(kZamObjects);
  std::unique_ptr<C_VCDUnzipperIfc> unzipper(make_VCDUnzipperWS(&types));
  ASSERT_NE(unzipper, nullptr);
  condensed::Recorder rec;
  rec.begin(kT0);
  rec.putPath(Path{1, kT0, 3000, 5, 50, 50, 1, 0, 3, 3});
  rec.end();
  for (const Bytes& p : rec.packets) {
    unzipper->unzipPacket(C_VCDBitStreamReader(p.data(), static_cast<std::uint32_t>(p.size())));
    unzipper->emitPending();
  }
  unzipper->finish();
  unzipper->reset();
}

}  // namespace
