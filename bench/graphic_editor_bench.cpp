// The task-geometry editor's work with a full script: 19 items (8 fields, 8 lines, a route and
// two counter positions) in a task script of 16 KiB, on a 176 x 144 logical canvas over a
// 704 x 576 back buffer. Goals: one drag step, from the pointer's move to the committed script,
// under 1 ms (the re-parse alone takes about 0.4 ms); updateFromConfiguration with all 19 items
// changed under 2 ms; one frame's alarm, trigger and counter updates under 10 us without an
// allocation; a full repaint of the editor under 4 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "alloc_counter.h"
#include "common/graphics/GO_DetectorBase.h"
#include "common/graphics/GraphicEditor.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/messages.h"
#include "support/fake_editor_owner.h"
#include "task_script_16k.h"

namespace {

// The script with the first coordinate of every point, and every counter position, one unit
// further right: each of the 19 items changed.
std::string shifted(const std::string& text) {
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t point = text.find("Point(", at);
    const std::size_t corner = text.find("TopLeft(", at);
    const std::size_t next = std::min(point, corner);
    if (next == std::string::npos) break;
    const std::size_t digits = next + (next == point ? 6 : 8);
    std::size_t end = digits;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    out.append(text, from, digits - from);
    out += std::to_string(std::stoi(text.substr(digits, end - digits)) + 1);
    from = end;
    at = end;
  }
  out.append(text, from, std::string::npos);
  return out;
}

// A canvas without a window paints as soon as something is marked dirty; without a back buffer
// (as a host's window would, which repaints later) it only gathers the dirty area.
struct EditorScene {
  explicit EditorScene(bool backBufferToo = true) : canvas(nullptr, nullptr), owner(&canvas) {
    if (backBufferToo) GdipCreateBitmapFromScan0(704, 576, 0, PixelFormat32bppARGB, nullptr, &backBuffer);
    canvas.setLogicalSize(176, 144);
    owner.room = 20000;
    C_ZamConfigModel& model = owner.configuration;
    model.setVersion(0x00070003);
    model.document().setScript(ryl_bench::script16k().c_str(), 0);
    editor.setOwner(&owner);
    canvas.setPlane(1, &editor);
    canvas.setMode(0x300);
    canvas.attach(nullptr, backBuffer, nullptr);
    editor.updateFromConfiguration();
  }
  ~EditorScene() {
    canvas.setPlane(1, nullptr);
    canvas.attach(nullptr, nullptr, nullptr);
    if (backBuffer != nullptr) GdipDisposeImage(backBuffer);
  }
  void send(std::uint32_t message, float x, float y, WPARAM wParam) {
    const PointF p{x, y};
    editor.handleMessage(message, wParam, 0, &p);
  }
  GpBitmap* backBuffer = nullptr;
  GraphicCanvas canvas;
  overlaytest::FakeEditorOwner owner;
  GraphicEditor editor;
};

void BM_DragStepToCommit(benchmark::State& state) {
  EditorScene scene(false);
  // Grab the line of task 4 between its end points and start the drag.
  scene.send(WM_LBUTTONDOWN, 80, 71, MK_LBUTTON);
  scene.send(WM_MOUSEMOVE, 80, 76, MK_LBUTTON);
  float y = 76;
  for (auto _ : state) {
    y = y == 76 ? 77 : 76;
    scene.send(WM_MOUSEMOVE, 80, y, MK_LBUTTON);
  }
  scene.send(WM_LBUTTONUP, 80, y, 0);
  state.counters["items"] = scene.owner.configuration.document().geometryCount();
  state.counters["script_bytes"] = scene.owner.configuration.document().scriptLength();
}
BENCHMARK(BM_DragStepToCommit)->Unit(benchmark::kMicrosecond);

void BM_UpdateFromConfiguration19Items(benchmark::State& state) {
  EditorScene scene(false);
  RuleScriptDocument& shared = scene.owner.configuration.document();
  const std::string scripts[2] = {ryl_bench::script16k(), shifted(ryl_bench::script16k())};
  RuleScriptDocument documents[2] = {shared, shared};
  documents[1].setScript(scripts[1].c_str(), 0);
  int which = 0;
  for (auto _ : state) {
    state.PauseTiming();
    which = 1 - which;
    shared = documents[which];
    state.ResumeTiming();
    scene.editor.updateFromConfiguration();
  }
  GeometryChangeList changes;
  documents[0].collectGeometryChanges(documents[1], changes);
  int changed = 0;
  for (int i = 0; i < changes.count; ++i) changed += changes.entries[i].code == kGeometryModified ? 1 : 0;
  state.counters["items_changed"] = changed;
}
BENCHMARK(BM_UpdateFromConfiguration19Items)->Unit(benchmark::kMicrosecond);

void BM_FrameAlarmTriggerAndCounters(benchmark::State& state) {
  EditorScene scene(false);
  std::uint32_t frame = 0;
  const std::uint64_t before = ryl_bench::heapAllocations();
  for (auto _ : state) {
    ++frame;
    scene.editor.setAlarmState((frame & 8) != 0 ? 0x0F : 0x01, frame * 3600ull);
    scene.editor.setDetectorTriggered(1 + frame % 8, frame * 3600ull);
    scene.editor.setCounterValue(1, frame);
    scene.editor.setCounterValue(2, frame / 2);
  }
  state.counters["allocations_per_frame"] =
      benchmark::Counter(static_cast<double>(ryl_bench::heapAllocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameAlarmTriggerAndCounters)->Unit(benchmark::kMicrosecond);

void BM_FullRepaint704x576(benchmark::State& state) {
  EditorScene scene;
  scene.editor.selectOverlay(overlaykind::Field, 3);
  scene.editor.setAlarmState(0x11, 0);
  for (auto _ : state) scene.canvas.invalidate();
}
BENCHMARK(BM_FullRepaint704x576)->Unit(benchmark::kMillisecond);

}  // namespace
