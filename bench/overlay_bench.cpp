// The overlay's frame work with a full set of task geometry: 19 editable polygons of 16 nodes
// each (filled, as fields are) on a 176 x 144 logical canvas over a 704 x 576 back buffer.
// Goals: repainting the whole area under 3 ms and one polygon's dirty area under 0.5 ms, a hit
// test over the 19 under 2 us, 1,000 points through the dome-position transform under 20 us,
// and the 19 emitted into a scene-graph builder (the tests' recording fake) under 100 us.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "common/graphics/GO_EditablePolygon.h"
#include "common/graphics/GraphicCanvas.h"
#include "common/graphics/HomoTransform.h"
#include "platform/gdiplus/gdiplus.h"
#include "support/fake_scene_graph.h"
#include "support/overlay_host.h"

namespace {

constexpr int kPolygons = 19;

// The 19 fields in a grid of five columns.
std::vector<GO_EditablePolygon*> addFields(overlaytest::ShapesLayer& layer) {
  std::vector<GO_EditablePolygon*> fields;
  for (int k = 0; k < kPolygons; ++k) {
    const float cx = 18.0f + 35.0f * static_cast<float>(k % 5);
    const float cy = 18.0f + 36.0f * static_cast<float>(k / 5);
    PointF nodes[16];
    for (int i = 0; i < 16; ++i) {
      const double a = i * 2 * 3.14159265358979 / 16;
      const double r = i % 2 == 0 ? 15.0 : 10.0;
      nodes[i] = PointF{static_cast<REAL>(cx + r * std::cos(a)), static_cast<REAL>(cy + r * std::sin(a))};
    }
    GO_EditablePolygon* p = layer.add(std::make_unique<GO_EditablePolygon>(nodes, 16, 0xFF20C0FF, true));
    p->setFilled(true);
    fields.push_back(p);
  }
  fields[7]->setState(kShapeSelected);  // one selected, with its handles
  return fields;
}

// A canvas without a window paints as soon as something is marked dirty.
struct Scene {
  Scene() : fields(addFields(layer)), canvas(nullptr, nullptr) {
    GdipCreateBitmapFromScan0(704, 576, 0, PixelFormat32bppARGB, nullptr, &backBuffer);
    canvas.setLogicalSize(176, 144);
    canvas.setPlane(1, &layer);
    canvas.attach(nullptr, backBuffer, nullptr);
    for (GO_EditablePolygon* field : fields) field->setCanvas(&canvas);
  }
  ~Scene() {
    canvas.attach(nullptr, nullptr, nullptr);
    GdipDisposeImage(backBuffer);
  }
  GpBitmap* backBuffer = nullptr;
  overlaytest::ShapesLayer layer;
  std::vector<GO_EditablePolygon*> fields;
  GraphicCanvas canvas;
};

void BM_RepaintWholeArea(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) scene.canvas.invalidate();
}
BENCHMARK(BM_RepaintWholeArea)->Unit(benchmark::kMillisecond);

void BM_RepaintOnePolygon(benchmark::State& state) {
  Scene scene;
  GO_EditablePolygon& one = *scene.fields[12];
  for (auto _ : state) one.invalidate();
}
BENCHMARK(BM_RepaintOnePolygon)->Unit(benchmark::kMicrosecond);

void BM_HitTestNineteen(benchmark::State& state) {
  Scene scene;
  float x = 0.0f;
  for (auto _ : state) {
    std::int32_t inside = 0;
    std::int32_t best = 999;
    for (GO_EditablePolygon* field : scene.fields) best = std::min(best, field->hitTest(x, 60.5f, &inside));
    benchmark::DoNotOptimize(best);
    x = x < 175.0f ? x + 1.0f : 0.0f;
  }
}
BENCHMARK(BM_HitTestNineteen);

void BM_DomeTransformThousandPoints(benchmark::State& state) {
  HomoTransform t;
  t.setImageSize(704, 576);
  C_VCDDomeInfo reference;
  reference.values[0] = 1200;
  reference.values[1] = 900;
  reference.values[2] = 120;
  C_VCDDomeInfo current = reference;
  current.values[0] = 1700;
  current.values[2] = 150;
  t.setDomePositions(&reference, &current);
  std::vector<PointF> points(1000);
  for (std::size_t i = 0; i < points.size(); ++i) {
    points[i] = PointF{static_cast<REAL>(i % 704), static_cast<REAL>(i * 7 % 576)};
  }
  for (auto _ : state) {
    for (PointF& p : points) t.toCurrent(p.X, p.Y);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DomeTransformThousandPoints)->Unit(benchmark::kMicrosecond);

void BM_EmitNineteenIntoTheBuilder(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    fakesg::FakeBuilder builder(SG::kBuilder4Id);
    for (GO_EditablePolygon* field : scene.fields) field->build(nullptr, &builder, nullptr);
    benchmark::DoNotOptimize(builder.calls.size());
  }
}
BENCHMARK(BM_EmitNineteenIntoTheBuilder)->Unit(benchmark::kMicrosecond);

}  // namespace
