// The task list under random use: the first bytes make a document of up to eight tasks (types of
// the fixture wizards and others, ids 1 to 32, names with quotes and line breaks, tasks switched
// off, tasks that use another task's detector, value annotations of the wizards), the rest a
// random sequence of what a user and the plug-in do: row clicks and double clicks, switches,
// Delete, Edit (the wizard session walked with Next, Previous, Finish or Cancel), New (the
// wizard's first page with a random wizard and name, OK or Cancel), renames ended by Enter or
// Escape, refresh and alarm notices, and the plug-in UI refusing a switch or a configuration.
// After every step the document keeps its limits, no task name in it holds a quote or a line
// break, a document that parsed at the start still parses (a change the rule engine would
// refuse is put back), and after a refresh every row shows a task of the document, each once.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "FixtureWizardFolder.h"
#include "FuzzByteReader.h"
#include "plugin_ryl/wizards/dialog/TaskDlg.h"
#include "plugin_ryl/wizards/dialog/TaskListDialog.h"
#include "plugin_ryl/wizards/dialog/WizardPages.h"
#include "support/editor_host.h"
#include "support/wizard_harness.h"

namespace {

constexpr char kGeometry[] =
    "Field #1 := { Point(10,10) Point(200,10) Point(200,200) Point(10,200) };\n"
    "Line #1 := { Point(50,0) Point(50,288) };\n";
// Task types: plain script, the fixture wizards' types and one no wizard has.
constexpr int kTypes[] = {0, 1, 5, 8, 9, 11, 14, 16, 22, 26, 99};

std::string randomName(FuzzByteReader& in) {
  static const char kChars[] = "Ab 9\"'\r\n%s.-";
  const std::uint8_t length = in.next() % 12;
  std::string name;
  for (std::uint8_t i = 0; i < length; ++i) name += kChars[in.next() % (sizeof kChars - 1)];
  return name;
}

// A body for the task with index `id`: a state, an event on the geometry, a loitering detector
// of its own or one that another task defines, with or without a wizard's annotation.
std::string randomBody(FuzzByteReader& in, int id) {
  const std::string n = std::to_string(id);
  std::string body;
  if (in.next() % 2 != 0) body += "//[p1.area=1;p1.id=" + n + ";]\n";
  switch (in.next() % 5) {
    case 0: body += "external SimpleState #" + n + " := true;\n"; break;
    case 1: body += "external Event #" + n + " := EnteredField #1;\n"; break;
    case 2: body += "Loitering #" + n + ":= { Radius (5) Time (5) };\nexternal ObjectState #" + n + " := InsideField #1 and IsLoitering #" + n + ";\n"; break;
    case 3: body += "external ObjectState #" + n + " := InsideField #1 and IsLoitering #1;\n"; break;
    default: body += "external Event #" + n + " := CrossedLine #1;\n"; break;
  }
  return in.next() % 4 == 0 ? "/*" + body + "*/\n" : body;
}

std::string randomDocument(FuzzByteReader& in) {
  std::string script = kGeometry;
  const std::uint8_t tasks = in.next() % 9;
  std::set<int> used;
  for (std::uint8_t t = 0; t < tasks; ++t) {
    const int id = in.next() % 32 + 1;
    if (!used.insert(id).second) continue;
    const int type = kTypes[in.next() % (sizeof kTypes / sizeof kTypes[0])];
    script += "//@Task T:" + std::to_string(type) + " V:0 I:" + std::to_string(id) + " \"" + randomName(in) + "\" {\n" +
              randomBody(in, id) + "//@}\n";
  }
  return script;
}

void trapUnless(bool holds, const char* what, const RuleScriptDocument& document) {
  if (holds) return;
  std::fprintf(stderr, "%s\n%s\n", what, document.scriptText());
  __builtin_trap();
}

class Rig {
 public:
  Rig() : m_host(704, 576, 352, 288), m_ui(m_panel.m_hWnd) {
    m_ui.folder = cstring(fixtureWizardsWithoutIcons().c_str()).copy();
    m_ui.editor = &m_host.editor();
    m_ui.shared = &m_host.document();
    m_ui.owner = &m_host.owner();
    registerWizardPages(m_ui.pages);
  }
  ~Rig() {
    m_ui.session.reset();
    m_list.reset();
  }

  void open(const std::string& script, std::uint32_t algorithm) {
    m_ui.facts.algorithmId = algorithm;
    m_ui.facts.capabilityRecord[0] = 1u << 29;
    m_ui.document().setScript(script.c_str(), 0);
    m_host.editor().updateFromConfiguration();
    m_list = std::make_unique<TaskListDialog>(m_panel.m_hWnd, &m_ui);
    m_ui.taskList = m_list.get();
    m_ui.shown = m_list.get();
    ::ShowWindow(m_list->m_hWnd, SW_SHOW);
  }

  void step(FuzzByteReader& in) {
    TaskListDialog& list = *m_list;
    const int row = in.next() % TaskListDialog::kRows;
    const HWND window = list.m_hWnd;
    switch (in.next() % 12) {
      case 0: ::SendMessageW(window, wizardmsg::kRowClicked, static_cast<WPARAM>(row), 0); break;
      case 1: ::SendMessageW(window, wizardmsg::kRowDoubleClicked, static_cast<WPARAM>(row), 0); break;
      case 2: {
        CTaskDlg* r = list.row(row);
        const bool checked = !r->getCheck();
        r->setCheck(checked);
        ::SendMessageW(window, wizardmsg::kRowChecked, static_cast<WPARAM>(row), checked ? 1 : 0);
        break;
      }
      case 3: list.onDelete(); break;
      case 4: ::SendMessageW(window, wizardmsg::kRowDelete, 0, 0); break;
      case 5: list.onEdit(); break;
      case 6: newTask(in); break;
      case 7: rename(in, row); break;
      case 8: ::SendMessageW(window, WM_COMMAND, wizardmsg::kCmdRefresh, 0); break;
      case 9:
        m_ui.alarmed = {in.next() % 9, in.next() % 9};
        ::SendMessageW(window, WM_COMMAND, wizardmsg::kCmdTaskAlarms, 0);
        break;
      case 10: {
        const std::uint8_t flags = in.next();
        m_ui.switchSucceeds = (flags & 1) == 0;
        m_ui.callbackSucceeds = (flags & 2) == 0;
        m_ui.fitsLimit = (flags & 4) == 0;
        break;
      }
      default: sessionStep(in); break;
    }
    m_panel.pump();
    wizardtest::takeMessages();
  }

  // Every row shows a task of the document, each task in one row at most.
  void checkRows() {
    if (m_ui.session != nullptr) return;
    ::SendMessageW(m_list->m_hWnd, WM_COMMAND, wizardmsg::kCmdRefresh, 0);
    std::set<int> shown;
    for (int i = 0; i < TaskListDialog::kRows; ++i) {
      const int task = m_list->rowTask(i);
      if (task == 0) continue;
      trapUnless(m_ui.document().findTask(task) != nullptr, "a row shows a task the document lacks", m_ui.document());
      trapUnless(shown.insert(task).second, "a task is shown in two rows", m_ui.document());
    }
  }

  wizardtest::FakeUi& ui() { return m_ui; }

 private:
  void newTask(FuzzByteReader& in) {
    m_list->onNew();
    CWizardOverviewDlg* overview = m_list->overview();
    if (overview == nullptr || m_ui.shown != overview) return;
    const int rows = overview->wizardChoice().itemCount();
    if (rows > 0) overview->suggestName(in.next() % rows);
    if (in.next() % 3 == 0) overview->taskName().SetWindowText(cwstring(randomName(in).c_str()).c_str());
    if (in.next() % 4 == 0) {
      ::SendMessageW(overview->m_hWnd, WM_COMMAND, IDCANCEL, 0);
    } else {
      overview->createTask();
    }
  }

  void rename(FuzzByteReader& in, int row) {
    ::SendMessageW(m_list->m_hWnd, wizardmsg::kRowClicked, static_cast<WPARAM>(row), 0);
    CTaskDlg* r = m_list->row(row);
    r->beginRename();
    if (!r->isRenaming()) return;
    r->editor()->SetWindowText(cwstring(randomName(in).c_str()).c_str());
    ::SetFocus(r->editor()->m_hWnd);
    m_panel.input().key(in.next() % 2 == 0 ? VK_RETURN : VK_ESCAPE);
  }

  void sessionStep(FuzzByteReader& in) {
    WizardSession* session = m_ui.session.get();
    if (session == nullptr || session->hasEnded()) return;
    switch (in.next() % 4) {
      case 0: session->next(); break;
      case 1: session->previous(); break;
      case 2: session->finish(); break;
      default: session->cancel(); break;
    }
  }

  wizardtest::Panel m_panel;
  editortest::EditorHost m_host;
  wizardtest::FakeUi m_ui;
  std::unique_ptr<TaskListDialog> m_list;
};

void checkDocument(const RuleScriptDocument& document, bool parsedAtStart) {
  trapUnless(document.taskCount() <= RuleScriptDocument::kMaxTasks, "more than eight tasks", document);
  trapUnless(document.scriptLength() <= 16382, "a script over its limit", document);
  for (int i = 0; i < document.taskCount(); ++i) {
    const std::string name = document.taskAt(i).name().c_str();
    trapUnless(name.find_first_of("\"\r\n") == std::string::npos, "a task name with a quote or a line break", document);
  }
  trapUnless(!parsedAtStart || !document.parseFailed(), "a change that does not parse was kept", document);
}

constexpr std::uint32_t kAlgorithms[] = {0x00070001, 0x000A0004, 0x000A0F04, 0x000D0002, 0x08000001};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 2048) return 0;
  FuzzByteReader in{data, size};
  {
    Rig rig;
    const std::uint32_t algorithm = kAlgorithms[in.next() % (sizeof kAlgorithms / sizeof kAlgorithms[0])];
    rig.open(randomDocument(in), algorithm);
    wizardtest::takeMessages();
    // From a document that parses every change keeps it parsing (Cancel puts back only what
    // parsed); one that does not parse may come back as it was.
    const bool parsed = !rig.ui().document().parseFailed();
    for (int step = 0; step < 48 && in.more(); ++step) {
      rig.step(in);
      checkDocument(rig.ui().document(), parsed);
    }
    rig.checkRows();
  }
  wizardtest::takeMessages();
  platform::resetModalFakes();
  return 0;
}
