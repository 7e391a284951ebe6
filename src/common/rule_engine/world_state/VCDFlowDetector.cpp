/*
 * Raises an alarm when enough cells of a field move in a wanted direction and speed class for the
 * hold time, and marks those cells in the flow map. With a counter-flow window the wanted
 * direction is learned: a ring of time slots counts directions, and the opposite of the dominant
 * one is used from the next frame on. evaluateFrame fixes the order: mask, history slot, cell
 * matching, hold time, marking, then learning.
 */
#include "common/rule_engine/world_state/VCDFlowDetector.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "common/rule_engine/VCDGeometryComponentIfc.h"
#include "common/vcd/config/ZAMConfigPayloadReaders.h"
#include "common/vcd/stream/VCDBitStreamReader.h"
#include "common/vcd/stream/VCDMapRecords.h"

namespace {

constexpr std::uint32_t kSlotTicksPerSecond = 7500;  // 12 slots cover the window
constexpr std::uint64_t kDirectionSumLimit = 267365;
constexpr std::uint64_t kOppositeWeight = 16064;
constexpr std::uint64_t kNeighbourWeights[16] = {0,     1852,  6543,  11853, 15314, 16064,
                                                 16064, 16064, 16064, 16064, 16064, 16064,
                                                 16064, 16064, 16064, 16064};

// A byte of 256 units per turn in 1/32 turns, rounded.
std::uint8_t toThirtySecondTurns(std::uint8_t value) {
  // The two factors amount to a division by 8, so 64 becomes 8. Values near the top round up to 32
  // rather than wrapping to 0, so directions are masked to 5 bits by the caller.
  const float turn = 6.28318530717958647692f / 256.0f;
  const float scale = 16.0f / 3.14159265358979323846f;
  return static_cast<std::uint8_t>(std::floor(static_cast<float>(value) * turn * scale + 0.5f));
}

// The shorter way round a circle of 32 steps: 30 and 2 differ by 28, which gives 4. Both inputs
// must be below 32.
std::uint32_t circularDistance(std::uint32_t a, std::uint32_t b) {
  const std::uint32_t d = a > b ? a - b : b - a;
  return d > 16 ? 32 - d : d;
}

}  // namespace

C_VCDFlowDetector::C_VCDFlowDetector(BlockTrackingMapPolar* flowMap, const std::uint8_t* mapPresent,
                                     C_VCDGeometryComponentIfc* geometry)
    : m_config(), m_flowMap(flowMap), m_mapPresent(mapPresent), m_geometry(geometry) {
  std::memset(m_matched, 0, sizeof m_matched);
  std::memset(m_history, 0, sizeof m_history);
  std::memset(m_slotStart, 0, sizeof m_slotStart);
  std::memset(m_sums, 0, sizeof m_sums);
}

bool C_VCDFlowDetector::configure(const std::uint8_t* payload, std::uint32_t length) {
  C_VCDBitStreamReader reader(payload, length);
  if (payload == nullptr || !decodeZAMConfigFlowDetector(reader, m_config)) return false;
  m_range1 = toThirtySecondTurns(m_config.range1);
  m_range2 = toThirtySecondTurns(m_config.range2);
  // Modulo 32 this is 16 minus the configured direction, which reverses the sense of rotation and
  // adds half a turn: 0 becomes 16, and 64 (8 steps) becomes 8. In counter-flow mode no direction
  // is set until one has been learned.
  m_direction1 = m_config.counterFlowWindow == 0
                     ? static_cast<std::uint8_t>((240u - toThirtySecondTurns(m_config.direction1)) & 31u)
                     : kFlowNoDirection;
  m_direction2 = m_range2 != 0
                     ? static_cast<std::uint8_t>((240u - toThirtySecondTurns(m_config.direction2)) & 31u)
                     : kFlowNoDirection;
  // A window of 0 becomes 1, so the slot length, a divisor in advanceHistory, is not 0.
  m_window = m_config.counterFlowWindow != 0 ? m_config.counterFlowWindow : 1;
  m_slotLength = m_window * kSlotTicksPerSecond;
  m_minPercentage = m_config.minPercentage;
  m_maxPercentage = m_config.maxPercentage > m_config.minPercentage ? m_config.maxPercentage : 100;
  // The hold time is a value of the field, not of this detector's record. Without one it is 0 and
  // the alarm comes at once.
  std::uint32_t hold = 0;
  if (m_geometry == nullptr || !m_geometry->getAreaValue(m_config.fieldId, &hold)) hold = 0;
  m_holdTime = hold < kDetectorMaxHoldTime ? hold : kDetectorMaxHoldTime;

  const std::uint16_t a = m_config.minSpeed, b = m_config.maxSpeed;
  if (a < 19 && b > 31) {
    m_speedFilter = 0;
    return true;
  }
  m_speedFilter = 1;
  if (b >= 1 && b <= 19) {
    m_minClass = 1, m_maxClass = 1;
  } else if (b == 0 || b <= 31) {
    m_minClass = a > 18 ? 2 : 1, m_maxClass = 2;
  } else {
    m_minClass = a > 30 ? 3 : 2, m_maxClass = 3;
  }
  // An inverted speed range becomes an empty class range, 3 to 1, which no class can meet.
  if (b < a) m_minClass = 3, m_maxClass = 1;
  m_detected = 0;
  return true;
}

// Must run before matchCells, which adds the frame's cells to the current slot. m_sums holds
// completed slots only; the current slot joins them when it closes.
void C_VCDFlowDetector::advanceHistory(std::uint32_t now) {
  if (m_historyReset != 0) {
    m_slotStart[m_slot] = now;
    m_historyReset = 0;
    return;
  }
  // The signed difference stays right when the 32-bit time wraps; a negative one means time went
  // back, and the whole history is dropped.
  const std::int32_t d = static_cast<std::int32_t>(now - m_slotStart[m_slot]);
  if (d == 0) return;
  if (d < 0) {
    std::memset(m_history, 0, sizeof m_history);
    std::memset(m_slotStart, 0, sizeof m_slotStart);
    std::memset(m_sums, 0, sizeof m_sums);
    m_slot = 0;
    m_historyTotal = 0;
    m_historyReset = 1;
    return;
  }
  const std::uint32_t k = static_cast<std::uint32_t>(d) / m_slotLength;
  if (k == 0) return;
  // The gap spans the whole ring, so no slot is recent enough to keep.
  if (k >= kFlowHistorySlots) {
    std::memset(m_history, 0, sizeof m_history);
    std::memset(m_slotStart, 0, sizeof m_slotStart);
    std::memset(m_sums, 0, sizeof m_sums);
    m_slot = 0;
    m_historyTotal = 0;
    m_slotStart[0] = now;
    return;
  }
  const std::uint32_t completed = m_slot;
  for (std::uint32_t i = 0; i < k; ++i) {
    m_slot = (m_slot + 1) % kFlowHistorySlots;
    // A slot about to be reused leaves the sums before it is cleared. As k is below the slot
    // count, the loop never comes back to the completed slot, whose counts are not in the sums
    // yet.
    for (std::uint32_t b = 0; b < kFlowDirections; ++b) m_sums[b] -= m_history[m_slot][b];
    std::memset(m_history[m_slot], 0, sizeof m_history[m_slot]);
  }
  m_historyTotal = 0;
  for (std::uint32_t b = 0; b < kFlowDirections; ++b) {
    m_sums[b] += m_history[completed][b];
    m_historyTotal += m_sums[b];
  }
  m_slotStart[m_slot] = now;
}

bool C_VCDFlowDetector::matches(std::uint8_t direction, std::uint8_t speedClass) const {
  const bool speed = m_speedFilter == 0 || (speedClass >= m_minClass && speedClass <= m_maxClass);
  if (!speed) return false;
  if (m_config.counterFlowWindow != 0)
    return m_direction1 != kFlowNoDirection && circularDistance(direction, m_direction1) <= m_range1;
  return circularDistance(direction, m_direction1) <= m_range1 ||
         (m_direction2 != kFlowNoDirection && circularDistance(direction, m_direction2) <= m_range2);
}

// Walks the set bits of the field mask only: a cell counts when it has a speed class.
std::uint32_t C_VCDFlowDetector::matchCells() {
  const bool counterFlow = m_config.counterFlowWindow != 0;
  std::uint32_t matched = 0;
  for (std::uint32_t r = 0; r < m_mask.rows(); ++r) {
    for (std::uint32_t w = 0; w < C_VCDFieldMask::kRowWords; ++w) {
      std::uint32_t hits = 0;
      // Clearing the lowest set bit each time visits set cells only: binary 1100 gives bit 2, then
      // bit 3.
      for (std::uint32_t cells = m_mask.rowWord(r, w); cells != 0; cells &= cells - 1) {
        const std::uint32_t bit = static_cast<std::uint32_t>(std::countr_zero(cells));
        const std::uint32_t c = 32 * w + bit;
        const std::uint8_t speedClass = m_flowMap->magnitude(c, r);
        if (speedClass == 0) continue;
        const std::uint8_t direction = m_flowMap->direction(c, r);
        // Counted before the speed and direction tests, so the learned direction reflects all
        // moving cells of the field.
        if (counterFlow) ++m_history[m_slot][direction];
        // Until a slot with movement has completed there is no main flow to oppose, and nothing
        // matches.
        if (counterFlow && m_historyTotal == 0) m_direction1 = kFlowNoDirection;
        if (!matches(direction, speedClass)) continue;
        hits |= 1u << bit;
        ++matched;
      }
      // Stored even when 0, so hits of an earlier map do not survive in this word.
      m_matched[r][w] = hits;
    }
  }
  return matched;
}

void C_VCDFlowDetector::markAlarmCells() {
  for (std::uint32_t r = 0; r < m_mask.rows(); ++r)
    for (std::uint32_t w = 0; w < C_VCDFieldMask::kRowWords; ++w)
      for (std::uint32_t cells = m_matched[r][w]; cells != 0; cells &= cells - 1)
        m_flowMap->setSecondBit(32 * w + static_cast<std::uint32_t>(std::countr_zero(cells)), r, true);
}

void C_VCDFlowDetector::dominantDirection() {
  if (m_historyTotal == 0) {
    m_direction1 = kFlowNoDirection;
    return;
  }
  // r grows until the total divided by 4 to the power r is within the limit: 1000000 gives r = 1,
  // as 250000 fits. The counts below then lose r low bits.
  std::uint32_t r = 0;
  while ((std::uint64_t{m_historyTotal} >> (2 * r)) > kDirectionSumLimit) ++r;
  const auto s = [&](std::int32_t i) { return std::uint64_t{m_sums[(i + 32) % 32]}; };
  // Each candidate direction is charged for the counts lying away from it, and the cheapest wins.
  // With 100 counts all in direction 5, candidate 5 costs 0 and candidate 6 costs 185200. A tie
  // keeps the lower direction.
  std::uint64_t best = 0;
  std::int32_t bestDirection = 0;
  for (std::int32_t o = 0; o < 32; ++o) {
    std::uint64_t d = kOppositeWeight * (s(o + 16) >> r);
    for (std::int32_t k = 1; k <= 15; ++k) d += kNeighbourWeights[k] * ((s(o - k) + s(o + k)) >> r);
    if (o == 0 || d < best) {
      best = d;
      bestDirection = o;
    }
  }
  // The wider the matching range, the fewer neighbours support the dominant direction; the factor
  // 3 - g makes up for it. Range 15 takes one count times 300, range 14 three counts times 200,
  // others five counts times 100.
  const std::int32_t g = m_range1 == 15 ? 0 : m_range1 == 14 ? 1 : 2;
  std::uint64_t strength = s(bestDirection);
  for (std::int32_t k = 1; k <= g; ++k) strength += s(bestDirection - k) + s(bestDirection + k);
  strength *= 100u * static_cast<std::uint64_t>(3 - g);
  // Too weak a flow gives no direction; otherwise the wanted one is opposite, so a main flow of 5
  // yields 21.
  m_direction1 = strength >= m_counterThreshold
                     ? static_cast<std::uint8_t>((bestDirection + 16) % 32)
                     : kFlowNoDirection;
}

void C_VCDFlowDetector::evaluateFrame() {
  if (m_flowMap == nullptr || m_geometry == nullptr || m_flowMap->header.columns == 0) return;
  // The threshold depends on the cell count, so it follows each rebuild of the mask: 10 percent,
  // window 2 and 400 cells give 9000.
  if (m_mask.update(m_flowMap->header, m_config.fieldId, *m_geometry))
    m_counterThreshold = std::uint64_t{m_minPercentage} * m_window * m_mask.cellCount() * 9 / 8;
  const std::uint32_t now = m_geometry->getCurrentTime();
  const bool counterFlow = m_config.counterFlowWindow != 0;
  if (counterFlow) advanceHistory(now);
  // Without a new map the cells are clear: nothing counts and nothing matches.
  const bool newMap = m_mapPresent == nullptr || *m_mapPresent != 0;
  const std::uint64_t matched = newMap ? matchCells() : 0;

  const std::uint64_t cells = m_mask.cellCount();
  // Cross-multiplying avoids rounding: for 400 cells, 10 to 50 percent means 40 to 200 matches.
  // Requiring a match keeps a minimum of 0 percent from firing on an empty frame.
  const bool condition = matched > 0 && m_minPercentage * cells <= matched * 100 &&
                         matched * 100 <= m_maxPercentage * cells;
  if (condition) {
    if (m_condition == 0) m_startTime = now;
    m_condition = 1;
    const std::uint32_t held = now - m_startTime;
    if (held >= m_holdTime) m_detected = 1;
    if (held > 2 * m_holdTime) m_startTime = now - m_holdTime;
  } else {
    // One frame outside the limits ends the alarm and restarts the hold time.
    m_condition = 0;
    m_detected = 0;
  }
  if (m_detected != 0) markAlarmCells();
  // Runs last because matchCells must compare this frame with the direction learned from earlier
  // ones.
  if (counterFlow) dominantDirection();
}
