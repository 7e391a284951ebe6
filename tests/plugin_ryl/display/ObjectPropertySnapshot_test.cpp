// The picked-object property snapshot: selection, capture and reading, copying, colours and the
// box, against a scripted world state.
#include "plugin_ryl/display/ObjectPropertySnapshot.h"

#include <gtest/gtest.h>

#include <vector>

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

// Smoothing: the histogram in (bins by hue, saturation, value) and every bin of the result that
// is not 0, all others being 0.
struct BinValue {
  unsigned int hue, saturation, value;
  std::uint32_t count;
};

HsvHistogram histogramOf(const std::vector<BinValue>& bins) {
  HsvHistogram h;
  for (const BinValue& b : bins) h.at(b.hue, b.saturation, b.value) = static_cast<std::uint8_t>(b.count);
  return h;
}

TEST(ObjectPropertySnapshotSmoothing, EachBinTakesASixthOfItsNeighboursAndNothingWraps) {
  const std::vector<BinValue> greysPlusSix = {{0, 0, 0, 6}, {0, 0, 1, 6}, {0, 0, 2, 6}, {0, 0, 3, 6}};
  struct Case {
    const char* what;
    std::vector<BinValue> in;
    std::vector<BinValue> out;  // besides the greys of hue 0
  } cases[] = {
      {"one saturated bin: a sixth to each neighbour, hue 0's left one is hue 11",
       {{0, 2, 1, 60}},
       {{0, 2, 1, 60}, {0, 3, 1, 10}, {0, 1, 1, 10}, {0, 2, 2, 10}, {0, 2, 0, 10}, {11, 2, 1, 10}, {1, 2, 1, 10}}},
      {"the last levels count the bin itself as their neighbour past the end",
       {{4, 3, 3, 30}},
       {{4, 3, 3, 40}, {4, 2, 3, 5}, {4, 3, 2, 5}, {3, 3, 3, 5}, {5, 3, 3, 5}}},
      {"a full bin is held at 255, not wrapped to 84",
       {{4, 3, 3, 255}},
       {{4, 3, 3, 255}, {4, 2, 3, 42}, {4, 3, 2, 42}, {3, 3, 3, 42}, {5, 3, 3, 42}}},
  };
  for (const Case& c : cases) {
    HsvHistogram out;
    ObjectPropertySnapshot::smoothHistogram(histogramOf(c.in), out);
    std::vector<BinValue> all = c.out;
    all.insert(all.end(), greysPlusSix.begin(), greysPlusSix.end());
    const HsvHistogram expected = histogramOf(all);
    for (unsigned int i = 0; i < kColorBinCount; ++i) EXPECT_EQ(out.at(i), expected.at(i)) << c.what << ": bin " << i;
  }
}

TEST(ObjectPropertySnapshotSmoothing, GreysGoToHueZeroWithSixAddedAndAreHeldAt255) {
  HsvHistogram in;
  in.at(7, 0, 2) = 50;
  for (unsigned int h = 0; h < kColorHueCount; ++h) in.at(h, 0, 1) = 100;  // 1206 in all
  HsvHistogram out;
  ObjectPropertySnapshot::smoothHistogram(in, out);
  EXPECT_EQ(out.at(0, 0, 2), 56);
  EXPECT_EQ(out.at(0, 0, 1), 255);
  EXPECT_EQ(out.at(0, 0, 0), 6);
  for (unsigned int h = 1; h < kColorHueCount; ++h) {
    EXPECT_EQ(out.at(h, 0, 1), 0) << h;
    EXPECT_EQ(out.at(h, 0, 2), 0) << h;
  }
  EXPECT_EQ(out.at(7, 1, 2), 50 / 6);  // the grey below a saturated bin is its neighbour
  EXPECT_EQ(out.at(3, 1, 1), 100 / 6);
  // Smoothing a histogram in place gives the same.
  HsvHistogram same = in;
  ObjectPropertySnapshot::smoothHistogram(same, same);
  for (unsigned int i = 0; i < kColorBinCount; ++i) EXPECT_EQ(same.at(i), out.at(i)) << i;
}

}  // namespace
