// Allocate/free pairs of the fixed-item pool against malloc/free, one pair at a time and in
// bursts of 64 (allocate 64, then free them in reverse order).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "alloc_counter.h"
#include "common/util/ParserMemAlloc.h"
#include "common/util/VCDStaticListAllocator2.h"

namespace {

// Shared by the pool and malloc benchmarks, so their timings differ by allocator and not by
// request size.
constexpr std::uint32_t kItemSize = 96;
constexpr int kBurst = 64;

void BM_PoolPair(benchmark::State& state) {
  C_VCDStaticListAllocator2 pool;
  pool.create(kItemSize, 1024, 8);
  // Read after create(), so heap use during setup stays out of the count and only what the loop
  // causes is reported.
  std::uint64_t before = ryl_bench::heapAllocations();
  for (auto _ : state) {
    void* p = pool.allocate();
    benchmark::DoNotOptimize(p);
    pool.free(p);
  }
  // A total for the whole run, not divided by the iterations.
  state.counters["heapAllocs"] = double(ryl_bench::heapAllocations() - before);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PoolPair);

void BM_MallocPair(benchmark::State& state) {
  for (auto _ : state) {
    void* p = std::malloc(kItemSize);
    // Makes the pointer observable; without it the compiler may remove the unused malloc/free pair
    // and the loop would time nothing.
    benchmark::DoNotOptimize(p);
    std::free(p);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MallocPair);

void BM_PoolBurst(benchmark::State& state) {
  C_VCDStaticListAllocator2 pool;
  pool.create(kItemSize, 1024, 8);
  void* items[kBurst];
  for (auto _ : state) {
    // The reference makes each result land in the array, which the freeing loop reads back from
    // items[63] down to items[0].
    for (void*& p : items) p = pool.allocate();
    benchmark::DoNotOptimize(items);
    for (int i = kBurst - 1; i >= 0; --i) pool.free(items[i]);
  }
  state.SetItemsProcessed(state.iterations() * kBurst);
}
BENCHMARK(BM_PoolBurst);

void BM_MallocBurst(benchmark::State& state) {
  void* items[kBurst];
  for (auto _ : state) {
    for (void*& p : items) p = std::malloc(kItemSize);
    benchmark::DoNotOptimize(items);
    for (int i = kBurst - 1; i >= 0; --i) std::free(items[i]);
  }
  // One iteration is 64 pairs, so 1,000 iterations count as 64,000 items and the rate compares
  // with the single-pair benchmarks.
  state.SetItemsProcessed(state.iterations() * kBurst);
}
BENCHMARK(BM_MallocBurst);

// The scanner's allocator: a small buffer taken and given back.
void BM_ParserAllocPair(benchmark::State& state) {
  // No return is needed: after SkipWithError the loop below runs zero times.
  if (!C_ParserAllocEvl::s_CreatedOwnMalloc()) state.SkipWithError("no parser allocator");
  for (auto _ : state) {
    void* p = C_ParserAllocEvl::s_Malloc(80);
    benchmark::DoNotOptimize(p);
    C_ParserAllocEvl::s_Free(p);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParserAllocPair);

}  // namespace
