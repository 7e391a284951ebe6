// The loitering primitive (configuration tag 10): an object loiters while it stays within a
// radius of an anchor; every departure sets a new anchor and a new deadline = now + the
// loitering time. The geometry component answers whether the deadline has passed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/rule_engine/world_state/VCDGeometricPrimitive.h"
#include "common/rule_engine/world_state/VCDObjectState.h"
#include "common/vcd/config/ZAMConfigRecords.h"

class C_VCDPlaneHomography;

class C_VCDLoiteringDetector : public C_VCDGeometricPrimitive {
 public:
  static constexpr std::uint32_t kObjectSize = 20;
  static constexpr std::uint32_t kStateSize = 64;

  explicit C_VCDLoiteringDetector(const C_VCDPlaneHomography* homography);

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

  std::uint16_t id() const { return m_settings.id; }
  std::uint32_t loiteringTime() const { return m_settings.time; }
  std::uint16_t radius() const { return m_settings.radius; }
  // The time from which the object of this state slice counts as loitering.
  static std::uint32_t deadline(const std::uint8_t* state);

  static const C_ClassRecord s_class;

 private:
  struct State {
    std::int16_t box[4];  // anchor box (left, top, right, bottom), -1 before the first anchor
    std::uint32_t deadline;
    // The object's world position record at the anchor, as bytes (the slice is 4-byte aligned);
    // its flag byte comes first.
    std::uint8_t anchor[sizeof(C_VCDWorldPosition)];
  };
  static_assert(sizeof(State) <= kStateSize);
  static_assert(offsetof(C_VCDWorldPosition, flags) == 0);

  void anchorInImage(const C_VCDObjectState& object, State& s, std::uint32_t now) const;
  void anchorInWorld(const C_VCDObjectState& object, State& s, std::uint32_t now) const;

  const C_VCDPlaneHomography* m_homography;
  LoiteringSettings m_settings;
};

inline const C_ClassRecord C_VCDLoiteringDetector::s_class{
    "C_VCDLoiteringDetector", &C_VCDGeometricPrimitive::s_class, sizeof(C_VCDLoiteringDetector)};
