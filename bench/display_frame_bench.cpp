// The metadata display's hot paths: drawing a frame of 20 or 80 moving objects with their
// trails, outlines, boxes and class flags over a 704 x 576 back buffer with GDI+, against the
// same figures drawn straight with cairo (the frame's drawing calls taken down and drawn again
// on one cairo context); the same frame into a host's scene-graph builder; and the intake of a
// frame's 20 object records, with the heap allocations per frame once warm (which must be 0
// for the display's own work; cairo's rasteriser allocates as much in both drawings).
#include <benchmark/benchmark.h>

#include <vector>

#include "alloc_counter.h"
#include "null_scene_graph.h"
#include "platform/harness/pump.h"
#include "recorded_frame.h"
#include "support/display_records.h"

namespace {

using displaytest::Bytes;

constexpr int kObjects = 20;
constexpr std::uint32_t kOptions = kOptionOutlines | kOptionBoxes | kOptionTrails | kOptionClass;
constexpr int kBufferWidth = 704;
constexpr int kBufferHeight = 576;

// Frame n of `count` objects walking across a 176 x 144 frame, each with a class: a grid of
// five columns for 20 objects, of ten for 80.
std::vector<Bytes> objectsAt(int frame, int count = kObjects) {
  const int columns = count <= 20 ? 5 : 10;
  const int pitchX = 170 / columns;
  const int pitchY = 128 / ((count + columns - 1) / columns);
  std::vector<Bytes> records;
  for (int i = 0; i < count; ++i) {
    displaytest::ObjectSpec o;
    o.id = static_cast<std::uint32_t>(100 + i);
    o.classified = true;
    o.classIndex = static_cast<std::uint8_t>(1 + i % 6);
    o.x0 = 4 + (i % columns) * pitchX + (frame * 3 + i) % 20;
    o.y0 = 12 + (i / columns) * pitchY + (frame * 2) % 8;
    o.x1 = o.x0 + 10;
    o.y1 = o.y0 + 18;
    records.push_back(displaytest::objectRecord(o));
  }
  return records;
}

// A display whose trails are full (150 frames played).
void playScene(displaytest::DisplayHost& host, int count = kObjects) {
  for (int f = 0; f < 150; ++f) {
    host.frame(objectsAt(f, count), static_cast<Time64>(f) * 7200);
    host.host().pump();
  }
}

// args: objects.
void BM_DisplayFrameGdiPlus(benchmark::State& state) {
  displaytest::DisplayHost host(kBufferWidth, kBufferHeight, 176, 144, kOptions);
  playScene(host, static_cast<int>(state.range(0)));
  GraphicCanvas& canvas = host.canvas();
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    const std::uint64_t before = ryl_bench::heapAllocations();
    canvas.invalidate();
    canvas.paint(true);
    platform::pumpMessages();
    allocations += ryl_bench::heapAllocations() - before;
  }
  state.counters["trail points"] = static_cast<double>(host.display.tracks().begin()->second.points.size());
  state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DisplayFrameGdiPlus)->ArgName("objects")->Arg(20)->Arg(80)->Unit(benchmark::kMicrosecond);

// The same frame's figures straight on one cairo context over a buffer of the same size: the
// background cleared in the dirty area, then every figure with the canvas's transform.
void BM_DisplayFrameDirectCairo(benchmark::State& state) {
  recordedframe::Frame frame;
  std::vector<std::uint32_t> drawn;  // the display's own frame, straight ARGB
  {
    platform::DrawRecorder recorder;
    displaytest::DisplayHost host(kBufferWidth, kBufferHeight, 176, 144, kOptions);
    playScene(host, static_cast<int>(state.range(0)));
    host.canvas().invalidate();
    host.canvas().paint(true);
    frame = recordedframe::takeFrame(recorder.calls(), "GdipSetCompositingMode");
    drawn = host.host().pixels();
  }
  const double sx = static_cast<double>(kBufferWidth) / 176.0;
  const double sy = static_cast<double>(kBufferHeight) / 144.0;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kBufferWidth, kBufferHeight);
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    const std::uint64_t before = ryl_bench::heapAllocations();
    cairo_t* cr = cairo_create(surface);
    cairo_rectangle(cr, 0, 0, kBufferWidth, kBufferHeight);
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_translate(cr, 0.5, 0.5);
    cairo_scale(cr, sx, sy);
    recordedframe::draw(cr, frame, (sx + sy) / 2);
    cairo_destroy(cr);
    allocations += ryl_bench::heapAllocations() - before;
  }
  // The replay is the same picture: pixels that differ by more than rounding count.
  cairo_surface_flush(surface);
  const auto* replayed = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
  double differing = 0;
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    for (int shift = 0; shift < 32; shift += 8) {
      const int a = static_cast<int>((drawn[i] >> shift) & 0xFFu);
      const int b = static_cast<int>((platform::gdiplus::unpremultiply(replayed[i]) >> shift) & 0xFFu);
      if (a - b > 1 || b - a > 1) {
        ++differing;
        break;
      }
    }
  }
  cairo_surface_destroy(surface);
  state.counters["pixels not alike"] = differing;
  state.counters["figures"] = static_cast<double>(frame.ops.size());
  state.counters["not drawn"] = static_cast<double>(frame.skipped);
  state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DisplayFrameDirectCairo)->ArgName("objects")->Arg(20)->Arg(80)->Unit(benchmark::kMicrosecond);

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
