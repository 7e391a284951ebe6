// The line primitive (configuration tag 20): raises a crossed-line event (0x08) when an object's
// barycentre moves across the line in a passing direction and the crossing lasts the debounce
// time.
#pragma once

#include <cstdint>

#include "common/rule_engine/world_state/VCDGeometricPrimitive.h"
#include "common/vcd/config/ZAMConfigRecords.h"

// Direction byte: both directions, only crossings that end on the non-positive side (-1), or
// (any other value) only those that end on the positive side (+1).
constexpr std::uint8_t kLineBothDirections = 0;
constexpr std::uint8_t kLineNegativeOnly = 1;

class C_VCDLineCrossing : public C_VCDGeometricPrimitive {
 public:
  static constexpr std::uint32_t kObjectSize = 40;
  static constexpr std::uint32_t kStateSize = 24;

  C_VCDLineCrossing(std::uint16_t width, std::uint16_t height);

  // Reads the tag payload (exactly two points) and converts the points to pixels.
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

  const LineSettings& line() const { return m_line; }
  // The crossing of the movement from p to c against the polyline of `line`: +1 when the first
  // crossed segment leaves c on its positive side, -1 on its non-positive side, 0 without one.
  static int crossing(std::int32_t px, std::int32_t py, std::int32_t cx, std::int32_t cy,
                      const LineSettings& line);

  static const C_ClassRecord s_class;

 private:
  struct State {
    std::int8_t direction;  // pending crossing: 0 none, 1 or -1
    std::uint32_t time;
    std::uint32_t box[4];
  };
  static_assert(sizeof(State) <= kStateSize);

  LineSettings m_line;
  std::uint16_t m_width;
  std::uint16_t m_height;
};

inline const C_ClassRecord C_VCDLineCrossing::s_class{
    "C_VCDLineCrossing", &C_VCDGeometricPrimitive::s_class, sizeof(C_VCDLineCrossing)};
