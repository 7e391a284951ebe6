/*
 * Checks when an object that stays near an anchor position counts as loitering. The fixture
 * configures one detector with a time and a radius, then feeds the same object at chosen times and
 * places. Without world positions the radius is converted to pixels at the foot point; with them
 * the distance is measured in metres. Leaving the radius starts the wait again.
 */
#include "common/rule_engine/world_state/VCDLoiteringDetector.h"

#include <gtest/gtest.h>

#include "common/rule_engine/image_geometry/PlaneHomography.h"
#include "support/world_state_stream.h"

namespace {

using namespace wstest;

constexpr std::uint32_t kTwoSeconds = 180000;

class LoiteringDetector : public ::testing::Test {
 protected:
  void SetUp() override {
    LoiteringSettings l;
    l.id = 2;
    l.time = kTwoSeconds;
    l.radius = 100;  // 1 m
    ConfigBlock block;
    block.add(zamtag::LoiteringSettings, encodeZamLoiteringSettings, l);
    ASSERT_TRUE(block.applyTo(w));
  }
  const C_VCDObjectState* at(std::uint32_t time, std::int32_t x, std::int32_t y, bool world = false,
                             std::int32_t wx = 0) {
    ObjectSpec o;
    o.id = 4;
    o.at(x, y);
    o.worldPosition = world;
    o.worldX = wx;
    Frame(time).object(o).feedTo(w);
    return w.findObject(4);
  }
  TestWorldState w;
};

TEST_F(LoiteringDetector, StayingInTheAnchorBoxLoitersOnceTheTimeHasPassed) {
  // The anchor box spans the radius at the object's foot point in either direction.
  const std::int32_t scale = w.homography().horizontalScale(50, 55);
  ASSERT_GT(scale, 0);
  // The radius becomes pixels, cut to a whole number: a scale of 3000, for instance, gives 65536 /
  // 3000 = 21.
  const std::int32_t half = static_cast<std::int32_t>(100.0f * 655.36f / static_cast<float>(scale));
  ASSERT_GT(half, 1);
  EXPECT_FALSE(w.isLoitering(2, at(1000, 50, 50)));
  EXPECT_FALSE(w.isLoitering(2, at(1000 + kTwoSeconds - 1, 50 + half, 50)));
  // This position is 2 * half from the previous one and still inside, because the box stays round
  // the first position at x = 50. Its edges and the deadline itself count as reached.
  EXPECT_TRUE(w.isLoitering(2, at(1000 + kTwoSeconds, 50 - half, 50 + half)));
  // One step out: a new anchor and a new deadline.
  EXPECT_FALSE(w.isLoitering(2, at(1000 + kTwoSeconds + 10, 51 + half, 50)));
  EXPECT_TRUE(w.isLoitering(2, at(1010 + 2 * kTwoSeconds, 51 + half, 50)));
  EXPECT_FALSE(w.isLoitering(3, w.findObject(4)));
}

TEST_F(LoiteringDetector, WorldPositionsCompareDistancesInMetres) {
  // 16.16 metres: 65536 is one metre.
  EXPECT_FALSE(w.isLoitering(2, at(1000, 50, 50, true, 0)));
  // The image position moves 100 pixels, but only the world distance of exactly 1 m matters, and
  // the limit is inclusive.
  EXPECT_TRUE(w.isLoitering(2, at(1000 + kTwoSeconds, 150, 50, true, 65536)));   // within 1 m
  // 70000 / 65536 is about 1.07 m, outside the radius although the image position is back at its
  // start.
  EXPECT_FALSE(w.isLoitering(2, at(1000 + kTwoSeconds + 1, 50, 50, true, 70000)));  // left it
}

TEST(LoiteringDetectorConfigure, RefusesAShortPayload) {
  C_VCDLoiteringDetector d(nullptr);
  const std::uint8_t payload[5] = {0, 1, 0, 2, 0};
  EXPECT_FALSE(d.configure(payload, sizeof payload));
  std::uint8_t state[C_VCDLoiteringDetector::kStateSize];
  // The buffer is uninitialised up to here, so the zero deadline has to come from this call.
  d.initObjectState(state);
  EXPECT_EQ(C_VCDLoiteringDetector::deadline(state), 0u);
}

}  // namespace
