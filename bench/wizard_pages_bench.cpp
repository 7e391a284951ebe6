// The wizard's question pages: creating and showing the object-constraints page (its window
// and controls, the shared direction and aspect-ratio editors looked up in the editor table,
// the parameters loaded and the page told it is shown), then its window destroyed.
#include <benchmark/benchmark.h>

#include <string>

#include "common/wizard/template/WizardTemplate.h"
#include "plugin_ryl/wizards/dialog/ObjectConstraintsPage.h"
#include "plugin_ryl/wizards/dialog/WizardMessages.h"
#include "support/editor_host.h"
#include "support/wizard_harness.h"

namespace {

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
