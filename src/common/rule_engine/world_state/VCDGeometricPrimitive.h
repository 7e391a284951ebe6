// The common base of the world state's geometric primitives: one item of the task geometry (a
// field, line, route, loitering condition, or a colour, flow, crowd-density, motion or best-face
// detector) turned into an evaluator that the world state calls every frame.
//
// Each primitive owns the same slice of every object's and face's 512-byte block of per-object
// state (objectStateSize bytes, handed to it as `state`). It either raises events into the world
// state's event sink or keeps results in its per-object state or in itself.
#pragma once

#include <cstdint>
#include <new>
#include <type_traits>

#include "common/pipeline/ClassRecord.h"
#include "common/pipeline/ZAMConfigurable.h"

class C_EventSink;
class C_VCDObjectState;

class C_VCDGeometricPrimitive : public C_ZAMConfigurable {
 public:
  // Bytes that the primitive counts against the world state's primitive store (see
  // C_VCDPrimitiveStore); the base counts 4.
  static constexpr std::uint32_t kObjectSize = 4;

  C_VCDGeometricPrimitive() = default;
  C_VCDGeometricPrimitive(const C_VCDGeometricPrimitive&) = delete;
  C_VCDGeometricPrimitive& operator=(const C_VCDGeometricPrimitive&) = delete;
  ~C_VCDGeometricPrimitive() override = default;

  virtual const C_ClassRecord* className() const { return &s_class; }
  virtual std::uint32_t objectSize() const { return kObjectSize; }
  bool isKindOf(const C_ClassRecord* record) const { return classIsKindOf(className(), record); }
  // Start of each frame, with the image size.
  virtual void reset(std::uint16_t width, std::uint16_t height) {
    (void)width;
    (void)height;
  }
  // Once per frame after the frame's objects are in.
  virtual void evaluateFrame() {}
  // Whether evaluateObject (wantsObjects) and evaluateObject2 (wantsFaces) do anything: fixed for
  // the life of the primitive, and read once, when the store takes the primitive in.
  virtual bool wantsObjects() const { return true; }
  virtual void evaluateObject(const C_VCDObjectState& object, std::uint8_t* state,
                              C_EventSink& sink) {
    (void)object, (void)state, (void)sink;
  }
  virtual bool wantsFaces() const { return true; }
  virtual void evaluateObject2(const C_VCDObjectState& face, std::uint8_t* state,
                               C_EventSink& sink) {
    (void)face, (void)state, (void)sink;
  }
  // Bytes of per-object state; 0 in the base.
  virtual std::uint32_t objectStateSize() const { return 0; }
  // An object or face slot taken into use / released; a null state is ignored.
  virtual void initObjectState(std::uint8_t* state) { (void)state; }
  virtual void finishObject(std::uint8_t* state) { (void)state; }

  static const C_ClassRecord s_class;

 protected:
  // The primitive's per-object state record in a slice (4-byte aligned, at least sizeof(S)).
  template <class S>
  static S* stateOf(std::uint8_t* state) {
    static_assert(std::is_trivially_copyable_v<S> && alignof(S) <= 4);
    return std::launder(reinterpret_cast<S*>(state));
  }
  // Builds a C_EventZAM and hands it to the sink.
  static void raise(C_EventSink& sink, std::uint32_t eventId, std::uint32_t begin,
                    std::uint32_t end, std::uint32_t objectId, std::uint32_t value,
                    std::uint32_t left, std::uint32_t top, std::uint32_t right,
                    std::uint32_t bottom);
};

inline const C_ClassRecord C_VCDGeometricPrimitive::s_class{
    "C_VCDGeometricPrimitive", nullptr, sizeof(C_VCDGeometricPrimitive)};

// The longest hold (debounce) time of the frame detectors: 120 s in 90 kHz ticks.
constexpr std::uint32_t kDetectorMaxHoldTime = 10800000;

// Configuration positions are 15-bit normalised values (0..32767 across the image); pixels are
// (v x size + 16384) / 32768.
inline std::int32_t normalisedToPixels(std::uint32_t v, std::uint32_t size) {
  return static_cast<std::int32_t>((std::uint64_t{v} * size + 16384u) / 32768u);
}
