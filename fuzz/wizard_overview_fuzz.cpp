// The wizard's first page under random conditions and use: the first bytes choose the edition,
// the capabilities, the configuration mode and its facts (tilt, metadata switches, tag 69, crowd
// fields) and a document whose tasks hold ids up to 20; then a random sequence of showings of
// the page, choices of a wizard, typed and suggested names (quotes, line breaks, format
// characters, forty characters), OK and Cancel, with every session that OK opens walked with
// Next and ended by Finish or Cancel. After every step: a session's task id is free and at most
// 16, Cancel puts the document back to the byte, Finish adds at most the one task, no task name
// holds a quote or a line break, and a document that parsed at the start still parses.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FixtureWizardFolder.h"
#include "FuzzByteReader.h"
#include "plugin_ryl/wizards/dialog/PageElement.h"
#include "plugin_ryl/wizards/dialog/WizardFolder.h"
#include "plugin_ryl/wizards/dialog/WizardOverviewDlg.h"
#include "plugin_ryl/wizards/dialog/WizardPages.h"
#include "support/editor_host.h"
#include "support/wizard_harness.h"

namespace {

constexpr std::uint32_t kAlgorithms[] = {0x00070001, 0x00070005, 0x000A0002, 0x000A0F04, 0x000D0002, 0xB0C20001};

void trapUnless(bool holds, const char* what, const RuleScriptDocument& document) {
  if (holds) return;
  std::fprintf(stderr, "%s\n%s\n", what, document.scriptText());
  __builtin_trap();
}

std::u16string randomName(FuzzByteReader& in) {
  static const char16_t kChars[] = u"Ab 9\"'\r\n%sd.-\u00E9";
  const std::uint8_t length = in.next() % 42;
  std::u16string name;
  for (std::uint8_t i = 0; i < length; ++i) name += kChars[in.next() % (sizeof kChars / sizeof kChars[0] - 1)];
  return name;
}

WizardConditions randomConditions(FuzzByteReader& in) {
  WizardConditions c;
  c.algorithmId = kAlgorithms[in.next() % (sizeof kAlgorithms / sizeof kAlgorithms[0])];
  const std::uint8_t flags = in.next();
  c.capabilityRecord[0] = (flags & 1) != 0 ? 1u << 29 : 0;
  c.capabilityFlag = static_cast<std::uint8_t>((flags >> 1) % 3);
  c.configMode = (flags & 8) == 0;
  c.placedTakenMetadata = (flags & 16) != 0;
  c.cameraCalibrates = (flags & 32) != 0;
  c.capabilityBits = in.next();
  c.tiltAngle = static_cast<std::uint32_t>(in.wide());
  return c;
}

// Tasks with states of ids from the input (some beyond 16), each its own task.
std::string randomDocument(FuzzByteReader& in) {
  std::string script = "Field #1 := { Point(10,10) Point(200,10) Point(200,200) Point(10,200) };\n";
  const std::uint8_t tasks = in.next() % 9;
  for (std::uint8_t t = 0; t < tasks; ++t) {
    const std::string id = std::to_string(in.next() % 20 + 1);
    script += "//@Task T:1 V:0 I:" + id + " \"T\" {\nexternal SimpleState #" + id + " := true;\n//@}\n";
  }
  return script;
}

class Rig {
 public:
  explicit Rig(const WizardConditions& conditions) : m_host(704, 576, 352, 288), m_ui(m_panel.m_hWnd) {
    m_ui.facts = conditions;
    m_ui.taskList = &m_list;
    m_ui.editor = &m_host.editor();
    m_ui.shared = &m_host.document();
    m_ui.owner = &m_host.owner();
    registerWizardPages(m_ui.pages);
    m_ui.list = WizardFolder(cstring((fixtureWizardsWithoutIcons() + "/ryl_wizard").c_str()), &m_ui).scan();
  }
  ~Rig() { m_ui.session.reset(); }

  void open(const std::string& script, FuzzByteReader& in) {
    m_ui.document().setScript(script.c_str(), 0);
    m_host.editor().updateFromConfiguration();
    m_ui.tags[69] = in.next() % 2;
    if (in.next() % 2 != 0) m_ui.overlays[34] = {1};
    m_page = std::make_unique<CWizardOverviewDlg>(&m_ui);
    m_ui.overview = m_page.get();
  }

  void step(FuzzByteReader& in) {
    CWizardOverviewDlg& page = *m_page;
    const int rows = page.wizardChoice().itemCount();
    switch (in.next() % 7) {
      case 0: m_ui.setPageWindow(&page, in.next() % 2); break;
      case 1:
        if (rows > 0) page.wizardChoice().SetCurSel(in.next() % rows);
        break;
      case 2:
        if (rows > 0) page.suggestName(in.next() % (rows + 1));
        break;
      case 3:
        page.taskName().SetFocus();
        m_panel.input().type(randomName(in));
        break;
      case 4: page.taskName().SetWindowText(randomName(in).c_str()); break;
      case 5: ::SendMessageW(page.m_hWnd, WM_COMMAND, IDCANCEL, 0); break;
      default: ok(in); break;
    }
    m_panel.pump();
    wizardtest::takeMessages();
  }

  wizardtest::FakeUi& ui() { return m_ui; }

 private:
  // OK, and the session it opens walked and ended.
  void ok(FuzzByteReader& in) {
    const std::string before = m_ui.document().scriptText();
    const int tasks = m_ui.document().taskCount();
    m_page->createTask();
    WizardSession* session = m_ui.session.get();
    if (session == nullptr) {
      trapUnless(before == m_ui.document().scriptText(), "a refused new task changed the document", m_ui.document());
      return;
    }
    const int id = session->taskId();
    trapUnless(id >= 1 && id <= WizardSession::kMaxNewTaskId, "a new task above the id limit", m_ui.document());
    for (int step = 0; step < 8 && m_ui.session != nullptr && in.next() % 3 != 0; ++step) {
      if (m_ui.session->defaultButton() != WizardSession::kDefaultNext) break;
      m_ui.session->next();
    }
    if (m_ui.session == nullptr) return;
    if (in.next() % 2 == 0) {
      m_ui.session->cancel();
      trapUnless(before == m_ui.document().scriptText(), "Cancel did not put the document back", m_ui.document());
    } else {
      m_ui.session->finish();
      m_ui.session.reset();
      trapUnless(m_ui.document().taskCount() <= tasks + 1, "Finish left more than the one new task", m_ui.document());
    }
  }

  wizardtest::Panel m_panel;
  editortest::EditorHost m_host;
  wizardtest::FakeUi m_ui;
  wizardtest::PlainPanelWindow m_list{m_panel.m_hWnd};
  std::unique_ptr<CWizardOverviewDlg> m_page;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 2048) return 0;
  FuzzByteReader in{data, size};
  {
    Rig rig(randomConditions(in));
    rig.open(randomDocument(in), in);
    wizardtest::takeMessages();
    const bool parsed = !rig.ui().document().parseFailed();
    for (int step = 0; step < 32 && in.more(); ++step) {
      rig.step(in);
      const RuleScriptDocument& document = rig.ui().document();
      trapUnless(document.taskCount() <= RuleScriptDocument::kMaxTasks, "more than eight tasks", document);
      for (int i = 0; i < document.taskCount(); ++i) {
        const std::string name = document.taskAt(i).name().c_str();
        trapUnless(name.find_first_of("\"\r\n") == std::string::npos, "a task name with a quote or a line break",
                   document);
      }
      trapUnless(!parsed || !document.parseFailed(), "a change that does not parse was kept", document);
    }
  }
  wizardtest::takeMessages();
  platform::resetModalFakes();
  return 0;
}
