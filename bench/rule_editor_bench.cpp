// The rule-script editor window on the largest script it checks (8 tasks padded to 15,999
// bytes, just under its 16,000-character limit): the check that every edit runs, a keystroke
// (an insertion and a typed character, two checks), and restyling a 16 KiB text with the
// window's lexer set-up.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "alloc_counter.h"
#include "platform/window.h"
#include "support/project_fonts.h"
#include "support/rule_editor_fakes.h"
#include "task_script_16k.h"

namespace {

// The 16 KiB task script with padding taken off, then blanks added, to `size` bytes (below
// 16,000, the length from which the window checks nothing).
std::string checkedScript(std::size_t size) {
  std::string text = ryl_bench::script16k();
  const std::string padding = "/* padding of the task model's comments */\n";
  while (text.size() >= static_cast<std::size_t>(CRuleEditorDialog::kMaxScriptChars)) text.resize(text.size() - padding.size());
  if (text.size() + 1 < size) text += std::string(size - text.size() - 1, ' ') + "\n";
  return text;
}

class OpenEditor {
 public:
  explicit OpenEditor(const std::string& script) {
    (void)test::kProjectFonts;
    test::ruleEditorModule();
    test::openRuleEditor(m_owner, m_ui, test::ruleEditorHostWindow(), script.c_str());
  }
  ~OpenEditor() { m_owner.editor.reset(); }
  CRuleEditorDialog& window() { return *static_cast<CRuleEditorDialog*>(m_owner.editor.get()); }
  sptr_t send(UINT message, uptr_t wParam = 0, sptr_t lParam = 0) {
    return SendMessageW(window().editorWindow(), message, wParam, lParam);
  }

 private:
  test::RuleEditorUiFake m_ui;
  test::RuleEditorOwnerFake m_owner{&m_ui};
};

void BM_CheckOf16KiBScript(benchmark::State& state) {
  const std::string script = checkedScript(CRuleEditorDialog::kMaxScriptChars - 1);
  OpenEditor editor(script);
  if (!editor.window().check(false)) state.SkipWithError("the script does not pass the check");

  std::uint64_t allocations = 0;
  for (auto _ : state) {
    const std::uint64_t before = ryl_bench::heapAllocations();
    benchmark::DoNotOptimize(editor.window().check(false));
    allocations += ryl_bench::heapAllocations() - before;
  }
  state.counters["allocs/check"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * script.size()));
}
BENCHMARK(BM_CheckOf16KiBScript)->Unit(benchmark::kMillisecond);

// A blank typed into a comment line of the script, which then has 15,999 bytes: its insertion
// and the typed character each run the check, and the passing script is handed over.
void BM_KeystrokeInto16KiBScript(benchmark::State& state) {
  const std::string script = checkedScript(CRuleEditorDialog::kMaxScriptChars - 2);
  OpenEditor editor(script);
  const auto at = static_cast<uptr_t>(script.find("//[ answer 3"));

  for (auto _ : state) {
    editor.send(SCI_GOTOPOS, at);
    SendMessageW(editor.window().editorWindow(), WM_CHAR, ' ', 0);
    state.PauseTiming();
    editor.send(SCI_UNDO);
    state.ResumeTiming();
  }
  if (editor.window().messageCount() != 0) state.SkipWithError("the keystroke broke the script");
}
BENCHMARK(BM_KeystrokeInto16KiBScript)->Unit(benchmark::kMillisecond);

// The lexer over the whole 16 KiB text, as the window sets it up (its keywords, five style bits
// under the marks, folding).
void BM_Restyle16KiB(benchmark::State& state) {
  const std::string script = ryl_bench::script16k();
  OpenEditor editor(script);
  for (auto _ : state) {
    editor.send(SCI_COLOURISE, 0, -1);
    benchmark::DoNotOptimize(editor.send(SCI_GETSTYLEAT, 100));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * script.size()));
}
BENCHMARK(BM_Restyle16KiB)->Unit(benchmark::kMicrosecond);

}  // namespace
