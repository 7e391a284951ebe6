// Fuzzes the compressed map coders (polar block-tracking map, motion map) with arbitrary bodies.
// Input: one byte of columns and one of rows (each taken modulo 128, plus 1), then the body.
// A body that decodes is encoded again, and the encoding must decode to the same map (for the
// polar map: with the cells of magnitude 0 dropped, as the encoder does not send them).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/vcd/stream/VCDBlockTrackingMapPolarCoder.h"
#include "common/vcd/stream/VCDMotionMapCoder.h"

namespace {

struct Work {
  C_VCDBlockTrackingMapPolarCoder polarCoder;
  C_VCDMotionMapCoder motionCoder;
  BlockTrackingMapPolar polar;
  BlockTrackingMapPolar polarBack;
  MotionMapRecord motion;
  MotionMapRecord motionBack;
  std::uint8_t buffer[40000];
};

void checkPolar(Work& w, const VCDMapHeader& grid, const std::uint8_t* body, std::uint32_t size) {
  w.polar.header = grid;
  C_VCDBitStreamReader reader(body, size);
  if (!w.polarCoder.decode(reader, w.polar)) return;
  for (std::uint8_t& c : w.polar.cells) {
    if ((c & 0x60) == 0) c = 0;
  }
  C_VCDBitStreamWriter writer(w.buffer, sizeof(w.buffer));
  if (!w.polarCoder.encode(writer, w.polar)) std::abort();
  w.polarBack.header = grid;
  C_VCDBitStreamReader again(w.buffer, writer.getLength());
  if (!w.polarCoder.decode(again, w.polarBack)) std::abort();
  if (std::memcmp(w.polar.cells, w.polarBack.cells, sizeof(w.polar.cells)) != 0) std::abort();
}

void checkMotion(Work& w, const VCDMapHeader& grid, const std::uint8_t* body, std::uint32_t size) {
  w.motion.header = grid;
  C_VCDBitStreamReader reader(body, size);
  if (!w.motionCoder.decode(reader, w.motion)) return;
  C_VCDBitStreamWriter writer(w.buffer, sizeof(w.buffer));
  if (!w.motionCoder.encode(writer, w.motion)) std::abort();
  w.motionBack.header = grid;
  C_VCDBitStreamReader again(w.buffer, writer.getLength());
  if (!w.motionCoder.decode(again, w.motionBack)) std::abort();
  if (std::memcmp(w.motion.cells, w.motionBack.cells, sizeof(w.motion.cells)) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > 65536) return 0;
  static Work* work = new Work;
  const VCDMapHeader grid{data[0] % 128u + 1, data[1] % 128u + 1, 8, 8, 4, 4};
  if (!work->polarCoder.init(grid) || !work->motionCoder.init(grid)) std::abort();
  const std::uint32_t bodySize = static_cast<std::uint32_t>(size - 2);
  checkPolar(*work, grid, data + 2, bodySize);
  checkMotion(*work, grid, data + 2, bodySize);
  return 0;
}
