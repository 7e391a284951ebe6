// The configuration model: decode plus encode of a full configuration, an analysis block of
// 2028 bytes and a rule-script block whose script fills its 2000 payload bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "common/vcd/config/ZAMConfigEncoder.h"
#include "common/config_model/ZamConfigModel.h"
#include "task_script_16k.h"

namespace {

constexpr std::uint32_t kTorvex610 = 0x000A0F04;

// Writes one tag of each of several kinds, then pads with a raw tag so that the block comes out
// exactly full, which the benchmark checks before it starts timing.
void fillAnalysisBlock(std::uint8_t* block) {
  C_ZAMConfigEncoder e(block, kZamBlockSize);
  e.beginConfiguration(kTorvex610);
  SettingsObjectBasedZAM size;
  size.imageWidth = 704;
  size.imageHeight = 576;
  e.encodeSettingsObjectBasedZAM(size);
  SensitivityMask mask;
  // 44 x 36 cells over the 704 x 576 image make one cell for 16 x 16 pixels. A single cell is
  // cleared so that the mask is not uniform.
  mask.columns = 44;
  mask.rows = 36;
  mask.fill(true);
  mask.setCell(3, 3, false);
  e.encodeSensitivityMask(mask);
  ZamCameraParameters camera;
  camera.imageWidth = 704;
  camera.imageHeight = 576;
  camera.horizontalScale = 1u << 24;
  camera.verticalScale = 1u << 24;
  e.encodeCameraParameters(camera);
  ZamAnalysisFlags flags;
  flags.hasSecondExtra = 1;
  e.encodeTag9(flags);
  ZamCrowdDensityEstimatorSettings crowd;
  crowd.count = 3;
  for (int f = 0; f < 3; ++f) crowd.pointCount[f] = 16;
  e.encodeTag74(crowd);
  e.encodeTag35(1);
  e.encodeTag37(2);
  e.encodeTag39(3);
  e.encodeTag70(4);
  e.encodeTag72(5);
  ZamTag64Settings tag64;
  e.encodeTag64(tag64);
  // Settings the model keeps as they stand, up to the end of the block.
  const std::size_t used = e.getStream()->getLength();
  // Eight bytes are held back from the remaining space: with 900 bytes used, the filler is 2028 -
  // 900 - 8 = 1120 bytes. The subtraction is unsigned, so the tags above must not use more than
  // 2020 bytes.
  std::vector<std::uint8_t> raw(kZamBlockSize - used - 8, 0x5A);
  e.writeTag(14, raw.data(), static_cast<std::uint32_t>(raw.size()));
  e.endConfiguration();
}

void fillScriptBlock(std::uint8_t* block) {
  C_ZAMConfigEncoder e(block, kZamBlockSize);
  e.beginConfiguration(0x08000001);
  std::string text = ryl_bench::taskBlock(1) + ryl_bench::taskBlock(2);
  // Cuts the text to 1800 characters; the closing line adds 6 and slashes fill the last 194, so
  // the script ends at exactly 2000 and its tail reads as a line comment.
  text.resize(kZamScriptDataMax - 200);
  text += "\n//@}\n";
  while (text.size() < kZamScriptDataMax) text += "/";
  ZamScriptRecord record{};
  record.language = 1;
  record.dataLength = static_cast<std::uint16_t>(text.size());
  std::memcpy(record.data, text.data(), text.size());
  e.encodeScriptTag(record);
  e.endConfiguration();
}

void BM_ConfigModelDecodeEncode(benchmark::State& state) {
  C_ZamConfigModel model;
  // Both blocks are written straight into the model's own storage, so decode() has its input in
  // place and nothing is copied in during the timing.
  fillAnalysisBlock(model.containerBlock(C_ZAMSplitConfig::kAnalysis, true));
  fillScriptBlock(model.containerBlock(C_ZAMSplitConfig::kRuleScript, true));
  if (model.containerUsedLength(C_ZAMSplitConfig::kAnalysis) != kZamBlockSize) {
    state.SkipWithError("the analysis block is not full");
    return;
  }
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    // The count is taken afresh in each iteration and overwrites the last one, so the counter
    // reports the final iteration and leaves out buffers that grew only in the first.
    const std::uint64_t before = ryl_bench::heapAllocations();
    model.decode();
    if (!model.encode()) {
      state.SkipWithError("encode failed");
      break;
    }
    allocations = ryl_bench::heapAllocations() - before;
  }
  // Two blocks per iteration, 4056 bytes, each counted once although it is both read and written.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2 * static_cast<std::int64_t>(kZamBlockSize));
  state.counters["allocs"] = static_cast<double>(allocations);
}
BENCHMARK(BM_ConfigModelDecodeEncode);

}  // namespace
