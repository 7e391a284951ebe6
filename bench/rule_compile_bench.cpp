// Compiling a task script of 8 tasks (16 KiB) through both passes of the rule-language builder,
// against the fake geometry component, and scanning and parsing it alone.
#include <benchmark/benchmark.h>

#include <string>

#include "alloc_counter.h"
#include "task_script_16k.h"
#include "common/evtmgr/ParserLock.h"
#include "common/rule_engine/ParserActionRE.h"
#include "common/rule_engine/fake_geometry_component.h"

namespace {

void BM_CompileScript16k(benchmark::State& state) {
  const std::string text = ryl_bench::script16k();
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    const std::uint64_t before = ryl_bench::heapAllocations();
    ryl_test::FakeGeometryComponent world;
    C_ParserActionRE builder;
    char errors[256];
    C_ParserLockGuard lock;
    builder.Init(errors, sizeof errors, &world);
    builder.Parse(text.c_str());
    if (builder.GetPass() != 1 || !builder.PrepareBuild()) {
      state.SkipWithError(errors);
      break;
    }
    builder.SetPass(2);
    builder.Parse(text.c_str());
    if (!builder.IsGeometryOk()) {
      state.SkipWithError("geometry refused");
      break;
    }
    benchmark::DoNotOptimize(builder.GetEventCount());
    builder.Release();
    allocations = ryl_bench::heapAllocations() - before;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
  state.counters["bytes"] = static_cast<double>(text.size());
  state.counters["allocs"] = static_cast<double>(allocations);
}
BENCHMARK(BM_CompileScript16k);

// One pass of scanning and parsing with the default actions (no building).
void BM_ParseOnlyScript16k(benchmark::State& state) {
  const std::string text = ryl_bench::script16k();
  for (auto _ : state) {
    C_ParserActionRE builder;
    C_ParserLockGuard lock;
    builder.Init(nullptr, 0, nullptr);
    builder.Parse(text.c_str());
    benchmark::DoNotOptimize(builder.GetPass());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseOnlyScript16k);

}  // namespace
