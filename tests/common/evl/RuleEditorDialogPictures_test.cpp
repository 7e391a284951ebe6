// The rule-script editor window as a person sees it: a task script in the rule language's
// colours after Apply found an error in it, with the marks under the faulty statement and the
// messages below (build/screenshots/settings/rule-editor.png). The editor pane's colours are
// checked against the rule language's own scanner on every bundled task script: its keywords
// in the scheme's keyword colour, comments in the comment colour.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/controls/ColorScheme.h"
#include "common/evl/RuleEditorDialog.h"
#include "common/evtmgr/RuleGrammar.h"
#include "platform/gdi/window_pictures.h"
#include "support/rule_editor_host.h"
#include "support/scanner_tokens.h"

namespace {

using test::RuleEditorFixture;

std::string fileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::uint32_t pixelOf(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

bool isWord(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

class RuleEditorPicturesTest : public RuleEditorFixture {
 protected:
  // The image of the whole window and where the editor pane's client area lies in it.
  platform::Image picture(const std::string& name) {
    host.pump();
    UpdateWindow(dialog().m_hWnd);
    const std::filesystem::path folder = std::filesystem::path(RYL_BINARY_DIR) / "screenshots" / "settings";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(platform::saveWindowPng(dialog().m_hWnd, (folder / (name + ".png")).string()));
    RECT window{};
    GetWindowRect(dialog().m_hWnd, &window);
    POINT pane{0, 0};
    ClientToScreen(dialog().editorWindow(), &pane);
    m_paneOrigin = POINT{pane.x - window.left, pane.y - window.top};
    return platform::composeWindow(dialog().m_hWnd);
  }
  // The box of the bytes from..to (one line) in the picture.
  RECT boxOf(std::size_t from, std::size_t to, int extraBelow = 0) {
    const auto x = [&](std::size_t p) { return static_cast<LONG>(editorSend(SCI_POINTXFROMPOSITION, 0, static_cast<sptr_t>(p))); };
    const auto y = [&](std::size_t p) { return static_cast<LONG>(editorSend(SCI_POINTYFROMPOSITION, 0, static_cast<sptr_t>(p))); };
    EXPECT_EQ(y(from), y(to));
    return RECT{m_paneOrigin.x + x(from), m_paneOrigin.y + y(from), m_paneOrigin.x + x(to), m_paneOrigin.y + y(from) + m_lineHeight + extraBelow};
  }
  static int countInBox(const platform::Image& image, RECT box, std::uint32_t colour) {
    int n = 0;
    for (LONG y = std::max<LONG>(box.top, 0); y < box.bottom && y < image.height; ++y) {
      for (LONG x = std::max<LONG>(box.left, 0); x < box.right && x < image.width; ++x) n += image.at(x, y) == colour;
    }
    return n;
  }

  POINT m_paneOrigin{};
  int m_lineHeight = 14;
};

// Every keyword of the scanner is coloured as a keyword, every other word as a name, numbers
// and references as numbers, task lines as task annotations, and nothing between the scanner's
// tokens but blanks and comments.
TEST_F(RuleEditorPicturesTest, EditorColoursFollowTheScannersTokensOnEveryBundledScript) {
  CRuleEditorDialog& window = open("");
  const std::filesystem::path root(RYL_SOURCE_DIR);
  int scripts = 0;
  for (const char* folder : {"data/tasks", "tests/common/config_model/data/defaultconfig", "tests/plugin_ryl/data/defaultconfig",
                             "fuzz/corpus/rule_compile_fuzz", "fuzz/corpus/rule_script_document_fuzz"}) {
    for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
      if (entry.path().extension() != ".evl") continue;
      const std::string script = fileText(entry.path());
      window.setScriptText(script.c_str(), false);
      ++scripts;
      std::vector<bool> inToken(script.size(), false);
      for (const test::ScannerToken& t : test::scannerTokens(script)) {
        const std::string text = script.substr(t.start, t.end - t.start);
        int expected = -1;
        if (t.code == TOK_IDENT || t.code == TOK_ATTRIBUTE) expected = 11;
        else if (t.code == TOK_NUMBER || t.code == TOK_REF) expected = 4;
        else if (t.code == TOK_TASK_END || t.code == TOK_TASK_HEADER) expected = 15;
        else if (t.code != TOK_STRING_TEXT && t.code != '"' && isWord(text)) expected = 5;
        for (std::size_t i = t.start; i < t.end; ++i) inToken[i] = true;
        if (expected < 0) continue;
        for (std::size_t i = t.start; i < t.end; ++i) {
          ASSERT_EQ(editorSend(SCI_GETSTYLEAT, i) & 0x1F, expected) << entry.path().filename() << ": \"" << text << "\" at " << t.start;
        }
      }
      for (std::size_t i = 0; i < script.size(); ++i) {
        if (inToken[i]) continue;
        const int s = static_cast<int>(editorSend(SCI_GETSTYLEAT, i) & 0x1F);
        ASSERT_TRUE(s == 0 || s == 1 || s == 2 || s == 3 || s == 15) << entry.path().filename() << ": byte " << i << " style " << s;
      }
    }
  }
  EXPECT_GE(scripts, 10);
}

TEST_F(RuleEditorPicturesTest, ColouredScriptWithTheMarksOfAnError) {
  std::string script = fileText(std::filesystem::path(RYL_SOURCE_DIR) / "data/tasks/sample_scene.evl");
  // A faulty statement: the event names a line that the script does not define.
  const std::string faulty = "Event #9 := CrossedLine #7;";
  script += "\n" + faulty + "\n";
  CRuleEditorDialog& window = open(script);
  SetWindowPos(window.m_hWnd, nullptr, 0, 0, 720, 560, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  editorSend(SCI_SETWRAPMODE, SC_WRAP_NONE);
  click(CRuleEditorDialog::kApplyId);
  ASSERT_EQ(window.messageCount(), 1);
  m_lineHeight = static_cast<int>(editorSend(SCI_POINTYFROMPOSITION, 0, static_cast<sptr_t>(script.find('\n') + 1)) -
                                  editorSend(SCI_POINTYFROMPOSITION, 0, 0));
  const platform::Image image = picture("rule-editor");

  const ColorScheme* scheme = ColorScheme::instance(-1);
  const std::uint32_t keyword = pixelOf(scheme->getColor(kForeCodeKeyword));
  const std::uint32_t comment = pixelOf(scheme->getColor(kForeCodeComment));
  // A keyword run and a comment run in their scheme colours (slots 28 and 27), neither in the other.
  const std::size_t event = script.rfind("Event");
  const RECT eventBox = boxOf(event, event + 5);
  EXPECT_GT(countInBox(image, eventBox, keyword), 10);
  EXPECT_EQ(countInBox(image, eventBox, comment), 0);
  const std::size_t commentAt = script.find("//[");
  const std::size_t commentEnd = script.find('\n', commentAt);
  const RECT commentBox = boxOf(commentAt, commentEnd);
  EXPECT_GT(countInBox(image, commentBox, comment), 20);
  EXPECT_EQ(countInBox(image, commentBox, keyword), 0);

  // The red underline lies under the faulty statement and under no other line.
  const std::uint32_t red = pixelOf(0x0000FF);
  const std::size_t statement = script.rfind(faulty);
  const RECT under = boxOf(statement, statement + std::string("Event #9 := ").size());
  EXPECT_GE(countInBox(image, RECT{under.left, under.top + m_lineHeight / 2, under.right, under.bottom}, red),
            (under.right - under.left) / 2);
  const RECT paneRows{m_paneOrigin.x, m_paneOrigin.y, m_paneOrigin.x + 700, under.top};
  EXPECT_EQ(countInBox(image, paneRows, red), 0);
  // The item it is about has the orange squiggle.
  const std::size_t item = script.rfind("CrossedLine #7");
  EXPECT_GT(countInBox(image, boxOf(item, item + 14, 2), pixelOf(0x0096FF)), 10);
}

}  // namespace
