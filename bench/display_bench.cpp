// The metadata display's library services: the cell-map region outliner over a busy 128 x 128
// map (every other cell set at random: about 8000 runs and 1100 regions, many of them merging
// and closing holes), and the chart renderer drawing a curve of 100 values with its labels.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/modules.h"
#include "plugin_ryl/display/CellMapOutliner.h"
#include "plugin_ryl/display/CurveChart.h"
#include "plugin_ryl/display/DisplayResources.h"

namespace {

MotionMapRecord busyMap() {
  MotionMapRecord map;
  map.header.columns = map.header.rows = 128;
  map.header.cellWidth = map.header.cellHeight = 5;
  std::mt19937 random(9141);
  std::bernoulli_distribution on(0.5);
  for (std::uint32_t y = 0; y < 128; ++y)
    for (std::uint32_t x = 0; x < 128; ++x) map.cell(x, y) = on(random) ? static_cast<std::uint8_t>(1 + random() % 255) : 0;
  return map;
}

void BM_OutlinerBusyMap(benchmark::State& state) {
  const MotionMapRecord map = busyMap();
  CellMapOutliner outliner;
  for (auto _ : state) {
    outliner.reset();
    outliner.build(map);
    benchmark::DoNotOptimize(outliner.regionCount());
  }
  state.counters["regions"] = outliner.regionCount();
}
BENCHMARK(BM_OutlinerBusyMap)->Unit(benchmark::kMicrosecond);

void BM_ChartOfAHundredValues(benchmark::State& state) {
  const HINSTANCE module = platform::registerProcessModule("display_bench.dll", &displayResources());
  CurveChart chart(module, kBitmapChartBackground, kBitmapChartFill, kBitmapDigitStrip);
  std::vector<float> values(100);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = 4.0f + 3.0f * std::sin(static_cast<float>(i) * 0.19f);
  for (auto _ : state) benchmark::DoNotOptimize(chart.render(values.data(), static_cast<int>(values.size())));
}
BENCHMARK(BM_ChartOfAHundredValues)->Unit(benchmark::kMicrosecond);

}  // namespace
