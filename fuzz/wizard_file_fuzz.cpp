// Arbitrary wizard files, loaded, started and walked with Next as far as the default answers
// lead: besides crashes, leaks and hangs it checks that the document keeps within its limits at
// every step, that Cancel puts back the document exactly as it was, and that Finish leaves at
// most the one new task. The pages make no windows (the plug-in UI has no panel).
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzInputFile.h"
#include "support/wizard_harness.h"

namespace {

constexpr char kWizardFile[] = "wizard.xml";
constexpr int kMaxSteps = 48;
constexpr char kDocument[] =
    "Field #1 := { Point(10,10) Point(200,10) Point(200,200) Point(10,200) };\n"
    "Line #1 := { Point(50,0) Point(50,288) };\n"
    "//@Task T:1 V:0 I:1 \"Kept\" {\n//[p1.area=1;]\nexternal ObjectState #1 := InsideField #1;\n//@}\n";

void checkLimits(const RuleScriptDocument& document) {
  if (document.taskCount() > RuleScriptDocument::kMaxTasks) __builtin_trap();
  if (document.scriptLength() > 16382) __builtin_trap();
}

// Opens a session for a new task and walks it with Next while Next is its default button.
bool walk(wizardtest::FakeUi& ui) {
  ui.session = std::make_unique<WizardSession>(cstring(kWizardFile), &ui, cwstring(u"Fuzz"), 0);
  if (ui.session->getTemplate() == nullptr) return false;
  ui.session->start();
  for (int step = 0; step < kMaxSteps && ui.session != nullptr; ++step) {
    checkLimits(ui.live);
    if (ui.session->defaultButton() != WizardSession::kDefaultNext) break;
    ui.session->next();
  }
  checkLimits(ui.live);
  return ui.session != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 256 * 1024 || !writeFuzzInputFile(kWizardFile, data, size)) return 0;
  {
    wizardtest::FakeUi ui;
    ui.live.setScript(kDocument, 0);
    const std::string before = ui.live.scriptText();
    if (walk(ui)) ui.session->cancel();
    if (ui.session != nullptr) ui.session->cancel();
    if (before != ui.live.scriptText()) __builtin_trap();
  }
  {
    wizardtest::FakeUi ui;
    ui.live.setScript(kDocument, 0);
    const int tasks = ui.live.taskCount();
    if (walk(ui)) ui.session->finish();
    ui.session.reset();
    checkLimits(ui.live);
    if (ui.live.taskCount() > tasks + 1) __builtin_trap();
    if (ui.live.findTask(1) == nullptr) __builtin_trap();  // the other task stays
  }
  platform::resetModalFakes();
  return 0;
}
