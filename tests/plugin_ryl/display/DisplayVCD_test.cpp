// The display's model and frame lifecycle: resolution, frame slots, the flame box list's
// lifetime, the letter tags' aging, the crowd levels and the stream timeout on the tick, the
// dirty-area merge, the options of the mode word and the flag anchor of an outline.
#include "plugin_ryl/display/DisplayVCD.h"

#include <gtest/gtest.h>

#include <climits>

#include "support/display_records.h"
#include "support/fake_scene_graph.h"

namespace {

using displaytest::DisplayHost;
using displaytest::ObjectSpec;
using displaytest::objectRecord;

constexpr std::uint32_t kOutlinesAndBars = kOptionOutlines | kOptionAlarmBars;

TEST(DisplayVCD, AZeroWidthSelects176x144ButLeavesTheCanvasSizeWithGdiPlus) {
  DisplayHost host(352, 288, 176, 144, kOptionOutlines);
  host.display.setResolution(2, 320, 240);
  EXPECT_EQ(host.canvas().logicalWidth(), 320);
  host.display.setResolution(2, 0, 100);
  EXPECT_EQ(host.display.frameWidth(), 176u);
  EXPECT_EQ(host.display.frameHeight(), 144u);
  EXPECT_EQ(host.canvas().logicalWidth(), 320);
  EXPECT_FLOAT_EQ(host.display.scaleX(), 1.0f);
}

TEST(DisplayVCD, TwoFrameStartsInARowLeaveBothSlotsEmptyAndTheFirstOneCurrent) {
  DisplayHost host(352, 288, 176, 144, kOptionOutlines);
  host.frame({objectRecord(ObjectSpec{})});
  const std::uint32_t slot = host.display.currentSlotIndex();
  host.display.startFrame();
  host.display.startFrame();
  EXPECT_EQ(host.display.currentSlotIndex(), slot);
  EXPECT_EQ(host.display.currentSlot().total(), 0u);
  EXPECT_EQ(host.display.previousSlot().total(), 0u);
}

TEST(DisplayVCD, AFlameBoxListLivesUntilAFrameStartsMoreThan432000TicksAfterIt) {
  DisplayHost host(352, 288, 176, 144, kOptionOutlines);
  const Time64 t0 = 1000000;
  host.frame({}, t0);
  C_VCDDetectionInfo boxes;
  boxes.setCount(2);
  host.display.startFrame();
  host.display.setBoxList(boxes);
  host.canvas().setCurrentTime(t0 + 432000);
  host.display.finishFrame();
  host.frame({}, t0 + 432001);
  EXPECT_EQ(host.display.boxList().getCount(), 2);  // the frame time was t0 + 432000 at its start
  host.display.startFrame();
  EXPECT_EQ(host.display.boxList().getCount(), 0);
}

// A tag is made with countdown 7 and goes at its 8th aging, every 8th tick.
TEST(DisplayVCD, ATagMadeJustBeforeAnAgingTickGoes57TicksLaterOneMadeJustAfterIt64) {
  for (const int ticksBefore : {7, 8}) {
    DisplayHost host(352, 288, 176, 144, kOptionOutlines);
    host.tick(ticksBefore);
    ObjectSpec o;
    o.flags = kObjectTagX;
    host.frame({objectRecord(o)});
    ASSERT_EQ(host.display.tags().size(), 1u);
    const int lifetime = ticksBefore == 7 ? 57 : 64;
    host.tick(lifetime - 1);
    EXPECT_EQ(host.display.tags().size(), 1u) << ticksBefore;
    host.tick();
    EXPECT_TRUE(host.display.tags().empty()) << ticksBefore;
  }
}

TEST(DisplayVCD, CrowdLevelsGoAtTheFirstTickThatIsAMultipleOf32) {
  DisplayHost host(352, 288, 176, 144, kOptionOutlines);
  host.tick(31);
  C_VCDCrowdDensity crowd;
  crowd.count = 2;
  crowd.levels[0] = 40;
  host.display.setCrowdLevels(crowd);
  EXPECT_EQ(host.display.crowdLevels().count, 2);
  host.tick();
  EXPECT_EQ(host.display.crowdLevels().count, 0);
}

TEST(DisplayVCD, AfterTheStreamStopsTheIndicatorsGoAtThe21stTickAndAFrameRenewsTheTimeout) {
  DisplayHost host(352, 288, 176, 144, kOutlinesAndBars);
  host.frame({});
  host.display.setAlarmFlags(0x80);
  EXPECT_EQ(host.display.alarmState(), 0x10u);  // bit 7 of the flags is state bit 4
  host.tick(20);
  EXPECT_EQ(host.display.alarmState(), 0x10u);
  host.tick();
  EXPECT_EQ(host.display.alarmState(), 0u);
  EXPECT_EQ(host.display.alarmFlags(), 0u);
  EXPECT_EQ(host.display.streamTimeout(), kStreamStoppedTicks);
  host.frame({});
  EXPECT_EQ(host.display.streamTimeout(), kStreamTimeoutTicks);
}

TEST(DisplayVCD, AlarmFlagsAreTakenOnlyWithTheirOptionAndTheSameFlagsMarkNothingTwice) {
  DisplayHost host(352, 288, 176, 144, kOptionOutlines);
  host.display.setAlarmFlags(0x1E);
  EXPECT_EQ(host.display.alarmFlags(), 0u);
  host.canvas().setMode(kOutlinesAndBars);
  host.display.setAlarmFlags(0x1E);
  EXPECT_EQ(host.display.alarmState(), 0x0Fu);
  const Rect bars = host.display.flagBarArea();
  EXPECT_EQ(bars.X, 176 - 34);
  host.canvas().redraw(true);
  host.display.setAlarmFlags(0x1E);
  EXPECT_FALSE(host.canvas().isDirty());
}

TEST(DisplayVCD, InBuilderModeTicksDoNothing) {
  DisplayHost host(352, 288, 176, 144, kOptionOutlines);
  fakesg::FakeBuilder builder(SG::kBuilder4Id);
  host.display.setBuilderMode(&builder);
  host.tick(40);
  EXPECT_EQ(host.display.tickCount(), 0u);
  EXPECT_EQ(host.display.streamTimeout(), kStreamTimeoutTicks);
  host.display.setBuilderMode(nullptr);
  EXPECT_EQ(builder.outstandingReferences(), 0);
}

TEST(DisplayVCD, TheDirtyMergeAddsItsMarginAndStaysInsideTheLogicalSize) {
  DisplayHost host(352, 288, 176, 144, kOptionOutlines);
  host.frame({});
  host.display.addDirtyRect(10, 10, 5, 5);
  Rect acc = host.display.accumulatedDirty();
  EXPECT_EQ(acc.X, 8);
  EXPECT_EQ(acc.Width, 8);
  host.display.addDirtyRect(100, 20, 10, 10);
  acc = host.display.accumulatedDirty();
  EXPECT_EQ(acc.X, 6);
  EXPECT_EQ(acc.Width, 105);
  EXPECT_EQ(acc.Y, 6);
  EXPECT_EQ(acc.Height, 25);
  // Rectangles near the ends of the 32-bit range merge without overflow.
  host.display.addDirtyRect(INT_MAX - 1, INT_MIN, INT_MAX, INT_MAX);
  acc = host.display.accumulatedDirty();
  EXPECT_EQ(acc.X, 4);
  EXPECT_EQ(acc.X + acc.Width, 176);
  EXPECT_EQ(acc.Y, 0);
  EXPECT_EQ(acc.Height, 144);
}

TEST(DisplayVCD, AFrameStartRepaintsTheAccumulatedRectangleAndEmptiesIt) {
  DisplayHost host(352, 288, 176, 144, kOptionOutlines);
  host.display.addDirtyRect(10, 10, 5, 5);
  host.canvas().redraw(true);
  host.display.startFrame();
  const Rect dirty = host.canvas().dirtyRect();
  EXPECT_EQ(dirty.X, 8);
  EXPECT_EQ(dirty.Width, 8);
  EXPECT_EQ(host.display.accumulatedDirty().X, kEmptyDirtyX);
  host.canvas().redraw(true);
  host.display.startFrame();
  EXPECT_FALSE(host.canvas().isDirty());
}

TEST(DisplayVCD, ShowCommandsReadAndSetTheBitsOfTheModeWord) {
  DisplayHost host(352, 288, 176, 144, kOptionOutlines);
  EXPECT_TRUE(host.display.isOptionSet(kCmdShowOutlines));
  EXPECT_FALSE(host.display.isOptionSet(kCmdShowTrajectories));
  host.display.setOptionFlag(kCmdShowMasks, true);
  host.display.setOptionFlag(kCmdShowOutlines, false);
  EXPECT_EQ(host.canvas().mode(), 0x100u);
  EXPECT_FALSE(host.display.isOptionSet(kCmdShowObjectId));
}

// The flag stands on the top-right-most point of the outline: x - y largest, not further than
// 5 left or below the best so far.
TEST(DisplayVCD, TheFlagAnchorIsTheTopRightMostPointOfTheOutline) {
  DisplayZAMObjects display;
  DisplayObjectRecord r;
  C_VCDObjectShape& s = r.currentShape;
  s.startPoint = {20, 30};
  s.cellCount = 6;
  // Codes 0 0 2 2 6 6: right twice, up twice, down twice.
  s.cells[0] = 0x00;
  s.cells[1] = 0x22;
  s.cells[2] = 0x66;
  display.computeFlagAnchor(r);
  EXPECT_EQ(r.anchorX, 22 - 1);
  EXPECT_EQ(r.anchorY, 28 + 2);
  // Without a chain: the polygon points; without either: four fifths across the box.
  s.cellCount = 0;
  s.pointCount = 3;
  s.points[0] = {5, 50};
  s.points[1] = {40, 10};
  s.points[2] = {10, 5};
  display.computeFlagAnchor(r);
  EXPECT_EQ(r.anchorX, 39);
  EXPECT_EQ(r.anchorY, 12);
  s.pointCount = 0;
  s.boxMin = {0, 0};
  s.boxMax = {10, 20};
  s.startPoint = {1, 2};
  display.computeFlagAnchor(r);
  EXPECT_EQ(r.anchorX, 7);   // trunc(0.2 x 40) - 1
  EXPECT_EQ(r.anchorY, 10);  // 2 + 2, raised to 10
}

TEST(DisplayVCD, AChainLongerThanTheShapeHoldsIsReadOnlyAsFarAsItsCells) {
  DisplayZAMObjects display;
  DisplayObjectRecord r;
  r.currentShape.startPoint = {100, 100};
  r.currentShape.cellCount = 0xFFFFFFFFu;
  for (std::uint8_t& b : r.currentShape.cells) b = 0x11;  // up and right
  display.computeFlagAnchor(r);
  EXPECT_EQ(r.anchorX, 100 + 2048 - 1);
}

TEST(DisplayVCD, TheShownAnchorSnapsWhenNewAndFollowsTheAnchorOtherwise) {
  DisplayZAMObjects display;
  DisplayObjectRecord r;
  r.anchorX = 50;
  r.anchorY = 60;
  display.updateFlagAnchor(r, false);
  EXPECT_EQ(r.shownX, 50);
  r.anchorX = 80;
  display.updateFlagAnchor(r, true);
  EXPECT_EQ(r.shownX, 80);
  r.anchorX = 100;
  display.updateFlagAnchor(r, false);  // almost no time passed: it hardly moves
  EXPECT_GE(r.shownX, 80);
  EXPECT_LE(r.shownX, 100);
}

TEST(DisplayVCD, ClearOverlaysDropsTheTrailsButKeepsTheFrame) {
  DisplayHost host(352, 288, 176, 144, kOptionOutlines | kOptionTrails);
  host.frame({objectRecord(ObjectSpec{})});
  EXPECT_EQ(host.display.tracks().size(), 1u);
  host.display.clearOverlays();
  EXPECT_TRUE(host.display.tracks().empty());
  EXPECT_EQ(host.display.currentSlot().total(), 1u);
}

// The device pixels of the dome icon's area (logical (82, 1) to (94, 9), twice the size).
std::vector<std::uint32_t> domeIconPixels(DisplayHost& host) {
  std::vector<std::uint32_t> out;
  for (int y = 0; y < 20; ++y)
    for (int x = 160; x < 192; ++x) out.push_back(host.host().pixel(x, y));
  return out;
}

C_VCDDomeInfo domeRecord(std::uint32_t mode) {
  C_VCDDomeInfo dome{};
  dome.flags = 0x80;
  dome.values[0] = 1000;  // pan
  dome.values[1] = 2000;  // tilt
  dome.values[2] = 30;    // focal value: a position
  dome.mode = static_cast<std::uint8_t>(mode);
  return dome;
}

TEST(DisplayVCD, AChangeOfTheDomeModeIsRepaintedAtTheNextFrame) {
  // The icon as a view shows it when the dome was steadily black from the start.
  DisplayHost reference(352, 288, 176, 144, kOptionOutlines);
  reference.display.setDomeInfo(domeRecord(kDomeSteadyBlack));
  reference.frame({});
  reference.host().pump();
  const std::vector<std::uint32_t> black = domeIconPixels(reference);

  DisplayHost host(352, 288, 176, 144, kOptionOutlines);
  EXPECT_FALSE(host.display.domeMarking());
  host.display.setDomeInfo(domeRecord(kDomeSteadyWhite));
  EXPECT_TRUE(host.display.domeMarking());  // a dome position in the stream marks the view
  host.frame({});
  host.tick();
  host.host().pump();
  const std::vector<std::uint32_t> white = domeIconPixels(host);
  host.display.setDomeInfo(domeRecord(kDomeSteadyBlack));
  host.frame({});
  host.host().pump();
  // Every pixel in which the two outlines differ is painted anew; where the black outline is
  // opaque the view shows it exactly.
  const std::vector<std::uint32_t> now = domeIconPixels(host);
  int differing = 0;
  for (std::size_t i = 0; i < now.size(); ++i) {
    if (white[i] == black[i]) continue;
    ++differing;
    EXPECT_NE(now[i], white[i]) << "device " << 160 + i % 32 << "," << i / 32;
    if ((black[i] >> 24) == 0xFF) {
      EXPECT_EQ(now[i], black[i]) << "device " << 160 + i % 32 << "," << i / 32;
    }
  }
  EXPECT_GT(differing, 100);
}

TEST(DisplayVCD, OnlyADomeRecordWithAPositionMarksTheView) {
  DisplayHost host(352, 288, 176, 144, kOptionOutlines);
  C_VCDDomeInfo click{};
  click.mode = 5;  // what the click mode option hands over: no position
  host.display.setDomeInfo(click);
  EXPECT_FALSE(host.display.domeMarking());
  C_VCDDomeInfo noPosition = domeRecord(kDomeSteadyWhite);
  noPosition.values[2] = 0;
  host.display.setDomeInfo(noPosition);
  EXPECT_FALSE(host.display.domeMarking());
}

}  // namespace
