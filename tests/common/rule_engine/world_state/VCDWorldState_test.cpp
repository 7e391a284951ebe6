/*
 * Drives the world state with metadata and checks the records it keeps and the events it logs. A
 * Frame is built for a time in 90 kHz ticks, given objects, faces or other tags, and fed to a
 * TestWorldState, which updates its records and logs events. Some tests skip the packets and fill
 * the state directly between startFrame and endFrame. Records unseen for more than a second go
 * when a later frame arrives, so the chosen times decide what survives. Log entries pile up until
 * cleared, so a count covers all frames since then.
 */
#include "common/rule_engine/world_state/VCDWorldState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/VCDTraceCapture.h"
#include "support/lying_trace_format.h"
#include "support/world_state_stream.h"

namespace {

using namespace wstest;

constexpr std::uint32_t kSecond = 90000;

TEST(VCDWorldState, ObjectsArriveWithTheirBoxAndAppearAfterTheirAttributes) {
  TestWorldState w;
  ObjectSpec o;
  o.id = 7;
  o.box(40, 50, 60, 90);
  // Class indexes count from 1, so index 2 becomes bit value 1 << 1 = 2.
  o.classIndex = 2;
  o.confidence = 200;
  Frame(1000).object(o).feedTo(w);
  C_VCDObjectState* r = w.findObject(7);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->left, 40);
  EXPECT_EQ(r->bottom, 90);
  EXPECT_EQ(r->boxArea, 20u * 40u);
  // The reference points derive from the box: the centre is at x = (40 + 60) / 2 = 50, and the
  // foot point lies on the bottom edge, y = 90.
  EXPECT_EQ(newestEntry(*r).baryX, 50);
  EXPECT_EQ(newestEntry(*r).footY, 90);
  EXPECT_EQ(r->classBit, 2u);
  EXPECT_EQ(r->trajectoryCount, 1u);
  const C_EventZAM* appeared = w.log().find(kWorldStateAppearedEvent);
  ASSERT_NE(appeared, nullptr);
  EXPECT_EQ(appeared->objectId, 7u);
  EXPECT_EQ(appeared->left, 40u);  // the box of the record, read after the attributes
  EXPECT_EQ(w.getObjectsOnScreen(), 1u);
  EXPECT_EQ(w.getImageWidth(), 176u);
}

TEST(VCDWorldState, ObjectLastSeenNinetyThousandTicksAgoSurvivesOneMoreTickDeletes) {
  TestWorldState w;
  ObjectSpec o;
  o.id = 3;
  Frame(1000).object(o).feedTo(w);
  // The age is 91000 - 1000 = 90000 ticks here, which is still allowed. The next frame makes it
  // 90001 and removes the object.
  Frame(1000 + kSecond).feedTo(w);
  EXPECT_NE(w.findObject(3), nullptr);
  EXPECT_EQ(w.log().count(kWorldStateDisappearedEvent), 0u);
  Frame(1000 + kSecond + 1).feedTo(w);
  EXPECT_EQ(w.findObject(3), nullptr);
  const C_EventZAM* gone = w.log().find(kWorldStateDisappearedEvent);
  ASSERT_NE(gone, nullptr);
  // The event carries the time the object was last seen, not the time of the frame that removed
  // it.
  EXPECT_EQ(gone->beginTime, 1000u);
  EXPECT_EQ(gone->objectId, 3u);
}

TEST(VCDWorldState, TimeRunningBackwardsDeletesTheObjects) {
  TestWorldState w;
  Frame(5000).object(ObjectSpec{}).feedTo(w);
  // The step back is only 1000 ticks, far less than the allowed age, so it is the direction of
  // time that removes the object.
  Frame(4000).feedTo(w);
  EXPECT_EQ(w.findObject(1), nullptr);
  EXPECT_EQ(w.log().count(kWorldStateDisappearedEvent), 1u);
}

TEST(VCDWorldState, ARepeatedRecordInOneFrameStillAddsAnEntry) {
  TestWorldState w;
  ObjectSpec o;
  // Both records carry the same id and time; the second extends the trajectory instead of
  // replacing the first entry.
  Frame(1000).object(o).object(o.at(30, 30)).feedTo(w);
  EXPECT_EQ(w.findObject(1)->trajectoryCount, 2u);
}

TEST(VCDWorldState, HistogramsSummingToTenOrLessAreIgnored) {
  TestWorldState w;
  std::uint8_t strong[192] = {};
  strong[15] = 200;
  std::uint8_t weak[192] = {};
  // The single filled bin makes the sum exactly 10, the largest that is still ignored. Stamp and
  // bins of the earlier histogram therefore stay as they were.
  weak[40] = 10;
  ObjectSpec o;
  o.hsv = strong;
  Frame(1000).object(o).feedTo(w);
  C_VCDObjectState* r = w.findObject(1);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->hsvStamp, 3);
  o.hsv = weak;
  Frame(2000).object(o).feedTo(w);
  EXPECT_EQ(r->hsvStamp, 3);
  EXPECT_EQ(r->hsvHistogram[15], 200);
  EXPECT_EQ(r->hsvHistogram[40], 0);
  EXPECT_TRUE(w.hasColor(r));
}

TEST(VCDWorldState, FrameInfoSizesTheImageUnlessAValueIsZero) {
  TestWorldState w;
  // A zero width leaves the initial 176 in place, even though the height is valid.
  Frame(1000, 0, 240).feedTo(w);
  EXPECT_EQ(w.getImageWidth(), 176u);
  Frame(2000, 320, 240).feedTo(w);
  EXPECT_EQ(w.getImageWidth(), 320u);
  EXPECT_EQ(w.getImageHeight(), 240u);
}

TEST(VCDWorldState, AlarmFlagChangesRaiseOneEventPerChangedBit) {
  // The body sends flag i in bit 15 - i: flags 0x0003, then 0x0005.
  TestWorldState w;
  Bytes flags = {0xC0, 0x00};
  Frame(1000).tag(VCD_AlarmFlagsTag, flags).feedTo(w);
  // The first frame raised events for its own two flags, so the log is emptied before the change
  // is counted.
  w.log().clear();
  flags = {0xA0, 0x00};
  Frame(2000).tag(VCD_AlarmFlagsTag, flags).feedTo(w);
  // 0x0003 xor 0x0005 = 0x0006: flags 1 and 2 changed, flag 0 did not. The event id is 0x860001
  // plus the flag's index, and both setting and clearing raise one.
  ASSERT_EQ(w.log().events().size(), 2u);
  EXPECT_EQ(w.log().events()[0].id, 0x860002u);
  EXPECT_EQ(w.log().events()[1].id, 0x860003u);
  // getVideoError counts from 1, so argument 1 asks for flag 0, which is set, and argument 2 for
  // flag 1, which has just been cleared.
  EXPECT_TRUE(w.getVideoError(1));
  EXPECT_FALSE(w.getVideoError(2));
  // A frame without AlarmFlags clears them.
  w.log().clear();
  Frame(3000).feedTo(w);
  EXPECT_EQ(w.log().count(0x860001u), 1u);
  EXPECT_EQ(w.log().count(0x860003u), 1u);
  EXPECT_EQ(w.getStreamAlarmFlags(), 0u);
}

TEST(VCDWorldState, RecordFlagsRaiseIdleAndRemovedEvents) {
  // Each record raises two events. The 0x08 bit refines the other one: with 0x20 it means placed
  // instead of stopped, with 0x10 it means taken.
  const struct {
    std::uint8_t flags;
    std::uint32_t first, second;
  } cases[] = {
      {0x20 | 0x08, kWorldStateIdledEvent, kWorldStatePlacedEvent},
      {0x20, kWorldStateIdledEvent, kWorldStateStoppedEvent},
      {0x10 | 0x04, kWorldStateRemovedEvent, kWorldStateStartedEvent},
      {0x10 | 0x08, kWorldStateRemovedEvent, kWorldStateTakenEvent},
  };
  for (const auto& c : cases) {
    // A new world state per case keeps the log and the record's earlier flags from leaking into
    // the next case.
    TestWorldState w;
    ObjectSpec o;
    o.flags = c.flags;
    Frame(1000).object(o).feedTo(w);
    EXPECT_EQ(w.log().count(c.first), 1u) << int{c.flags};
    EXPECT_EQ(w.log().count(c.second), 1u) << int{c.flags};
  }
}

TEST(VCDWorldState, SplitAndMergeAttributesRaiseTheirEventsWithThePartner) {
  TestWorldState w;
  ObjectSpec o;
  o.splitFrom = 9;
  o.mergedWith = 11;
  // One record may carry both attributes; each event holds its own partner id in value.
  Frame(1000).object(o).feedTo(w);
  ASSERT_NE(w.log().find(kWorldStateSplitEvent), nullptr);
  EXPECT_EQ(w.log().find(kWorldStateSplitEvent)->value, 9u);
  EXPECT_EQ(w.log().find(kWorldStateMergeEvent)->value, 11u);
}

TEST(VCDWorldState, DeletedObjectListRemovesKnownObjects) {
  TestWorldState w;
  Frame(1000).object(ObjectSpec{}).feedTo(w);
  Bytes ids;
  appendU32(ids, 1);
  // Id 99 is unknown and raises nothing, so the one event counted below belongs to object 1. The
  // frame comes only 1000 ticks later, which rules out removal by age.
  appendU32(ids, 99);
  ids.push_back(0xAA);  // a stray byte after the ids
  Frame(2000).tag(VCD_DeletedObjectListTag, ids).feedTo(w);
  EXPECT_EQ(w.findObject(1), nullptr);
  EXPECT_EQ(w.log().count(kWorldStateDisappearedEvent), 1u);
}

TEST(VCDWorldState, ClassIndexesAboveThirtyTwoFromTheStreamAreIgnored) {
  TestWorldState w;
  ObjectSpec o;
  o.classIndex = 3;
  o.confidence = 10;
  Frame(1000).object(o).feedTo(w);
  // An ignored index takes its confidence with it: class 3, bit 1 << 2 = 4, keeps confidence 10
  // instead of 99.
  o.classIndex = 40;
  o.confidence = 99;
  Frame(2000).object(o).feedTo(w);
  const C_VCDObjectState* r = w.findObject(1);
  EXPECT_EQ(r->classBit, 4u);
  EXPECT_EQ(r->classConfidence, 10);
  EXPECT_EQ(r->accumulatedClassBits, 4u);
}

TEST(VCDWorldState, FacesGetClassBitEightAndTheirBestViewWhenTheyEnd) {
  TestWorldState w;
  // This view has an area of 20 x 30 = 600 and becomes the best one; the later view of the same
  // face has only 10 x 10 = 100.
  Frame(1000).tag(VCD_FaceObjectPropertiesTag, faceRecord(5, 77, 0x5000, 300, 10, 10, 30, 40)).feedTo(w);
  C_VCDObjectState* f = w.getFace(5);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->classBit, kFaceClassBit);
  EXPECT_EQ(f->bestFacePending, 1);
  // A smaller view of a higher score does not replace the best one.
  Frame(2000).tag(VCD_FaceObjectPropertiesTag, faceRecord(5, 77, 0x5000, 400, 10, 10, 20, 20)).feedTo(w);
  EXPECT_EQ(f->bestRight, 30);
  // Quality exactly 0x4000 never qualifies.
  Frame(3000).tag(VCD_FaceObjectPropertiesTag, faceRecord(6, 0, 0x4000, 500, 0, 0, 50, 50)).feedTo(w);
  EXPECT_EQ(w.getFace(6)->bestFacePending, 0);
  // Both faces are now too old: face 5 was last seen at 2000, face 6 at 3000, which is 90001 ticks
  // ago. Look face 5 up again from here on instead of using f, whose record has been removed.
  Frame(3000 + kSecond + 1).feedTo(w);
  EXPECT_EQ(w.getFace(5), nullptr);
  const C_EventZAM* best = w.log().find(kWorldStateBestFaceEvent);
  ASSERT_NE(best, nullptr);
  // The event describes the best view, not the last one: its time is 1000 although the face was
  // seen again at 2000. objectId is the object the face belongs to, value the face's own id.
  EXPECT_EQ(best->beginTime, 1000u);
  EXPECT_EQ(best->objectId, 77u);
  EXPECT_EQ(best->value, 5u);
  EXPECT_EQ(best->right, 30u);
  // Face 6 ended in the same frame but had no best view pending, so it adds no event.
  EXPECT_EQ(w.log().count(kWorldStateBestFaceEvent), 1u);
}

TEST(VCDWorldState, FullMapsRefuseNewRecordsAndTheFrameGoesOn) {
  TestWorldState w;
  Frame frame(1000);
  for (std::uint32_t id = 1; id <= 130; ++id) {
    ObjectSpec o;
    o.id = id;
    frame.object(o);
  }
  // One packet cannot hold 130 records; feed them in packets of 20.
  for (std::uint32_t first = 1; first <= 130; first += 20) {
    // All packets carry the same time, so no record ages out and makes room while the map fills
    // up.
    Frame f(1000);
    for (std::uint32_t id = first; id < first + 20 && id <= 130; ++id) {
      ObjectSpec o;
      o.id = id;
      f.object(o);
    }
    f.feedTo(w);
  }
  // Ids arrive in rising order, so 129 and 130 are the two that find the map full.
  EXPECT_EQ(w.objectCount(), 128u);
  EXPECT_EQ(w.findObject(129), nullptr);
}

TEST(VCDWorldState, WithoutMapsNoRecordIsCreated) {
  // The false argument leaves the maps out. The record is skipped while feeding, and the creating
  // calls answer null, so callers have to check their result.
  TestWorldState w(false);
  Frame(1000).object(ObjectSpec{}).feedTo(w);
  EXPECT_EQ(w.findObject(1), nullptr);
  EXPECT_EQ(w.createObject(2), nullptr);
  EXPECT_EQ(w.findOrCreateFace(3), nullptr);
}

TEST(VCDWorldState, FillRoadRaisesCreationAndFlagEventsAtTheFrameEnd) {
  TestWorldState w;
  // The order counts on this road: startFrame first, then the frame time, then the records, and
  // endFrame last to turn the collected flags into events.
  w.startFrame();
  *w.frameTimeBuffer() = 4000;
  C_VCDObjectState* r = w.findOrCreateObject(12, true);
  ASSERT_NE(r, nullptr);
  // The appearance is logged on creation, before endFrame. Split and merge wait for the frame end,
  // when the box set below is available to them.
  EXPECT_EQ(w.log().count(kWorldStateAppearedEvent), 1u);
  // With false the call only looks the id up, so an unknown id gives null and no record.
  EXPECT_EQ(w.findOrCreateObject(13, false), nullptr);
  C_VCDTrajectoryEntry e{};
  e.time = 4000;
  pushTrajectoryEntry(*r, e);
  r->associatedId = 33;
  r->fillFlags = kFillFlagSplit | kFillFlagMerge;
  r->left = 1, r->top = 2, r->right = 3, r->bottom = 4;
  C_VCDObjectState* face = w.findOrCreateFace(8);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(w.log().count(kWorldStateFaceAppearedEvent), 1u);
  *w.alarmFlagsBuffer() = 0x1;
  w.endFrame();
  ASSERT_NE(w.log().find(kWorldStateSplitEvent), nullptr);
  EXPECT_EQ(w.log().find(kWorldStateSplitEvent)->value, 33u);
  EXPECT_EQ(w.log().find(kWorldStateSplitEvent)->right, 3u);  // the record's box
  EXPECT_EQ(w.log().count(kWorldStateMergeEvent), 1u);
  EXPECT_EQ(w.log().count(0x860001u), 1u);
  // Clearing the flags at the frame end keeps the next frame from raising the same events again.
  EXPECT_EQ(r->fillFlags, 0);
}

TEST(VCDWorldState, ObjectsAheadOfTheFrameTimeAreNotCurrent) {
  TestWorldState w;
  C_VCDObjectState* r = w.createObject(1);
  C_VCDTrajectoryEntry e{};
  // At frame time 0 the signed difference is -2147483648, whose absolute value does not fit in 32
  // bits. It has to count as negative and not as a small age.
  e.time = 0x80000000u;  // half the clock ahead: the largest negative difference
  pushTrajectoryEntry(*r, e);
  *w.frameTimeBuffer() = 0;
  EXPECT_FALSE(w.isObjectCurrent(r));
  *w.frameTimeBuffer() = 0x80000000u + 499;
  // Current means an age from 0 to 499 ticks; 500 is already too old.
  EXPECT_TRUE(w.isObjectCurrent(r));
  *w.frameTimeBuffer() = 0x80000000u + 500;
  EXPECT_FALSE(w.isObjectCurrent(r));
  EXPECT_FALSE(w.isObjectCurrent(nullptr));
}

TEST(VCDWorldState, SyncInfoGivesTheCurrentUtc) {
  TestWorldState w;
  w.setSyncInfo(1000, 400, 5000000);
  EXPECT_EQ(w.getCurrentFrameTime(), 1000u);
  // 5000000 + (1000 - 400) = 5000600.
  EXPECT_EQ(w.getCurrentUtc(), 5000600);
  w.setSyncInfo(100, 400, 5000000);  // a difference below 0 counts as negative
  // 100 - 400 = -300 has to stay signed; as an unsigned number it would move the result far ahead.
  EXPECT_EQ(w.getCurrentUtc(), 4999700);
}

TEST(VCDWorldState, ResetRemovesRecordsWithoutEvents) {
  TestWorldState w;
  Frame(1000).object(ObjectSpec{}).tag(VCD_AlarmFlagsTag, Bytes{0x80, 0x00}).feedTo(w);
  // Feeding the frame logged events of its own; without this the empty log at the end could not be
  // expected.
  w.log().clear();
  w.resetState();
  EXPECT_EQ(w.objectCount(), 0u);
  EXPECT_EQ(w.getStreamAlarmFlags(), 0u);
  EXPECT_TRUE(w.log().events().empty());
}

TEST(VCDWorldState, PacketsThatAreNotRtpAreReleasedUntouched) {
  TestWorldState w;
  // The packet lives on the stack, and its count of 0 after the call shows that no reference to it
  // is kept.
  C_VCDPacket plain;
  w.processVCDPacket(&plain);
  EXPECT_EQ(plain.referenceCount(), 0u);
  w.processVCDPacket(nullptr);
}

// The dump of the state: counts of primitives and records, line by line.
TEST(VCDWorldState, PrintShowsTheCountsOfPrimitivesAndRecords) {
  C_VCDTraceCapture formatting;
  TestWorldState w;
  ObjectSpec o;
  o.id = 7;
  o.box(40, 50, 60, 90);
  Frame(1000).object(o).feedTo(w);
  char text[1024];
  const int n = w.print(text, sizeof text);
  ASSERT_GT(n, 0);
  const std::string s(text, static_cast<std::size_t>(n));
  // Searching backwards from position 0 can only match at the start, so this checks the first line
  // of the dump.
  EXPECT_EQ(s.rfind("    worldState\n", 0), 0u);
  EXPECT_NE(s.find("      current number of objects: 1\n"), std::string::npos);
  // The returned count leaves the terminator out, just as strlen does.
  EXPECT_EQ(std::strlen(text), static_cast<std::size_t>(n));
}

// A host formatter that answers more than it wrote (vsnprintf's length of a cut text, or worse)
// never makes the count pass the room: the count is that of the terminated text in the buffer.
TEST(VCDWorldState, PrintStaysWithinTheRoomWhateverTheFormatterReports) {
  TestWorldState w;
  for (int extra : {0, 1, 100}) {
    C_LyingTraceFormat lying(extra);
    // Room 1 fits the terminator only, so the count must be 0 there. The largest room, 1024, is
    // below the 1100 bytes of text, which keeps text[room] a valid place for the marker.
    for (std::uint32_t room : {1u, 2u, 16u, 40u, 100u, 1024u}) {
      char text[1100];
      // The fill makes a write past the room visible, because the byte just behind it must still
      // be '#'.
      std::memset(text, '#', sizeof text);
      const int n = w.print(text, room);
      ASSERT_GE(n, 0) << room;
      EXPECT_LT(static_cast<std::uint32_t>(n), room) << "extra " << extra << " room " << room;
      EXPECT_EQ(text[n], '\0') << "extra " << extra << " room " << room;
      EXPECT_EQ(text[room], '#') << "nothing past the room";
    }
  }
  EXPECT_EQ(w.print(nullptr, 100), 0);
}

}  // namespace
