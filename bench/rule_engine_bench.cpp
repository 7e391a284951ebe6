// Throughput of the rule engine's ProcessEvent with eight compiled tasks, and the heap
// allocations per event (which must be 0).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "alloc_counter.h"
#include "common/pipeline/EventKinds.h"
#include "common/rule_engine/RuleEngine.h"
#include "common/rule_engine/fake_geometry_component.h"

namespace {

// Eight tasks as the task wizard writes them: field entry and exit, a line crossing by persons,
// a dwell window, an object state with its change event, a loitering test, an or of two events
// and a counted event.
const char* const kScript =
    "Resolution := { Min(0,0) Max(352,288) };\n"
    "Field #1 := { Point(0,0) Point(176,0) Point(176,144) Point(0,144) };\n"
    "Field #2 := { Point(176,144) Point(352,144) Point(352,288) Point(176,288) };\n"
    "Line #1 := { Point(0,200) Point(352,200) };\n"
    "Loitering #1 := { Radius(2.5) Time(10) };\n"
    "//@Task T:1 V:0 I:1 \"enter\" {\n"
    "external Event #1 := { EnteredField #1 where HasClass(Person Car) };\n"
    "//@}\n"
    "//@Task T:1 V:0 I:2 \"leave\" {\n"
    "external Event #2 := LeftField #2;\n"
    "//@}\n"
    "//@Task T:2 V:0 I:3 \"line\" {\n"
    "external Event #3 := { CrossedLine #1 where HasClass(Person) and Velocity within (1, *) };\n"
    "//@}\n"
    "//@Task T:3 V:0 I:4 \"dwell\" {\n"
    "external Event #4 := { EnteredField #1 before (0, 10) LeftField #1 where first.oid == second.oid };\n"
    "//@}\n"
    "//@Task T:4 V:0 I:5 \"inside\" {\n"
    "external ObjectState #5 := InsideField #2;\n"
    "external Event #6 := OnSet ObjectState #5;\n"
    "//@}\n"
    "//@Task T:5 V:0 I:7 \"loiter\" {\n"
    "external Event #7 := { EnteredField #2 where IsLoitering #1 };\n"
    "//@}\n"
    "//@Task T:6 V:0 I:8 \"either\" {\n"
    "external Event #8 := EnteredField #2 or CrossedLine #1;\n"
    "//@}\n"
    "//@Task T:7 V:0 I:9 \"count\" {\n"
    "Event #9 := Appeared;\n"
    "external Counter #1 := { Event #9 };\n"
    "//@}\n";

}  // namespace

// Compiles the script once, then times event matching alone: each iteration advances the clock by
// one 3600 step and sends 16 objects times 4 kinds, 64 events, through the same engine. World,
// engine and listener live outside the loop, so state built up by earlier events carries over.
static void BM_ProcessEventEightTasks(benchmark::State& state) {
  ryl_test::FakeGeometryComponent world;
  C_RuleEngine engine;
  char errors[256] = {};
  // Only a result of 1 counts as compiled. The error buffer starts zeroed, so an empty first
  // character selects the fallback text.
  if (engine.Create(kScript, 0, errors, sizeof errors, &world) != 1) {
    state.SkipWithError(errors[0] ? errors : "script refused");
    return;
  }
  // Reading the id through DoNotOptimize gives the callback an effect that the optimiser must
  // keep, at next to no cost.
  struct Discard : C_EventSink {
    void ProcessEvent(C_Event* event) override { benchmark::DoNotOptimize(event->id); }
  } listener;
  engine.setCallback(&listener);
  // Odd ids are put inside field 2 and even ids inside field 1, so both fields of the script are
  // occupied.
  for (std::uint32_t id = 1; id <= 16; ++id) world.addObject(id)->classify(1).move(90, 3).inside(1 + id % 2);

  const std::uint32_t kinds[] = {kEventKindEnteredField, kEventKindLeftField, kEventKindCrossedLine,
                                 kEventKindAppeared};
  std::uint64_t events = 0;
  std::uint32_t time = 0;
  // Taken after compiling and adding the objects, so that only allocations made inside the loop
  // are counted.
  const std::uint64_t allocationsBefore = ryl_bench::heapAllocations();
  for (auto _ : state) {
    world.setTime(time += 3600);
    for (std::uint32_t id = 1; id <= 16; ++id) {
      for (std::uint32_t kind : kinds) {
        // For a given kind, neighbouring ids alternate between 1 and 2, so eight of the sixteen
        // objects get each number. The event lives on the stack and is passed by address.
        C_EventZAM event = world.objectEvent(kind, 1 + (id + kind) % 2, id);
        engine.ProcessEvent(&event);
        ++events;
      }
    }
  }
  const std::uint64_t allocations = ryl_bench::heapAllocations() - allocationsBefore;
  state.counters["events_per_second"] = benchmark::Counter(double(events), benchmark::Counter::kIsRate);
  state.counters["allocs_per_event"] = events ? double(allocations) / double(events) : 0.0;
  state.counters["rules"] = engine.GetRuleCount();
}
BENCHMARK(BM_ProcessEventEightTasks);

// Times a whole frame: 32 objects change field membership, the engine updates its states, and the
// world then delivers its events to the engine. The membership changes must come before
// UpdateStates for that frame's update to see them.
static void BM_UpdateStatesEightTasks(benchmark::State& state) {
  ryl_test::FakeGeometryComponent world;
  C_RuleEngine engine;
  char errors[256] = {};
  if (engine.Create(kScript, 0, errors, sizeof errors, &world) != 1) {
    state.SkipWithError(errors[0] ? errors : "script refused");
    return;
  }
  for (std::uint32_t id = 1; id <= 32; ++id) world.addObject(id)->inside(1 + id % 2);
  std::uint32_t frame = 0;
  const std::uint64_t allocationsBefore = ryl_bench::heapAllocations();
  for (auto _ : state) {
    world.beginFrame(++frame * 3600);
    // Each object is inside field 2 for one frame in three: id 1 at frames 2, 5 and 8. So 10 or 11
    // of the 32 are inside at once, and states keep switching both ways.
    for (std::uint32_t id = 1; id <= 32; ++id) world.object(id)->inside(2, (id + frame) % 3 == 0);
    engine.UpdateStates();
    world.deliverEvents(engine);
  }
  // The figure covers the world's own work in beginFrame and deliverEvents too, not just
  // UpdateStates.
  state.counters["allocs_per_frame"] =
      double(ryl_bench::heapAllocations() - allocationsBefore) / double(state.iterations());
}
BENCHMARK(BM_UpdateStatesEightTasks);
