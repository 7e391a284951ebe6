// The rule-script document: the syntax checker's re-parse of a 16 KiB script of 8 tasks, and a
// geometry replace whose text keeps its length (in place, no parse) or changes it (re-parse).
#include <benchmark/benchmark.h>

#include <string>

#include "alloc_counter.h"
#include "common/wizard/task_model/RuleScriptDocument.h"
#include "task_script_16k.h"

namespace {

// The benchmark script cut, at a line end, to the document's 16382 characters.
std::string documentScript() {
  std::string text = ryl_bench::script16k();
  if (text.size() > static_cast<std::size_t>(kScriptMaxLength)) {
    text.resize(static_cast<std::size_t>(kScriptMaxLength));
    text.resize(text.rfind('\n') + 1);
  }
  return text;
}

void BM_SyntaxCheckScript16k(benchmark::State& state) {
  const std::string text = documentScript();
  RuleScriptDocument document(176, 144);
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    const std::uint64_t before = ryl_bench::heapAllocations();
    if (document.setScript(text.c_str(), 0) != 0) {
      state.SkipWithError("the script does not parse");
      break;
    }
    allocations = ryl_bench::heapAllocations() - before;
  }
  if (document.taskCount() != 8 || document.geometryCount() != 19) state.SkipWithError("tasks or geometry missing");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
  state.counters["allocs"] = static_cast<double>(allocations);
}
BENCHMARK(BM_SyntaxCheckScript16k);

// Replaces line #1 of the 16 KiB script, its first point alternating between two x values
// whose texts have the same length (range(0) 1) or not.
void BM_ReplaceGeometry(benchmark::State& state) {
  const bool sameLength = state.range(0) != 0;
  RuleScriptDocument document(176, 144);
  if (document.setScript(documentScript().c_str(), 0) != 0) {
    state.SkipWithError("the script does not parse");
    return;
  }
  GeometryRecord line = *document.findGeometry(1, geometrykind::Line);
  const std::uint16_t xs[2] = {line.line.x[0], static_cast<std::uint16_t>(sameLength ? 6 : 50)};
  int turn = 0;
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    turn ^= 1;
    line.line.x[0] = xs[turn];
    const std::uint64_t before = ryl_bench::heapAllocations();
    if (document.replaceGeometry(1, geometrykind::Line, line) != 0) {
      state.SkipWithError("replace refused");
      break;
    }
    allocations = ryl_bench::heapAllocations() - before;
  }
  state.counters["allocs"] = static_cast<double>(allocations);
}
BENCHMARK(BM_ReplaceGeometry)->Arg(1)->Arg(0)->ArgName("same_length");

}  // namespace
