// The rule-script editor window's task files: Save As writes the whole text in text mode (as
// Python's text mode with CR LF line ends writes it) under a name ending in ".evl"; Load reads at
// most 32768 bytes in text mode, takes bad UTF-8 as it is, ends at a zero byte, and leaves the
// text alone when the file cannot be read.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "common/evl/RuleEditorDialog.h"
#include "platform/codepage.h"
#include "support/hex_text.h"
#include "support/python_reference.h"
#include "support/rule_editor_host.h"

namespace {

using test::RuleEditorFixture;

constexpr char kScript[] = "Line #2 := { Point(1, 1) Point(50, 50) };\n// \xc3\x9c" "ber\n";

class RuleEditorFilesTest : public RuleEditorFixture {
 protected:
  RuleEditorFilesTest() {
    char folder[] = "/tmp/ryl_rule_files_XXXXXX";
    m_folder = mkdtemp(folder) != nullptr ? folder : "/tmp";
  }
  ~RuleEditorFilesTest() override { std::filesystem::remove_all(m_folder); }

  std::string pathOf(const std::string& name) const { return m_folder + "/" + name; }
  static std::string bytesOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  static void put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  static void answerWith(const std::string& path) {
    platform::FileDialogAnswer answer;
    answer.path = platform::utf8ToUtf16(path);
    platform::queueFileDialogAnswer(answer);
  }
  bool saveAs(const std::string& path) {
    answerWith(path);
    return dialog().saveAs();
  }
  bool load(const std::string& path) {
    answerWith(path);
    return dialog().load();
  }

  std::string m_folder;
};

TEST_F(RuleEditorFilesTest, SaveAsWritesTheTextUnderANameEndingInEvl) {
  open(kScript);
  const struct {
    std::string chosen;
    std::string written;
  } cases[] = {{"task", "task.evl"}, {"named.evl", "named.evl"}, {"Task.EVL", "Task.EVL.evl"}, {"t.ev", "t.ev.evl"}, {"ev", "ev.evl"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(saveAs(pathOf(c.chosen))) << c.chosen;
    EXPECT_EQ(bytesOf(pathOf(c.written)), "Line #2 := { Point(1, 1) Point(50, 50) };\r\n// \xc3\x9c" "ber\r\n") << c.chosen;
  }
  // Over an existing file only when the user says yes.
  platform::queueMessageBoxAnswer(IDYES);
  EXPECT_TRUE(saveAs(pathOf("task.evl")));
  const auto records = platform::fileDialogRecords();
  ASSERT_FALSE(records.empty());
  EXPECT_TRUE(records[0].save);
  EXPECT_EQ(records[0].title, u"Save As");
  EXPECT_EQ(records[0].filter, u"Ryl task files (*.evl)|*.evl");
  EXPECT_EQ(records[0].flags, 0x80006u);
  EXPECT_EQ(records[0].owner, dialog().m_hWnd);
}

// The name grows past the dialog's 260 characters when ".evl" is added; a name the dialog
// cannot hand back is no choice at all.
TEST_F(RuleEditorFilesTest, LongNamesAreWrittenWholeOrRefused) {
  open(kScript);
  const std::string folder = pathOf(std::string(180, 'f'));
  std::filesystem::create_directory(folder);
  const std::string chosen = folder + "/" + std::string(259 - folder.size() - 1, 'n');
  ASSERT_EQ(chosen.size(), 259u);
  ASSERT_TRUE(saveAs(chosen));
  EXPECT_TRUE(std::filesystem::exists(chosen + ".evl"));
  EXPECT_FALSE(saveAs(folder + "/" + std::string(300, 'x')));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

TEST_F(RuleEditorFilesTest, SaveAsWritesTextsLongerThanTheCheckReads) {
  open("");
  std::string long_text;
  while (long_text.size() < 40000) long_text += "// a comment line of the script, padded out\n";
  dialog().setScriptText(long_text.c_str(), false);
  ASSERT_TRUE(saveAs(pathOf("long.evl")));
  std::string expected;
  for (char c : long_text) {
    if (c == '\n') expected.push_back('\r');
    expected.push_back(c);
  }
  EXPECT_EQ(bytesOf(pathOf("long.evl")), expected);
}

TEST_F(RuleEditorFilesTest, SavedBytesMatchPythonsCrLfTextMode) {
  const std::string text = std::string(kScript) + "cr\ralone\r\n\xff\xfe not UTF-8\n\n";
  RYL_RUN_PYTHON_REFERENCE(reference, testref::sourcePath("tests/common/evl/crlf_reference.py"), text);
  open("");
  dialog().setScriptText(text.c_str(), false);
  ASSERT_TRUE(saveAs(pathOf("reference.evl")));
  EXPECT_EQ(test::hexOf(bytesOf(pathOf("reference.evl"))) + "\n", reference.output);
}

TEST_F(RuleEditorFilesTest, CancelledOrUnwritableSaveWritesNothing) {
  open(kScript);
  platform::FileDialogAnswer cancel;
  cancel.cancel = true;
  platform::queueFileDialogAnswer(cancel);
  EXPECT_FALSE(dialog().saveAs());
  EXPECT_FALSE(saveAs(pathOf("missing-folder/task.evl")));
}

TEST_F(RuleEditorFilesTest, LoadReadsTaskFilesInTextMode) {
  CRuleEditorDialog& window = open(kScript);
  const struct {
    std::string file;
    std::string text;
  } cases[] = {
      {"Line #2 := { Point(1, 1) Point(50, 50) };\r\n// crlf\r\n", "Line #2 := { Point(1, 1) Point(50, 50) };\n// crlf\n"},
      {"// lone\rcarriage return\n", "// lone\rcarriage return\n"},
      {"// \xff\xfe not UTF-8\r\n", "// \xff\xfe not UTF-8\n"},
      {std::string("// before a zero\n\0after", 24), "// before a zero\n"},
  };
  for (const auto& c : cases) {
    put(pathOf("in.evl"), c.file);
    ASSERT_TRUE(load(pathOf("in.evl")));
    EXPECT_EQ(editorText(), c.text);
  }
  // The loaded text is checked, and Cancel still returns to the text the window was opened with.
  EXPECT_EQ(summary(), "scriptsize 17 bytes, ok.");
  EXPECT_EQ(window.restoreText(), kScript);
  const auto records = platform::fileDialogRecords();
  EXPECT_FALSE(records.back().save);
  EXPECT_EQ(records.back().title, u"Load");
  EXPECT_EQ(records.back().flags, 0x81005u);
}

TEST_F(RuleEditorFilesTest, LoadTakesTheFirst32768BytesOfALongFile) {
  open(kScript);
  std::string file;
  while (file.size() < 40000) file += "// padded line\r\n";
  put(pathOf("big.evl"), file);
  ASSERT_TRUE(load(pathOf("big.evl")));
  // 32768 bytes after the CR LF pairs became line feeds.
  std::string expected;
  for (std::size_t i = 0; i < file.size() && expected.size() < 32768; ++i) {
    if (file[i] == '\r' && file[i + 1] == '\n') continue;
    expected.push_back(file[i]);
  }
  EXPECT_EQ(editorText(), expected);
  EXPECT_EQ(outputText(), "Maximum script size (16000 characters) exceeded.\n1 error.\n");
}

TEST_F(RuleEditorFilesTest, UnreadableFilesLeaveTheTextAlone) {
  open(kScript);
  platform::FileDialogAnswer cancel;
  cancel.cancel = true;
  platform::queueFileDialogAnswer(cancel);
  EXPECT_FALSE(dialog().load());
  // A missing file is refused by the dialog (with its warning), a folder cannot be read.
  platform::queueMessageBoxAnswer(IDOK);
  EXPECT_FALSE(load(pathOf("missing.evl")));
  EXPECT_FALSE(load(m_folder));
  EXPECT_EQ(editorText(), kScript);
}

}  // namespace
