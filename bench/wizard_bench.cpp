// The task wizard: reading the largest test wizard, one task written into a 16 KiB script (the
// expansion and the re-parse), the scan of a folder of 40 wizards with their icons, and the
// task list's refresh with eight tasks (which scans its wizard folder again).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "plugin_ryl/wizards/dialog/TaskListDialog.h"
#include "plugin_ryl/wizards/dialog/WizardFolder.h"
#include "support/wizard_harness.h"
#include "task_script_16k.h"

namespace {

namespace fs = std::filesystem;

std::string fixtureFolder() { return std::string(RYL_SOURCE_DIR) + "/tests/plugin_ryl/wizards/fixtures/ryl_wizard"; }

std::string largestFixture() {
  std::string best;
  std::uintmax_t size = 0;
  for (const auto& entry : fs::directory_iterator(fixtureFolder())) {
    // Only a strictly larger file replaces the best, so the first of equals wins. A folder without
    // a non-empty .xml file gives an empty path.
    if (entry.path().extension() != ".xml" || entry.file_size() <= size) continue;
    size = entry.file_size();
    best = entry.path().string();
  }
  return best;
}

void BM_LoadLargestWizard(benchmark::State& state) {
  const std::string path = largestFixture();
  wizardtest::FakeUi ui;
  ui.live.setScript("//@Task T:1 V:0 I:1 \"T\" {\n//@}\n", 0);
  WizardSession session(cstring(path.c_str()), &ui, cwstring(u"Task"), 1);
  for (auto _ : state) {
    // The same session loads the file again and again, so constructing the session is not timed. A
    // null template afterwards means that the file was not accepted.
    session.loadWizardFile(cstring(path.c_str()), cwstring(u"Task"));
    if (session.getTemplate() == nullptr) {
      state.SkipWithError("the wizard is refused");
      break;
    }
  }
  state.SetLabel(fs::path(path).filename().string() + ", " + std::to_string(fs::file_size(path)) + " bytes");
}
BENCHMARK(BM_LoadLargestWizard)->Unit(benchmark::kMicrosecond);

void BM_CommitTaskInto16k(benchmark::State& state) {
  std::string text = ryl_bench::script16k();
  // Cuts the script to at most 16382 characters and then back to its last line end, so that no
  // half line remains: with the last newline at index 16350, 16351 characters stay.
  if (text.size() > 16382) {
    text.resize(16382);
    text.resize(text.rfind('\n') + 1);
  }
  wizardtest::FakeUi ui(nullptr, 176, 144);
  ui.live.setScript(text.c_str(), 0);
  const std::string path = fixtureFolder() + "/objectconstraints.xml";
  WizardSession session(cstring(path.c_str()), &ui, cwstring(u"Task 8"), 8);
  // The answers are set once, ahead of the timing, so the loop measures only the commit of a task
  // that is already filled in.
  session.getTemplate()->findElementByPath("p1.area")->setParameter(cstring(), "8");
  session.getTemplate()->findElementByPath("p2.oc")->setParameter("b1", "1");
  for (auto _ : state) {
    if (!session.commitTask()) {
      state.SkipWithError("the task is refused");
      break;
    }
  }
  // Read after the loop, so the label gives the script's size with the task written into it.
  state.SetLabel(std::to_string(ui.live.scriptLength()) + " characters, " + std::to_string(ui.live.taskCount()) + " tasks");
}
BENCHMARK(BM_CommitTaskInto16k)->Unit(benchmark::kMicrosecond);

// A folder of 40 wizards (the fixtures again under other types) with their icons.
class FortyWizards {
 public:
  // The process id in the name keeps benchmarks running at the same time out of each other's
  // folder, which the destructor deletes.
  FortyWizards() : m_folder(fs::temp_directory_path() / ("ryl_wizard_bench_" + std::to_string(::getpid()))) {
    fs::create_directories(m_folder);
    int type = 200;
    // Types 200 to 239 are handed out, one per wizard, and the fixtures are gone through a second
    // time when one round does not reach 40. With 25 fixtures the first round takes 200 to 224 and
    // the second 225 to 239.
    for (int copy = 0; copy < 2 && type < 240; ++copy) {
      for (const auto& entry : fs::directory_iterator(fixtureFolder())) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".ico") {
          // Icons keep their names and are needed once only; the wizards' text changes in nothing
          // but the type, so any icon name in it still fits.
          if (copy == 0) fs::copy_file(entry.path(), m_folder / name, fs::copy_options::overwrite_existing);
          continue;
        }
        if (type >= 240) break;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The searched text is 12 characters long, so the value starts at `at + 12` and runs to
        // the next quote. A match at 100 with the closing quote at 113 has a value of one
        // character, which the new type replaces.
        const std::size_t at = text.find("wizardtype=\"");
        const std::size_t end = text.find('"', at + 12);
        text.replace(at + 12, end - at - 12, std::to_string(type++));
        // The round's number in front keeps the two copies of a fixture apart, as in
        // 0objectconstraints.xml and 1objectconstraints.xml. The temporary stream closes at the
        // end of the statement, so the file is complete before any scan.
        std::ofstream(m_folder / (std::to_string(copy) + name), std::ios::binary) << text;
      }
    }
  }
  ~FortyWizards() { fs::remove_all(m_folder); }
  cstring path() const { return cstring(m_folder.string().c_str()).copy(); }

 private:
  fs::path m_folder;
};

void BM_ScanFortyWizards(benchmark::State& state) {
  wizardtest::wizardModule();
  FortyWizards folder;
  wizardtest::FakeUi ui;
  ui.facts.algorithmId = 0x000D0001;
  std::size_t listed = 0;
  for (auto _ : state) {
    // A new WizardFolder for each scan, so no result held in the object can shorten the next one.
    auto list = WizardFolder(folder.path(), &ui).scan();
    listed = list->size();
  }
  // Fewer than 40 listed would make the time incomparable, so the run is then reported as an
  // error.
  if (listed != 40) state.SkipWithError("not every wizard is listed");
  state.SetLabel(std::to_string(listed) + " wizards");
}
BENCHMARK(BM_ScanFortyWizards)->Unit(benchmark::kMillisecond);

void BM_TaskListRefreshEightTasks(benchmark::State& state) {
  wizardtest::Panel panel;
  wizardtest::FakeUi ui(panel.m_hWnd);
  // The folder above ryl_wizard, not ryl_wizard itself.
  ui.folder = cstring((std::string(RYL_SOURCE_DIR) + "/tests/plugin_ryl/wizards/fixtures").c_str()).copy();
  std::string script;
  // Tasks 1 to 8 carry the same number in T, I, the name and the state they read; the third begins
  // with T:3 V:0 I:3 "Task 3".
  for (int i = 1; i <= 8; ++i) {
    script += "//@Task T:" + std::to_string(i) + " V:0 I:" + std::to_string(i) + " \"Task " + std::to_string(i) +
              "\" {\nexternal SimpleState #" + std::to_string(i) + " := true;\n//@}\n";
  }
  ui.live.setScript(script.c_str(), 0);
  ui.alarmed = {3};
  // Declared last and so destroyed first, while the panel and the interface it was given still
  // exist.
  TaskListDialog list(panel.m_hWnd, &ui);
  for (auto _ : state) list.notify();
  // Rows count from 0, so row 7 is the eighth and must hold task 8; this shows that the refresh
  // filled the list to its end.
  if (list.rowTask(7) != 8) state.SkipWithError("the rows are not filled");
}
BENCHMARK(BM_TaskListRefreshEightTasks)->Unit(benchmark::kMillisecond);

}  // namespace
