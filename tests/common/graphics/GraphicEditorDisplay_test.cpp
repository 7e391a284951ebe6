// What the analytics report on the task geometry (alarms, triggers, counter values, crowd
// levels), the overlays of the configuration (crowd fields and masks, from bad records too), the
// dome position, the drawing order and the edit modes of the pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "common/graphics/GO_CounterDisplay.h"
#include "common/graphics/GO_CrowdLevelDetector.h"
#include "common/graphics/GO_SensitivePolygon.h"
#include "support/editor_host.h"

namespace {

using editortest::EditorHost;

// Id 2 is given to a field, a line, a route and a counter at once, so tests can tell a lookup by
// id from one by kind and id. Only field 1 is used by a task; field 2 stays unused.
const std::string kScript =
    "Field #1 := { Point(20, 20) Point(80, 20) Point(80, 60) };\n"
    "Field #2 := { Point(120, 20) Point(180, 20) Point(180, 60) };\n"
    "Line #2 := { Point(20, 100) Point(80, 100) };\n"
    "Route #2 := { Point(20, 150) Distance(6) Point(200, 150) Distance(6) };\n" +
    editortest::taskScript("", "external Event #1 := { EnteredField #1 };\n"
                               "Counter #2 := { Event #1 within (0, 1000) Text(\"In\") TopLeft(250, 20) };\n");

// Fills all three slots with enabled rectangles, 60 wide and 50 high, starting at x = 20, 110 and
// 200. The count is stored as given and not matched to the slots, so a test can claim fewer fields
// than are filled in, or far more.
ZamCrowdDensityEstimatorSettings crowdFields(std::uint8_t count) {
  ZamCrowdDensityEstimatorSettings c;
  c.count = count;
  for (int i = 0; i < 3; ++i) {
    c.enabled[i] = 1;
    c.pointCount[i] = 4;
    const auto x = static_cast<std::uint16_t>(20 + 90 * i);
    const std::uint16_t xs[4] = {x, static_cast<std::uint16_t>(x + 60), static_cast<std::uint16_t>(x + 60), x};
    const std::uint16_t ys[4] = {170, 170, 220, 220};
    for (int j = 0; j < 4; ++j) {
      c.x[i][j] = xs[j];
      c.y[i][j] = ys[j];
    }
  }
  return c;
}

TEST(GraphicEditorDisplayTest, AlarmsLightTheItemsOfTheTasksInAlarm) {
  EditorHost e;
  ASSERT_TRUE(e.setScript(kScript));
  GO_DetectorBase* used = e.overlay(overlaykind::Field, 1);
  GO_DetectorBase* unused = e.overlay(overlaykind::Field, 2);
  // Lets the pending repaint run, so that the dirty flag checked next can only come from
  // `setAlarmState`.
  e.host().pump();
  // A task that uses no overlay changes nothing and invalidates nothing.
  e.editor().setAlarmState(0x2, 100);
  EXPECT_FALSE(e.canvas().isDirty());
  // Bit 0 stands for task 1, whose event refers to field 1. Field 2 is in the same script but in
  // no task, and stays dark.
  e.editor().setAlarmState(0x1, 100);
  EXPECT_TRUE(used->isAlarmed());
  EXPECT_FALSE(unused->isAlarmed());
  // The end is the given time plus a fixed span, here 270100.
  EXPECT_EQ(used->alarmEnd(), 100u + 270000u);
  // The same mask again restarts nothing.
  used->tick();
  // Only a change of the mask starts an alarm. If the repeated mask started it again, the start
  // would move to 5000 and the countdown would lose the tick just made.
  e.editor().setAlarmState(0x1, 5000);
  EXPECT_EQ(used->countdown(), 2);
  EXPECT_EQ(used->alarmStart(), 100u);
  // Off: the flag goes, the countdown runs on.
  e.editor().setAlarmState(0, 9000);
  // The flag and the countdown are separate states: clearing the mask drops the flag at once,
  // while the countdown is left to `tick`.
  EXPECT_FALSE(used->isAlarmed());
  EXPECT_EQ(used->countdown(), 2);
}

TEST(GraphicEditorDisplayTest, ATriggerMarksEveryKindOfThatId) {
  EditorHost e;
  ASSERT_TRUE(e.setScript(kScript));
  // A trigger carries an id but no kind, so the field, line and route numbered 2 all react. Field
  // 1 keeps its countdown of 0.
  e.editor().setDetectorTriggered(2, 90000);
  for (std::int32_t kind : {overlaykind::Field, overlaykind::Line, overlaykind::Route})
    EXPECT_EQ(e.overlay(kind, 2)->countdown(), 2) << kind;
  EXPECT_EQ(e.overlay(overlaykind::Field, 1)->countdown(), 0);
  // A trigger lasts 180000, shorter than the 270000 of an alarm, so this one ends at 270000.
  EXPECT_EQ(e.overlay(overlaykind::Line, 2)->alarmEnd(), 90000u + 180000u);
}

TEST(GraphicEditorDisplayTest, CountersShowTheirValuesByTheLowByteOfTheId) {
  EditorHost e;
  ASSERT_TRUE(e.setScript(kScript));
  auto* counter = dynamic_cast<GO_CounterDisplay*>(e.overlay(overlaykind::Counter, 2));
  ASSERT_NE(counter, nullptr);
  // 0x102 has the low byte 2 and reaches counter 2; the upper byte is ignored. Id 1 matches no
  // counter, so the 99 sent below changes nothing.
  e.editor().setCounterValue(0x102, 17);
  EXPECT_EQ(counter->value(), 17u);
  e.editor().setCounterValue(1, 99);
  EXPECT_EQ(counter->value(), 17u);
  e.editor().resetCounters();
  EXPECT_EQ(counter->value(), 0u);
}

TEST(GraphicEditorDisplayTest, CrowdLevelsOnlyForReportedValidFields) {
  EditorHost e;
  e.editor().updateCrowdFieldOverlays(crowdFields(3));
  C_VCDCrowdDensity levels{};
  // Three levels are filled in, but the count covers two, which drops the 70. The second entry
  // lacks the 0x80 flag, which drops the 60. Only the 40 reaches its field.
  levels.count = 2;
  levels.flags[0] = 0x80;
  levels.flags[1] = 0;
  levels.levels[0] = 40;
  levels.levels[1] = 60;
  levels.levels[2] = 70;
  e.editor().setCrowdLevels(levels);
  // Overlay ids start at 1 while the record's arrays start at 0, so `level(1)` shows `levels[0]`.
  // The cast result is used unchecked, so the id must belong to an existing crowd field.
  const auto level = [&](std::uint32_t id) {
    return dynamic_cast<GO_CrowdLevelDetector*>(e.overlay(overlaykind::CrowdField, id))->crowdLevel();
  };
  EXPECT_EQ(level(1), 40);
  EXPECT_EQ(level(2), 0);
  EXPECT_EQ(level(3), 0);
}

TEST(GraphicEditorDisplayTest, CrowdFieldRebuildsHoldBadCountsToTheRecord) {
  EditorHost e;
  // Both the number of fields and the number of points claim 255, far beyond the 3 fields and 16
  // points the record can hold.
  ZamCrowdDensityEstimatorSettings c = crowdFields(255);
  c.pointCount[0] = 255;
  // Sixteen points on a circle of radius 60 round (160, 120); 0.3927 is a sixteenth of a full
  // turn. The result is a regular outline inside the image, and no coordinate is negative before
  // the cast to unsigned.
  for (int j = 0; j < 16; ++j) {
    c.x[0][j] = static_cast<std::uint16_t>(160 + 60 * std::cos(j * 0.3927));
    c.y[0][j] = static_cast<std::uint16_t>(120 + 60 * std::sin(j * 0.3927));
  }
  c.enabled[1] = 0;
  e.editor().updateCrowdFieldOverlays(c);
  // Three fields at most, 16 points at most; a disabled one keeps its index free.
  EXPECT_EQ(e.overlayCount(), 2);
  // The count of 255 is cut to 16 and the field is kept, not rejected.
  EXPECT_EQ(e.overlay(overlaykind::CrowdField, 1)->count(), 16);
  EXPECT_EQ(e.overlay(overlaykind::CrowdField, 2), nullptr);
  ASSERT_NE(e.overlay(overlaykind::CrowdField, 3), nullptr);
  // A rebuild replaces them all.
  e.editor().updateCrowdFieldOverlays(crowdFields(1));
  // All three slots are enabled again, but the count of 1 admits only the first. Field 3 of the
  // previous record must be gone as well.
  EXPECT_EQ(e.overlayCount(), 1);
}

TEST(GraphicEditorDisplayTest, MaskRecordsOfAnyCountByte) {
  EditorHost e;
  ZamPolygonList masks;
  masks.count = 5;
  // With 3 added these give 4, 256, 257, 258 and 203. The middle three wrap to 0, 1 and 2 in a
  // byte, and 203 is cut to 16.
  const std::uint8_t countBytes[5] = {1, 253, 254, 255, 200};
  for (int i = 0; i < 5; ++i) {
    masks.polygons[i].countMinus3 = countBytes[i];
    masks.polygons[i].firstFlag = static_cast<std::uint8_t>(i == 0);
    // All 16 points are filled whatever the count byte says, so a count cut to 16 still reads
    // defined values.
    for (int j = 0; j < 16; ++j) masks.polygons[i].points[j] = ZamPoint{static_cast<std::uint16_t>(1024 * j), 16384};
  }
  e.editor().updateMaskOverlays(masks);
  // Even the masks with 0, 1 or 2 points get an overlay, so ids keep matching the record's
  // positions.
  ASSERT_EQ(e.overlayCount(), 5);
  // The count byte is the number of points minus 3, modulo 256; beyond the record's 16 points
  // it is held to them.
  const std::int32_t expected[5] = {4, 0, 1, 2, 16};
  for (std::uint32_t id = 1; id <= 5; ++id) {
    auto* mask = dynamic_cast<GO_SensitivePolygon*>(e.overlay(overlaykind::Mask, id));
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->count(), expected[id - 1]) << id;
  }
  auto* first = dynamic_cast<GO_SensitivePolygon*>(e.overlay(overlaykind::Mask, 1));
  EXPECT_TRUE(first->isSensitive());
  // 1/32768 of the model's image size.
  EXPECT_FLOAT_EQ(first->point(1).X, 320.0f * 1024.0f / 32768.0f);
  // 16384 is half of 32768, hence half of the image height of 240. The X above comes to 10 in the
  // same way.
  EXPECT_FLOAT_EQ(first->point(1).Y, 120.0f);
}

TEST(GraphicEditorDisplayTest, TheFirstDomeRecordWithAFocalLengthStaysTheReference) {
  EditorHost e;
  C_VCDDomeInfo noFocal{};
  noFocal.values[0] = 100;
  // Without a focal length the record serves as a reference for the time being, and the transform
  // already exists.
  e.editor().setDomePosition(noFocal);
  EXPECT_EQ(e.editor().referenceDomePosition().values[0], 100);
  ASSERT_NE(e.editor().domeTransform(), nullptr);
  C_VCDDomeInfo withFocal{};
  withFocal.flags = 0x80;
  withFocal.values[0] = 200;
  withFocal.values[2] = 50;
  // The first record with a focal length replaces the provisional reference, so its 200 takes the
  // place of 100. The later record differs only in `values[0]`, and its 900 must not get in.
  e.editor().setDomePosition(withFocal);
  EXPECT_EQ(e.editor().referenceDomePosition().values[0], 200);
  C_VCDDomeInfo later = withFocal;
  later.values[0] = 900;
  e.editor().setDomePosition(later);
  EXPECT_EQ(e.editor().referenceDomePosition().values[0], 200);
  const Matrix4x4 identity;
  const Matrix4x4& forward = e.editor().domeTransform()->forward();
  // The position has moved from 200 to 900 while the reference stayed, so the transform can no
  // longer be the identity.
  EXPECT_FALSE(std::equal(forward.data(), forward.data() + 16, identity.data()));
  // The reference's values go into the shapes the editor makes.
  ASSERT_TRUE(e.editor().createLine());
  EXPECT_EQ(e.document().findGeometry(1, geometrykind::Line) != nullptr, true);
  // The 50 is `values[2]` of the record with the focal length; the provisional reference had 0
  // there.
  EXPECT_EQ(e.overlay(overlaykind::Line, 1)->calibrationValues()[2], 50u);
}

TEST(GraphicEditorDisplayTest, EditKindsOfThePages) {
  EditorHost e;
  ASSERT_TRUE(e.setScript(kScript));
  e.editor().selectOverlay(overlaykind::Field, 1);
  // One call sets both what is drawn and what can be created, and it drops a selection whose kind
  // is no longer among them.
  e.editor().setEditKinds(kindbit::CrowdField);
  EXPECT_EQ(e.editor().drawnKinds(), kindbit::CrowdField);
  EXPECT_EQ(e.editor().creatableKinds(), kindbit::CrowdField);
  // The field is no longer pickable: the selection goes.
  EXPECT_EQ(e.editor().selectedOverlay(), nullptr);
  // The canvas mode decides whether masks are drawn along with the requested kinds: not in 0x200,
  // but in 0x300 they are added without being asked for. The mode is set first because
  // `setEditKinds` takes it into account.
  e.canvas().setMode(0x200);
  e.editor().setEditKinds(kindbit::Line);
  EXPECT_EQ(e.editor().drawnKinds() & kindbit::Mask, 0u);
  EXPECT_EQ(e.editor().creatableKinds(), kindbit::Line);
  e.canvas().setMode(0x300);
  e.editor().setEditKinds(kindbit::Line | kindbit::Counter);
  EXPECT_EQ(e.editor().drawnKinds() & kindbit::Mask, kindbit::Mask);
  // Counters were requested too, yet only the line can be created: a counter does not become
  // creatable this way.
  EXPECT_EQ(e.editor().creatableKinds(), kindbit::Line);
  // Nothing at all: the page shows no geometry.
  e.editor().setEditKinds(0);
  EXPECT_EQ(e.editor().drawnKinds(), 0u);
  EXPECT_EQ(e.editor().pickableKinds(), 0u);
  // Crowd field mode makes its own kind pickable even after the empty set above, but leaves the
  // interactive kinds empty.
  e.editor().setCrowdFieldEditMode(true);
  EXPECT_EQ(e.editor().pickableKinds(), kindbit::CrowdField);
  EXPECT_EQ(e.editor().interactiveKinds(), 0u);
  // Switching mask mode off restores the default creatable kinds, although it was never switched
  // on here and the previous set was empty.
  e.editor().setMaskEditMode(false);
  EXPECT_EQ(e.editor().creatableKinds(), kindbit::DefaultCreatable);
}

}  // namespace
