/*
 * Compares the density level of one crowd field with a configured band and derives an alarm and a
 * reported level. Each frame evaluateFrame takes one of two roads by mode: the immediate one wants
 * the level inside the band for the hold time, the averaged one uses the hold time as the length
 * of a ring of samples. Both treat a field without a valid table entry as no measurement and drop
 * the alarm.
 */
#include "common/rule_engine/world_state/VCDCrowdDensityEstimator.h"

#include <cstring>

#include "common/rule_engine/VCDGeometryComponentIfc.h"
#include "common/util/VCDAlloc.h"
#include "common/vcd/config/ZAMConfigPayloadReaders.h"
#include "common/vcd/stream/VCDBitStreamReader.h"
#include "common/vcd/stream/VCDLayerRecords.h"

namespace {
constexpr std::uint32_t kTicksPerSample = 90000;
}  // namespace

C_VCDCrowdDensityEstimator::C_VCDCrowdDensityEstimator(const C_VCDCrowdDensity* table,
                                                       C_VCDGeometryComponentIfc* clock)
    : m_table(table), m_clock(clock), m_config() {}

bool C_VCDCrowdDensityEstimator::configure(const std::uint8_t* payload, std::uint32_t length) {
  C_VCDBitStreamReader reader(payload, length);
  if (payload == nullptr || !decodeZAMConfigCrowdDensityEstimator(reader, m_config)) return false;
  m_minLevel = m_config.minLevel;
  m_maxLevel = m_config.maxLevel < kCrowdMaxLevel ? m_config.maxLevel : kCrowdMaxLevel;
  m_mode = m_config.mode;
  m_holdTime = m_config.time < kDetectorMaxHoldTime ? m_config.time : kDetectorMaxHoldTime;
  if (m_mode == kCrowdModeAveraged) {
    // The hold time is rounded to whole samples: 225000 ticks give (225000 + 45000) / 90000 = 3.
    // At least one sample is needed, since the window is a divisor later.
    std::uint32_t window = (m_holdTime + kTicksPerSample / 2) / kTicksPerSample;
    if (window < 1) window = 1;
    if (window > kCrowdMaxSamples) window = kCrowdMaxSamples;
    m_window = static_cast<std::uint8_t>(window);
  }
  m_level = 0;
  m_reportedLevel = 0;
  std::memset(m_samples, 0, sizeof m_samples);
  m_newSample = 0;
  m_alarm = 0;
  m_valid = 0;
  m_startTime = 0;
  return true;
}

void C_VCDCrowdDensityEstimator::evaluateFrame() {
  if (m_table == nullptr || m_clock == nullptr) return;
  const std::uint32_t now = m_clock->getCurrentTime();
  if (m_mode == kCrowdModeImmediate) evaluateImmediate(now);
  else if (m_mode == kCrowdModeAveraged) evaluateAveraged(now);
  else tracePrintf("m_typeOfAnalysis unknown %d\n", static_cast<int>(m_mode));
}

void C_VCDCrowdDensityEstimator::evaluateImmediate(std::uint32_t now) {
  const std::uint32_t f = m_config.crowdField;
  // Field ids start at 1 and table entries at 0. Testing for 0 first keeps f - 1 from wrapping,
  // and the index must lie within both the stated count and the array capacity.
  if (f == 0 || f - 1 >= m_table->count || f - 1 >= kVcdMaxCrowdDensityEntries ||
      m_table->flags[f - 1] == 0) {
    m_level = 0;
    m_valid = 0;
    m_reportedLevel = 0;
  } else {
    m_level = m_table->levels[f - 1];
    m_valid = 1;
    m_reportedLevel = m_level;
  }
  if (m_level > m_maxLevel)
    tracePrintf("ERROR C_VCDCrowdDensityEstimator::setAlarm() m_curCrowdDensityValue %d > "
                "m_activityMax %d \n", int{m_level}, int{m_maxLevel});
  if (m_valid == 0 || m_level < m_minLevel || m_level > m_maxLevel) {
    m_condition = 0;
  } else {
    // The start is taken only on entering the band, so later frames measure from the first one.
    if (m_condition == 0) m_startTime = now;
    m_condition = 1;
  }
  if (m_condition == 0) {
    m_alarm = 0;
    return;
  }
  const std::uint32_t held = now - m_startTime;
  if (held >= m_holdTime) m_alarm = 1;
  // Once twice the hold time has passed, the start moves up to one hold time ago, so the measured
  // time stays bounded yet still meets the hold time.
  if (held > 2 * m_holdTime) m_startTime = now - m_holdTime;
}

void C_VCDCrowdDensityEstimator::evaluateAveraged(std::uint32_t now) {
  const std::uint32_t f = m_config.crowdField;
  if (f == 0 || f - 1 >= m_table->count || f - 1 >= kVcdMaxCrowdDensityEntries ||
      m_table->flags[f - 1] == 0) {
    std::memset(m_samples, 0, sizeof m_samples);
    m_reportedLevel = 0;
    m_alarm = 0;
    m_valid = 0;
    return;
  }
  m_level = m_table->levels[f - 1];
  // A sample is stored when the level changes or a second has passed, so a fast-changing level
  // fills the window in less than its nominal time.
  if (m_level != m_samples[m_newest] || now - m_sampleTime >= kTicksPerSample) {
    m_newest = static_cast<std::uint8_t>(m_newest + 1 >= m_window ? 0 : m_newest + 1);
    m_samples[m_newest] = m_level;
    m_valid = 1;
    m_newSample = 1;
    m_sampleTime = now;
  }
  if (m_newSample == 0) return;
  std::uint32_t sum = 0;
  // Slots not yet filled count as 0, so the average climbs: with a window of 3 and a steady level
  // of 60 it reads 20, 40, then 60.
  for (std::uint32_t i = 0; i < m_window; ++i) sum += m_samples[i];
  const std::uint32_t average = (sum + m_window / 2u) / m_window;
  m_alarm = m_valid != 0 && average >= m_minLevel && average <= m_maxLevel ? 1 : 0;
  m_reportedLevel = average;
  m_newSample = 0;
}
