// The whole plug-in as a host drives it, through libplugin_ryl.so's exported entry points: one
// frame of the sample scene through processZamData (the packets of the frame, then the alarm
// entries polled) with eight tasks in force, and configure with a full compound block (analysis,
// rule-script and options block). Reports the heap allocations per frame, which must be 0.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "alloc_counter.h"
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
