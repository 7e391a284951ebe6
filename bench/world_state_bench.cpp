// One frame of the bundled sample scene after another through the world state, configured with
// 8 fields, 4 lines, a route, a flow and a crowd-density detector: nanoseconds per frame and per
// object record, and heap allocations per frame, which must stay 0.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "common/pipeline/RTPPacket.h"
#include "support/world_state_scene.h"

namespace {

using namespace wstest;

// Counts the events of the world state without keeping them.
struct EventCounter {
  void take(C_Event*) { ++events; }
  std::uint64_t events = 0;
};

class BenchWorldState : public C_SingleEventCallback<C_VCDWorldState, EventCounter> {
 public:
  BenchWorldState() {
    setTarget(&counter, &EventCounter::take);
    createMaps(true, true);
  }
  EventCounter counter;
};

void BM_WorldStateSceneFrame(benchmark::State& state) {
  const std::vector<std::vector<Bytes>> frames =
      framesOf(loadCapturePackets(std::string(RYL_SOURCE_DIR) + "/data/samples/vcd_sample_scene.pcap"));
  if (frames.empty()) {
    state.SkipWithError("the sample capture could not be read");
    return;
  }
  auto world = std::make_unique<BenchWorldState>();
  auto packet = std::make_unique<C_RTPPacket>();
  // The first frame tells the image size; the geometry is laid out over it.
  for (const Bytes& p : frames.front()) {
    packet->setReferenceCount(1);
    packet->assign(p.data(), static_cast<std::uint32_t>(p.size()));
    world->processVCDPacket(packet.get());
  }
  const ConfigBlock block = sceneConfiguration(world->getImageWidth(), world->getImageHeight());
  world->resetConfiguration();
  if (!block.applyTo(*world)) {
    state.SkipWithError("the scene configuration was refused");
    return;
  }
  world->setFlag(kZamFlow);

  // The scene is replayed with times that keep running on, so that objects live on.
  std::uint32_t span = 0;
  {
    C_RTPPacket first, last;
    first.assign(frames.front().front().data(), static_cast<std::uint32_t>(frames.front().front().size()));
    last.assign(frames.back().front().data(), static_cast<std::uint32_t>(frames.back().front().size()));
    span = last.getTimeStamp() - first.getTimeStamp() + 7200;
  }
  std::size_t next = 0;
  std::uint32_t offset = span;
  std::uint16_t sequence = 0;
  std::uint64_t allocations = 0, records = 0;
  for (auto _ : state) {
    const std::uint64_t before = ryl_bench::heapAllocations();
    for (const Bytes& p : frames[next]) {
      packet->setReferenceCount(1);
      packet->assign(p.data(), static_cast<std::uint32_t>(p.size()));
      packet->setTimeStamp(packet->getTimeStamp() + offset);
      packet->setSequenceNumber(sequence++);
      world->processVCDPacket(packet.get());
    }
    records += world->objectCount();
    allocations += ryl_bench::heapAllocations() - before;
    if (++next == frames.size()) {
      next = 0;
      offset += span;
    }
  }
  const double iterations = static_cast<double>(state.iterations());
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.counters["allocs/frame"] = static_cast<double>(allocations) / iterations;
  state.counters["objects/frame"] = static_cast<double>(records) / iterations;
  state.counters["ns/object"] = benchmark::Counter(
      static_cast<double>(records), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["events/frame"] = static_cast<double>(world->counter.events) / iterations;
  state.counters["primitives"] = static_cast<double>(world->primitiveCount());
}

}  // namespace

BENCHMARK(BM_WorldStateSceneFrame);
