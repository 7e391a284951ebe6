// The motion primitive (configuration tag 55): watches the motion map inside a field for a share
// of moving cells within limits that form a connected region of a given size, and sets
// "DetectedMotion" once that has lasted the field's debounce time. The cells of accepted regions
// are marked 129 in the motion map.
#pragma once

#include <cstdint>

#include "common/rule_engine/world_state/VCDFieldMask.h"
#include "common/rule_engine/world_state/VCDGeometricPrimitive.h"
#include "common/vcd/config/ZAMConfigRecords.h"
#include "common/vcd/stream/VCDMapRecords.h"

class C_VCDGeometryComponentIfc;

constexpr std::uint16_t kMotionMaxSize = 25600;  // 1/256 percent of the image area: all of it

class C_VCDMotionDetector : public C_VCDGeometricPrimitive {
 public:
  static constexpr std::uint32_t kObjectSize = 18528;

  C_VCDMotionDetector(C_VCDGeometryComponentIfc* geometry, MotionMapRecord* motionMap);

  bool configure(const std::uint8_t* payload, std::uint32_t length) override;
  const C_ClassRecord* className() const override { return &s_class; }
  std::uint32_t objectSize() const override { return kObjectSize; }
  void reset(std::uint16_t width, std::uint16_t height) override;
  void evaluateFrame() override;
  // Frame detectors: no per-object work.
  bool wantsObjects() const override { return false; }
  bool wantsFaces() const override { return false; }

  std::uint16_t id() const { return m_config.id; }
  bool detected() const { return m_detected != 0; }
  std::uint16_t maxPercentage() const { return m_maxPercentage; }
  std::uint32_t minCells() const { return m_minCells; }
  std::uint32_t maxCells() const { return m_maxCells; }

  static const C_ClassRecord s_class;

 private:
  void updateLimits();
  bool sizeTest();

  std::uint16_t m_width = 176;
  std::uint16_t m_height = 144;
  C_VCDFieldMask m_mask;
  std::uint32_t m_holdTime = 0;
  std::uint32_t m_startTime = 0;
  std::uint16_t m_minPercentage = 0;
  std::uint16_t m_maxPercentage = 100;
  std::uint16_t m_minSize = 0;
  std::uint16_t m_maxSize = kMotionMaxSize;
  std::uint32_t m_minCells = 0;
  std::uint32_t m_maxCells = 0;
  MotionMapRecord* m_motionMap;
  MotionMapRecord m_labels;  // the motion cells inside the field, 1 each
  std::uint32_t m_count = 0;
  std::uint8_t m_condition = 0;
  std::uint8_t m_detected = 0;
  ZamMotionDetectorSettings m_config;
  C_VCDGeometryComponentIfc* m_geometry;
};

inline const C_ClassRecord C_VCDMotionDetector::s_class{
    "C_VCDMotionDetector", &C_VCDGeometricPrimitive::s_class, sizeof(C_VCDMotionDetector)};
