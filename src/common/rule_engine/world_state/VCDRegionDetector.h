// The field primitive (configuration tag 2): decides per object whether it is inside a polygon,
// by its barycentre, foot point or bounding box, and raises entered (0x10) and left (0x11) events
// once a change has lasted the debounce time.
#pragma once

#include <cstdint>

#include "common/rule_engine/world_state/VCDGeometricPrimitive.h"
#include "common/vcd/config/ZAMConfigRecords.h"

// Flag byte of a field ("ObjectSet" and "SetRelation").
constexpr std::uint8_t kFieldCovering = 0x01;  // with kFieldBoundingBox: covering, else intersection
constexpr std::uint8_t kFieldBoundingBox = 0x02;
constexpr std::uint8_t kFieldFootPoint = 0x04;

// Answers of the field tests.
constexpr std::int8_t kFieldInside = 1;
constexpr std::int8_t kFieldOutside = -1;

class C_VCDRegionDetector : public C_VCDGeometricPrimitive {
 public:
  static constexpr std::uint32_t kObjectSize = 100;
  static constexpr std::uint32_t kStateSize = 24;

  C_VCDRegionDetector(std::uint16_t width, std::uint16_t height);

  // Reads the tag payload, converts the points to pixels and orders them clockwise (in image
  // coordinates, y down); false when the payload does not read.
  bool configure(const std::uint8_t* payload, std::uint32_t length) override;
  const C_ClassRecord* className() const override { return &s_class; }
  std::uint32_t objectSize() const override { return kObjectSize; }
  void reset(std::uint16_t width, std::uint16_t height) override;
  void evaluateObject(const C_VCDObjectState& object, std::uint8_t* state,
                      C_EventSink& sink) override;
  void evaluateObject2(const C_VCDObjectState& face, std::uint8_t* state,
                       C_EventSink& sink) override;
  std::uint32_t objectStateSize() const override { return kStateSize; }
  void initObjectState(std::uint8_t* state) override;

  std::uint16_t id() const { return m_field.id; }
  std::uint32_t debounceTime() const { return m_field.debounceTime; }
  std::uint8_t flags() const { return m_field.objectSet; }
  std::uint32_t objectsInside() const { return m_objectsInside; }
  const ImageArea& field() const { return m_field; }
  // The reported result in a record's state slice: 1 inside, -1 outside, 0 not yet evaluated.
  static std::int8_t reportedResult(const std::uint8_t* state);

  // The field tests, 1 (true) or -1 (false); a field without points answers -1.
  static std::int8_t isPointInside(std::int32_t x, std::int32_t y, const ImageArea& field);
  static std::int8_t isBoxIntersecting(std::int32_t left, std::int32_t top, std::int32_t right,
                                       std::int32_t bottom, const ImageArea& field);
  static std::int8_t isBoxCovered(std::int32_t left, std::int32_t top, std::int32_t right,
                                  std::int32_t bottom, const ImageArea& field);
  // The test that the flag byte chooses, for a record.
  static std::int8_t testRecord(const C_VCDObjectState& record, const ImageArea& field);

  static const C_ClassRecord s_class;

 private:
  struct State {
    std::int8_t current;   // 0 not yet evaluated, 1 inside, -1 outside
    std::int8_t reported;
    std::uint32_t changeTime;
    std::uint32_t box[4];  // box at that change
  };
  static_assert(sizeof(State) <= kStateSize);

  void evaluate(const C_VCDObjectState& record, std::uint8_t* state, C_EventSink& sink,
                bool raiseEvents);
  // testRecord for this field: a point outside the field's bounds is outside at once.
  std::int8_t testOwnRecord(const C_VCDObjectState& record) const;

  // The bounds of the field's points (empty while it has none).
  struct Bounds {
    std::int32_t left = 1, top = 1, right = 0, bottom = 0;
  };

  std::uint32_t m_objectsInside = 0;
  Bounds m_bounds;
  std::uint16_t m_width;
  std::uint16_t m_height;
  ImageArea m_field;
};

inline const C_ClassRecord C_VCDRegionDetector::s_class{
    "C_VCDRegionDetector", &C_VCDGeometricPrimitive::s_class, sizeof(C_VCDRegionDetector)};
