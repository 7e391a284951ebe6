// The metadata display's hot paths: drawing a frame of 20 moving objects with their trails,
// outlines, boxes and class flags over a 704 x 576 back buffer with GDI+; the same frame into a
// host's scene-graph builder; and the intake of a frame's 20 object records, with the heap
// allocations per frame once warm (which must be 0).
#include <benchmark/benchmark.h>

#include <vector>

#include "alloc_counter.h"
#include "null_scene_graph.h"
#include "platform/harness/pump.h"
#include "support/display_records.h"

namespace {

using displaytest::Bytes;

constexpr int kObjects = 20;
constexpr std::uint32_t kOptions = kOptionOutlines | kOptionBoxes | kOptionTrails | kOptionClass;

// Frame n of 20 objects walking across a 176 x 144 frame, each with a class.
std::vector<Bytes> objectsAt(int frame) {
  std::vector<Bytes> records;
  for (int i = 0; i < kObjects; ++i) {
    displaytest::ObjectSpec o;
    o.id = static_cast<std::uint32_t>(100 + i);
    o.classified = true;
    o.classIndex = static_cast<std::uint8_t>(1 + i % 6);
    o.x0 = 4 + (i % 5) * 34 + (frame * 3 + i) % 20;
    o.y0 = 12 + (i / 5) * 32 + (frame * 2) % 8;
    o.x1 = o.x0 + 10;
    o.y1 = o.y0 + 18;
    records.push_back(displaytest::objectRecord(o));
  }
  return records;
}

// A display with 20 objects whose trails are full (150 frames played).
void playScene(displaytest::DisplayHost& host) {
  for (int f = 0; f < 150; ++f) {
    host.frame(objectsAt(f), static_cast<Time64>(f) * 7200);
    host.host().pump();
  }
}

void BM_DisplayFrameGdiPlus(benchmark::State& state) {
  displaytest::DisplayHost host(704, 576, 176, 144, kOptions);
  playScene(host);
  GraphicCanvas& canvas = host.canvas();
  for (auto _ : state) {
    canvas.invalidate();
    canvas.paint(true);
    platform::pumpMessages();
  }
  state.counters["trail points"] = static_cast<double>(host.display.tracks().begin()->second.points.size());
}
BENCHMARK(BM_DisplayFrameGdiPlus)->Unit(benchmark::kMicrosecond);

void BM_DisplayFrameSceneGraph(benchmark::State& state) {
  displaytest::DisplayHost host(704, 576, 176, 144, kOptions);
  benchscene::NullBuilder builder;
  host.display.setBuilderMode(&builder);
  playScene(host);
  const std::uint64_t before = builder.calls;
  for (auto _ : state) host.display.buildFrame();
  state.counters["calls/frame"] =
      static_cast<double>(builder.calls - before) / static_cast<double>(state.iterations());
  host.display.setBuilderMode(nullptr);
}
BENCHMARK(BM_DisplayFrameSceneGraph)->Unit(benchmark::kMicrosecond);

void BM_DisplayIntake(benchmark::State& state) {
  // A canvas without window or back buffer: the intake marks areas, nothing is painted.
  overlaytest::OverlayHost overlay(704, 576, 176, 144);
  DisplayZAMObjects display;
  overlay.canvas().setPlane(0, &display);
  overlay.canvas().setMode(kOptions);
  std::vector<Bytes> records = objectsAt(7);
  for (int warm = 0; warm < 4; ++warm) {
    display.startFrame();
    for (Bytes& r : records) display.processVcdPacket(displaytest::readerOf(r));
  }
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    const std::uint64_t at = ryl_bench::heapAllocations();
    display.startFrame();
    for (Bytes& r : records) display.processVcdPacket(displaytest::readerOf(r));
    allocations += ryl_bench::heapAllocations() - at;
  }
  state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
  overlay.canvas().setPlane(0, nullptr);
}
BENCHMARK(BM_DisplayIntake)->Unit(benchmark::kMicrosecond);

}  // namespace
