// The display in builder mode: the scene-graph frame as one time-windowed group, outlines from
// chains and polygons, keyed outlines of a dome camera, blinking tag items and when they end,
// flags placed from the prebuilt nodes, tracking-map arrows and the dome icon's animation; every
// node reference given back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "support/display_records.h"
#include "platform/messages.h"
#include "support/fake_editor_owner.h"
#include "support/fake_scene_graph.h"

namespace {

using displaytest::DisplayHost;
using displaytest::ObjectSpec;
using displaytest::objectRecord;

// A builder that also keeps the keys of keyed nodes.
class KeyBuilder : public fakesg::FakeBuilder {
 public:
  KeyBuilder() : fakesg::FakeBuilder(SG::kBuilder4Id) {}
  SG::NodeRef keyedVariants(const SG::NodeRef* a, const SG::NodeRef& b, const SG::NodeRef* c, const SG::NodeRef* d,
                            const SG::NodeRef* e, std::uint32_t length, const std::uint8_t* key) override {
    // The bytes are copied because the caller passes just a pointer and a length. A test can then
    // compare the key after the build call has returned.
    keys.emplace_back(key, key + length);
    return fakesg::FakeBuilder::keyedVariants(a, b, c, d, e, length, key);
  }
  std::vector<std::vector<std::uint8_t>> keys;

  // The points of the calls of a name made since `from`.
  std::vector<std::vector<SG::PointF>> pointsOf(const std::string& name, std::size_t from = 0) const {
    // One entry is kept per matching call, in call order, so size() counts the calls. `from`
    // indexes the whole call list, not the matches, so a test takes it from calls.size() before
    // the step it checks.
    std::vector<std::vector<SG::PointF>> out;
    for (std::size_t i = from; i < calls.size(); ++i)
      if (calls[i].name == name) out.push_back(calls[i].points);
    return out;
  }
};

// Joins a host of 352 x 288 device pixels and 176 x 144 logical units to a recording builder.
// Tests feed a frame or fill in a record, run one build method and read the recorded calls. The
// builder must be set on both the display and the canvas, and taken from both again.
class DisplaySceneGraph : public ::testing::Test {
 protected:
  explicit DisplaySceneGraph(std::uint32_t mode = kOptionOutlines | kOptionBoxes)
      : m_host(352, 288, 176, 144, mode) {
    m_host.display.setBuilderMode(&m_builder);
    m_host.canvas().setBuilder(&m_builder);
    // Taken after the builder is handed over, so that the calls which make the prebuilt nodes are
    // left out when a test looks from this index on.
    m_prebuilt = m_builder.calls.size();
  }
  // Both users let go of the builder before the counts are read. Leaving that to the destructor of
  // m_host would be too late, because members are destroyed after this body has run. The three
  // checks therefore apply to every test of the fixture.
  ~DisplaySceneGraph() override {
    m_host.canvas().setBuilder(nullptr);
    m_host.display.setBuilderMode(nullptr);
    EXPECT_EQ(m_builder.outstandingReferences(), 0);
    EXPECT_EQ(m_builder.openGroups, 0);
    EXPECT_EQ(m_builder.styleDepth, 0);
  }
  // Puts a record straight into the current slot without a frame being parsed. hasShape is
  // therefore set by hand, and the test fills in whatever else the build method reads.
  DisplayObjectRecord& record(std::uint32_t id) {
    DisplayObjectRecord* r = m_host.display.currentSlot().addRecord(id, 0, 0);
    r->hasShape = true;
    return *r;
  }

  // Declared before the host and so destroyed after it: the host never outlives the builder it was
  // given.
  KeyBuilder m_builder;
  DisplayHost m_host;
  std::size_t m_prebuilt = 0;
};

TEST_F(DisplaySceneGraph, AFrameIsOneGroupShownForTenSecondsOfStreamTime) {
  m_host.frame({objectRecord(ObjectSpec{})}, 123456);
  // Taken after the frame has been fed, so that the calls from here on are those of buildFrame.
  const std::size_t before = m_builder.calls.size();
  m_host.display.buildFrame();
  ASSERT_FALSE(m_builder.windows.empty());
  EXPECT_EQ(m_builder.windows.back().from, 123456u);
  // Ten seconds at 90000 ticks a second: a frame at 123456 is shown until 1023456.
  EXPECT_EQ(m_builder.windows.back().to, 123456u + 900000u);
  EXPECT_EQ(m_builder.calls[before].name, "beginGroup");
  EXPECT_EQ(m_builder.calls.back().name, "addNode");
  EXPECT_EQ(m_builder.pointsOf("polyline", before).size(), 2u);  // the box and the outline
}

TEST_F(DisplaySceneGraph, ADiamondObjectIsDrawnInsideItsBoxWhateverItsOutline) {
  DisplayObjectRecord& r = record(1);
  r.objectFlags = kObjectDiamond;
  r.currentShape = displaytest::rectangleShape(10, 20, 30, 60);
  r.currentShape.valid = 1;
  m_host.display.buildObjectOverlay(r);
  const auto lines = m_builder.pointsOf("polyline", m_prebuilt);
  // The fixture's mode has outlines and boxes on, yet a single polyline is expected: the diamond
  // stands in for both.
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].size(), 5u);
  const C_VCDObjectShape& s = r.currentShape;
  // The line starts at the middle of the top edge and goes to the right edge next, clockwise on
  // the screen.
  EXPECT_FLOAT_EQ(lines[0][0].X, static_cast<float>((s.boxMin.x + s.boxMax.x) / 2));
  EXPECT_FLOAT_EQ(lines[0][0].Y, static_cast<float>(s.boxMin.y));
  EXPECT_FLOAT_EQ(lines[0][1].X, static_cast<float>(s.boxMax.x));
}

TEST_F(DisplaySceneGraph, AChainIsReducedToItsCornersAndAStraightOneWithoutPolygonDrawsNothing) {
  DisplayObjectRecord& r = record(1);
  C_VCDObjectShape& s = r.currentShape;
  s.startPoint = {10, 10};
  // Six steps take three bytes, as each byte holds two direction codes of four bits.
  s.cellCount = 6;
  s.cells[0] = 0x00;  // right, right
  s.cells[1] = 0x66;  // down, down
  s.cells[2] = 0x44;  // left, left
  m_host.display.buildObjectOverlay(r);
  auto lines = m_builder.pointsOf("polyline", m_prebuilt);
  ASSERT_EQ(lines.size(), 1u);
  // From (10, 10) two steps right give (12, 10), two down (12, 12) and two left (10, 12). The
  // points halfway along each side are dropped, and the start is not repeated at the end.
  const float expected[4][2] = {{10, 10}, {12, 10}, {12, 12}, {10, 12}};
  ASSERT_EQ(lines[0].size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(lines[0][i].X, expected[i][0]);
    EXPECT_FLOAT_EQ(lines[0][i].Y, expected[i][1]);
  }
  // Now all six steps go right, from (10, 10) to (16, 10). That leaves no corner between the ends,
  // and the shape has no polygon points to fall back on.
  s.cells[1] = 0x00;
  s.cells[2] = 0x00;
  const std::size_t before = m_builder.calls.size();
  m_host.display.buildObjectOverlay(r);
  EXPECT_TRUE(m_builder.pointsOf("polyline", before).empty());
}

TEST_F(DisplaySceneGraph, WithADomeCameraAnOutlineIsOneKeyedNodeOfFiveVariants) {
  C_VCDDomeInfo dome;
  dome.mode = 2;
  m_host.display.setDomeInfo(dome);
  // Four different bytes make the byte order of the id visible in the key.
  DisplayObjectRecord& r = record(0x0A0B0C0D);
  r.currentShape = displaytest::rectangleShape(10, 20, 30, 60);
  // count() takes no start index, so the totals before the call are kept and subtracted.
  const int filled = m_builder.count("fillPolygon");
  const int groups = m_builder.count("endGroup");
  m_host.display.buildObjectOverlay(r);
  ASSERT_EQ(m_builder.keys.size(), 1u);
  // The last four bytes are the object id, highest byte first.
  const std::uint8_t key[8] = {0x31, 0x08, 0x2D, 0x0B, 0x0A, 0x0B, 0x0C, 0x0D};
  ASSERT_EQ(m_builder.keys[0].size(), 8u);
  EXPECT_EQ(std::memcmp(m_builder.keys[0].data(), key, 8), 0);
  EXPECT_EQ(m_builder.count("fillPolygon") - filled, 1);  // the filled variant
  // One closed group for each of the five variants handed to keyedVariants.
  EXPECT_EQ(m_builder.count("endGroup") - groups, 5);
  const auto moves = m_builder.pointsOf("translate", m_prebuilt);
  ASSERT_FALSE(moves.empty());
  EXPECT_FLOAT_EQ(moves.back()[0].X, 0.5f);
  EXPECT_FLOAT_EQ(moves.back()[0].Y, 0.5f);
}

TEST_F(DisplaySceneGraph, ATagItemBlinksOverTheSecondsThatStillCountAndEndsAfterThem) {
  const Rect area{10, 10, 20, 20};
  m_host.canvas().setCurrentTime(1000000);
  // Makes the canvas time the display's frame time without feeding a frame.
  m_host.display.finishFrame();
  const std::size_t before = m_builder.windows.size();
  EXPECT_TRUE(m_host.display.buildTagItem(area, 0xFFFF0000u, 7, 1000000, u"X"));
  // Seven one-second windows, one per second, for the two colours.
  EXPECT_EQ(m_builder.windows.size() - before, 7u);
  EXPECT_EQ(m_builder.windows[before].to - m_builder.windows[before].from, 90000u);
  // Seven seconds later nothing counts any more.
  m_host.canvas().setCurrentTime(1000000 + 7 * 90000 + 1);
  // Seven seconds are 630000 ticks, so the frame time is now 1630001, one tick past the last
  // second that counts.
  m_host.display.finishFrame();
  const std::size_t calls = m_builder.calls.size();
  EXPECT_FALSE(m_host.display.buildTagItem(area, 0xFFFF0000u, 7, 1000000, u"X"));
  EXPECT_EQ(m_builder.calls.size(), calls);
}

TEST_F(DisplaySceneGraph, AZeroSizeTagEmitsNothingAndABlinkOfNoSecondsOnlyItsText) {
  const std::size_t calls = m_builder.calls.size();
  EXPECT_FALSE(m_host.display.buildTagItem(Rect{10, 10, 0, 20}, 0xFFFF0000u, 7, 0, u"S"));
  EXPECT_EQ(m_builder.calls.size(), calls);
  // The result tells whether the item still blinks, not whether something was drawn: the text is
  // emitted here and the result is false all the same.
  EXPECT_FALSE(m_host.display.buildTagItem(Rect{10, 10, 20, 20}, 0xFFFF0000u, 0, 0, u"S"));
  EXPECT_EQ(m_builder.count("text"), 1);
}

class DisplaySceneGraphTrailsOnly : public DisplaySceneGraph {
 protected:
  DisplaySceneGraphTrailsOnly() : DisplaySceneGraph(kOptionTrails) {}
};

// Tags made after every frame must end also while outlines and boxes are off and they are not
// drawn, or the list would grow without bound.
TEST_F(DisplaySceneGraphTrailsOnly, TagsEndWhileTheyAreNotDrawn) {
  ObjectSpec o;
  o.flags = kObjectTagX;
  // 300 frames 7200 ticks apart cover 24 seconds, more than three times the life of a tag. If none
  // ended, 300 tags would be left.
  for (int i = 0; i < 300; ++i) {
    const Time64 time = 1000000 + static_cast<Time64>(i) * 7200;
    m_host.frame({objectRecord(o)}, time);
    // Ticks do nothing in builder mode, so the tags have to end by stream time.
    m_host.display.buildFrame();
  }
  // 7 s of frames at 12.5 a second, at most.
  EXPECT_LE(m_host.display.tags().size(), 90u);
  // Guards the limit above: with no tags made at all it would hold without proving anything.
  EXPECT_GT(m_host.display.tags().size(), 0u);
}

TEST_F(DisplaySceneGraph, AClassifiedObjectsFlagIsThePoleAndItsPictogramNode) {
  m_host.canvas().setMode(kOptionOutlines | kOptionClass);
  DisplayObjectRecord& r = record(1);
  r.objectClass = kClassPerson;
  r.anchorX = 40;
  r.anchorY = 60;
  m_host.display.buildObjectFlag(r, true);
  auto moves = m_builder.pointsOf("translate", m_prebuilt);
  ASSERT_EQ(moves.size(), 2u);  // pole, person
  EXPECT_FLOAT_EQ(moves[1][0].X, 40.0f);
  EXPECT_FLOAT_EQ(moves[1][0].Y, 60.0f);
  // Near the top the pennant stays in the view, on a shorter pole.
  r.anchorY = 15;
  const std::size_t before = m_builder.calls.size();
  m_host.display.buildObjectFlag(r, true);
  const auto poles = m_builder.pointsOf("line", before);
  // At this height the pole is a line of its own, from 14 up to 11, in place of the prebuilt node.
  // That is why one translate is left below, the pictogram's, moved down from 15 to 22.
  ASSERT_EQ(poles.size(), 1u);
  EXPECT_FLOAT_EQ(poles[0][0].Y, 14.0f);
  EXPECT_FLOAT_EQ(poles[0][1].Y, 11.0f);
  moves = m_builder.pointsOf("translate", before);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_FLOAT_EQ(moves[0][0].Y, 22.0f);
}

TEST_F(DisplaySceneGraph, APickedObjectWithoutFlagOptionsGetsAPoleAndThePickMarker) {
  m_host.canvas().setMode(kOptionOutlines);
  overlaytest::FakeEditorOwner owner(&m_host.canvas());
  m_host.display.setPluginUi(&owner);
  // Picking needs this mode; with mode 0 a click selects nothing.
  m_host.display.setDisplayMode(1);
  m_host.frame({objectRecord(ObjectSpec{}), objectRecord(ObjectSpec{.id = 2, .x0 = 100, .y0 = 100, .x1 = 120, .y1 = 120})});
  DisplayObjectRecord& other = *m_host.display.currentSlot().recordAt(1);
  std::size_t before = m_builder.calls.size();
  m_host.display.buildObjectFlag(other, true);  // neither classified nor picked: no flag
  EXPECT_EQ(m_builder.calls.size(), before);
  // Device pixels, two to a logical unit: (40, 50) is the logical point (20, 25), inside the box
  // of the first object.
  m_host.canvas().handleMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(40, 50));
  ASSERT_EQ(owner.selected, 1u);
  DisplayObjectRecord& picked = *m_host.display.currentSlot().recordAt(0);
  before = m_builder.calls.size();
  m_host.display.buildObjectFlag(picked, true);
  EXPECT_EQ(m_builder.pointsOf("translate", before).size(), 2u);  // pole, pick marker
  // The owner is a local and ends with this body, while the display lives on until the fixture is
  // destroyed, so the pointer is taken back here.
  m_host.display.setPluginUi(nullptr);
}

TEST_F(DisplaySceneGraph, TrackingArrowsArePlacedFromTheirNodesForClassesOneToThree) {
  auto map = std::make_unique<BlockTrackingMapPolar>();
  map->header = {4, 2, 10, 10, 0, 0};
  map->setPresent(0, 0, true);
  map->setMagnitude(0, 0, 2);
  map->setPresent(1, 0, true);  // class 0: nothing
  map->setPresent(2, 1, true);
  map->setMagnitude(2, 1, 3);
  map->setDirection(2, 1, 8);
  map->setSecondBit(2, 1, true);
  m_host.display.setCellMap(*map);
  m_host.display.buildTrackingMap();
  // Three cells are present. Those with magnitudes 2 and 3 get an arrow each, and the one whose
  // magnitude was left at 0 gets none.
  EXPECT_EQ(m_builder.count("placeRotated"), 2);
}

TEST_F(DisplaySceneGraph, AFastBlinkingDomeIsScheduled36FramesAhead) {
  m_host.display.setDomeMarking(true);
  C_VCDDomeInfo dome;
  dome.values[2] = 30;
  dome.mode = kDomeFastBlink;
  m_host.canvas().setCurrentTime(500000);
  m_host.display.finishFrame();
  m_host.display.setDomeInfo(dome);
  const std::size_t before = m_builder.windows.size();
  m_host.display.buildDomeState();
  // 36 windows of 5000 ticks cover 180000 ticks, two seconds of stream time.
  ASSERT_EQ(m_builder.windows.size() - before, 36u);
  EXPECT_EQ(m_builder.windows[before].to - m_builder.windows[before].from, 5000u);
  // Each window starts on the tick where the one before it ends, so the icon has no gap between
  // two phases.
  EXPECT_EQ(m_builder.windows[before + 1].from, m_builder.windows[before].to);
  // Five seconds later the dome information is dropped.
  m_host.canvas().setCurrentTime(500000 + 450001);
  // Five seconds are 450000 ticks; the extra one takes the age of the dome information over the
  // limit.
  m_host.display.finishFrame();
  m_host.display.buildDomeState();
  EXPECT_EQ(m_host.display.domeMode(), kDomeNone);
}

TEST_F(DisplaySceneGraph, ADomeCameraShowsItsStateIconAndItsMarkedObjectsInTheSelectedColour) {
  C_VCDDomeInfo dome{};
  dome.values[2] = 30;
  dome.mode = kDomeSteadyWhite;
  ObjectSpec marked;
  // The mark comes with the object's flags in the stream; no click is involved.
  marked.flags = kObjectSelected;
  m_host.frame({}, 496400);
  m_host.display.setDomeInfo(dome);  // arrives with the frame after
  m_host.frame({objectRecord(marked)}, 500000);
  const std::size_t before = m_builder.calls.size();
  m_host.display.buildFrame();
  bool icon = false;
  // 88 is half the logical width of 176. The whole list is searched because other nodes may be
  // placed by translate too.
  for (const auto& at : m_builder.pointsOf("translate", before)) icon = icon || (at[0].X == 88.0f && at[0].Y == 5.0f);
  EXPECT_TRUE(icon);  // the state icon at the top centre
  // Read from the display, so the check holds whatever colour is configured.
  const std::uint32_t selected = m_host.display.colours().objectSelected;
  EXPECT_NE(std::find(m_builder.lineColours.begin(), m_builder.lineColours.end(), selected), m_builder.lineColours.end());
}

}  // namespace
