// Decoding and re-encoding one full 2028-byte configuration block: every entry is read by its
// typed reader and written again by its typed writer.
#include <benchmark/benchmark.h>

#include <cstring>

#include "alloc_counter.h"
#include "common/vcd/config/ZAMConfigDecoder.h"
#include "common/vcd/config/ZAMConfigEncoder.h"

namespace {

// One record for each kind of tag in the block. Tags of the same kind share a record, so each must
// be encoded before the next one of its kind is decoded over it.
struct Records {
  ZamCameraParameters camera;
  ZamTamperSettings tamper;
  ZamMasks masks;
  ImageArea field;
  LineSettings line;
  TrackSettings route;
  ZamAnalysisFlags flags;
  ZamTag65Settings t65;
  ZamScriptRecord script;
};

SensitivityMask fullMask(std::uint8_t columns, std::uint8_t rows) {
  SensitivityMask m;
  m.columns = columns;
  m.rows = rows;
  m.cellWidth = m.cellHeight = m.offsetX = m.offsetY = 8;
  for (unsigned y = 0; y < rows; ++y) {
    // Clears the cells where x + y is a multiple of 3 and sets the others, so neighbouring rows
    // differ: row 0 begins clear, set, set and row 1 begins set, set, clear.
    for (unsigned x = 0; x < columns; ++x) m.setCell(x, y, (x + y) % 3 != 0);
  }
  return m;
}

// A block of exactly 2028 bytes: camera, tamper and mask tags with 38 x 28 masks, geometry,
// small settings, and a script record that fills the rest.
std::uint32_t buildBlock(std::uint8_t* out) {
  C_ZAMConfigEncoder e(out, kZamBlockSize);
  e.beginConfiguration(0x000A0F04);
  Records r;
  r.camera.imageWidth = 320;
  r.camera.imageHeight = 240;
  r.camera.flags = kZamCameraHasMask;
  r.camera.mask = fullMask(38, 28);
  e.encodeCameraParameters(r.camera);
  r.tamper.head.checkCount = 2;
  r.tamper.mask = fullMask(38, 28);
  e.encodeTag18(r.tamper);
  r.masks.mask = fullMask(38, 28);
  r.masks.hasExtra = 1;
  e.encodeTag77(r.masks);
  r.field.pointCount = 16;
  // Four areas that differ only in their id, so the decoding loop meets the same tag several times
  // in one block.
  for (unsigned i = 0; i < 4; ++i) {
    r.field.id = static_cast<std::uint16_t>(i);
    e.encodeImageArea(r.field);
  }
  r.line.pointCount = 2;
  e.encodeLineSettings(r.line);
  r.route.pointCount = 8;
  e.encodeTrackSettings(r.route);
  r.flags.hasSecondExtra = 1;
  e.encodeTag9(r.flags);
  r.t65.switches[1] = r.t65.switches[2] = r.t65.switches[4] = 1;
  e.encodeTag65(r.t65);
  const std::uint32_t used = e.getStream()->getLength();
  // The script must be encoded last, since its length is whatever the earlier tags leave, less
  // twelve bytes: with 1500 bytes used it is 2028 - 1500 - 12 = 516. The subtraction is unsigned,
  // so those tags must leave at least twelve bytes.
  r.script.dataLength = static_cast<std::uint16_t>(kZamBlockSize - used - 4 - 4 - 4);
  std::memset(r.script.data, 'x', r.script.dataLength);
  e.encodeScriptTag(r.script);
  e.endConfiguration();
  return e.getStream()->getLength();
}

// Walks the tags of the block in order and writes each one to out as soon as it is read, which
// keeps the order of the tags. The version is carried over from the decoder.
bool decodeAndEncode(const std::uint8_t* block, std::uint32_t length, std::uint8_t* out,
                     Records& r) {
  C_ZAMConfigDecoder d;
  C_ZAMConfigEncoder e(out, kZamBlockSize);
  if (!d.setBuffer(block, length) || !e.beginConfiguration(d.getVersion())) return false;
  bool ok = true;
  do {
    switch (d.getTagId()) {
      // A failed decode skips its encode, but &= does not stop the walk; the failure stays in ok
      // until the end.
      case 36: ok &= d.decodeCameraParameters(r.camera) && e.encodeCameraParameters(r.camera); break;
      case 18: ok &= d.decodeTag1Or18(r.tamper) && e.encodeTag18(r.tamper); break;
      case 77: ok &= d.decodeTag77(r.masks) && e.encodeTag77(r.masks); break;
      case 2: ok &= d.decodeImageArea(r.field) && e.encodeImageArea(r.field); break;
      case 20: ok &= d.decodeLineSettings(r.line) && e.encodeLineSettings(r.line); break;
      case 21: ok &= d.decodeTrackSettings(r.route) && e.encodeTrackSettings(r.route); break;
      case 9: ok &= d.decodeTag9(r.flags) && e.encodeTag9(r.flags); break;
      case 65: ok &= d.decodeTag65(r.t65) && e.encodeTag65(r.t65); break;
      case 17: ok &= d.decodeScriptTag(r.script) && e.encodeScriptTag(r.script); break;
      // A tag without a case here would be absent from the output, so it fails the round trip.
      default: ok = false;
    }
  } while (d.nextTag());
  return ok && e.endConfiguration() && e.getStream()->getLength() == length;
}

void BM_ConfigDecodeEncodeFullBlock(benchmark::State& state) {
  static std::uint8_t block[kZamBlockSize];
  static std::uint8_t out[kZamBlockSize];
  static Records records;
  const std::uint32_t length = buildBlock(block);
  // One untimed round trip proves that the output equals the input byte for byte. It also moves
  // any allocation made only on first use ahead of the starting count below.
  if (length != kZamBlockSize || !decodeAndEncode(block, length, out, records) ||
      std::memcmp(block, out, length) != 0) {
    state.SkipWithError("the block does not survive decode and encode");
    return;
  }
  const std::uint64_t before = ryl_bench::heapAllocations();
  for (auto _ : state) {
    benchmark::DoNotOptimize(decodeAndEncode(block, length, out, records));
    benchmark::ClobberMemory();
  }
  // An average over the iterations: 5 allocations in 1000 iterations show as 0.005.
  state.counters["allocs/block"] = benchmark::Counter(
      static_cast<double>(ryl_bench::heapAllocations() - before) / state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * length);
}
BENCHMARK(BM_ConfigDecodeEncodeFullBlock);

}  // namespace
