// The question pages at the user's speed: one character typed into the counter maximum with the
// task then written into a 16 KiB script, and a click on the colour wheel with the task it
// writes.
#include <benchmark/benchmark.h>

#include <string>

#include "plugin_ryl/wizards/dialog/SelectColorPage.h"
#include "support/wizard_page_walk.h"
#include "task_script_16k.h"

namespace {

const pagewalk::PageKind& kindOf(const char* fixture) {
  for (const pagewalk::PageKind& kind : pagewalk::pageKinds()) {
    if (std::string(kind.fixture) == fixture) return kind;
  }
  return pagewalk::pageKinds().front();
}

std::string script16kWithRoom() {
  std::string text = ryl_bench::script16k();
  if (text.size() > 16000) {
    text.resize(16000);
    text.resize(text.rfind('\n') + 1);
  }
  return text;
}

void BM_TypedCharacterWithCommitOn16k(benchmark::State& state) {
  const pagewalk::PageKind& kind = kindOf("countersettings.xml");
  pagewalk::Walk walk(kind, pagewalk::readFile(wizardtest::fixtures() + "/ryl_wizard/" + kind.fixture));
  if (!walk.open("", script16kWithRoom(), 8) || !walk.reachThePage()) {
    state.SkipWithError("the page does not show");
    return;
  }
  const auto fields = pagewalk::childrenOfClass(walk.pageWindow(), u"Edit");
  if (fields.empty()) {
    state.SkipWithError("no field");
    return;
  }
  const std::size_t before = walk.m_ui.live.scriptLength();
  ::SetFocus(fields.front());
  ::SendMessageW(fields.front(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"1"));
  int n = 0;
  for (auto _ : state) {
    // A digit typed at the end (or, at ten digits, the field emptied again), then the task.
    if (++n % 9 == 0) ::SendMessageW(fields.front(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"1"));
    ::SendMessageW(fields.front(), EM_SETSEL, 100, 100);
    ::SendMessageW(fields.front(), WM_CHAR, u'7', 0);
    if (!walk.m_ui.session->commitTask()) {
      state.SkipWithError("the task is refused");
      break;
    }
  }
  state.SetLabel(std::to_string(before) + " characters before, " + std::to_string(walk.m_ui.live.scriptLength()) +
                 " after");
}
BENCHMARK(BM_TypedCharacterWithCommitOn16k)->Unit(benchmark::kMicrosecond);

void BM_ColourWheelClickWithCommit(benchmark::State& state) {
  const pagewalk::PageKind& kind = kindOf("selectcolor.xml");
  pagewalk::Walk walk(kind, pagewalk::readFile(wizardtest::fixtures() + "/ryl_wizard/" + kind.fixture));
  if (!walk.open() || !walk.reachThePage()) {
    state.SkipWithError("the page does not show");
    return;
  }
  auto* page = dynamic_cast<CSelectColorDialog*>(walk.element()->getPage());
  int hue = 0;
  for (auto _ : state) {
    // Around the outer ring: each click replaces the colour of the slot being edited.
    const int x = 138 + (hue % 2 == 0 ? 90 : -90);
    page->clickAt(x, 128 + (hue++ % 3 - 1) * 20);
  }
  state.SetLabel(std::string(walk.m_ui.live.scriptText()).find("SimilarToColor") != std::string::npos ? "condition written"
                                                                                                       : "no condition");
}
BENCHMARK(BM_ColourWheelClickWithCommit)->Unit(benchmark::kMicrosecond);

}  // namespace
