// The display's intake: an object's colour and state from its alarm flag, the effect history and
// the colour mode; its class (the class index first, as the stream's attribute has it); object
// extensions with head and face shapes; faces; motion maps; box lists; crowd levels and the dome
// records; and records the display cannot hold.
#include <gtest/gtest.h>

#include <memory>

#include "support/display_records.h"

namespace {

using displaytest::Bytes;
using displaytest::DisplayHost;
using displaytest::ObjectSpec;
using displaytest::objectRecord;
using displaytest::readerOf;

// Stands in for the effect history with one fixed answer: whatever object id is asked, it hands
// out the same colour and level and returns true. A test can so choose the level that the display
// combines with the alarm flag. The display is given its address, so it must stay alive while
// records are fed in.
class FixedAlarmColours : public ObjectAlarmColours {
 public:
  FixedAlarmColours(std::uint32_t colour, std::uint8_t level) : m_colour(colour), m_level(level) {}
  bool getObjectColor(std::uint32_t, std::uint32_t* colour, std::uint8_t* level) const override {
    *colour = m_colour;
    *level = m_level;
    return true;
  }

 private:
  std::uint32_t m_colour;
  std::uint8_t m_level;
};

// Counts calls of the dataChanged hook, so that a test can tell a record that was processed from
// one that was also stored.
class CountingDisplay : public DisplayZAMObjects {
 public:
  void dataChanged() override { ++changes; }
  int changes = 0;
};

// Gives the first record of the current slot. The pointer is dereferenced unchecked, so a frame
// with at least one accepted object must have been fed in before.
const DisplayObjectRecord& only(DisplayHost& host) { return *host.display.currentSlot().recordAt(0); }

// Level 0 leaves the decision to the alarm flag: state 2 and a masked colour. Levels 1 and 2
// become the state themselves and keep the colour whole. Since levels 0 and 2 both end in state 2,
// the colour check is what tells them apart.
TEST(DisplayIntake, AnObjectInAlarmTakesStateTwoAndTheMaskedColourUnlessItsEffectLevelIsSet) {
  struct Case {
    std::uint8_t level;
    std::uint8_t expectedState;
    bool masked;
  } cases[] = {{0, 2, true}, {1, 1, false}, {2, 2, false}};
  for (const Case& c : cases) {
    DisplayHost host(352, 288, 176, 144, kOptionOutlines);
    const FixedAlarmColours history(0xFF123456u, c.level);
    host.display.setEffectHistory(&history);
    ObjectSpec o;
    o.flags = kObjectAlarm;
    host.frame({objectRecord(o)});
    const DisplayColours& colours = host.display.colours();
    EXPECT_EQ(only(host).state, c.expectedState) << int(c.level);
    // The mask is built from the display's own colour set, so the expectation holds if those
    // defaults change.
    EXPECT_EQ(only(host).colour, c.masked ? 0xFF123456u & (colours.objectSelected | colours.alarm) : 0xFF123456u)
        << int(c.level);
  }
}

TEST(DisplayIntake, WithoutAnEffectHistoryObjectsTakeTheObjectColourAndColourModeOneWinsOverAll) {
  DisplayHost host(352, 288, 176, 144, kOptionOutlines);
  host.frame({objectRecord(ObjectSpec{})});
  EXPECT_EQ(only(host).colour, host.display.colours().object);
  EXPECT_EQ(only(host).state, 0);
  const FixedAlarmColours history(0xFF123456u, 0);
  host.display.setEffectHistory(&history);
  // The history stays set and the next object carries the alarm flag, so both rival colour sources
  // are present when the colour mode is shown to win.
  host.display.setColourMode(1);
  ObjectSpec o;
  o.id = 13;
  o.flags = kObjectAlarm;
  host.frame({objectRecord(o)});
  EXPECT_EQ(only(host).colour, 0xFFFFFF00u);  // entry 3 of the id table
}

TEST(DisplayIntake, TheClassIsTheFirstByteOfTheAttributeAndEightMakesAHead) {
  DisplayHost host(352, 288, 176, 144, kOptionOutlines);
  ObjectSpec o;
  o.classified = true;
  o.classIndex = kClassCar;
  o.classDetail = 77;
  host.frame({objectRecord(o)});
  EXPECT_EQ(only(host).objectClass, kClassCar);
  EXPECT_EQ(only(host).classDetail, 77);
  EXPECT_FALSE(only(host).head);
  // The spec keeps its other fields, detail 77 included, so the class index alone turns the second
  // frame's object into a head.
  o.classIndex = kClassHead;
  host.frame({objectRecord(o)});
  EXPECT_TRUE(only(host).head);
  EXPECT_EQ(only(host).headAge, kHeadAgeFresh);
}

// The extensions address object 1 in the frame already fed in. They update its record in place,
// with no new frame between them: the face extension sets faceShape and leaves head unset, then
// the head extension sets head and fills extensionShape.
TEST(DisplayIntake, AnExtensionsClassCountsOnlyForTheShapesThatFollowIt) {
  DisplayHost host(352, 288, 176, 144, kOptionOutlines);
  host.frame({objectRecord(ObjectSpec{})});
  Bytes face = displaytest::extensionRecord(1, {{kClassFace, true}});
  host.display.processObjectExtension(readerOf(face));
  EXPECT_TRUE(only(host).faceShape);
  EXPECT_FALSE(only(host).head);
  EXPECT_EQ(only(host).objectClass, kClassFace);
  Bytes head = displaytest::extensionRecord(1, {{kClassHead, true}});
  host.display.processObjectExtension(readerOf(head));
  EXPECT_TRUE(only(host).head);
  EXPECT_TRUE(only(host).extensionShape.isValid());
  // An extension for an object that is not in the frame changes nothing.
  Bytes other = displaytest::extensionRecord(99, {{kClassHead, true}});
  host.display.processObjectExtension(readerOf(other));
  EXPECT_EQ(host.display.currentSlot().findRecord(99), nullptr);
}

TEST(DisplayIntake, AHeadFadesAfter33ExtensionsWithoutAHeadShape) {
  DisplayHost host(352, 288, 176, 144, kOptionOutlines);
  ObjectSpec o;
  o.classified = true;
  o.classIndex = kClassHead;
  host.frame({objectRecord(o)});
  // No frame is started inside the loop, so the same record ages with each extension. Those with i
  // from 0 to 32, 33 in all, leave the head in place; the 34th clears it.
  for (int i = 0; i < 34; ++i) {
    Bytes plain = displaytest::extensionRecord(1, {{kClassPerson, false}});
    host.display.processObjectExtension(readerOf(plain));
    EXPECT_EQ(only(host).head, i < 33) << i;
  }
}

// Id 20 arrives before id 10, yet 10 is listed first, so the list is ordered by id and not by
// arrival. The second record for 20 replaces the first: two entries remain and the value is 4712.
TEST(DisplayIntake, FacesAreKeptByIdForTheFrameWithTheirSignedBoxes) {
  DisplayHost host(352, 288, 176, 144, kOptionOutlines);
  host.display.startFrame();
  Bytes b = displaytest::faceRecord(20, 4711, 0xFFF6, 5, 30, 40);
  Bytes a = displaytest::faceRecord(10, 1, 1, 2, 3, 4);
  Bytes again = displaytest::faceRecord(20, 4712, 1, 1, 9, 9);
  host.display.processFaceObject(readerOf(b));
  host.display.processFaceObject(readerOf(a));
  host.display.processFaceObject(readerOf(again));
  const std::vector<FaceEntry>& faces = host.display.faces();
  ASSERT_EQ(faces.size(), 2u);
  EXPECT_EQ(faces[0].objectId, 10u);
  EXPECT_EQ(faces[1].value, 4712u);
  EXPECT_EQ(faces[1].first, 11);
  EXPECT_EQ(faces[1].third, 33);
  // The coordinate is a signed 16-bit number: 0xFFF6 is 65526, and 65526 - 65536 = -10.
  Bytes signedBox = displaytest::faceRecord(30, 0, 0xFFF6, 5, 30, 40);
  host.display.processFaceObject(readerOf(signedBox));
  EXPECT_EQ(host.display.faces()[2].x1, -10);
  host.display.startFrame();
  EXPECT_TRUE(host.display.faces().empty());
}

// The 200 x 200 header is cut to a grid of 128 x 128. The first map has to leave motion pending,
// or the later check could not show that a map of byte cells clears it.
TEST(DisplayIntake, AMotionMapOfByteCellsShowsNothingAndOneOf200ColumnsStaysInsideItsPlanes) {
  DisplayHost host(352, 288, 176, 144, kOptionOutlines);
  auto map = std::make_unique<MotionMapRecord>();
  map->header = {200, 200, 1, 1, 0, 0};
  map->cells[0] = 1;
  host.display.setMotionMap(*map);
  EXPECT_TRUE(host.display.motionPending());
  EXPECT_EQ(host.display.cellGrid().columns(), 128);
  EXPECT_EQ(host.display.cellGrid().rows(), 128);
  map->byteCells = 1;
  host.display.setMotionMap(*map);
  EXPECT_FALSE(host.display.motionPending());
}

TEST(DisplayIntake, ADomeRecordWithoutAPositionOnlyChangesTheMode) {
  DisplayHost host(352, 288, 176, 144, kOptionOutlines);
  C_VCDDomeInfo record;
  host.display.setDomeInfo(record);
  EXPECT_EQ(host.display.domeMode(), kDomeNone);
  EXPECT_FALSE(host.display.domeChanged());
  record.mode = 2;
  host.display.setDomeInfo(record);
  EXPECT_EQ(host.display.domeMode(), kDomeNoPosition);
  EXPECT_TRUE(host.display.domeChanged());
  EXPECT_EQ(host.display.domeRecord().focal(), 0);
  // A position with bit 5 of the flags: stored, with the dome flag; mode 0 resets the state.
  record.flags = 0xA0;
  // The third entry of values is what focal() returns once the position is stored; before that it
  // gave 0.
  record.values[2] = 40;
  host.display.setDomeInfo(record);
  EXPECT_EQ(host.display.domeMode(), 2u);
  EXPECT_TRUE(host.display.domeFlag());
  EXPECT_EQ(host.display.domeRecord().focal(), 40);
  // Bit 7 of the flags stays set here, which shows that mode 0 resets the state even when the
  // record still has that bit.
  record.mode = 0;
  record.flags = 0x80;
  host.display.setDomeInfo(record);
  EXPECT_EQ(host.display.domeMode(), kDomeNone);
  EXPECT_FALSE(host.display.domeFlag());
}

// Indices start at 0, so box 16 is the seventeenth and the first that needs the overflow array.
TEST(DisplayIntake, ABoxListKeepsBoxesBeyondSixteenInAnArrayOfItsOwn) {
  DisplayHost host(352, 288, 176, 144, kOptionOutlines);
  C_VCDDetectionInfo boxes;
  boxes.setCount(17);
  boxes.getBox(16)->x1 = 99;
  host.display.setSlotBoxList(boxes);
  // Shrinking the source after the hand-over drops its overflow array. The display still finding
  // 17 boxes and the 99 proves that it holds a copy and does not share the source's array.
  boxes.setCount(16);
  EXPECT_FALSE(boxes.hasOverflowArray());
  EXPECT_EQ(host.display.slotBoxList().getCount(), 17);
  EXPECT_EQ(host.display.slotBoxList().getBox(16)->x1, 99);
}

// The 140 objects have distinct ids and share one state, so they compete for the same 129 places
// and 11 are dropped. The hook count still reaches 140, because it follows the records processed
// and not those stored.
TEST(DisplayIntake, RecordsBeyond129OfAStateAreDroppedAndTheHookStillCalled) {
  overlaytest::OverlayHost overlay(352, 288, 176, 144);
  CountingDisplay display;
  overlay.canvas().setPlane(0, &display);
  overlay.bind();
  overlay.canvas().setMode(kOptionOutlines);
  display.startFrame();
  for (std::uint32_t i = 0; i < 140; ++i) {
    ObjectSpec o;
    o.id = i;
    Bytes record = objectRecord(o);
    display.processVcdPacket(readerOf(record));
  }
  EXPECT_EQ(display.currentSlot().total(), 129u);
  EXPECT_EQ(display.changes, 140);
  // The display is declared after the overlay and so destroyed first; taking it off the plane
  // keeps the canvas from holding a pointer to a dead object.
  overlay.canvas().setPlane(0, nullptr);
}

// The loose display gets a complete record, so the lack of a canvas is what keeps it out. The
// second half has a canvas and feeds prefixes of 0 to 4 bytes of that same record, none of which
// may leave an entry in the slot.
TEST(DisplayIntake, WithoutACanvasObjectsAreNotTakenAndBrokenRecordsNever) {
  DisplayZAMObjects loose;
  Bytes record = objectRecord(ObjectSpec{});
  loose.processVcdPacket(readerOf(record));
  EXPECT_EQ(loose.currentSlot().total(), 0u);
  DisplayHost host(352, 288, 176, 144, kOptionOutlines);
  host.display.startFrame();
  for (std::size_t cut = 0; cut < 5; ++cut) {
    Bytes shortRecord(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(cut));
    host.display.processVcdPacket(readerOf(shortRecord));
  }
  EXPECT_EQ(host.display.currentSlot().total(), 0u);
}

// The element goes in with id 54, and its value must come back unchanged through configInfo(); no
// frame is needed for that.
TEST(DisplayIntake, TheConfigurationElementNamesTheFollowedObject) {
  DisplayHost host(352, 288, 176, 144, kOptionOutlines);
  ZamConfigInfo element;
  element.id = 54;
  element.value = 4242;
  host.display.setConfigInfo(element);
  EXPECT_EQ(host.display.configInfo().value, 4242u);
}

}  // namespace
