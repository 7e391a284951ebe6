// Forensic search over one hour of a synthetic condensed recording at 30 frames per second with
// 20 objects (trajectories, property histories half of them gzip-compressed, maps, crowd, head,
// alarm and merge records): a field search from the configuration packet to the report. Reports
// the time per hour of recording and the heap allocations per recorded frame. The same search
// over recordings of 20, 80 and 320 objects per frame reports the time per MB of recording,
// which must not grow with the number of objects.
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

// A field search over the whole recording; each run from the configuration packet to the report.
class FieldSearch {
 public:
  explicit FieldSearch(const condensed::SyntheticRecording& recording) : m_recording(recording) {
    condensed::Recorder rec;
    m_config = searchrec::configPacket(rec, 0, searchrec::recordedConfiguration(0x000A0104));
    testbytes::Bytes field;  // the middle of the image, over its whole height
    for (std::uint32_t v : {16384u, 0u, 49152u, 65535u}) testbytes::appendU16(field, v);
    m_search.reset(make_ForensicSearch(&callback));
    m_ready = !recording.packets.empty() && m_search &&
              m_search->configure(field.data(), static_cast<std::uint32_t>(field.size()), kSearchModeField) != 0;
  }
  bool ready() const { return m_ready; }
  void run() {
    m_search->resetStatistics();
    m_search->processPacket(m_config.data(), static_cast<std::uint32_t>(m_config.size()), kLayerConfig);
    for (const testbytes::Bytes& p : m_recording.packets)
      m_search->processPacket(p.data(), static_cast<std::uint32_t>(p.size()), kLayerObjects);
    m_search->report();
  }
  double megabytes() const {
    double bytes = 0;
    for (const testbytes::Bytes& p : m_recording.packets) bytes += static_cast<double>(p.size());
    return bytes / (1024.0 * 1024.0);
  }
  CountingCallback callback;

 private:
  const condensed::SyntheticRecording& m_recording;
  testbytes::Bytes m_config;
  std::unique_ptr<C_ForensicSearchIfc> m_search;
  bool m_ready = false;
};

// args: objects per frame. About 8 MB of recording each (as much as an hour of 20 objects).
void BM_ForensicSearchPerMegabyte(benchmark::State& state) {
  condensed::SyntheticOptions o;
  o.objects = static_cast<std::uint32_t>(state.range(0));
  o.batches = kSecondsPerHour * 20 / o.objects;
  const condensed::SyntheticRecording recording = condensed::makeSyntheticRecording(o);
  FieldSearch search(recording);
  if (!search.ready()) {
    state.SkipWithError("the recording or the search cannot be made");
    return;
  }
  search.run();
  for (auto _ : state) search.run();
  const double runs = static_cast<double>(state.iterations());
  state.counters["MB"] = search.megabytes();
  state.counters["MB/s"] = benchmark::Counter(runs * search.megabytes(), benchmark::Counter::kIsRate);
  state.counters["hits/run"] = static_cast<double>(search.callback.hits) / (runs + 1);
}
BENCHMARK(BM_ForensicSearchPerMegabyte)->ArgName("objects")->Arg(20)->Arg(80)->Arg(320)->Unit(benchmark::kMillisecond)->Iterations(3);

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
