// Huffman decoding of the colour and HSV histogram attributes of object records. Reports
// histograms per second (items), bins per second and heap allocations per histogram, which
// must stay 0.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "alloc_counter.h"
#include "common/vcd/stream/VCDObjectAttributes.h"
#include "common/vcd/stream/VCDTagWriter.h"

namespace {

using Body = std::vector<std::uint8_t>;

// Histograms as objects give them: most bins empty or small, a few strong colours.
void fillBins(std::mt19937& random, std::uint8_t* bins, std::uint32_t count) {
  // A bin gets a value in one case of four, and that value is 0 to 5, so about 5 bins in 24 end up
  // non-zero before the peaks: some 27 of 128.
  for (std::uint32_t i = 0; i < count; ++i)
    bins[i] = static_cast<std::uint8_t>(random() % 4 == 0 ? random() % 6 : 0);
  // Peaks lie between 40 and 239, which fits a byte. Their positions may coincide, so a histogram
  // has one to three of them.
  for (int peak = 0; peak < 3; ++peak)
    bins[random() % count] = static_cast<std::uint8_t>(40 + random() % 200);
}

// Encodes 64 different histograms ahead of the timing; the fixed seed gives each run the same
// bodies.
std::vector<Body> colorHistograms() {
  std::mt19937 random(1);
  std::vector<Body> bodies;
  for (int n = 0; n < 64; ++n) {
    std::uint8_t bins128[128];
    std::uint8_t bins16[16];
    fillBins(random, bins128, 128);
    fillBins(random, bins16, 16);
    Body body(1024);
    C_VCDBitStreamWriter writer(body.data(), static_cast<std::uint32_t>(body.size()));
    // Without valid bodies the decoder's figures would mean nothing, so a failed encoding ends the
    // program.
    if (!encodeVCDColorHistogram(&writer, bins128, bins16)) std::abort();
    // Trims the body to what was written, since its size is later given to the reader as the
    // stream length. Shrinking does not move the vector's storage.
    body.resize(writer.getLength());
    bodies.push_back(body);
  }
  return bodies;
}

// The same scheme as for the colour histograms, with a seed of its own and a single table of 192
// bins.
std::vector<Body> hsvHistograms() {
  std::mt19937 random(2);
  std::vector<Body> bodies;
  for (int n = 0; n < 64; ++n) {
    std::uint8_t bins192[192];
    fillBins(random, bins192, 192);
    Body body(1024);
    C_VCDBitStreamWriter writer(body.data(), static_cast<std::uint32_t>(body.size()));
    if (!encodeVCDHSVHistogram(&writer, bins192)) std::abort();
    body.resize(writer.getLength());
    bodies.push_back(body);
  }
  return bodies;
}

void BM_DecodeColorHistogram(benchmark::State& state) {
  const std::vector<Body> bodies = colorHistograms();
  std::uint8_t bins128[128];
  std::uint8_t bins16[16];
  std::size_t next = 0;
  std::uint64_t bytes = 0;
  // Read after the bodies are built, so that their allocations are not charged to the decoder.
  const std::uint64_t before = ryl_bench::heapAllocations();
  for (auto _ : state) {
    // Cycles through the bodies: after number 63 comes number 0 again. The varying input keeps the
    // decoder from being timed on a single pattern.
    const Body& body = bodies[next++ % bodies.size()];
    // A new reader for each item starts at the beginning of the body; its construction is part of
    // the measured time.
    const bool ok = decodeVCDColorHistogram(
        C_VCDBitStreamReader(body.data(), static_cast<std::uint32_t>(body.size())), bins128,
        bins16);
    benchmark::DoNotOptimize(ok);
    // Observing a decoded bin as well as the result keeps the compiler from dropping the work.
    benchmark::DoNotOptimize(bins128[7]);
    bytes += body.size();
  }
  // Read before any counter is set, because adding entries to the counter map allocates.
  const double allocations = static_cast<double>(ryl_bench::heapAllocations() - before);
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  // 144 is 128 + 16, the bins of both tables filled by one decode.
  state.counters["bins/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * 144,
                                                benchmark::Counter::kIsRate);
  // An average: a single allocation in 1000 iterations shows as 0.001, not as 0.
  state.counters["allocs/item"] = allocations / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DecodeColorHistogram);

void BM_DecodeHSVHistogram(benchmark::State& state) {
  const std::vector<Body> bodies = hsvHistograms();
  std::uint8_t bins192[192];
  std::size_t next = 0;
  const std::uint64_t before = ryl_bench::heapAllocations();
  for (auto _ : state) {
    const Body& body = bodies[next++ % bodies.size()];
    const bool ok = decodeVCDHSVHistogram(
        C_VCDBitStreamReader(body.data(), static_cast<std::uint32_t>(body.size())), bins192);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(bins192[9]);
  }
  const double allocations = static_cast<double>(ryl_bench::heapAllocations() - before);
  state.SetItemsProcessed(state.iterations());
  // One decode fills 192 bins, so this rate can be compared with the colour benchmark's although
  // the items differ in size.
  state.counters["bins/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * 192,
                                                benchmark::Counter::kIsRate);
  state.counters["allocs/item"] = allocations / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DecodeHSVHistogram);

}  // namespace
