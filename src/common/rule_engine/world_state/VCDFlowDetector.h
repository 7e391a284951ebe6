// The flow primitive (configuration tag 29): watches the polar block-tracking map for enough
// flow cells of a field moving in given directions (or, with a counter-flow window, against the
// dominant direction of the last W seconds) and sets "DetectedFlow" once that has lasted the
// field's debounce time. The matching cells are marked in the map's alarm bit plane.
//
// The world state clears the map's cells at the start of every frame that follows one with a
// map, so a frame without a new map has no flow cell: such a frame is evaluated without looking
// at the map, and a frame with one looks only at the cells of the field mask.
#pragma once

#include <cstdint>

#include "common/rule_engine/world_state/VCDFieldMask.h"
#include "common/rule_engine/world_state/VCDGeometricPrimitive.h"
#include "common/vcd/config/ZAMConfigRecords.h"

class C_VCDGeometryComponentIfc;
struct BlockTrackingMapPolar;

constexpr std::uint8_t kFlowNoDirection = 100;
constexpr std::uint32_t kFlowHistorySlots = 12;
constexpr std::uint32_t kFlowDirections = 32;

class C_VCDFlowDetector : public C_VCDGeometricPrimitive {
 public:
  static constexpr std::uint32_t kObjectSize = 20260;

  // `mapPresent` is non-zero while the current frame carries a new flow map (null: always).
  C_VCDFlowDetector(BlockTrackingMapPolar* flowMap, const std::uint8_t* mapPresent,
                    C_VCDGeometryComponentIfc* geometry);

  bool configure(const std::uint8_t* payload, std::uint32_t length) override;
  const C_ClassRecord* className() const override { return &s_class; }
  std::uint32_t objectSize() const override { return kObjectSize; }
  void evaluateFrame() override;
  // Frame detectors: no per-object work.
  bool wantsObjects() const override { return false; }
  bool wantsFaces() const override { return false; }

  std::uint16_t id() const { return m_config.id; }
  bool detected() const { return m_detected != 0; }
  // The 32 running direction sums of the counter-flow history.
  const std::uint32_t* directionSums() const { return m_sums; }
  std::uint8_t direction1() const { return m_direction1; }

  static const C_ClassRecord s_class;

 private:
  void advanceHistory(std::uint32_t now);
  std::uint32_t matchCells();
  void markAlarmCells();
  bool matches(std::uint8_t direction, std::uint8_t speedClass) const;
  void dominantDirection();

  FlowDetector m_config;
  BlockTrackingMapPolar* m_flowMap;
  const std::uint8_t* m_mapPresent;
  C_VCDGeometryComponentIfc* m_geometry;
  C_VCDFieldMask m_mask;
  std::uint32_t m_window = 1;  // seconds, at least 1
  std::uint32_t m_slotLength = 7500;
  std::uint32_t m_holdTime = 0;
  std::uint32_t m_startTime = 0;
  // The cells that match in the current frame, laid out as the field mask's words.
  std::uint32_t m_matched[kVcdMapMaxRows][C_VCDFieldMask::kRowWords];
  std::uint8_t m_historyReset = 0;
  std::uint32_t m_historyTotal = 0;
  std::uint32_t m_history[kFlowHistorySlots][kFlowDirections];
  std::uint32_t m_slotStart[kFlowHistorySlots];
  std::uint32_t m_slot = 0;
  std::uint32_t m_sums[kFlowDirections];
  std::uint8_t m_direction1 = kFlowNoDirection;
  std::uint8_t m_direction2 = kFlowNoDirection;
  std::uint8_t m_range1 = 0;
  std::uint8_t m_range2 = 0;
  std::uint8_t m_speedFilter = 0;
  std::uint16_t m_minClass = 0;
  std::uint16_t m_maxClass = 0;
  std::uint16_t m_minPercentage = 0;
  std::uint16_t m_maxPercentage = 100;
  std::uint64_t m_counterThreshold = 0;
  std::uint8_t m_detected = 0;
  std::uint8_t m_condition = 0;
};

inline const C_ClassRecord C_VCDFlowDetector::s_class{
    "C_VCDFlowDetector", &C_VCDGeometricPrimitive::s_class, sizeof(C_VCDFlowDetector)};
