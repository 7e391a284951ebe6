// Task files of any bytes into the rule-script editor window's Load, and the loaded text out
// again through Save As: Load puts the first 32768 bytes of the file's text (its CR LF pairs
// read as line feeds) into the editor, up to a zero byte, and checks them; Save As writes the
// editor's text with each line feed as CR LF.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "platform/codepage.h"
#include "platform/modal_fakes.h"
#include "platform/window.h"
#include "support/project_fonts.h"
#include "support/rule_editor_fakes.h"

namespace {

struct Session {
  test::RuleEditorUiFake ui;
  test::RuleEditorOwnerFake owner{&ui};
  std::string folder;
};

Session& session() {
  static Session s;
  if (s.folder.empty()) {
    (void)test::kProjectFonts;
    test::ruleEditorModule();
    char folder[] = "/tmp/ryl_rule_load_fuzz_XXXXXX";
    s.folder = mkdtemp(folder) != nullptr ? folder : "/tmp";
  }
  return s;
}

void fail(const char* what) {
  std::fprintf(stderr, "rule editor load fuzz: %s\n", what);
  std::abort();
}

std::string fileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void answer(const std::string& path) {
  platform::FileDialogAnswer a;
  a.path = platform::utf8ToUtf16(path);
  platform::queueFileDialogAnswer(a);
  platform::queueMessageBoxAnswer(IDYES);  // replacing the file saved before
}

std::string paneText(HWND pane) {
  const auto n = static_cast<std::size_t>(SendMessageW(pane, SCI_GETTEXTLENGTH, 0, 0));
  std::string out(n + 1, '\0');
  SendMessageW(pane, SCI_GETTEXT, n + 1, reinterpret_cast<LPARAM>(out.data()));
  out.resize(n);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Session& s = session();
  // A window for each input: none may outlive the window layer at the end of the process.
  test::openRuleEditor(s.owner, s.ui, test::ruleEditorHostWindow(), "");
  auto* window = static_cast<CRuleEditorDialog*>(s.owner.editor.get());
  if (window == nullptr || !window->isInitialised()) fail("window not set up");
  const std::string file(reinterpret_cast<const char*>(data), size);
  const std::string in = s.folder + "/in.evl";
  std::ofstream(in, std::ios::binary).write(file.data(), static_cast<std::streamsize>(file.size()));
  // What text mode reads: CR LF as LF; at most 32768 bytes; the text ends at a zero byte.
  std::string expected;
  for (std::size_t i = 0; i < file.size() && expected.size() < CRuleEditorDialog::kLoadSize; ++i) {
    if (file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n') continue;
    expected.push_back(file[i]);
  }
  expected.resize(std::min(expected.size(), expected.find('\0')));
  answer(in);
  if (!window->load()) fail("a readable file was not loaded");
  if (paneText(window->editorWindow()) != expected) fail("the loaded text differs from the file's text");
  if (paneText(window->outputWindow()).empty()) fail("the loaded text was not checked");
  const std::string out = s.folder + "/out.evl";
  answer(out);
  if (!window->saveAs()) fail("Save As failed");
  std::string written;
  for (char c : expected) {
    if (c == '\n') written.push_back('\r');
    written.push_back(c);
  }
  if (fileBytes(out) != written) fail("Save As wrote other bytes");
  s.owner.editor.reset();
  platform::resetModalFakes();
  return 0;
}
