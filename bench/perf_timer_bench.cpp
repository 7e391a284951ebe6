// One reading of the millisecond stopwatch that the metadata display takes twice per classified
// object and frame: the counter read with the binding to processor 0 around it. The goal is a
// reading under 100 ns (a plain clock read is about 30 ns).
#include <benchmark/benchmark.h>

#include "common/util/PerfTimer.h"

namespace {

void BM_PerfTimerReading(benchmark::State& state) {
  PerfTimer timer;
  for (auto _ : state) benchmark::DoNotOptimize(timer.elapsedMs());
}
BENCHMARK(BM_PerfTimerReading);

}  // namespace
