// The image-geometry helpers on the analytics' per-object and per-frame paths: the earth mover's
// distance of an object histogram to a colour signature (as the HSV detector solves it whenever
// an object's histogram changes), and region labelling of a motion map (as the motion detector
// runs it every frame). Reports problems or frames per second and heap allocations per item,
// which must stay 0.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "alloc_counter.h"
#include "common/rule_engine/colour/ColorConvert.h"
#include "common/rule_engine/image_geometry/RegionLabelling.h"
#include "common/rule_engine/image_geometry/SimplexEMD.h"

namespace {

// One problem: a signature of five colours and the other-colours row against `columns` bins.
struct EmdProblem {
  std::vector<std::uint32_t> supplies, demands, costs;
};

std::vector<std::uint32_t> normalised(std::mt19937& random, unsigned int count) {
  std::vector<std::uint32_t> w(count);
  std::uint32_t sum = 0;
  for (auto& v : w) sum += (v = 1 + random() % 200);
  std::uint32_t placed = 0;
  for (auto& v : w) placed += (v = v * 32767 / sum);
  w[0] += 32767 - placed;
  return w;
}

std::vector<EmdProblem> emdProblems(unsigned int columns) {
  std::mt19937 random(columns);
  std::vector<EmdProblem> problems;
  for (int n = 0; n < 32; ++n) {
    EmdProblem p;
    const unsigned int rows = 6;
    p.supplies = normalised(random, rows);
    p.demands = normalised(random, columns);
    std::vector<ColorBin> signature(rows), bins(columns);
    for (auto& b : signature) b = static_cast<ColorBin>(random() % 192);
    for (auto& b : bins) b = static_cast<ColorBin>(random() % 192);
    for (unsigned int r = 0; r < rows; ++r)
      for (unsigned int c = 0; c < columns; ++c)
        p.costs.push_back(r + 1 == rows ? 0u
                                        : static_cast<std::uint32_t>(std::lround(
                                              colorBinDistance(signature[r], bins[c]) * 65535.0f)));
    problems.push_back(std::move(p));
  }
  return problems;
}

void BM_SimplexEMDColourSignature(benchmark::State& state) {
  const auto columns = static_cast<unsigned int>(state.range(0));
  const std::vector<EmdProblem> problems = emdProblems(columns);
  auto emd = std::make_unique<C_SimplexEMD>();
  std::size_t next = 0;
  const std::uint64_t before = ryl_bench::heapAllocations();
  for (auto _ : state) {
    const EmdProblem& p = problems[next++ % problems.size()];
    emd->prepare(6, columns);
    for (unsigned int r = 0; r < 6; ++r) emd->setSupply(r, p.supplies[r]);
    for (unsigned int c = 0; c < columns; ++c) emd->setDemand(c, p.demands[c]);
    for (unsigned int r = 0; r < 6; ++r)
      for (unsigned int c = 0; c < columns; ++c) emd->setCost(r, c, p.costs[r * columns + c]);
    benchmark::DoNotOptimize(emd->solve(0, 2147483647u));
  }
  const double allocations = static_cast<double>(ryl_bench::heapAllocations() - before);
  state.SetItemsProcessed(state.iterations());
  state.counters["allocs/item"] = allocations / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SimplexEMDColourSignature)->Arg(16)->Arg(48)->Arg(192);

// Motion as it looks in a map: a few blobs of set cells and scattered noise.
std::unique_ptr<MotionMapRecord> motionMask() {
  auto mask = std::make_unique<MotionMapRecord>();
  mask->header.columns = 128;
  mask->header.rows = 96;
  std::mt19937 random(4);
  for (int blob = 0; blob < 12; ++blob) {
    const int cx = static_cast<int>(random() % 128), cy = static_cast<int>(random() % 96);
    const int r = 2 + static_cast<int>(random() % 8);
    for (int y = cy - r; y <= cy + r; ++y)
      for (int x = cx - r; x <= cx + r; ++x)
        if (x >= 0 && x < 128 && y >= 0 && y < 96 && (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
          mask->cell(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) = kSetCell;
  }
  for (int n = 0; n < 400; ++n) mask->cell(random() % 128, random() % 96) = kSetCell;
  return mask;
}

void BM_FindBlockRegionsInSizeRange(benchmark::State& state) {
  const auto mask = motionMask();
  auto grid = std::make_unique<MotionMapRecord>();
  auto output = std::make_unique<MotionMapRecord>();
  const std::uint64_t before = ryl_bench::heapAllocations();
  for (auto _ : state) {
    *grid = *mask;
    *output = *mask;
    benchmark::DoNotOptimize(findBlockRegionsInSizeRange(*grid, 20, 400, output.get()));
  }
  const double allocations = static_cast<double>(ryl_bench::heapAllocations() - before);
  state.SetItemsProcessed(state.iterations());
  state.counters["allocs/item"] = allocations / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FindBlockRegionsInSizeRange);

}  // namespace
