// The whole plug-in as a host drives it, through libplugin_ryl.so's exported entry points: one
// frame of the sample scene through processZamData (the packets of the frame, then the alarm
// entries polled) with eight tasks in force; one frame of a busy scene of 20, 80 or 320 objects
// that keep raising alarms, after 20 s and after an hour of stream; the heap of one plug-in
// object over three hours of 80 busy objects; and configure with a full compound block
// (analysis, rule-script and options block). Reports the heap allocations per frame, which must
// be 0.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>
#include <vector>

#include "alloc_counter.h"
#include "support/busy_scene.h"
#include "support/plugin_eight_tasks.h"
#include "support/plugin_host.h"
#include "support/sample_capture.h"

namespace {

using pluginhost::Bytes;
using pluginhost::Plugin;

std::uint32_t readU32(const Bytes& p, std::size_t at) {
  return static_cast<std::uint32_t>(p[at]) << 24 | static_cast<std::uint32_t>(p[at + 1]) << 16 |
         static_cast<std::uint32_t>(p[at + 2]) << 8 | p[at + 3];
}
void writeU32(Bytes& p, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// The sample's packets grouped by frame.
std::vector<std::vector<Bytes>> sampleFrames() {
  return capture::readFrames(std::string(RYL_SOURCE_DIR) + "/data/samples/vcd_sample_scene.pcap");
}

// Counts the alarm-state calls without allocating.
void countAlarmState(void* user, std::uint32_t, std::uint32_t, std::uint32_t) { ++*static_cast<std::uint64_t*>(user); }

constexpr std::uint64_t kFrameTicks = 7200;
constexpr std::uint64_t kStart = 770558400ull * pluginhost::kTicksPerSecond;  // 2024-06-01 12:00 UTC

void BM_PluginProcessZamDataPerFrame(benchmark::State& state) {
  std::vector<std::vector<Bytes>> frames = sampleFrames();
  Plugin plugin;
  std::uint64_t calls = 0;
  plugin->registerAlarmStateCallback(&countAlarmState, &calls);
  if (frames.empty() || plugin.configureScript(pluginhost::kEightTasks) != 0) {
    state.SkipWithError("the sample or the tasks cannot be loaded");
    return;
  }
  plugin->setMode(0, 0x00FF, 0);
  const std::uint32_t firstTimestamp = readU32(frames.front().front(), 4);
  std::uint16_t sequence = 0;
  std::uint64_t frame = 0, allocations = 0, alarms = 0, quietFrames = 0, quietAllocations = 0, packetCount = 0;
  char text[4096];
  // The scene repeats, each lap later in time. A quiet
  // frame is one in which the plug-in reported no alarm.
  auto runFrame = [&](std::uint64_t& allocationsOut) {
    std::vector<Bytes>& packets = frames[frame % frames.size()];
    const std::uint64_t time = kStart + frame * kFrameTicks;
    const std::uint64_t before = ryl_bench::heapAllocations();
    const std::uint64_t callsBefore = calls;
    packetCount += packets.size();
    for (Bytes& p : packets) {
      p[2] = static_cast<std::uint8_t>(sequence >> 8);
      p[3] = static_cast<std::uint8_t>(sequence);
      ++sequence;
      writeU32(p, 4, firstTimestamp + static_cast<std::uint32_t>(frame * kFrameTicks));
      plugin->processZamData(time, p.data() + 12, static_cast<int>(p.size() - 12), p.data());
    }
    while (plugin->getOption("alarmStateInfo", text, sizeof text) > 0) ++alarms;
    const std::uint64_t made = ryl_bench::heapAllocations() - before;
    allocationsOut += made;
    if (calls == callsBefore) {
      ++quietFrames;
      quietAllocations += made;
    }
    ++frame;
  };
  // Warm means past the effect history's horizon (an hour of stream time): until then it grows as
  // it records, after that it reuses what it prunes.
  std::uint64_t warmUp = 0;
  const std::uint64_t warmFrames = 3700 * pluginhost::kTicksPerSecond / kFrameTicks;
  for (std::uint64_t i = 0; i < warmFrames; ++i) runFrame(warmUp);
  alarms = quietFrames = quietAllocations = packetCount = 0;
  const std::uint64_t firstMeasured = frame;
  for (auto _ : state) runFrame(allocations);
  const double iterations = static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());
  state.counters["allocs/frame"] = static_cast<double>(allocations) / iterations;
  state.counters["allocs/quiet frame"] =
      quietFrames == 0 ? 0.0 : static_cast<double>(quietAllocations) / static_cast<double>(quietFrames);
  state.counters["packets/frame"] = static_cast<double>(packetCount) / static_cast<double>(frame - firstMeasured);
  state.counters["alarms/frame"] = static_cast<double>(alarms) / static_cast<double>(frame - firstMeasured);
}
BENCHMARK(BM_PluginProcessZamDataPerFrame);

// The bytes the heap holds now.
double heapBytes() { return static_cast<double>(mallinfo2().uordblks); }

// A live plug-in object with the eight tasks and every display option, fed a busy scene.
struct BusyRun {
  explicit BusyRun(std::uint32_t objects) : stream(busyscene::Loop(objects).frames) {
    plugin->registerAlarmStateCallback(&countAlarmState, &calls);
    configured = !stream.empty() && plugin.configureScript(pluginhost::kEightTasks) == 0;
    plugin->setMode(0, 0x00FF, 0);
  }
  // One frame: its packets, then the alarm entries polled as a host does.
  void frame() {
    const std::uint64_t before = ryl_bench::heapAllocations();
    Time64 time = 0;
    for (Bytes& p : stream.next(time))
      plugin->processZamData(time, p.data() + 12, static_cast<int>(p.size() - 12), p.data());
    while (plugin->getOption("alarmStateInfo", text, sizeof text) > 0) ++alarms;
    allocations += ryl_bench::heapAllocations() - before;
  }
  void play(double seconds) {
    const auto frames = static_cast<std::uint64_t>(seconds * 30);
    for (std::uint64_t i = 0; i < frames; ++i) frame();
  }

  busyscene::Stream stream;
  Plugin plugin;
  std::uint64_t calls = 0;
  std::uint64_t alarms = 0;
  std::uint64_t allocations = 0;
  bool configured = false;
  char text[4096];
};

// args: objects, seconds of stream played before the frames measured.
void BM_PluginBusyObjects(benchmark::State& state) {
  BusyRun run(static_cast<std::uint32_t>(state.range(0)));
  if (!run.configured) {
    state.SkipWithError("the scene or the tasks cannot be loaded");
    return;
  }
  run.play(static_cast<double>(state.range(1)));
  const std::uint64_t callsBefore = run.calls;
  run.allocations = 0;
  for (auto _ : state) run.frame();
  const double frames = static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());
  state.counters["allocs/frame"] = static_cast<double>(run.allocations) / frames;
  state.counters["alarm calls/frame"] = static_cast<double>(run.calls - callsBefore) / frames;
}
BENCHMARK(BM_PluginBusyObjects)
    ->ArgNames({"objects", "after_s"})
    ->Args({20, 20})
    ->Args({20, 3700})
    ->Args({80, 20})
    ->Args({80, 3700})
    ->Args({320, 20})
    ->Args({320, 3700})
    ->Iterations(busyscene::kLoopFrames)  // one loop of the scene: every phase of the paths
    ->Unit(benchmark::kMicrosecond);

// The heap that one plug-in object holds after one, two and three hours of 80 busy objects.
void BM_PluginBusyHeapOverHours(benchmark::State& state) {
  for (auto _ : state) {
    const double base = heapBytes();
    BusyRun run(80);
    if (!run.configured) {
      state.SkipWithError("the scene or the tasks cannot be loaded");
      return;
    }
    for (int hour = 1; hour <= 3; ++hour) {
      run.play(3600);
      state.counters["MB after " + std::to_string(hour) + " h"] = (heapBytes() - base) / (1024.0 * 1024.0);
    }
  }
}
BENCHMARK(BM_PluginBusyHeapOverHours)->Iterations(1)->Unit(benchmark::kSecond);

void BM_PluginConfigureCompoundBlock(benchmark::State& state) {
  // The full compound block: what a configured object gives back, with an options block added.
  Plugin source;
  if (source.configureScript(pluginhost::kEightTasks) != 0) {
    state.SkipWithError("the tasks cannot be configured");
    return;
  }
  std::uint32_t algorithm = 0;
  const std::string option = std::string("searchlayer") + '\0' + "3" + '\0';
  std::vector<std::pair<std::uint16_t, Bytes>> nested;
  for (const Bytes& part : pluginhost::nestedBlocks(source.configuration(&algorithm))) nested.push_back(pluginhost::nested(part));
  nested.push_back(pluginhost::nested(pluginhost::block(0x04000001, {{50, Bytes(option.begin(), option.end())}})));
  const Bytes block = pluginhost::block(algorithm, nested);

  Plugin plugin;
  for (auto _ : state) {
    const int result = plugin->configure(algorithm, block.data(), static_cast<int>(block.size()));
    if (result != 0) {
      state.SkipWithError("the block is refused");
      break;
    }
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["block bytes"] = static_cast<double>(block.size());
}
BENCHMARK(BM_PluginConfigureCompoundBlock);

}  // namespace
