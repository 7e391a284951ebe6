// Fuzzes the dome-position transform with arbitrary pairs of dome-information records, image
// sizes and points: every mapped point is finite, or the point is left where it was (no mapping),
// and shapes keep their coordinates inside the 32-bit range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/graphics/HomoTransform.h"
#include "common/vcd/stream/VCDObjectShape.h"

namespace {

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  bool more() const { return m_at < m_size; }
  std::uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
  std::uint16_t word() { return static_cast<std::uint16_t>(byte() << 8 | byte()); }
  float number() {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits = bits << 8 | byte();
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  C_VCDDomeInfo dome() {
    C_VCDDomeInfo d;
    d.flags = byte();
    for (std::uint16_t& v : d.values) v = word();
    d.fourth = word();
    d.mode = byte();
    return d;
  }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_at = 0;
};

void check(bool condition) {
  if (!condition) std::abort();
}

// Finite after the mapping, or unchanged (a NaN input stays NaN: no mapping).
void checkMapped(float before, float after) {
  const bool same = std::memcmp(&before, &after, sizeof before) == 0;
  check(std::isfinite(after) || same);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  HomoTransform t;
  // Image sizes from a small range mostly, any float now and then.
  const std::uint8_t sizeKind = in.byte();
  const float width = sizeKind < 200 ? static_cast<float>(in.word() % 4096) : in.number();
  const float height = sizeKind < 200 ? static_cast<float>(in.word() % 4096) : in.number();
  t.setImageSize(width, height);
  const C_VCDDomeInfo reference = in.dome();
  const C_VCDDomeInfo current = in.dome();
  t.setDomePositions(&reference, &current);
  while (in.more()) {
    const bool fromFloat = (in.byte() & 1) != 0;
    const float x = fromFloat ? in.number() : static_cast<float>(static_cast<std::int16_t>(in.word()));
    const float y = fromFloat ? in.number() : static_cast<float>(static_cast<std::int16_t>(in.word()));
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    float cx = x;
    float cy = y;
    t.toCurrent(cx, cy);
    checkMapped(x, cx);
    checkMapped(y, cy);
    float rx = x;
    float ry = y;
    t.toReference(rx, ry);
    checkMapped(x, rx);
    checkMapped(y, ry);
    C_VCDObjectShape shape;
    shape.centre = {static_cast<std::int32_t>(in.word()) * 30000, -static_cast<std::int32_t>(in.word())};
    shape.boxMax = {static_cast<std::int16_t>(in.word()), static_cast<std::int16_t>(in.word())};
    t.shapeToCurrent(shape);
    t.shapeToReference(shape);
  }
  return 0;
}
