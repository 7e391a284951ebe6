// Checks that the allocation counter sees heap allocations.
#include <benchmark/benchmark.h>

#include <vector>

#include "alloc_counter.h"

// Reads the counter around building a 16-element vector; passing its data pointer to DoNotOptimize
// keeps the allocation from being removed.
static void BM_AllocationCounter(benchmark::State& state) {
  for (auto _ : state) {
    std::uint64_t before = ryl_bench::heapAllocations();
    std::vector<int> v(16);
    benchmark::DoNotOptimize(v.data());
    state.counters["allocs"] = double(ryl_bench::heapAllocations() - before);
  }
}
BENCHMARK(BM_AllocationCounter);
