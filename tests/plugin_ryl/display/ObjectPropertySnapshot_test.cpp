// The picked-object property snapshot: selection, capture and reading, copying, colours and the
// box, against a scripted world state.
#include "plugin_ryl/display/ObjectPropertySnapshot.h"

#include <gtest/gtest.h>

#include "common/rule_engine/fake_geometry_component.h"

namespace {

using ryl_test::FakeGeometryComponent;
using ryl_test::FakeObject;

class ObjectPropertySnapshotTest : public ::testing::Test {
 protected:
  ObjectPropertySnapshotTest() {
    FakeObject& o = *m_world.addObject(7);
    o.box(10, 20, 31, 61).move(45.0f, 2.5f);
    o.objectSize = 600.0f;
    o.aspectRatio = 1.5f;
    o.hasColour = true;
    o.histogram[0x2E] = 30;  // hue 2, saturation 3, value 2
    o.histogram[0x5D] = 10;  // hue 5, saturation 3, value 1
    m_snapshot.setSource(&m_world);
  }
  FakeObject& seven() { return *m_world.object(7); }

  FakeGeometryComponent m_world;
  ObjectPropertySnapshot m_snapshot;
};

TEST_F(ObjectPropertySnapshotTest, ASelectedObjectIsReadLiveUntilItIsCaptured) {
  float v = 0;
  EXPECT_FALSE(m_snapshot.isValid());
  EXPECT_FALSE(m_snapshot.getSpeed(v));
  m_snapshot.selectObject(7);
  EXPECT_TRUE(m_snapshot.isValid());
  EXPECT_TRUE(m_snapshot.isObject(7));
  EXPECT_FALSE(m_snapshot.isObject(8));
  ASSERT_TRUE(m_snapshot.getSpeed(v));
  EXPECT_EQ(v, 2.5f);
  seven().velocity = 4.0f;
  ASSERT_TRUE(m_snapshot.getSpeed(v));
  EXPECT_EQ(v, 4.0f);
  ASSERT_TRUE(m_snapshot.capture());
  seven().velocity = 9.0f;
  m_world.removeObject(7);
  // Captured values stay after the object left the scene.
  ASSERT_TRUE(m_snapshot.getSpeed(v));
  EXPECT_EQ(v, 4.0f);
  ASSERT_TRUE(m_snapshot.getDirection(v));
  EXPECT_EQ(v, 45.0f);
  ASSERT_TRUE(m_snapshot.getArea(v));
  EXPECT_EQ(v, 600.0f);
  ASSERT_TRUE(m_snapshot.getAspectRatio(v));
  EXPECT_EQ(v, 1.5f);
  HsvHistogram h;
  ASSERT_TRUE(m_snapshot.getHistogram(h));
  EXPECT_EQ(h.at(0x2E), 30);
  // The object gone: a new capture fails and the old one stays.
  EXPECT_FALSE(m_snapshot.capture());
  EXPECT_TRUE(m_snapshot.getSpeed(v));
}

TEST_F(ObjectPropertySnapshotTest, WithoutASourceNothingIsValid) {
  ObjectPropertySnapshot none;
  none.selectObject(7);
  EXPECT_FALSE(none.isValid());
  EXPECT_FALSE(none.capture());
  EXPECT_FALSE(ObjectPropertySnapshot(7, nullptr).isValid());
  EXPECT_TRUE(ObjectPropertySnapshot(7, &m_world).isObject(7));
  m_snapshot.selectObject(7);
  m_snapshot.setSource(nullptr);
  EXPECT_FALSE(m_snapshot.isValid());
}

TEST_F(ObjectPropertySnapshotTest, RecaptureDropsPropertiesTheWorldStateNoLongerHas) {
  m_snapshot.selectObject(7);
  ASSERT_TRUE(m_snapshot.capture());
  seven().moving = false;
  seven().hasColour = false;
  seven().hasAspect = false;
  ASSERT_TRUE(m_snapshot.capture());
  float v = 0;
  EXPECT_FALSE(m_snapshot.getSpeed(v));
  EXPECT_FALSE(m_snapshot.getDirection(v));
  EXPECT_FALSE(m_snapshot.getAspectRatio(v));
  ColorList colours;
  EXPECT_EQ(m_snapshot.getColors(colours, 5, 13), 0u);
}

TEST_F(ObjectPropertySnapshotTest, CaptureAlwaysHoldsTheAreaButLiveReadingAsksForIt) {
  seven().objectSize = 0.0f;  // the world state has no area for it
  m_snapshot.selectObject(7);
  float v = -1;
  EXPECT_FALSE(m_snapshot.getArea(v));
  ASSERT_TRUE(m_snapshot.capture());
  ASSERT_TRUE(m_snapshot.getArea(v));
  EXPECT_EQ(v, 0.0f);
}

TEST_F(ObjectPropertySnapshotTest, ACopyTakesTheCaptureFlagAndOnlyCapturedValues) {
  m_snapshot.selectObject(7);
  ASSERT_TRUE(m_snapshot.capture());
  ObjectPropertySnapshot page;
  page = m_snapshot;
  m_world.removeObject(7);
  float v = 0;
  ASSERT_TRUE(page.getSpeed(v));  // the captured speed came along
  EXPECT_EQ(v, 2.5f);
  EXPECT_EQ(page.getSource(), &m_world);
  // An uncaptured snapshot hands over its flag (reading goes live) but not its values.
  m_world.addObject(7)->move(90.0f, 7.0f);
  ObjectPropertySnapshot live(7, &m_world);
  page = live;
  ASSERT_TRUE(page.getSpeed(v));
  EXPECT_EQ(v, 7.0f);
  EXPECT_TRUE(page.isSameObject(live));
  // Reading is live: once the object stands still it has no speed.
  m_world.object(7)->moving = false;
  EXPECT_FALSE(page.getSpeed(v));
}

TEST_F(ObjectPropertySnapshotTest, ColoursAreTheNormalisedHistogramStrongestFirst) {
  m_snapshot.selectObject(7);
  ColorList colours;
  ASSERT_EQ(m_snapshot.getColors(colours, 5, 13), 2u);
  EXPECT_EQ(colours.entry(0).bin, 0x2E);
  EXPECT_EQ(colours.entry(1).bin, 0x5D);
  EXPECT_EQ(colours.entry(0).weight + colours.entry(1).weight, 255);
  EXPECT_EQ(m_snapshot.getColors(colours, 1, 13), 1u);
  EXPECT_EQ(m_snapshot.getColors(colours, 5, 100), 1u);  // 10 / 40 of 255 is below 100
  EXPECT_EQ(m_snapshot.getColors(colours, -3, 13), 0u);
  seven().hasColour = false;
  EXPECT_EQ(m_snapshot.getColors(colours, 5, 13), 0u);
}

TEST_F(ObjectPropertySnapshotTest, SelectingAnotherObjectClearsTheCaptureAndANewSourceDropsIt) {
  m_snapshot.selectObject(7);
  ASSERT_TRUE(m_snapshot.capture());
  m_world.addObject(8);  // standing still, no colours
  m_snapshot.selectObject(8);
  float v = 0;
  EXPECT_FALSE(m_snapshot.getSpeed(v));  // live: 8 does not move
  EXPECT_TRUE(m_snapshot.isObject(8));
  m_snapshot.selectObject(7);
  ASSERT_TRUE(m_snapshot.capture());
  m_world.removeObject(7);
  FakeGeometryComponent rebuilt;
  m_snapshot.setSource(&rebuilt);
  EXPECT_TRUE(m_snapshot.isObject(7));
  EXPECT_FALSE(m_snapshot.getSpeed(v));  // live again, and 7 is not in the new world state
  m_snapshot.invalidate();
  EXPECT_FALSE(m_snapshot.isValid());
}

TEST_F(ObjectPropertySnapshotTest, TheBoxIsScaledAndRounded) {
  m_snapshot.selectObject(7);
  m_snapshot.setScale(1.5f, 0.5f);
  EXPECT_EQ(m_snapshot.getBoxX(), 15);       // 10 x 1.5
  EXPECT_EQ(m_snapshot.getBoxY(), 10);       // 20 x 0.5
  EXPECT_EQ(m_snapshot.getBoxWidth(), 32);   // 21 x 1.5 = 31.5, rounded up
  EXPECT_EQ(m_snapshot.getBoxHeight(), 21);  // 41 x 0.5 = 20.5, rounded up
  m_snapshot.invalidate();
  EXPECT_EQ(m_snapshot.getBoxX(), 15);  // the box does not ask for validity
  m_world.removeObject(7);
  EXPECT_EQ(m_snapshot.getBoxWidth(), 0);
}

TEST_F(ObjectPropertySnapshotTest, AllPropertiesNeedsEveryOneOfTheFive) {
  m_snapshot.selectObject(7);
  EXPECT_TRUE(m_snapshot.hasAllProperties());
  seven().hasAspect = false;
  EXPECT_FALSE(m_snapshot.hasAllProperties());
}

}  // namespace
