// The rule-script editor window's check: the summary line (against gzip for the compressed
// size), the size limits, the messages and the marks under faulty text (also while typing), the
// hand-over of a passing script, Apply, OK and Cancel, and the close box, which cancels.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/evl/RuleEditorDialog.h"
#include "support/rule_editor_host.h"

namespace {

using test::RuleEditorFixture;

constexpr char kTwoItemsOneTask[] =
    "Field #1 := { Point(10, 10) Point(100, 10) Point(100, 100) };\n"
    "Line #2 := { Point(1, 1) Point(50, 50) };\n"
    "//@Task T:0 V:0 I:1 \"Crossing\" {\n"
    "Event #1 := CrossedLine #2;\n"
    "//@}\n";
constexpr char kOneLine[] = "Line #2 := { Point(1, 1) Point(50, 50) };\n";
// The event names a line that the script does not define.
constexpr char kUndefinedLine[] =
    "Line #2 := { Point(1, 1) Point(50, 50) };\n"
    "Event #1 := CrossedLine #3;\n";

std::string fileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The size of `gzip -c` of the bytes; -1 when gzip cannot be run.
long gzipSize(const std::string& bytes) {
  char path[] = "/tmp/ryl_gzip_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return -1;
  close(fd);
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  const std::string command = std::string("gzip -c < '") + path + "' | wc -c";
  long size = -1;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    if (std::fscanf(pipe, "%ld", &size) != 1) size = -1;
    pclose(pipe);
  }
  std::remove(path);
  return size;
}

// The summary's size part for a script, from a document of the script.
std::string sizePart(const char* script) {
  RuleScriptDocument document(320, 240);
  document.setScript(script, 1);
  const int compressed = document.getStoredScriptSize(1);
  const int raw = document.getStoredScriptSize(0);
  return compressed < raw ? "scriptsize " + std::to_string(compressed) + " bytes (compressed), "
                          : "scriptsize " + std::to_string(raw) + " bytes, ";
}

// A comment of `length` bytes (its line feed included) that compresses badly.
std::string noisyComment(std::size_t length) {
  std::string out = "//";
  unsigned state = 12345;
  while (out.size() + 1 < length) {
    state = state * 1103515245u + 12345u;
    out.push_back(static_cast<char>('!' + (state >> 16) % 90));
  }
  out.push_back('\n');
  return out;
}

class RuleEditorCheckTest : public RuleEditorFixture {};

TEST_F(RuleEditorCheckTest, SummaryCountsGeometryTasksAndTheStoredSize) {
  CRuleEditorDialog& window = open(kTwoItemsOneTask);
  EXPECT_EQ(outputText(), "2 geometry statements, 1 task, " + sizePart(kTwoItemsOneTask) + "ok.\n");
  EXPECT_NE(outputText().find("(compressed)"), std::string::npos);
  constexpr char kTwoTasks[] =
      "//@Task T:0 V:0 I:1 \"A\" {\nEvent #1 := Appeared;\n//@}\n//@Task T:0 V:0 I:2 \"B\" {\nEvent #2 := Appeared;\n//@}\n";
  const struct {
    const char* script;
    std::string counts;
  } cases[] = {{"", ""}, {kOneLine, "1 geometry statement, "}, {kTwoTasks, "2 tasks, "}};
  for (const auto& c : cases) {
    window.setScriptText(c.script, true);
    EXPECT_EQ(outputText(), c.counts + sizePart(c.script) + "ok.\n") << c.script;
  }
  // An empty text is never smaller compressed.
  EXPECT_EQ(sizePart(""), "scriptsize 0 bytes, ");
  EXPECT_EQ(sizePart(kOneLine), "scriptsize 42 bytes, ");
}

// The compressed size is the stored form's: the two bytes of the text's size and the gzip
// member of the text with its terminator.
TEST_F(RuleEditorCheckTest, CompressedSizeIsGzipOfTextAndTerminatorPlusItsSizePrefix) {
  CRuleEditorDialog& window = open("");
  const std::filesystem::path root(RYL_SOURCE_DIR);
  int compared = 0;
  for (const char* folder : {"data/tasks", "tests/plugin_ryl/data/defaultconfig", "fuzz/corpus/rule_compile_fuzz"}) {
    for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
      if (entry.path().extension() != ".evl") continue;
      const std::string script = fileText(entry.path());
      const long gzip = gzipSize(script + std::string(1, '\0'));
      if (gzip < 0) GTEST_SKIP() << "gzip cannot be run";
      window.setScriptText(script.c_str(), true);
      const std::string line = summary();
      const std::string compressedPart = "scriptsize " + std::to_string(gzip + 2) + " bytes (compressed), ";
      const std::string rawPart = "scriptsize " + std::to_string(script.size()) + " bytes, ";
      EXPECT_TRUE(line.find(gzip + 2 < static_cast<long>(script.size()) ? compressedPart : rawPart) != std::string::npos)
          << entry.path() << ": " << line << " (gzip " << gzip << ")";
      ++compared;
    }
  }
  EXPECT_GE(compared, 5);
}

TEST_F(RuleEditorCheckTest, ScriptsOf16000CharactersAndMoreAreNotParsed) {
  CRuleEditorDialog& window = open(kOneLine);
  const std::string body = kOneLine;
  auto padded = [&](std::size_t length) { return body + "//" + std::string(length - body.size() - 3, 'x') + "\n"; };
  window.setScriptText(padded(15999).c_str(), true);
  EXPECT_EQ(window.messageCount(), 0);
  EXPECT_NE(summary().find("1 geometry statement, "), std::string::npos);
  const std::size_t handedOver = owner.handedOver.size();
  for (const std::size_t length : {16000u, 32767u, 40000u}) {
    window.setScriptText(padded(length).c_str(), true);
    EXPECT_EQ(outputText(), "Maximum script size (16000 characters) exceeded.\n1 error.\n") << length;
    EXPECT_FALSE(okEnabled()) << length;
  }
  // The graphic editor keeps the last passing script.
  EXPECT_EQ(owner.handedOver.size(), handedOver);
  EXPECT_EQ(std::string(ui.document.scriptText()), padded(15999));
}

TEST_F(RuleEditorCheckTest, StoredSizeAboveTheLimitIsAnError) {
  const std::string script = std::string(kOneLine) + noisyComment(3000);
  RuleScriptDocument measured(320, 240);
  measured.setScript(script.c_str(), 1);
  const int stored = std::min(measured.getStoredScriptSize(1), measured.getStoredScriptSize(0));
  ASSERT_GT(stored, 2000);
  CRuleEditorDialog& window = open(kOneLine);
  const struct {
    std::uint32_t limit;
    bool passes;
    int shown;
  } cases[] = {{static_cast<std::uint32_t>(stored), false, 2000},  // never above 2000
               {1500, false, 1500}};
  for (const auto& c : cases) {
    ui.limit = c.limit;
    window.setScriptText(script.c_str(), true);
    EXPECT_EQ(window.messageCount(), 1) << c.limit;
    EXPECT_NE(outputText().find("Maximum compressed script size (" + std::to_string(c.shown) + " bytes) exceeded.\n1 error.\n"),
              std::string::npos)
        << outputText();
  }
  // At the limit passes, one byte less fails.
  const std::string small = kTwoItemsOneTask;
  measured.setScript(small.c_str(), 1);
  const int smallStored = std::min(measured.getStoredScriptSize(1), measured.getStoredScriptSize(0));
  ui.limit = static_cast<std::uint32_t>(smallStored);
  window.setScriptText(small.c_str(), true);
  EXPECT_EQ(window.messageCount(), 0);
  ui.limit = static_cast<std::uint32_t>(smallStored - 1);
  window.setScriptText(small.c_str(), true);
  EXPECT_EQ(window.messageCount(), 1);
  // Without an owner no limit applies.
  window.setOwner(nullptr);
  window.setScriptText(script.c_str(), true);
  EXPECT_EQ(window.messageCount(), 0);
  window.setOwner(&owner);
}

TEST_F(RuleEditorCheckTest, MessagesAreListedAndCounted) {
  CRuleEditorDialog& window = open(kUndefinedLine);
  EXPECT_EQ(outputText(), "syntax error: identifier '3' is not defined in line 2\n1 geometry statement, scriptsize 70 bytes, 1 error.\n");
  window.setScriptText("Field #0 := { Point(10, 10) Point(100, 10) Point(100, 100) };\nLine #0 := { Point(1, 1) Point(5, 5) };\n", true);
  EXPECT_EQ(window.messageCount(), 2);
  EXPECT_NE(summary().find("2 errors."), std::string::npos);
  EXPECT_FALSE(okEnabled());
  // The same start twice in a row is one message; after another message it counts again.
  window.setScriptText(kOneLine, true);
  ASSERT_TRUE(okEnabled());
  outputSend(SCI_CLEARALL);
  window.syntaxMessage(5, 9, "first\n");
  window.syntaxMessage(5, 9, "first\n");
  window.syntaxMessage(12, 20, "second\n");
  window.syntaxMessage(5, 9, "first\n");
  window.syntaxMessage(30, 35, "");
  EXPECT_EQ(outputText(), "first\nsecond\nfirst\n");
  EXPECT_EQ(window.messageCount(), 3);
}

// Apply marks every message: the statement underlined, the item it is about squiggled. The
// checker's positions are byte offsets into the UTF-8 text, as the editor's are: characters of
// two and three bytes before the statement move the marks by their bytes.
TEST_F(RuleEditorCheckTest, TheErrorMarkLiesUnderTheFaultyStatement) {
  for (const std::string prefix : {"", "// \xc3\x9c\x62\x65r \xe2\x82\xac \xe2\x82\xac\n"}) {
    const std::string text = prefix + kUndefinedLine;
    open(text);
    click(CRuleEditorDialog::kApplyId);
    const std::size_t statement = text.find("Event");
    const std::size_t item = text.find("CrossedLine");
    const std::size_t end = text.find(';', statement);
    const std::vector<int> bits = marks();
    ASSERT_EQ(bits.size(), text.size());
    for (std::size_t i = 0; i < bits.size(); ++i) {
      int expected = 0;
      if (i >= statement && i < item) expected = INDIC0_MASK;
      if (i >= item && i < end) expected = INDIC1_MASK;
      EXPECT_EQ(bits[i], expected) << "byte " << i << " of " << text;
    }
    EXPECT_EQ(outputText().substr(0, 16), "Start parser...\n");
    // The lexer's colours stay under the marks.
    EXPECT_EQ(editorSend(SCI_GETSTYLEAT, item) & 0x1F, 5);
  }
}

TEST_F(RuleEditorCheckTest, TheStatementBeingTypedIsMarkedOnceASemicolonEndsIt) {
  open(kOneLine);
  typeAtEnd(u"Event #1 := CrossedLine #3");
  EXPECT_GT(dialog().messageCount(), 0);
  for (int bit : marks()) ASSERT_EQ(bit, 0);
  typeAtEnd(u";");
  const std::vector<int> bits = marks();
  const std::size_t statement = std::string(kOneLine).size();
  EXPECT_EQ(bits[statement], INDIC0_MASK);
  EXPECT_EQ(bits[statement + std::string("Event #1 := ").size()], INDIC1_MASK);
  EXPECT_EQ(bits[0], 0);
}

TEST_F(RuleEditorCheckTest, PassingEditsAreHandedOverButTheConfigurationWaitsForApply) {
  open(kOneLine);
  typeAtEnd(u"Field #1 := { Point(10, 10) Point(100, 10) Point(100, 100) };");
  const std::string typed = std::string(kOneLine) + "Field #1 := { Point(10, 10) Point(100, 10) Point(100, 100) };";
  ASSERT_FALSE(owner.handedOver.empty());
  EXPECT_EQ(owner.handedOver.back(), typed);
  EXPECT_TRUE(owner.allFromEditor);
  EXPECT_EQ(std::string(ui.document.scriptText()), typed);
  EXPECT_EQ(ui.document.geometryCount(), 2);
  EXPECT_EQ(owner.configurationCalls, 0);
  EXPECT_EQ(ui.configNotices, 0);
  // A failing edit hands nothing over: the blank still passes, the word after it does not.
  typeAtEnd(u" Line");
  EXPECT_EQ(std::string(ui.document.scriptText()), typed + " ");
  // Apply checks the text with every mark, then the configuration takes it.
  typeAtEnd(u" #3 := { Point(1, 1) Point(5, 5) };");
  click(CRuleEditorDialog::kApplyId);
  EXPECT_EQ(owner.configurationCalls, 1);
  EXPECT_EQ(ui.configNotices, 1);
  EXPECT_EQ(dialog().restoreText(), editorText());
  EXPECT_TRUE(isOpen());
}

// The editor's document reports to the editor; the plug-in's document, assigned from it, keeps
// its own callbacks.
TEST_F(RuleEditorCheckTest, HandOverNeverGivesThePluginDocumentTheEditorsCallback) {
  CRuleEditorDialog& window = open(kOneLine);
  window.setScriptText(kTwoItemsOneTask, false);
  window.appendEditorText("// checked\n");
  ASSERT_EQ(std::string(ui.document.scriptText()), std::string(kTwoItemsOneTask) + "// checked\n");
  const std::string output = outputText();
  ui.document.setScript(kUndefinedLine, 1);
  EXPECT_EQ(outputText(), output);
  EXPECT_EQ(window.messageCount(), 0);
}

TEST_F(RuleEditorCheckTest, ARefusedConfigurationIsAnErrorAndKeepsTheRestoreText) {
  CRuleEditorDialog& window = open(kOneLine);
  window.appendEditorText("Line #3 := { Point(2, 2) Point(6, 6) };\n");
  owner.accept = false;
  click(CRuleEditorDialog::kApplyId);
  EXPECT_EQ(summary(), "2 geometry statements, " + sizePart(editorText().c_str()) + "error: out of resources.");
  EXPECT_EQ(window.messageCount(), 1);
  EXPECT_FALSE(okEnabled());
  EXPECT_EQ(window.restoreText(), kOneLine);
  EXPECT_EQ(ui.configNotices, 0);
  // OK with the refusal keeps the window open.
  click(IDOK);
  EXPECT_TRUE(isOpen());
}

TEST_F(RuleEditorCheckTest, OkAppliesAndClosesUnlessMessagesRemain) {
  open(kUndefinedLine);
  click(IDOK);
  EXPECT_TRUE(isOpen());
  EXPECT_EQ(owner.configurationCalls, 0);
  dialog().setScriptText(kOneLine, false);
  click(IDOK);
  EXPECT_FALSE(isOpen());
  EXPECT_EQ(owner.applied, std::vector<std::string>{kOneLine});
  EXPECT_EQ(ui.configNotices, 1);
  EXPECT_EQ(owner.deletions, 1);
}

TEST_F(RuleEditorCheckTest, CancelAfterApplyRestoresTheAppliedText) {
  CRuleEditorDialog& window = open(kOneLine);
  window.appendEditorText("Line #3 := { Point(2, 2) Point(6, 6) };\n");
  const std::string applied = editorText();
  click(CRuleEditorDialog::kApplyId);
  window.appendEditorText("Line #4 := { Point(3, 3) Point(7, 7) };\n");
  EXPECT_EQ(ui.document.geometryCount(), 3);
  click(IDCANCEL);
  EXPECT_FALSE(isOpen());
  EXPECT_EQ(std::string(ui.document.scriptText()), applied);
  EXPECT_EQ(ui.document.geometryCount(), 2);
  ASSERT_FALSE(owner.applied.empty());
  EXPECT_EQ(owner.applied.back(), applied);
  EXPECT_EQ(owner.handedOver.back(), applied);
}

// Closing by the close box cancels: the edits handed over while typing never reach the
// configuration, also when the text the window returns to does not pass the check.
TEST_F(RuleEditorCheckTest, TheCloseBoxReturnsThePluginDocumentToTheAppliedText) {
  for (const char* opened : {kOneLine, kUndefinedLine}) {
    ui.document.setScript(opened, 0);
    CRuleEditorDialog& window = open(opened);
    owner.applied.clear();
    // An edit that passes goes to the plug-in's document at once.
    editorSend(SCI_SETTEXT, 0, reinterpret_cast<sptr_t>(kTwoItemsOneTask));
    ASSERT_EQ(std::string(ui.document.scriptText()), kTwoItemsOneTask) << opened;
    SendMessageW(window.m_hWnd, WM_CLOSE, 0, 0);
    host.pump();
    EXPECT_FALSE(isOpen()) << opened;
    EXPECT_EQ(std::string(ui.document.scriptText()), opened);
    EXPECT_EQ(owner.handedOver.back(), opened);
    for (const std::string& text : owner.applied) EXPECT_EQ(text, opened);
  }
}

TEST_F(RuleEditorCheckTest, CancelStaysOpenWhenTheRestoredTextFails) {
  open(kUndefinedLine);
  dialog().appendEditorText("// more\n");
  click(IDCANCEL);
  EXPECT_TRUE(isOpen());
  EXPECT_EQ(editorText(), kUndefinedLine);
  EXPECT_EQ(std::string(ui.document.scriptText()), kUndefinedLine);
  EXPECT_EQ(owner.configurationCalls, 0);
}

}  // namespace
