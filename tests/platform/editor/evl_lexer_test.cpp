// The "evl" lexer: it cuts the text where the rule language's scanner cuts it into tokens (every
// bundled task script and a file of the language's awkward cases, with LF and CR LF line ends),
// styling after edits equals styling the final text from scratch, task blocks fold, and bytes
// that are not UTF-8 are styled without harm.
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "common/evtmgr/RuleGrammar.h"
#include "editor_fixture.h"
#include "support/scanner_tokens.h"

namespace {

using test::EditorFixture;

using Token = test::ScannerToken;
using test::scannerTokens;

// An empty string is no word, since all_of alone would accept it. Digits count as word characters
// too, so "12" passes, and callers must sort out numbers by token code first. The cast keeps bytes
// above 0x7F from reaching isalnum as negative values, which would be undefined.
bool isWord(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

class EvlLexer : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    startLexer();
  }
  // The raw levels are kept with their header flags, so comparing two of these lists compares fold
  // headers as well as depths.
  std::vector<sptr_t> foldLevels() {
    std::vector<sptr_t> out;
    for (sptr_t l = 0; l < send(SCI_GETLINECOUNT); ++l) out.push_back(send(SCI_GETFOLDLEVEL, static_cast<uptr_t>(l)));
    return out;
  }
  // These settings belong to one editor, so the call is needed again after recreate(). The lexer
  // is chosen first because the number of style bits needed is asked of the current lexer.
  void startLexer() {
    sendText(SCI_SETLEXERLANGUAGE, 0, "evl");
    send(SCI_SETSTYLEBITS, static_cast<uptr_t>(send(SCI_GETSTYLEBITSNEEDED)));
    sendText(SCI_SETKEYWORDS, 0, test::kRuleKeywords);
    send(SCI_SETPROPERTY, reinterpret_cast<uptr_t>("fold"), reinterpret_cast<sptr_t>("1"));
  }

  // Each token's bytes share one style, the style of its kind; the bytes between tokens (blanks
  // and comments) have the styles of blanks and comments.
  void expectCutsOfScanner(const std::string& name, const std::string& script) {
    setText(script);
    const std::vector<int> style = styles();
    const std::vector<Token> tokens = scannerTokens(script);
    // An ASSERT here leaves only this helper, so the calling test still goes on to its next
    // script.
    ASSERT_FALSE(tokens.empty()) << name;
    // The same word list that startLexer() hands to the lexer is split at blanks, so both sides
    // agree on what a keyword is.
    const std::set<std::string> keywords = [] {
      std::set<std::string> out;
      std::istringstream words(test::kRuleKeywords);
      for (std::string w; words >> w;) out.insert(w);
      return out;
    }();
    // Marks each byte that belongs to some token; the second loop checks the bytes left over.
    std::vector<bool> inToken(script.size(), false);
    for (const Token& t : tokens) {
      const std::string text = script.substr(t.start, t.end - t.start);
      // The style of operators and punctuation, kept by a token that matches none of the cases
      // below.
      int expected = 10;
      if (t.code == TOK_NUMBER || t.code == TOK_REF) {
        expected = 4;
      } else if (t.code == TOK_TASK_HEADER || t.code == TOK_TASK_END) {
        expected = 15;
      } else if (t.code == '"' || t.code == TOK_STRING_TEXT) {
        // The scanner's code does not tell whether a string is closed, so the first byte decides
        // between 6 (closed) and 7 (left open). The loop below still requires the whole token to
        // have that one style.
        expected = style[t.start] == 7 ? 7 : 6;
      } else if (isWord(text)) {
        // Reached only after numbers and references are handled, because isWord() would accept
        // "12" as well.
        expected = keywords.count(text) ? 5 : 11;
      }
      for (std::size_t i = t.start; i < t.end; ++i) {
        inToken[i] = true;
        ASSERT_EQ(style[i], expected) << name << ": token \"" << text << "\" at " << t.start << ", byte " << i;
      }
    }
    for (std::size_t i = 0; i < script.size(); ++i) {
      if (inToken[i]) continue;
      const int s = style[i];
      // Style 15 is let through here because a task line's style may also cover bytes that lie
      // outside the scanner's tokens. EXPECT rather than ASSERT lets one run report each wrong
      // byte.
      EXPECT_TRUE(s == 0 || s == 1 || s == 2 || s == 3 || s == 15) << name << ": byte " << i << " between tokens has style " << s;
    }
  }
};

std::vector<std::filesystem::path> bundledScripts() {
  const std::filesystem::path root(RYL_SOURCE_DIR);
  std::vector<std::filesystem::path> out;
  for (const char* folder : {"data/tasks", "tests/common/config_model/data/defaultconfig", "tests/plugin_ryl/data/defaultconfig",
                             "fuzz/corpus/rule_compile_fuzz", "fuzz/corpus/rule_script_document_fuzz", "tests/platform/editor/data"}) {
    // Only the folder itself is listed, not its subfolders. A folder that does not exist throws,
    // so a moved directory cannot silently drop its scripts.
    for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
      if (entry.path().extension() == ".evl") out.push_back(entry.path());
    }
  }
  // Directory order is unspecified; sorting makes the order of the scripts, and so of the
  // failures, repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

// Binary mode keeps CR and LF bytes as they are in the file, so token offsets match the bytes. A
// file that cannot be opened gives an empty string.
std::string fileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Puts a CR before each LF: "a\nb" becomes "a\r\nb". The input should have plain LF ends, since
// "\r\n" would become "\r\r\n".
std::string withCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

TEST_F(EvlLexer, CutsEveryBundledScriptWhereTheScannerCutsIt) {
  const auto scripts = bundledScripts();
  // Guards against a search that finds next to nothing, with which the loop would pass without
  // checking much.
  ASSERT_GE(scripts.size(), 10u);
  for (const auto& path : scripts) {
    const std::string script = fileText(path);
    expectCutsOfScanner(path.filename().string(), script);
    expectCutsOfScanner(path.filename().string() + " (CR LF)", withCrLf(script));
  }
}

TEST_F(EvlLexer, StylesEachKindOfText) {
  setText("/* c */ // l\n/** d */ Line #1 x := 0x00FF; \"s\" \"open\n//@Task T:1 V:0 I:1 \"n\" {\n//@}\n");
  const std::vector<int> s = styles();
  // Gives the style of the first byte of the first match. The piece must occur in the text, and
  // its first occurrence must be the one meant: "x :=" finds the name, while " Line" finds the
  // blank before the keyword.
  auto at = [&](const std::string& piece) { return s[text().find(piece)]; };
  EXPECT_EQ(at("/* c"), 1);
  EXPECT_EQ(at("// l"), 2);
  EXPECT_EQ(at("/** d"), 3);
  EXPECT_EQ(at("0x00FF"), 4);
  EXPECT_EQ(at("#1"), 4);
  EXPECT_EQ(at("Line"), 5);
  EXPECT_EQ(at("\"s\""), 6);
  EXPECT_EQ(at("\"open"), 7);
  EXPECT_EQ(at(":="), 10);
  EXPECT_EQ(at("x :="), 11);
  EXPECT_EQ(at("//@Task"), 15);
  EXPECT_EQ(at("//@}"), 15);
  EXPECT_EQ(at(" Line"), 0);
}

TEST_F(EvlLexer, TaskBlocksFoldOneLevelDeeper) {
  setText("Line #1 := {};\n//@Task T:2 V:0 I:1 \"a\" {\nexternal Event #1 := {CrossedLine #1};\n//@}\nx;\n");
  EXPECT_EQ(send(SCI_GETFOLDLEVEL, 0), SC_FOLDLEVELBASE);
  EXPECT_EQ(send(SCI_GETFOLDLEVEL, 1), SC_FOLDLEVELBASE | SC_FOLDLEVELHEADERFLAG);
  EXPECT_EQ(send(SCI_GETFOLDLEVEL, 2), SC_FOLDLEVELBASE + 1);
  EXPECT_EQ(send(SCI_GETFOLDLEVEL, 3), SC_FOLDLEVELBASE + 1);
  EXPECT_EQ(send(SCI_GETFOLDLEVEL, 4), SC_FOLDLEVELBASE);
  // Without "fold" every line is at the base level.
  send(SCI_SETPROPERTY, reinterpret_cast<uptr_t>("fold"), reinterpret_cast<sptr_t>("0"));
  // The text has not changed since the levels above were read, so this also shows that changing
  // the property folds the document again.
  EXPECT_EQ(send(SCI_GETFOLDLEVEL, 2), SC_FOLDLEVELBASE);
}

// After each edit the styles (and fold levels) are those of a fresh editor given the text.
TEST_F(EvlLexer, StylingAfterEditsEqualsStylingFromScratch) {
  const std::string script = fileText(std::filesystem::path(RYL_SOURCE_DIR) / "tests/platform/editor/data/language_cases.evl");
  // Comment, string and task marks change how the text after them is read, so one insertion can
  // restyle many later lines. The last piece takes two bytes in UTF-8.
  const std::vector<std::string> pieces{"/*", "*/", "\"", "\n", "//@Task T:1 {", "//@}", "x", " ", "\r\n", "#1", "-", "é"};
  setText(script);
  // The seed is fixed and mt19937 gives the same numbers everywhere, so a failing step can be
  // repeated.
  std::mt19937 random(7);
  for (int step = 0; step < 300; ++step) {
    const auto length = static_cast<std::size_t>(send(SCI_GETTEXTLENGTH));
    // The range is 0 to length inclusive, so text can also be inserted at the very end.
    const auto at = static_cast<uptr_t>(random() % (length + 1));
    if (random() % 3 == 0 && length > 0) {
      // Removes 0 to 5 bytes, cut off at the end of the text. The range may split a CR LF pair or
      // a multi-byte character.
      send(SCI_SETSEL, at, static_cast<sptr_t>(std::min<std::size_t>(length, at + random() % 6)));
      send(SCI_CLEAR);
    } else {
      sendText(SCI_INSERTTEXT, at, pieces[random() % pieces.size()]);
    }
    // Compares after steps 0, 10, 20 up to 290, so ten edits pile up between two checks.
    if (step % 10 != 0) continue;
    const std::string now = text();
    const std::vector<int> edited = styles();
    const std::vector<sptr_t> levels = foldLevels();
    // The edited styles and levels are read before this, because the editor is replaced here.
    // Later edits continue in the fresh one.
    recreate();
    startLexer();
    setText(now);
    ASSERT_EQ(styles(), edited) << "after step " << step;
    ASSERT_EQ(foldLevels(), levels) << "after step " << step;
  }
}

// The rule editor removes a statement with the blanks around it, telling blanks by their style
// 0: blanks inside comments are not blanks to it.
TEST_F(EvlLexer, BlanksBetweenStatementsHaveStyleZero) {
  const std::string statement = "Line #2 := { Point(1,2) Point(3,4) };";
  setText("Field #1 := {};\n \t\n" + statement + "\n\n/* \n */\nx;");
  const auto start = static_cast<sptr_t>(text().find(statement));
  const auto end = start + static_cast<sptr_t>(statement.size()) - 1;
  // Both the character and the style must fit, so a line end inside a comment stops the search.
  auto blank = [&](sptr_t p) {
    const char c = static_cast<char>(send(SCI_GETCHARAT, static_cast<uptr_t>(p)));
    return (c == ' ' || c == '\r' || c == '\n' || c == '\t') && send(SCI_GETSTYLEAT, static_cast<uptr_t>(p)) == 0;
  };
  sptr_t p = start - 1;
  while (p >= 0 && blank(p)) --p;
  sptr_t cut = end + 1;
  // The loop steps before it looks, so the byte right after the statement is not tested. Here that
  // byte and the next are line ends: cut lands on the second one, and q stops at the comment.
  sptr_t q = end + 1;
  const sptr_t length = send(SCI_GETTEXTLENGTH);
  do {
    ++q;
    if (send(SCI_GETCHARAT, static_cast<uptr_t>(q)) == '\n') cut = q;
  } while (q < length && blank(q));
  send(SCI_SETSELECTIONSTART, static_cast<uptr_t>(p + 1));
  // The selection ends before cut, so the line end at cut stays and still separates the previous
  // statement from the comment.
  send(SCI_SETSELECTIONEND, static_cast<uptr_t>(cut));
  send(SCI_CLEAR);
  EXPECT_EQ(text(), "Field #1 := {};\n/* \n */\nx;");
}

TEST_F(EvlLexer, StylesBytesThatAreNotUtf8) {
  // Holds a lone lead byte, stray continuation bytes, three- and four-byte sequences cut short,
  // bytes that UTF-8 does not use, an overlong form and an encoded surrogate.
  const std::string bytes = "Line \xC3 \x80\x80 \xE2\x82 \xF0\x9F\x98 \"\xFF\xFE\" // \xC0\xAF\n\xED\xA0\x80;";
  setText(bytes);
  EXPECT_EQ(text(), bytes);
  const std::vector<int> s = styles();
  // The styles are indexed by byte offset below, so there must be exactly one for each byte,
  // whether valid or not.
  ASSERT_EQ(s.size(), bytes.size());
  EXPECT_EQ(s[0], 5);
  EXPECT_EQ(s[5], 10);                    // a lone lead byte is a character of its own
  EXPECT_EQ(s[bytes.find('"') + 1], 6);   // inside a string
  EXPECT_EQ(s[bytes.find("//") + 3], 2);  // inside a comment
}

TEST_F(EvlLexer, AnOtherLexerNameLeavesStylingToTheApplication) {
  sendText(SCI_SETLEXERLANGUAGE, 0, "cpp");
  setText("Line #1 := {};");
  for (int s : styles()) EXPECT_EQ(s, 0);
  // No part of the text counts as styled, even after the styles were read.
  EXPECT_EQ(send(SCI_GETENDSTYLED), 0);
}

}  // namespace
