// Configuration versioning: the check of one block and whole conversions along the graph, from
// the oldest version to the newest it reaches and from a 5.x version into the 6.x generation.
#include <benchmark/benchmark.h>

#include <memory>

#include "alloc_counter.h"
#include "common/vcd/config/ZAMConfigChameleon.h"
#include "common/vcd/config/ZAMConfigChecker.h"
#include "common/vcd/config/ZAMConversionGraph_Wrapper.h"
#include "support/zam_versions.h"

namespace {

C_ZAMConfigChecker checkerFor(std::uint32_t version) {
  const ZAMCheckerTableInfo* info = findZamCheckerTable(version);
  return C_ZAMConfigChecker(version, info->entries.data(),
                            static_cast<std::uint32_t>(info->entries.size()), info->capabilityMask);
}

// Check of a torvex 5.9 configuration with a script block (already repaired, so every
// iteration walks and compares the same blocks).
void BM_CheckBlock(benchmark::State& state, std::uint32_t version) {
  C_ZAMSplitConfig split = zamtest::representativeConfig(version);
  C_ZAMConfigChecker checker = checkerFor(version);
  checker.checkSplit(split);
  const std::uint64_t before = ryl_bench::heapAllocations();
  for (auto _ : state) {
    C_ZAMConfigChameleon view(split);
    benchmark::DoNotOptimize(checker.check(view));
  }
  state.counters["allocs/iter"] =
      benchmark::Counter(double(ryl_bench::heapAllocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(BM_CheckBlock, torvex590, 0x000A0302u);
BENCHMARK_CAPTURE(BM_CheckBlock, torvex1_1, 0x00010001u);
BENCHMARK_CAPTURE(BM_CheckBlock, motion610, 0xB0C20F0Bu);

// A whole conversion through the graph, checks at every step included.
void BM_Convert(benchmark::State& state, std::uint32_t from, std::uint32_t to) {
  std::unique_ptr<C_ZAMConversionGraph_Wrapper> graph(make_ZAMConversionGraph_Wrapper());
  const C_ZAMSplitConfig original = zamtest::representativeConfig(from);
  if (!graph->findConversionPath(from, to)) {
    state.SkipWithError("no conversion path");
    return;
  }
  for (auto _ : state) {
    C_ZAMSplitConfig split = original;
    C_ZAMConfigChameleon view(split);
    if (!graph->convert(view)) {
      state.SkipWithError("conversion failed");
      break;
    }
    benchmark::DoNotOptimize(split.getBlock(0));
  }
}
// torvex 1.1 to torvex 5.6 PAL (seven steps, eight checks); motion 6 VGA to motion 6.1 (two
// steps, one of them into the 6.x generation with a compressed script).
BENCHMARK_CAPTURE(BM_Convert, torvex1_1_to_torvex56, 0x00010001u, 0x000A0002u);
BENCHMARK_CAPTURE(BM_Convert, motion6VGA_to_motion610, 0xB0C20206u, 0xB0C20F0Bu);
BENCHMARK_CAPTURE(BM_Convert, torvex590_to_torvex610, 0x000A0302u, 0x000A0F04u);

}  // namespace
