// The live analytics stage per frame of the bundled sample scene with eight tasks configured:
// RTP bytes in through the facade, decoding, world state, detectors, rule engine, event engine
// and the stage's own tags out to a sink. Reports the time and the heap allocations per frame
// (which must be 0 once warm).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "common/pipeline/RTPPacket.h"
#include "common/pipeline/VCDSink.h"
#include "common/runtime/VCDRuleEngineFacade.h"
#include "support/sample_capture.h"
#include "support/script_block.h"

namespace {

const char* const kEightTasks =
    "Resolution := { Min(0,0) Max(320,240) };\n"
    "Field #1 := { Point(0,0) Point(160,0) Point(160,240) Point(0,240) };\n"
    "Field #2 := { Point(160,0) Point(320,0) Point(320,240) Point(160,240) };\n"
    "Field #3 := { Point(80,60) Point(240,60) Point(240,180) Point(80,180) };\n"
    "Field #4 := { Point(0,180) Point(320,180) Point(320,240) Point(0,240) };\n"
    "Line #5 := { Point(160,0) Point(160,240) Direction(0) };\n"
    "Line #6 := { Point(0,120) Point(320,120) Direction(0) };\n"
    "external Event #1 := EnteredField #1;\n"
    "external Event #2 := EnteredField #2;\n"
    "external ObjectState #3 := InsideField #3;\n"
    "external ObjectState #4 := InsideField #4;\n"
    "external Event #5 := { CrossedLine #5 };\n"
    "external Event #6 := { CrossedLine #6 };\n"
    "external Event #7 := { LeftField #3 };\n"
    "external ObjectState #8 := InsideField #1 and InsideField #4;\n";

// Releases what it gets and counts the alarm tags (EventState bodies with a task bit).
class CountingSink final : public C_VCDSink {
 public:
  void processVCDPacket(C_VCDPacket* packet) override {
    ++packets;
    packet->release();
  }
  std::uint64_t packets = 0;
};

struct Capture {
  std::vector<testbytes::Bytes> packets;
  std::uint32_t frames = 0;
};

Capture loadSample() {
  Capture c;
  c.packets = capture::readUdpPayloads(std::string(RYL_SOURCE_DIR) + "/data/samples/vcd_sample_scene.pcap");
  for (const testbytes::Bytes& p : c.packets) c.frames += p.size() > 1 && (p[1] & 0x80) != 0 ? 1 : 0;
  return c;
}

// One pass over the scene, its RTP times and sequence numbers moved on so that the stream goes
// forward from pass to pass.
void feedPass(C_VCDRuleEngineFacade& facade, const Capture& c, std::vector<testbytes::Bytes>& scratch,
              std::uint32_t pass) {
  const std::uint32_t shift = pass * (c.frames + 1) * 7200;
  for (std::size_t i = 0; i < c.packets.size(); ++i) {
    testbytes::Bytes& p = scratch[i];
    const std::uint32_t ts = (static_cast<std::uint32_t>(c.packets[i][4]) << 24 | c.packets[i][5] << 16 |
                              c.packets[i][6] << 8 | c.packets[i][7]) + shift;
    const std::uint16_t seq = static_cast<std::uint16_t>((c.packets[i][2] << 8 | c.packets[i][3]) + pass * c.packets.size());
    p[2] = static_cast<std::uint8_t>(seq >> 8), p[3] = static_cast<std::uint8_t>(seq);
    p[4] = static_cast<std::uint8_t>(ts >> 24), p[5] = static_cast<std::uint8_t>(ts >> 16);
    p[6] = static_cast<std::uint8_t>(ts >> 8), p[7] = static_cast<std::uint8_t>(ts);
    facade.processRtpPacket(p.data(), static_cast<int>(p.size()));
  }
}

void BM_LiveStageSampleSceneEightTasks(benchmark::State& state) {
  const Capture c = loadSample();
  if (c.packets.empty() || c.frames == 0) {
    state.SkipWithError("the sample capture could not be read");
    return;
  }
  C_VCDRuleEngineFacade facade;
  CountingSink sink;
  facade.connectSink(&sink);
  testbytes::Bytes block = scriptblock::blockWithScript(kEightTasks);
  if (!facade.configure(block.data(), static_cast<std::uint32_t>(block.size()))) {
    state.SkipWithError("the eight tasks were refused");
    return;
  }
  std::vector<testbytes::Bytes> scratch = c.packets;
  std::uint32_t pass = 0;
  for (int warm = 0; warm < 3; ++warm) feedPass(facade, c, scratch, pass++);
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    const std::uint64_t before = ryl_bench::heapAllocations();
    feedPass(facade, c, scratch, pass++);
    allocations += ryl_bench::heapAllocations() - before;
  }
  const double frames = static_cast<double>(state.iterations()) * c.frames;
  state.SetItemsProcessed(static_cast<std::int64_t>(frames));
  state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["us/frame"] = benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs/frame"] = static_cast<double>(allocations) / frames;
  state.counters["packets out/frame"] = static_cast<double>(sink.packets) / (frames + 3.0 * c.frames);
  facade.disconnectSink(&sink);
}
BENCHMARK(BM_LiveStageSampleSceneEightTasks)->Unit(benchmark::kMicrosecond);

}  // namespace
