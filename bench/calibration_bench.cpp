// The calibration's work on the pages' paths: the fit of five free parameters to ten elements
// (the calibration page refits on drag steps: under 20 ms), the fit with its rating (under
// 250 ms), and drawing the whole scene with ten elements over a 704 x 576 image (under 3 ms).
#include <benchmark/benchmark.h>

#include "plugin_ryl/calibration/SimpleCalibEditor.h"
#include "support/calibration_scene.h"
#include "support/overlay_host.h"

namespace {

using calibtest::EditorScene;
using calibtest::TrueCamera;

constexpr TrueCamera kTruth{60, 3, 5, 800, 1.0f};

ZamCalibrationElementList tenElements() { return calibtest::tenSyntheticElements(kTruth, 0.6f); }

void BM_Calibrate(benchmark::State& state) {
  EditorScene scene;
  scene.editor.loadElements(tenElements());
  float norm = 0;
  for (auto _ : state) {
    state.PauseTiming();
    scene.editor.resetCamera();
    state.ResumeTiming();
    norm = scene.editor.calibrate();
  }
  state.counters["norm"] = norm;
}
BENCHMARK(BM_Calibrate)->Unit(benchmark::kMillisecond);

void BM_CalibrateAndRate(benchmark::State& state) {
  EditorScene scene;
  scene.editor.loadElements(tenElements());
  float fit = 0, rating = 0;
  for (auto _ : state) {
    state.PauseTiming();
    scene.editor.resetCamera();
    state.ResumeTiming();
    scene.editor.calibrateAndRate(fit, rating);
  }
  state.counters["fit"] = fit;
  state.counters["rating"] = rating;
}
BENCHMARK(BM_CalibrateAndRate)->Unit(benchmark::kMillisecond);

// The scene over a 704 x 576 back buffer: grid, horizon, both cubes, seven constraint elements
// (from the fit's ten, the poles kept) and measuring lines and an angle, repainted whole.
void BM_DrawScene(benchmark::State& state) {
  overlaytest::OverlayHost host(704, 576, 704, 576);
  host.bind();
  SimpleCalibEditor editor;
  editor.setCanvas(&host.canvas());
  editor.setPrincipalPoint(352, 288);
  editor.loadElements(tenElements());
  editor.setCamera(352, 288, kTruth.focal, kTruth.height, kTruth.tilt, kTruth.roll, kTruth.aspect);
  editor.setEditFlags(0xFF);
  editor.setElementFlags(0x1B);
  host.canvas().setPlane(1, &editor);
  host.pump();
  for (auto _ : state) {
    host.canvas().invalidate();
    host.canvas().redraw();
  }
}
BENCHMARK(BM_DrawScene)->Unit(benchmark::kMillisecond);

}  // namespace
