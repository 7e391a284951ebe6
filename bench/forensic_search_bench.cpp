// Forensic search over one hour of a synthetic condensed recording at 30 frames per second with
// 20 objects (trajectories, property histories half of them gzip-compressed, maps, crowd, head,
// alarm and merge records): a field search from the configuration packet to the report. Reports
// the time per hour of recording and the heap allocations per recorded frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "common/forensic_search/ForensicSearch.h"
#include "support/search_callback.h"
#include "support/search_recording.h"
#include "support/synthetic_recording.h"

namespace {

constexpr std::uint32_t kSecondsPerHour = 3600;

class CountingCallback final : public C_ForensicSearchCbIfc {
 public:
  void onSearchHit(const HitReport*) override { ++hits; }
  void onTextMatch(const std::uint8_t*) override {}
  void onStatus(const ErrorReport*) override { ++statuses; }
  void onProgress(std::uint32_t) override {}
  std::uint64_t hits = 0;
  std::uint64_t statuses = 0;
};

const condensed::SyntheticRecording& hourOfRecording() {
  static const condensed::SyntheticRecording recording = [] {
    condensed::SyntheticOptions o;
    o.batches = kSecondsPerHour;
    return condensed::makeSyntheticRecording(o);
  }();
  return recording;
}

void BM_ForensicSearchHourOfRecording(benchmark::State& state) {
  const condensed::SyntheticRecording& recording = hourOfRecording();
  if (recording.packets.empty()) {
    state.SkipWithError("the synthetic recording could not be encoded");
    return;
  }
  condensed::Recorder rec;
  const testbytes::Bytes config = searchrec::configPacket(rec, 0, searchrec::recordedConfiguration(0x000A0104));
  testbytes::Bytes field;  // the middle of the image, over its whole height
  for (std::uint32_t v : {16384u, 0u, 49152u, 65535u}) testbytes::appendU16(field, v);
  CountingCallback callback;
  std::unique_ptr<C_ForensicSearchIfc> search(make_ForensicSearch(&callback));
  if (!search || search->configure(field.data(), static_cast<std::uint32_t>(field.size()), kSearchModeField) == 0) {
    state.SkipWithError("the search could not be configured");
    return;
  }
  auto run = [&] {
    search->resetStatistics();
    search->processPacket(config.data(), static_cast<std::uint32_t>(config.size()), kLayerConfig);
    for (const testbytes::Bytes& p : recording.packets)
      search->processPacket(p.data(), static_cast<std::uint32_t>(p.size()), kLayerObjects);
    search->report();
  };
  run();  // warm: heaps and inflate state exist from here on
  std::uint64_t allocations = 0;
  const std::uint64_t hitsBefore = callback.hits;
  for (auto _ : state) {
    const std::uint64_t before = ryl_bench::heapAllocations();
    run();
    allocations += ryl_bench::heapAllocations() - before;
  }
  const double runs = static_cast<double>(state.iterations());
  const double frames = runs * recording.batches * 30.0;
  state.counters["s/hour"] = benchmark::Counter(runs, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["x real time"] = benchmark::Counter(runs * kSecondsPerHour, benchmark::Counter::kIsRate);
  state.counters["allocs/frame"] = static_cast<double>(allocations) / frames;
  state.counters["hits/hour"] = static_cast<double>(callback.hits - hitsBefore) / runs;
  state.counters["statuses"] = static_cast<double>(callback.statuses);
}
BENCHMARK(BM_ForensicSearchHourOfRecording)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
