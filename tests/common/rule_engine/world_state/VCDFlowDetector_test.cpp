/*
 * Runs the flow detector inside a test world state, first on small hand-made maps and then on
 * random scenes checked against a second, plainer evaluation. In the hand-made tests configure
 * installs detector 3 and frame feeds one map, after which flowState and the map's second bit
 * plane show the result. In the random test both evaluations see the same map and time, and flag,
 * direction sums and alarm bits must agree exactly. History and hold time carry over between
 * frames, so the order and times of the frames matter.
 */
#include "common/rule_engine/world_state/VCDFlowDetector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "common/rule_engine/VCDGeometryComponentIfc.h"
#include "common/rule_engine/world_state/VCDFieldMask.h"
#include "support/world_state_stream.h"

namespace {

using namespace wstest;

constexpr std::uint32_t kSecond = 90000;

FlowDetector flow(std::uint8_t direction, std::uint8_t range, std::uint16_t field = 0) {
  FlowDetector f;
  f.id = 3;
  f.fieldId = field;
  f.direction1 = direction;  // 256 units per turn
  // Ranges use 256 units per turn too: 16 becomes 2 steps of 1/32 turn, 32 becomes 4.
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
    // With field 0 no area is added and the percentages refer to the whole grid. Another field
    // gets a rectangle over the full 176 x 144 image, with fieldDebounce as its hold time.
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
    // The tests rely on this buffer holding no cells of the previous frame: 10 cells after a frame
    // with 50 must count as 10 %.
    BlockTrackingMapPolar* map = w.blockTrackingMapBuffer();
    map->header = VCDMapHeader{10, 10, 16, 14, 0, 0};
    // Cells fill row by row, so 50 cells cover rows 0 to 4 and leave (0, 5) empty.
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
  // Flow began at 1000, so exactly the hold time has passed, and equality is enough.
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
  // The direction to match is derived from completed history slots. The first frame has none, so
  // even a grid full of flow matches nothing.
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
  // Each step completes one slot, so the ring of 12 ends up with 11 completed slots of 100 cells,
  // a sum of 1100 in direction 8. Cells then match around the opposite direction, (8 + 16) % 32 =
  // 24.
  for (int i = 0; i < 30; ++i, t += 7500) frame(t, 100, 8);
  w.startFrame();
  *w.frameTimeBuffer() = t;
  BlockTrackingMapPolar* map = w.blockTrackingMapBuffer();
  map->header = VCDMapHeader{10, 10, 16, 14, 0, 0};
  // The first 30 cells, rows 0 to 2, run in direction 24. They make up 30 % of the grid, above the
  // minimum of 5.
  for (std::uint32_t i = 0; i < 100; ++i) {
    map->setMagnitude(i % 10, i / 10, 1);
    map->setDirection(i % 10, i / 10, i < 30 ? 24 : 8);
  }
  w.endFrame();
  EXPECT_TRUE(w.flowState(3));
  EXPECT_TRUE(w.blockTrackingMap().secondBit(0, 0));   // against the flow
  EXPECT_FALSE(w.blockTrackingMap().secondBit(0, 5));  // with it
}

// The detector's evaluation written out plainly, as a reference: every frame scans every cell of
// the grid (whether the frame brought a map or not) into a byte grid of the matching cells, and
// marks its alarm cells in a plane of its own.
class FullScanFlowDetector {
 public:
  // The geometry must already hold the configured field, because its hold time is read once, here.
  // It is kept by reference and has to outlive this object.
  FullScanFlowDetector(const FlowDetector& f, C_VCDGeometryComponentIfc& geometry)
      : m_config(f), m_geometry(geometry) {
    m_range1 = turns(f.range1);
    m_range2 = turns(f.range2);
    // Modulo 32 this is 16 minus the rounded direction, a half turn with the sense reversed: 0
    // units give 16, 64 units give 8. Counter flow starts without a direction and gets one from
    // dominant().
    m_direction1 = f.counterFlowWindow == 0 ? static_cast<std::uint8_t>((240u - turns(f.direction1)) & 31u)
                                            : kFlowNoDirection;
    // A second range that rounds to 0 steps, such as 3 units, switches the second direction off.
    m_direction2 = m_range2 != 0 ? static_cast<std::uint8_t>((240u - turns(f.direction2)) & 31u) : kFlowNoDirection;
    m_window = f.counterFlowWindow != 0 ? f.counterFlowWindow : 1;
    // Twelve slots of 7500 ticks make 90000, so the whole ring spans counterFlowWindow seconds.
    m_slotLength = m_window * 7500;
    // A maximum that is not above the minimum is ignored: 20 and 10 give 20 to 100.
    m_maxPercentage = f.maxPercentage > f.minPercentage ? f.maxPercentage : 100;
    std::uint32_t hold = 0;
    if (!geometry.getAreaValue(f.fieldId, &hold)) hold = 0;
    // The hold time is capped at 120 seconds of 90000 ticks.
    m_holdTime = std::min<std::uint32_t>(hold, 10800000);
    // The speed limits are turned into a range of the map's classes 1 to 3. Limits of 20 and 25
    // give class 2 alone, while 0 and 40 switch the filter off.
    const std::uint16_t a = f.minSpeed, b = f.maxSpeed;
    m_speedFilter = !(a < 19 && b > 31);
    if (b >= 1 && b <= 19) m_minClass = 1, m_maxClass = 1;
    else if (b <= 31) m_minClass = a > 18 ? 2 : 1, m_maxClass = 2;
    else m_minClass = a > 30 ? 3 : 2, m_maxClass = 3;
    // Reversed limits give an empty class range, so no cell passes the filter.
    if (b < a) m_minClass = 3, m_maxClass = 1;
  }

  // The order matters for counter flow: advance() first opens the slot for the current time, then
  // the cells are counted and matched, and dominant() runs last, so the direction it finds applies
  // from the next frame on.
  void evaluate(const BlockTrackingMapPolar& map) {
    std::memset(m_alarm, 0, sizeof m_alarm);
    // Without a grid the flag, the history and the hold time stay as they are, and just the alarm
    // plane is cleared.
    if (map.header.columns == 0) return;
    if (m_mask.update(map.header, m_config.fieldId, m_geometry))
      m_threshold = std::uint64_t{m_config.minPercentage} * m_window * m_mask.cellCount() * 9 / 8;
    const std::uint32_t now = m_geometry.getCurrentTime();
    const bool counterFlow = m_config.counterFlowWindow != 0;
    if (counterFlow) advance(now);
    std::uint8_t matchedCells[kVcdMapCells] = {};
    std::uint64_t matched = 0;
    for (std::uint32_t r = 0; r < m_mask.rows(); ++r)
      for (std::uint32_t c = 0; c < m_mask.columns(); ++c) {
        const std::uint8_t speed = map.magnitude(c, r), direction = map.direction(c, r);
        if (speed == 0 || !m_mask.contains(c, r)) continue;
        // Counted before the speed filter, so the history also holds moving cells whose speed
        // class does not match.
        if (counterFlow) ++m_history[m_slot][direction];
        // advance() may just have emptied the history; the direction found in the previous frame
        // must not be used then.
        if (counterFlow && m_total == 0) m_direction1 = kFlowNoDirection;
        if (!matches(direction, speed)) continue;
        matchedCells[cellIndex(c, r)] = 1;
        ++matched;
      }
    const std::uint64_t cells = m_mask.cellCount();
    // The test for matched > 0 is needed because a minimum of 0 % would otherwise be met by a
    // frame without any matching cell.
    if (matched > 0 && m_config.minPercentage * cells <= matched * 100 && matched * 100 <= m_maxPercentage * cells) {
      if (!m_condition) m_start = now;
      m_condition = true;
      // The difference is unsigned. If time steps back behind m_start it wraps to a huge value and
      // the hold time counts as reached.
      if (now - m_start >= m_holdTime) m_detected = true;
      // Keeps the start within two hold times of now. With a hold time of 90000 and 180001 ticks
      // elapsed, it moves to 90000 ticks ago.
      if (now - m_start > 2 * m_holdTime) m_start = now - m_holdTime;
    } else {
      m_condition = m_detected = false;
    }
    // Alarm cells are packed as one bit each, 16 bytes per row of 128: index 138 sets bit 2 of
    // byte 17.
    if (m_detected)
      for (std::uint32_t i = 0; i < kVcdMapCells; ++i)
        if (matchedCells[i] != 0) m_alarm[i / 128 * 16 + i % 128 / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
    if (counterFlow) dominant();
  }

  bool detected() const { return m_detected; }
  const std::uint32_t* sums() const { return m_sums; }
  const std::uint8_t* alarm() const { return m_alarm; }

 private:
  // Converts 256 units per turn to 1/32 turns, rounded to the nearest step, which amounts to v /
  // 8. The top values round up to 32, a full turn.
  static std::uint8_t turns(std::uint8_t v) {
    const float turn = 6.28318530717958647692f / 256.0f, scale = 16.0f / 3.14159265358979323846f;
    return static_cast<std::uint8_t>(std::floor(static_cast<float>(v) * turn * scale + 0.5f));
  }
  // Takes the shorter way around the circle: 30 and 2 are 4 steps apart, not 28.
  static std::uint32_t distance(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t d = a > b ? a - b : b - a;
    return d > 16 ? 32 - d : d;
  }
  bool matches(std::uint8_t direction, std::uint8_t speed) const {
    if (m_speedFilter && (speed < m_minClass || speed > m_maxClass)) return false;
    if (m_config.counterFlowWindow != 0)
      return m_direction1 != kFlowNoDirection && distance(direction, m_direction1) <= m_range1;
    return distance(direction, m_direction1) <= m_range1 ||
           (m_direction2 != kFlowNoDirection && distance(direction, m_direction2) <= m_range2);
  }
  void clearHistory() {
    std::memset(m_history, 0, sizeof m_history);
    std::memset(m_slotStart, 0, sizeof m_slotStart);
    std::memset(m_sums, 0, sizeof m_sums);
    m_slot = 0;
    m_total = 0;
  }
  // Moves the ring on to the slot for the current time. m_sums and m_total cover completed slots;
  // the slot being filled is added once it is left.
  void advance(std::uint32_t now) {
    if (m_reset) {
      m_slotStart[m_slot] = now;
      m_reset = false;
      return;
    }
    // The signed difference stays correct when the tick counter wraps, and it is negative when
    // time runs backwards. The history is then dropped, and the next call sets the start of the
    // fresh slot.
    const std::int32_t d = static_cast<std::int32_t>(now - m_slotStart[m_slot]);
    if (d < 0) {
      clearHistory();
      m_reset = true;
      return;
    }
    const std::uint32_t k = static_cast<std::uint32_t>(d) / m_slotLength;
    if (k == 0) return;
    // The whole ring is out of date, so it starts again at slot 0.
    if (k >= 12) {
      clearHistory();
      m_slotStart[0] = now;
      return;
    }
    const std::uint32_t completed = m_slot;
    // Each slot entered is taken out of the sums before it is cleared for reuse. As k is at most
    // 11, the loop never comes round to the slot just completed, which is added afterwards.
    for (std::uint32_t i = 0; i < k; ++i) {
      m_slot = (m_slot + 1) % 12;
      for (std::uint32_t b = 0; b < 32; ++b) m_sums[b] -= m_history[m_slot][b];
      std::memset(m_history[m_slot], 0, sizeof m_history[m_slot]);
    }
    m_total = 0;
    for (std::uint32_t b = 0; b < 32; ++b) m_total += m_sums[b] += m_history[completed][b];
    // The new slot starts at the frame time, not at a multiple of the slot length: with slots of
    // 7500, a frame 10000 ticks after the last start begins a slot there.
    m_slotStart[m_slot] = now;
  }
  // Finds the direction o around which the history is concentrated, by the smallest weighted sum
  // of cells away from it, and stores its opposite as the direction to match.
  void dominant() {
    m_direction1 = kFlowNoDirection;
    if (m_total == 0) return;
    // Large sums are scaled down before weighting: a total of 300000 gives r = 1, so each sum is
    // halved.
    std::uint32_t r = 0;
    while ((std::uint64_t{m_total} >> (2 * r)) > 267365) ++r;
    const auto s = [&](int i) { return std::uint64_t{m_sums[(i + 32) % 32]}; };
    const std::uint64_t v[16] = {0, 1852, 6543, 11853, 15314, 16064, 16064, 16064,
                                 16064, 16064, 16064, 16064, 16064, 16064, 16064, 16064};
    std::uint64_t best = 0;
    int bestDirection = 0;
    for (int o = 0; o < 32; ++o) {
      // The opposite direction is added once, outside the loop, because o - 16 and o + 16 are the
      // same direction. Cells at o itself weigh nothing.
      std::uint64_t d = 16064 * (s(o + 16) >> r);
      for (int k = 1; k <= 15; ++k) d += v[k] * ((s(o - k) + s(o + k)) >> r);
      // The strict comparison keeps the lowest direction on a tie.
      if (o == 0 || d < best) best = d, bestDirection = o;
    }
    // Ranges 15 and 14 add no neighbour or one on each side, others two, while the factor 3 - g
    // below goes from 3 down to 1.
    const int g = m_range1 == 15 ? 0 : m_range1 == 14 ? 1 : 2;
    std::uint64_t strength = s(bestDirection);
    for (int k = 1; k <= g; ++k) strength += s(bestDirection - k) + s(bestDirection + k);
    // A weak peak leaves no direction to match. With a minimum of 5 %, window 1 and 100 cells the
    // threshold is 562, which a sum of 1100 times 100 easily passes.
    if (strength * 100u * static_cast<std::uint64_t>(3 - g) >= m_threshold)
      m_direction1 = static_cast<std::uint8_t>((bestDirection + 16) % 32);
  }

  FlowDetector m_config;
  C_VCDGeometryComponentIfc& m_geometry;
  C_VCDFieldMask m_mask;
  std::uint8_t m_range1, m_range2, m_direction1, m_direction2;
  std::uint32_t m_window, m_slotLength, m_holdTime;
  bool m_speedFilter;
  std::uint16_t m_minClass = 0, m_maxClass = 0, m_maxPercentage;
  std::uint64_t m_threshold = 0;
  std::uint32_t m_history[12][32] = {}, m_slotStart[12] = {}, m_sums[32] = {}, m_slot = 0, m_total = 0;
  bool m_reset = false, m_condition = false, m_detected = false;
  std::uint32_t m_start = 0;
  std::uint8_t m_alarm[kVcdMapMaxRows * kVcdMapBitRowBytes] = {};
};

// Random scenes through the world state: frames with and without a map, grids that change,
// fields of every cell test, both modes, time steps back and forth. The detector gives the
// reference's flag, direction sums and alarm cells after every frame.
TEST(FlowDetectorEvaluation, GivesTheFullScanResultsOnRandomMaps) {
  // The fixed seed repeats the same draws on each run. An added or removed draw shifts those after
  // it and so changes the scenes and the counts checked at the end.
  std::mt19937 random(2024);
  const VCDMapHeader grids[] = {{10, 10, 16, 14, 0, 0}, {22, 18, 8, 8, 0, 0}, {44, 36, 4, 4, 0, 0},
                                {128, 128, 2, 2, 0, 0}, {40, 30, 5, 5, 3, 2}};
  int detections = 0, counterFlowDetections = 0;
  for (int scene = 0; scene < 60; ++scene) {
    TestWorldState w;
    FlowDetector f;
    f.id = 3;
    f.fieldId = static_cast<std::uint16_t>(random() % 3);  // 2: a field that does not exist
    f.direction1 = static_cast<std::uint8_t>(random());
    f.direction2 = static_cast<std::uint8_t>(random());
    f.range1 = static_cast<std::uint8_t>(random() % 64);
    f.range2 = static_cast<std::uint8_t>(random() % 2 == 0 ? 0 : random() % 64);
    f.minSpeed = static_cast<std::uint16_t>(random() % 2 == 0 ? 0 : random() % 40);
    f.maxSpeed = static_cast<std::uint16_t>(random() % 2 == 0 ? 40 : random() % 40);
    f.minPercentage = static_cast<std::uint8_t>(random() % 30);
    f.maxPercentage = static_cast<std::uint8_t>(random() % 2 == 0 ? 100 : random() % 100);
    f.counterFlowWindow = static_cast<std::uint16_t>(scene % 3 == 0 ? 1 + random() % 3 : 0);
    ConfigBlock block;
    const int x = static_cast<int>(random() % 80), y = static_cast<int>(random() % 60);
    block.add(zamtag::ImageArea, encodeZamImageArea,
              field(1, {{x, y}, {x + 90, y + 10}, {x + 70, y + 80}, {x + 5, y + 60}},
                    static_cast<std::uint8_t>(random() % 7), (random() % 3) * 45000));
    block.add(zamtag::FlowDetector, encodeZamFlowDetector, f);
    ASSERT_TRUE(block.applyTo(w));
    w.setFlag(kZamFlow);
    FullScanFlowDetector reference(f, w);

    VCDMapHeader grid = grids[random() % 5];
    // The start can be near the top of the 32-bit range, so time may also wrap within a scene.
    std::uint32_t t = random();
    const std::uint8_t flow = static_cast<std::uint8_t>(random() % 32);
    for (int frame = 0; frame < 150; ++frame) {
      const std::uint32_t step = random() % 20;
      // Besides the usual 3000 ticks, time may stand still, go back by 9000 or jump by 400000. The
      // jump exceeds the whole ring even at window 3, which spans 270000 ticks.
      t += step == 0 ? 0 : step == 1 ? 0u - 9000 : step == 2 ? 400000 : 3000;
      if (random() % 40 == 0) grid = grids[random() % 5];
      w.startFrame();
      *w.frameTimeBuffer() = t;
      if (random() % 3 != 0) {
        BlockTrackingMapPolar* map = w.blockTrackingMapBuffer();
        map->header = grid;
        const std::uint32_t density = random() % 100, against = random() % 30;
        for (std::uint32_t r = 0; r < grid.rows; ++r)
          for (std::uint32_t c = 0; c < grid.columns; ++c) {
            if (random() % 100 >= density) continue;
            const std::uint32_t spread = random() % 5;
            const std::uint32_t d = random() % 100 < against ? flow + 16 + spread : flow + spread;
            // A magnitude of 0 leaves the chosen cell without flow despite its direction.
            map->setMagnitude(c, r, static_cast<std::uint8_t>(random() % 4));
            map->setDirection(c, r, static_cast<std::uint8_t>(d % 32));
          }
      }
      w.endFrame();
      // Evaluated after endFrame and before the next frame changes the map or the time, so both
      // work on the same input.
      reference.evaluate(w.blockTrackingMap());
      ASSERT_EQ(w.flowState(3), reference.detected()) << "scene " << scene << " frame " << frame;
      std::uint32_t sums[8] = {};
      ASSERT_TRUE(w.getFlowValues(3, sums, 8));
      // Compares 32 bytes, the first eight of the 32 direction sums.
      ASSERT_EQ(std::memcmp(sums, reference.sums(), sizeof sums), 0) << "scene " << scene << " frame " << frame;
      ASSERT_EQ(std::memcmp(w.blockTrackingMap().secondBits, reference.alarm(), sizeof w.blockTrackingMap().secondBits), 0)
          << "scene " << scene << " frame " << frame;
      detections += reference.detected() ? 1 : 0;
      counterFlowDetections += reference.detected() && f.counterFlowWindow != 0 ? 1 : 0;
    }
  }
  EXPECT_GT(detections, 200) << "the scenes detect flow often enough to compare alarm cells";
  // Counter flow is configured in every third scene, so it has a smaller bound of its own.
  EXPECT_GT(counterFlowDetections, 20);
}

}  // namespace
