// The event engine per event: a rule event handed to one direct subscriber, the same event
// queued to a subscriber that releases it at once (its item comes back at the end of the frame),
// and a frame end with 20 present objects sent as queued object-present events. Reports the
// heap allocations per event, which must be 0.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "alloc_counter.h"
#include "common/event_engine/EE_EventEngine.h"
#include "common/pipeline/Event.h"
#include "common/pipeline/EventKinds.h"
#include "support/byte_builder.h"
#include "support/fake_read_world_state.h"

namespace {

// Counts what it receives and gives queued events straight back.
class C_CountingReceiver final : public I_Receiver_EE {
 public:
  bool receive(I_Event_EE* event) override {
    ++count;
    event->release();
    return true;
  }
  std::uint64_t count = 0;
};

struct Setup {
  C_FakeReadWorldState world;
  C_ZamTypes types;
  std::unique_ptr<C_EventEngine_EE> engine;
  C_CountingReceiver receiver;

  Setup(std::uint32_t mode, std::uint16_t type, std::uint32_t objects) {
    types.setFlag(kZamObjects);
    for (std::uint32_t i = 0; i < objects; ++i) world.addObject(100 + i);
    world.setTaskName(1, "Field");
    world.profileId = 1;
    world.rulesConfigured = true;
    engine = std::make_unique<C_EventEngine_EE>(&world, &types, 0);
    engine->init();
    const std::uint32_t id = engine->subscribeToEventEngine(&receiver, mode);
    testbytes::Bytes records;
    testbytes::appendU16(records, type);
    testbytes::appendU32(records, 0xFFFFFFFFu);
    engine->subscribeToEvents(id, records.data(), static_cast<std::int32_t>(records.size()));
    engine->eventNewConfig();
  }
};

void reportAllocations(benchmark::State& state, std::uint64_t allocations, std::uint64_t events) {
  state.SetItemsProcessed(static_cast<std::int64_t>(events));
  state.counters["allocs/event"] = static_cast<double>(allocations) / static_cast<double>(events);
}

void BM_EventEnginePushDirect(benchmark::State& state) {
  Setup s(kSubscribeDirect, kEventTypeZam, 0);
  C_EventZAM event(makeEventId(2, 1), 1000, 1000);
  const std::uint64_t before = ryl_bench::heapAllocations();
  for (auto _ : state) {
    s.engine->pushEvent(&event);
    benchmark::DoNotOptimize(s.receiver.count);
  }
  reportAllocations(state, ryl_bench::heapAllocations() - before, state.iterations());
}

void BM_EventEnginePushQueued(benchmark::State& state) {
  Setup s(kSubscribeQueued, kEventTypeZam, 0);
  C_EventZAM event(makeEventId(2, 1), 1000, 1000);
  std::uint64_t n = 0;
  const std::uint64_t before = ryl_bench::heapAllocations();
  for (auto _ : state) {
    s.engine->pushEvent(&event);
    // Released items come back at the end of the frame; a frame of 32 rule events.
    if (++n % 32 == 0) s.engine->sendProcessedAll();
    benchmark::DoNotOptimize(s.receiver.count);
  }
  reportAllocations(state, ryl_bench::heapAllocations() - before, state.iterations());
}

void BM_EventEngineFrameObjectPresent(benchmark::State& state) {
  constexpr std::uint32_t kObjects = 20;
  Setup s(kSubscribeQueued, kEventTypeObjectPresent, kObjects);
  const std::uint64_t before = ryl_bench::heapAllocations();
  for (auto _ : state) {
    s.engine->sendProcessedAll();
    benchmark::DoNotOptimize(s.receiver.count);
  }
  reportAllocations(state, ryl_bench::heapAllocations() - before, state.iterations() * kObjects);
}

}  // namespace

BENCHMARK(BM_EventEnginePushDirect);
BENCHMARK(BM_EventEnginePushQueued);
BENCHMARK(BM_EventEngineFrameObjectPresent);
