#include "common/rule_engine/world_state/VCDFlowDetector.h"

#include <gtest/gtest.h>

#include "support/world_state_stream.h"

namespace {

using namespace wstest;

constexpr std::uint32_t kSecond = 90000;

FlowDetector flow(std::uint8_t direction, std::uint8_t range, std::uint16_t field = 0) {
  FlowDetector f;
  f.id = 3;
  f.fieldId = field;
  f.direction1 = direction;  // 256 units per turn
  f.range1 = range;
  f.minSpeed = 0;
  f.maxSpeed = 40;  // no speed filter
  f.minPercentage = 20;
  f.maxPercentage = 100;
  return f;
}

class FlowDetection : public ::testing::Test {
 protected:
  void configure(const FlowDetector& f, std::uint32_t fieldDebounce = 0) {
    ConfigBlock block;
    if (f.fieldId != 0)
      block.add(zamtag::ImageArea, encodeZamImageArea,
                field(f.fieldId, {{0, 0}, {175, 0}, {175, 143}, {0, 143}}, 0, fieldDebounce));
    block.add(zamtag::FlowDetector, encodeZamFlowDetector, f);
    ASSERT_TRUE(block.applyTo(w));
    w.setFlag(kZamFlow);
  }
  // One frame of a 10 x 10 grid whose first `cells` cells flow in `direction` (1/32 turns).
  void frame(std::uint32_t time, std::uint32_t cells, std::uint8_t direction, std::uint8_t speed = 1) {
    w.startFrame();
    *w.frameTimeBuffer() = time;
    BlockTrackingMapPolar* map = w.blockTrackingMapBuffer();
    map->header = VCDMapHeader{10, 10, 16, 14, 0, 0};
    for (std::uint32_t i = 0; i < cells; ++i) {
      map->setMagnitude(i % 10, i / 10, speed);
      map->setDirection(i % 10, i / 10, direction);
    }
    w.endFrame();
  }
  TestWorldState w;
};

TEST_F(FlowDetection, EnoughCellsInTheDirectionSetDetectedFlowAndTheAlarmCells) {
  configure(flow(0, 16));  // 0 units: 1/32 turn 16 after the turn by half a turn; range 2
  frame(1000, 50, 16);
  EXPECT_TRUE(w.flowState(3));
  EXPECT_TRUE(w.blockTrackingMap().secondBit(0, 0));
  EXPECT_FALSE(w.blockTrackingMap().secondBit(0, 5));  // a cell without flow
  frame(2000, 50, 14);  // within the range
  EXPECT_TRUE(w.flowState(3));
  frame(3000, 50, 20);  // outside it
  EXPECT_FALSE(w.flowState(3));
  frame(4000, 10, 16);  // 10 % of the cells: below the minimum
  EXPECT_FALSE(w.flowState(3));
}

TEST_F(FlowDetection, FlowShorterThanTheHoldTimeIsNotDetected) {
  configure(flow(0, 16, 2), kSecond);
  frame(1000, 50, 16);
  frame(1000 + kSecond / 2, 50, 16);
  EXPECT_FALSE(w.flowState(3));
  frame(1000 + kSecond, 50, 16);
  EXPECT_TRUE(w.flowState(3));
  frame(1000 + 2 * kSecond, 50, 16);
  EXPECT_TRUE(w.flowState(3));
  frame(1000 + 3 * kSecond, 0, 16);
  EXPECT_FALSE(w.flowState(3));
}

TEST_F(FlowDetection, SpeedClassesFilterTheCells) {
  FlowDetector f = flow(0, 16);
  f.minSpeed = 20;
  f.maxSpeed = 25;  // class 2 only
  configure(f);
  frame(1000, 50, 16, 1);
  EXPECT_FALSE(w.flowState(3));
  frame(2000, 50, 16, 2);
  EXPECT_TRUE(w.flowState(3));
}

TEST_F(FlowDetection, CounterFlowWithoutHistoryMatchesNoCell) {
  FlowDetector f = flow(0, 16);
  f.counterFlowWindow = 5;
  configure(f);
  frame(1000, 100, 16);
  EXPECT_FALSE(w.flowState(3));
  std::uint32_t sums[8] = {};
  EXPECT_TRUE(w.getFlowValues(3, sums, 8));
  EXPECT_FALSE(w.getFlowValues(3, sums, 7));
  EXPECT_FALSE(w.getFlowValues(4, sums, 8));
}

TEST_F(FlowDetection, CounterFlowDetectsCellsAgainstTheDominantDirection) {
  FlowDetector f = flow(0, 32);  // range 4
  f.counterFlowWindow = 1;       // slots of 7500 ticks
  f.minPercentage = 5;
  configure(f);
  // A steady flow in direction 8 fills the history; then a few cells run against it.
  std::uint32_t t = 1000;
  for (int i = 0; i < 30; ++i, t += 7500) frame(t, 100, 8);
  w.startFrame();
  *w.frameTimeBuffer() = t;
  BlockTrackingMapPolar* map = w.blockTrackingMapBuffer();
  map->header = VCDMapHeader{10, 10, 16, 14, 0, 0};
  for (std::uint32_t i = 0; i < 100; ++i) {
    map->setMagnitude(i % 10, i / 10, 1);
    map->setDirection(i % 10, i / 10, i < 30 ? 24 : 8);
  }
  w.endFrame();
  EXPECT_TRUE(w.flowState(3));
  EXPECT_TRUE(w.blockTrackingMap().secondBit(0, 0));   // against the flow
  EXPECT_FALSE(w.blockTrackingMap().secondBit(0, 5));  // with it
}

}  // namespace
