// The colour primitive (configuration tag 22): decides per object whether its HSV histogram is
// similar to a colour signature of at most five weighted colour bins (and the share of all other
// colours), by the earth mover's distance between the two.
#pragma once

#include <cstdint>

#include "common/rule_engine/world_state/VCDGeometricPrimitive.h"
#include "common/vcd/config/ZAMConfigRecords.h"

class C_SimplexEMD;
class C_VCDHSVHistogramConversion;

constexpr std::uint32_t kColourMaxSignatureBins = 5;
constexpr std::uint32_t kColourMaxWeightSum = 511;

class C_VCDHSVDetector : public C_VCDGeometricPrimitive {
 public:
  static constexpr std::uint32_t kObjectSize = 2536;
  static constexpr std::uint32_t kStateSize = 8;
  static constexpr std::uint32_t kMaxRows = kColourMaxSignatureBins + 1;

  C_VCDHSVDetector(C_SimplexEMD* emd, C_VCDHSVHistogramConversion* conversion);

  // Reads the tag payload and builds the signature; false (traced) for more than five weighted
  // bins or a weight sum above 511.
  bool configure(const std::uint8_t* payload, std::uint32_t length) override;
  const C_ClassRecord* className() const override { return &s_class; }
  std::uint32_t objectSize() const override { return kObjectSize; }
  void evaluateObject(const C_VCDObjectState& object, std::uint8_t* state,
                      C_EventSink& sink) override;
  void evaluateObject2(const C_VCDObjectState& face, std::uint8_t* state,
                       C_EventSink& sink) override {
    evaluateObject(face, state, sink);
  }
  std::uint32_t objectStateSize() const override { return kStateSize; }
  void initObjectState(std::uint8_t* state) override;

  std::uint16_t id() const { return m_config.id; }
  std::uint32_t threshold() const { return m_threshold; }
  // The earth mover's distance of a 192-bin histogram to the signature; threshold + 1 when the
  // solver cannot hold the problem.
  std::uint32_t distance(const std::uint8_t* histogram) const;
  // The match flag of a state slice.
  static bool matches(const std::uint8_t* state);

  static const C_ClassRecord s_class;

 private:
  struct State {
    std::uint32_t stamp;
    std::uint8_t match;
  };
  static_assert(sizeof(State) <= kStateSize);

  std::uint32_t m_otherShare = 0;  // percent
  std::uint32_t m_threshold = 0;
  ZamColorSettings m_config;
  C_SimplexEMD* m_emd;
  C_VCDHSVHistogramConversion* m_conversion;
  std::uint32_t m_rows = 0;  // signature colours, the other colours included
  std::uint16_t m_ground[kMaxRows][kZamHsvBins];
  std::uint16_t m_weights[kMaxRows];
};

inline const C_ClassRecord C_VCDHSVDetector::s_class{
    "C_VCDHSVDetector", &C_VCDGeometricPrimitive::s_class, sizeof(C_VCDHSVDetector)};
