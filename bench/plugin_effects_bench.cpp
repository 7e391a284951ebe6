// The plug-in core's per-frame paths: the effect history's lookups at each frame (current time,
// alarm mask, the colours of the frame's objects) over an hour of alarms; a frame of 20, 80 or
// 320 busy objects past the history's horizon (each object's events and field stays give
// lead-ins, alarms and colour spans, the frame asks for the mask and every object's colour);
// the main lock entered
// and left with its intercom notifier (the cost every host entry pays), an effect record's trip
// through the intercom channel, and the scene-graph proxy forwarding to a level-4 host and
// imitating level-4 operations on a level-1 host. Reports the heap allocations per operation,
// which must be 0 on the frame path.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "alloc_counter.h"
#include "null_scene_graph.h"
#include "plugin_ryl/CriticalSection.h"
#include "plugin_ryl/EffectFormat.h"
#include "plugin_ryl/EffectHistory.h"
#include "plugin_ryl/PluginComObject.h"
#include "plugin_ryl/SGBuilderProxy.h"

namespace {

constexpr Time64 kSecond = kTime64TicksPerSecond;
constexpr Time64 kStart = Time64{800000000} * kSecond;
constexpr Time64 kFrame = kSecond / 25;
constexpr std::uint32_t kObjectsPerFrame = 20;

void reportAllocations(benchmark::State& state, std::uint64_t allocations) {
  state.SetItemsProcessed(state.iterations());
  state.counters["allocs/op"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

// An hour of one-second alarms, one every two seconds, of objects 0 to 99.
void fillHour(EffectHistory& history) {
  for (Time64 t = 0; t < 3600 * kSecond; t += 2 * kSecond) {
    const Time64 now = kStart + t;
    history.setCurrentTime(now);
    history.addEffect(
        EffectObjColor(now, now + kSecond, static_cast<std::uint32_t>(t / kSecond % 100),
                       1 + static_cast<std::uint32_t>(t / kSecond % 15), 2, kEffectColorAlarm));
  }
}

// What the display and the alarm logic ask for at each frame: the alarm mask and the colour of
// objects 0 .. objects - 1.
std::uint32_t frameLookups(const EffectHistory& history, std::uint32_t objects) {
  std::uint32_t sum = history.getAlarmMask();
  for (std::uint32_t object = 0; object < objects; ++object) {
    std::uint32_t color = 0;
    std::uint8_t level = 0;
    sum += history.getObjectColor(object, &color, &level) ? color : 0;
  }
  return sum;
}

void BM_EffectHistoryFrame(benchmark::State& state) {
  EffectHistory history;
  fillHour(history);
  Time64 now = kStart + 3000 * kSecond;
  const std::uint64_t before = ryl_bench::heapAllocations();
  for (auto _ : state) {
    history.setCurrentTime(now);
    benchmark::DoNotOptimize(frameLookups(history, kObjectsPerFrame));
    benchmark::DoNotOptimize(history.getCurrentEntry());
    now += kFrame;
    if (now > kStart + 3599 * kSecond) now = kStart + 3000 * kSecond;
  }
  reportAllocations(state, ryl_bench::heapAllocations() - before);
}
BENCHMARK(BM_EffectHistoryFrame);

// A live stream: the history takes an alarm every two seconds and prunes as time moves on.
void BM_EffectHistoryAlarmStream(benchmark::State& state) {
  EffectHistory history;
  fillHour(history);
  Time64 now = kStart + 3600 * kSecond;
  std::uint32_t object = 0;
  for (auto _ : state) {
    history.setCurrentTime(now);
    history.addEffect(EffectObjColor(now, now + kSecond, object++ % 100, 1, 2, kEffectColorAlarm));
    now += 2 * kSecond;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["effects held"] = static_cast<double>(history.ownedCount());
}
BENCHMARK(BM_EffectHistoryAlarmStream);

// A stream of busy objects at 30 frames a second: every object has an event every 4 s (a
// lead-in and an alarm, as a standard event gives) and leaves a field every 10 s (the colour of
// its 8 s inside), at times spread over the objects.
class BusyEffects {
 public:
  explicit BusyEffects(std::uint32_t objects) : m_objects(objects) {}

  void frame() {
    const Time64 now = kStart + m_frame * kSecond / 30;
    m_history.setCurrentTime(now);
    for (std::uint32_t object = 0; object < m_objects; ++object) {
      const std::uint64_t phase = m_frame + object * 7;
      if (phase % 120 == 0) {
        m_history.addEffect(EffectObjColor(now - 2 * kSecond, now - kSecond, object, 2, 1, kEffectColorLeadIn));
        m_history.addEffect(EffectObjColor(now - kSecond, now + kSecond, object, 2, 2, kEffectColorAlarm));
      }
      if (phase % 300 == 0)
        m_history.addEffect(EffectObjColor(now - 8 * kSecond, now, object, 1 + object % 3, 2, kEffectColorAlarm));
    }
    benchmark::DoNotOptimize(frameLookups(m_history, m_objects));
    ++m_frame;
  }
  const EffectHistory& history() const { return m_history; }

 private:
  EffectHistory m_history;
  std::uint32_t m_objects;
  std::uint64_t m_frame = 0;
};

// args: objects. Measured after an hour and 100 s of stream, past the horizon.
void BM_EffectHistoryBusyObjects(benchmark::State& state) {
  BusyEffects stream(static_cast<std::uint32_t>(state.range(0)));
  for (int f = 0; f < 3700 * 30; ++f) stream.frame();
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    const std::uint64_t before = ryl_bench::heapAllocations();
    stream.frame();
    allocations += ryl_bench::heapAllocations() - before;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["effects held"] = static_cast<double>(stream.history().ownedCount());
  state.counters["entries"] = static_cast<double>(stream.history().entryCount());
}
BENCHMARK(BM_EffectHistoryBusyObjects)->ArgName("objects")->Arg(20)->Arg(80)->Arg(320)->Iterations(9000);

void BM_MainLockWithNotifier(benchmark::State& state) {
  CriticalSection mainLock;
  PluginComNotifier notifier;
  mainLock.setReleaseHook(&notifier);
  const std::uint64_t before = ryl_bench::heapAllocations();
  for (auto _ : state) {
    CriticalSectionLock lock(mainLock);
    benchmark::DoNotOptimize(&lock);
  }
  reportAllocations(state, ryl_bench::heapAllocations() - before);
}
BENCHMARK(BM_MainLockWithNotifier);

void BM_IntercomRecordTrip(benchmark::State& state) {
  PluginComObject* channel = createPluginComObject();
  const EffectObjColor effect(kStart, kStart + kSecond, 7, 3, 2, kEffectColorAlarm);
  const std::uint64_t before = ryl_bench::heapAllocations();
  for (auto _ : state) {
    channel->pushEffect(&effect);
    benchmark::DoNotOptimize(channel->popEffect());
  }
  reportAllocations(state, ryl_bench::heapAllocations() - before);
  channel->Release();
}
BENCHMARK(BM_IntercomRecordTrip);

class OneBuilderProvider : public SG::Provider {
 public:
  explicit OneBuilderProvider(SG::Interface* builder) : m_builder(builder) {}
  void releaseInterface(SG::Interface*) override {}
  SG::Interface* getInterface(std::uint32_t id) override {
    return m_builder->interfaceId() == id ? m_builder : nullptr;
  }

 private:
  SG::Interface* m_builder;
};

// One object of a frame: its marker with corner brackets and label, and its track.
void drawObject(SGBuilderProxy& proxy, const std::array<SG::PointF, 4>& box,
                const std::array<std::uint8_t, 20 * 32>& track) {
  proxy.addNode(proxy.objectMarker(0, box.data(), box.data() + 4, 3, 1, 0, nullptr, nullptr, 0, 0));
  proxy.addNode(proxy.track(track.data(), track.data() + track.size(), false));
}

void runProxy(benchmark::State& state, std::uint32_t hostLevelId) {
  benchscene::NullBuilder builder(hostLevelId);
  OneBuilderProvider provider(&builder);
  SGBuilderProxy proxy;
  if (!proxy.attach(&provider)) {
    state.SkipWithError("no binding");
    return;
  }
  const std::array<SG::PointF, 4> box{{{10, 10}, {50, 10}, {50, 40}, {10, 40}}};
  const std::array<std::uint8_t, 20 * 32> track{};
  const std::uint64_t before = ryl_bench::heapAllocations();
  for (auto _ : state) drawObject(proxy, box, track);
  reportAllocations(state, ryl_bench::heapAllocations() - before);
}

void BM_SceneGraphObjectForwarded(benchmark::State& state) {
  runProxy(state, SG::kBuilder4Id);
}
BENCHMARK(BM_SceneGraphObjectForwarded);

void BM_SceneGraphObjectImitated(benchmark::State& state) {
  runProxy(state, SG::kBuilder1Id);
}
BENCHMARK(BM_SceneGraphObjectImitated);

}  // namespace
