// The question pages at the user's speed: one character typed into the counter maximum with the
// task then written into a 16 KiB script, and a click on the colour wheel with the task it
// writes; creating and showing the object-constraints page (its window and controls, the
// shared direction and aspect-ratio editors looked up in the editor table, the parameters
// loaded and the page told it is shown), then its window destroyed.
#include <benchmark/benchmark.h>

#include <string>

#include "common/wizard/template/WizardTemplate.h"
#include "plugin_ryl/wizards/dialog/ObjectConstraintsPage.h"
#include "plugin_ryl/wizards/dialog/SelectColorPage.h"
#include "plugin_ryl/wizards/dialog/WizardMessages.h"
#include "support/editor_host.h"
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
  const std::size_t before = walk.m_ui.document().scriptLength();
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
  state.SetLabel(std::to_string(before) + " characters before, " + std::to_string(walk.m_ui.document().scriptLength()) +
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
  state.SetLabel(std::string(walk.m_ui.document().scriptText()).find("SimilarToColor") != std::string::npos ? "condition written"
                                                                                                       : "no condition");
}
BENCHMARK(BM_ColourWheelClickWithCommit)->Unit(benchmark::kMicrosecond);

void BM_CreateAndShowObjectConstraintsPage(benchmark::State& state) {
  wizardtest::Panel panel;
  editortest::EditorHost host;
  wizardtest::FakeUi ui(panel.m_hWnd);
  ui.owner = &host.owner();
  ui.editor = &host.editor();
  ui.shared = &host.document();
  const std::string path = wizardtest::fixtures() + "/ryl_wizard/objectconstraints.xml";
  ui.session = std::make_unique<WizardSession>(cstring(path.c_str()).copy(), &ui, cwstring(u"Task"), 0);
  WizardElement* element = ui.session->getTemplate()->findElementByPath(cstring("p2.oc")).get();
  // A constraint of every row, as an edited task has them.
  for (const char* key : {"b1", "c1", "d1", "e1", "f1"}) element->setParameter(cstring(key), cstring("1"));
  for (const auto& [key, value] : {std::pair{"b2", "0.5"}, {"b3", "20"}, {"c2", "0.5"}, {"c3", "2"}, {"d2", "1"},
                                   {"d3", "10"}, {"e2", "10"}, {"e3", "80"}, {"f2", "190"}, {"f3", "260"}}) {
    element->setParameter(cstring(key), cstring(value));
  }
  for (auto _ : state) {
    auto* page = new CObjectConstraintsDialog(ui.session.get(), &panel, element);
    if (page->m_hWnd == nullptr) {
      delete page;
      state.SkipWithError("the page's window is not made");
      break;
    }
    ::SendMessageW(page->m_hWnd, wizardmsg::kElementPageShown, 1, 0);
    page->DestroyWindow();  // deletes the page
  }
  ui.session.reset();
}
BENCHMARK(BM_CreateAndShowObjectConstraintsPage)->Unit(benchmark::kMicrosecond);

}  // namespace
