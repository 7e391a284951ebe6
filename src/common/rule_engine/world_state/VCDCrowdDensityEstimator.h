// The crowd-density primitive (configuration tag 33): turns the density level of one crowd
// field of the stream into an alarm, at once or averaged over a window of samples.
#pragma once

#include <cstdint>

#include "common/rule_engine/world_state/VCDGeometricPrimitive.h"
#include "common/vcd/config/ZAMConfigRecords.h"

class C_VCDGeometryComponentIfc;
struct C_VCDCrowdDensity;

constexpr std::uint8_t kCrowdModeImmediate = 0;
constexpr std::uint8_t kCrowdModeAveraged = 1;
constexpr std::uint32_t kCrowdMaxSamples = 120;
constexpr std::uint8_t kCrowdMaxLevel = 100;

class C_VCDCrowdDensityEstimator : public C_VCDGeometricPrimitive {
 public:
  static constexpr std::uint32_t kObjectSize = 168;

  // `table` is the world state's crowd record, `clock` answers the current frame time.
  C_VCDCrowdDensityEstimator(const C_VCDCrowdDensity* table, C_VCDGeometryComponentIfc* clock);

  bool configure(const std::uint8_t* payload, std::uint32_t length) override;
  const C_ClassRecord* className() const override { return &s_class; }
  std::uint32_t objectSize() const override { return kObjectSize; }
  void evaluateFrame() override;
  // Frame detectors: no per-object work.
  bool wantsObjects() const override { return false; }
  bool wantsFaces() const override { return false; }

  std::uint16_t id() const { return m_config.id; }
  bool alarm() const { return m_alarm != 0; }
  std::uint32_t reportedLevel() const { return m_reportedLevel; }
  std::uint32_t windowLength() const { return m_window; }

  static const C_ClassRecord s_class;

 private:
  void evaluateImmediate(std::uint32_t now);
  void evaluateAveraged(std::uint32_t now);

  const C_VCDCrowdDensity* m_table;
  C_VCDGeometryComponentIfc* m_clock;
  std::uint8_t m_minLevel = 0;
  std::uint8_t m_maxLevel = kCrowdMaxLevel;
  std::uint32_t m_holdTime = 0;
  std::uint32_t m_startTime = 0;
  std::uint32_t m_mode = kCrowdModeImmediate;
  std::uint8_t m_alarm = 0;
  std::uint8_t m_valid = 0;
  std::uint8_t m_level = 0;
  std::uint8_t m_condition = 0;
  std::uint8_t m_newest = 0;
  std::uint8_t m_window = 1;
  std::uint8_t m_samples[kCrowdMaxSamples] = {};
  std::uint8_t m_newSample = 0;
  std::uint32_t m_sampleTime = 0;
  std::uint32_t m_reportedLevel = 0;
  CrowdDensityEstimator m_config;
};

inline const C_ClassRecord C_VCDCrowdDensityEstimator::s_class{
    "C_VCDCrowdDensityEstimator", &C_VCDGeometricPrimitive::s_class,
    sizeof(C_VCDCrowdDensityEstimator)};
