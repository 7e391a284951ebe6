// The best-face primitive (configuration tag 56): keeps, per face, the best view that passes the
// quality, score and size thresholds (optionally inside a field) and raises a best-face event
// (0x0B) with it when the face ends.
#pragma once

#include <cstdint>

#include "common/rule_engine/world_state/VCDGeometricPrimitive.h"
#include "common/vcd/config/ZAMConfigRecords.h"

class C_VCDGeometryComponentIfc;

class C_VCDBestFaceDetector : public C_VCDGeometricPrimitive {
 public:
  static constexpr std::uint32_t kObjectSize = 100;
  static constexpr std::uint32_t kStateSize = 36;

  C_VCDBestFaceDetector(C_VCDGeometryComponentIfc* geometry, C_EventSink* sink);

  bool configure(const std::uint8_t* payload, std::uint32_t length) override;
  const C_ClassRecord* className() const override { return &s_class; }
  std::uint32_t objectSize() const override { return kObjectSize; }
  void reset(std::uint16_t width, std::uint16_t height) override;
  // Faces only.
  bool wantsObjects() const override { return false; }
  void evaluateObject2(const C_VCDObjectState& face, std::uint8_t* state,
                       C_EventSink& sink) override;
  std::uint32_t objectStateSize() const override { return kStateSize; }
  void initObjectState(std::uint8_t* state) override;
  void finishObject(std::uint8_t* state) override;

  std::uint16_t id() const { return m_config.id; }
  std::uint32_t minFaceArea() const { return m_minArea; }
  std::uint32_t maxFaceArea() const { return m_maxArea; }

  static const C_ClassRecord s_class;

 private:
  struct State {
    std::uint32_t time;
    std::uint32_t faceId;  // 0 while none
    std::uint32_t objectId;
    std::uint32_t box[4];
    std::uint32_t area;
    std::uint16_t quality;
    std::uint16_t score;
  };
  static_assert(sizeof(State) <= kStateSize);

  void updateLimits();

  std::uint16_t m_width = 176;
  std::uint16_t m_height = 144;
  std::uint32_t m_maxArea = 0;
  std::uint32_t m_minArea = 0;
  BestFaceDetector m_config;
  C_VCDGeometryComponentIfc* m_geometry;
  C_EventSink* m_sink;
};

inline const C_ClassRecord C_VCDBestFaceDetector::s_class{
    "C_VCDBestFaceDetector", &C_VCDGeometricPrimitive::s_class, sizeof(C_VCDBestFaceDetector)};
