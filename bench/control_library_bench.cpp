// The control library: loading a style file that names all 57 slots of the colour scheme.
#include <benchmark/benchmark.h>

#include <string>

#include "common/controls/ColorScheme.h"

namespace {

void BM_LoadStyleFileOfAllSlots(benchmark::State& state) {
  const std::string path = std::string(RYL_SOURCE_DIR) + "/tests/common/controls/fixtures/all_slots.xml";
  ColorScheme* scheme = ColorScheme::instance(-1);
  for (auto _ : state) {
    if (!scheme->loadStyleFile(path.c_str())) state.SkipWithError("style file not read");
    benchmark::DoNotOptimize(scheme->getColor(kBackBody));
  }
}
BENCHMARK(BM_LoadStyleFileOfAllSlots)->Unit(benchmark::kMicrosecond);

}  // namespace
