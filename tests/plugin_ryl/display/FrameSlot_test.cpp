// Frame slots and their records: the order of the records across the three states, the limit
// of 129 a state, the reuse of records from frame to frame and what a reused record forgets.
#include "plugin_ryl/display/FrameSlot.h"

#include <gtest/gtest.h>

#include "support/display_records.h"

namespace {

// The records arrive with states 1, 0, 2, 1, so a plain arrival order would give 10, 20, 30, 40.
// Indexing counts through state 0, then 1, then 2, which gives 20, 10, 40, 30; arrival order
// decides only within one state, as with 10 before 40.
TEST(FrameSlot, RecordsAreFoundStateByStateInArrivalOrder) {
  FrameSlot slot;
  slot.addRecord(10, 0, 1);
  slot.addRecord(20, 0, 0);
  slot.addRecord(30, 0, 2);
  slot.addRecord(40, 0, 1);
  ASSERT_EQ(slot.total(), 4u);
  const std::uint32_t expected[4] = {20, 10, 40, 30};
  for (std::uint32_t i = 0; i < 4; ++i) EXPECT_EQ(slot.recordAt(i)->objectId, expected[i]) << i;
  // The index of the state-0 count is the first record of state 1.
  EXPECT_EQ(slot.recordAt(slot.used(0))->objectId, 10u);
  // With four records the last index is 3; past it recordAt answers null, so a caller can walk the
  // slot until null.
  EXPECT_EQ(slot.recordAt(4), nullptr);
  EXPECT_EQ(slot.recordAt(1000), nullptr);
}

TEST(FrameSlot, FindRecordTakesTheFirstInStateOrderAndIgnoresRecordsOfEarlierFrames) {
  FrameSlot slot;
  slot.addRecord(7, 0, 2);
  slot.addRecord(7, 0, 1);
  // The state 2 record was added first, yet the one of state 1 is found: the search follows state
  // order, not arrival.
  EXPECT_EQ(slot.findRecord(7)->state, 1);
  slot.clear();
  slot.addRecord(8, 0, 0);
  // Clearing keeps the record objects for reuse, so an old id may still lie in them. The search
  // has to stop at the used count of each state.
  EXPECT_EQ(slot.findRecord(7), nullptr);
  EXPECT_EQ(slot.recordAt(1), nullptr);
}

TEST(FrameSlot, AStateHoldsAtMost129RecordsAndOtherStatesAreRefused) {
  FrameSlot slot;
  for (std::uint32_t i = 0; i < 129; ++i) ASSERT_NE(slot.addRecord(i, 0, 0), nullptr);
  EXPECT_EQ(slot.addRecord(500, 0, 0), nullptr);
  EXPECT_NE(slot.addRecord(501, 0, 1), nullptr);
  EXPECT_EQ(slot.addRecord(502, 0, 3), nullptr);
  // 129 records of state 0 and one of state 1. The two refused calls must leave the count alone.
  EXPECT_EQ(slot.total(), 130u);
}

TEST(FrameSlot, AClearedSlotReusesItsRecords) {
  FrameSlot slot;
  for (std::uint32_t i = 0; i < 5; ++i) slot.addRecord(i, 0, 0);
  slot.clear();
  for (std::uint32_t i = 0; i < 5; ++i) slot.addRecord(100 + i, 0, 0);
  // Ten adds in two rounds of five need only five records; without reuse the capacity would be 10.
  EXPECT_EQ(slot.capacity(0), 5u);
  EXPECT_EQ(slot.total(), 5u);
}

// A record taken for another object must not keep the shape of the one before: neither its
// trail, tags, flag anchor nor a pick may use it.
TEST(FrameSlot, AReusedRecordForgetsTheShapeOfItsEarlierObject) {
  FrameSlot slot;
  DisplayObjectRecord* first = slot.addRecord(1, 0, 0);
  first->currentShape = displaytest::rectangleShape(10, 10, 20, 20);
  first->hasShape = true;
  first->objectClass = 3;
  first->shownX = 40;
  ASSERT_TRUE(first->currentShape.isValid());
  slot.clear();
  DisplayObjectRecord* second = slot.addRecord(2, 0x10, 0);
  // The same pointer proves the record was reused. On a fresh record the checks below would pass
  // without showing anything.
  ASSERT_EQ(second, first);
  EXPECT_FALSE(second->currentShape.isValid());
  EXPECT_FALSE(second->extensionShape.isValid());
  EXPECT_FALSE(second->hasShape);
  EXPECT_EQ(second->objectClass, 0);
  EXPECT_EQ(second->shownX, 0);
  EXPECT_EQ(second->objectFlags, 0x10);
  EXPECT_EQ(second->state, 0);
}

TEST(DisplayObjectRecord, AssignmentCopiesTheFieldsButNotShapesAndClearsPicked) {
  DisplayObjectRecord a;
  a.objectId = 9;
  a.picked = true;
  a.shownX = 3;
  a.currentShape = displaytest::rectangleShape(1, 1, 5, 5);
  DisplayObjectRecord b;
  b = a;
  EXPECT_EQ(b.objectId, 9u);
  EXPECT_EQ(b.shownX, 3);
  EXPECT_FALSE(b.picked);
  EXPECT_EQ(b.currentShape.pointCount, 0u);
}

TEST(DisplayObjectRecord, AHeadStaysThrough33ExtensionsAndGoesAtThe34th) {
  DisplayObjectRecord r;
  r.setHead(true);
  for (int i = 0; i < 33; ++i) {
    r.ageHead();
    ASSERT_TRUE(r.head) << i;
  }
  // After 33 calls one step is left, and the next call uses it up and drops the head.
  EXPECT_EQ(r.headAge, 1);
  r.ageHead();
  EXPECT_FALSE(r.head);
}

TEST(DomeInfo, RecordsEqualOnEverythingButTheFocalValueWhichBothMustHave) {
  DomeInfo a;
  a.flags = 0x80;
  a.values[0] = 100;
  a.values[1] = 200;
  a.values[2] = 50;
  a.mode = 2;
  DomeInfo b = a;
  b.values[2] = 70;
  // The third value may differ, 50 against 70, as long as neither is 0.
  EXPECT_TRUE(a.equals(b));
  b.values[2] = 0;
  EXPECT_FALSE(a.equals(b));
  // A record whose third value is 0 does not even equal itself, so equals cannot serve as an
  // identity test.
  EXPECT_FALSE(b.equals(b));
  b = a;
  b.fourth = 1;
  EXPECT_FALSE(a.equals(b));
  b = a;
  b.flags = 0xA0;
  EXPECT_FALSE(a.equals(b));
}

TEST(ObjectNodeKey, FourFixedBytesAndTheIdInNetworkOrder) {
  const ObjectNodeKey none;
  const ObjectNodeKey key(0x01020304u);
  const std::uint8_t fixed[4] = {0x31, 0x08, 0x2D, 0x0B};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(none.bytes[i], fixed[i]);
    EXPECT_EQ(key.bytes[i], fixed[i]);
    EXPECT_EQ(none.bytes[4 + i], 0);
    // The id 0x01020304 must give the bytes 1, 2, 3, 4, highest first, whatever the byte order of
    // the host.
    EXPECT_EQ(key.bytes[4 + i], i + 1);
  }
}

}  // namespace
