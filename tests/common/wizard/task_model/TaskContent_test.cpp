/*
 * Checks how a task turns into a text block and back: formatting writes a header line, the body
 * and an end line, and parsing recovers the body and the enabled flag. A disabled task has its
 * body wrapped in comment markers, so the flag travels inside the body text. The round-trip tests
 * format one object, parse the text into another and compare the two. Further tests cover failed
 * parses, names that the quoted header cannot hold, what copies take over, and the header pattern
 * measured against grep.
 */
#include "common/wizard/task_model/TaskContent.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string text(const cstring& s) { return s.c_str(); }

// The argument between type and index is fixed at 0 and appears as V:0 in the formatted headers.
TaskContent task(std::uint16_t type, std::uint16_t index, const char* name, const char* body,
                 std::uint8_t enabled) {
  TaskContent t(kEmptyTextSpan, type, 0, index, cstring(name), enabled);
  t.setBody(cstring(body));
  return t;
}

// Parses a block text; returns false when parse does.
bool parseBlock(TaskContent& t, const std::string& block) {
  return t.parse(block.c_str(), static_cast<int>(block.size()));
}

}  // namespace

TEST(TaskContent, EnabledTaskFormatsAsTheDefaultTaskBlock) {
  TaskContent t = task(1, 1, "Detect any object",
                       "//[1.b=1;]\nexternal ObjectState #1 := true;\nexternal Event #1 := Appeared;", 1);
  EXPECT_EQ(text(t.format()),
            "//@Task T:1 V:0 I:1 \"Detect any object\" {\n//[1.b=1;]\nexternal ObjectState #1 := "
            "true;\nexternal Event #1 := Appeared;\n//@}");
  TaskContent back;
  ASSERT_TRUE(parseBlock(back, text(t.format())));
  EXPECT_EQ(text(back.body()), text(t.body()));
  EXPECT_EQ(back.enabled(), 1);
}

TEST(TaskContent, DisabledTaskCommentsItsBodyOutAndParsesBack) {
  TaskContent t = task(3, 2, "Off", "A\nB", 0);
  EXPECT_EQ(text(t.format()), "//@Task T:3 V:0 I:2 \"Off\" {\n/*\nA\nB\n*/\n//@}");
  TaskContent back;
  ASSERT_TRUE(parseBlock(back, text(t.format())));
  EXPECT_EQ(text(back.body()), "A\nB");
  EXPECT_EQ(back.enabled(), 0);
}

TEST(TaskContent, BodyMarkersDecideTheEnabledFlag) {
  // The header ends in a line feed and the loop adds another before the end line, so even an empty
  // body leaves a complete block with one blank line in it.
  const std::string header = "//@Task T:1 V:0 I:1 \"n\" {\n";
  struct Case {
    const char* body;
    const char* expectedBody;
    int enabled;
  } cases[] = {
      {"/* x */", "x", 0},                  // markers without line feeds
      {"/*\n\n  A\n \n*/  ", "A", 0},       // blank space around the markers is lost
      {"/* A", "/* A", 1},                  // no closing marker: enabled, markers kept
      {"A */", "A */", 1},
      {"", "", 1},
      {"/**/", "", 0},
  };
  for (const Case& c : cases) {
    TaskContent t;
    ASSERT_TRUE(parseBlock(t, header + c.body + "\n//@}")) << c.body;
    EXPECT_EQ(text(t.body()), c.expectedBody) << c.body;
    EXPECT_EQ(t.enabled(), c.enabled) << c.body;
  }
}

TEST(TaskContent, EmptyEnabledBodyFormatsAsAnEmptyLine) {
  TaskContent t = task(0, 4, "", "", 1);
  EXPECT_EQ(text(t.format()), "//@Task T:0 V:0 I:4 \"\" {\n\n//@}");
  TaskContent back;
  // Preloads a body so that the empty result proves that parse() replaced it instead of skipping
  // an empty one.
  back.setBody(cstring("old"));
  ASSERT_TRUE(parseBlock(back, text(t.format())));
  EXPECT_TRUE(back.body().empty());
  EXPECT_EQ(back.enabled(), 1);
}

TEST(TaskContent, MissingHeaderOrEndLineLeavesBodyAndFlag) {
  const char* blocks[] = {
      "//@Task T:1 V:0 I:1 \"n\" { \nA\n//@}",   // a blank after the brace
      "//@Task T:1 V:0 I:1 \"n\" {\nA\n",        // no end line
      "//@Task T:1 V:0 \"n\" {\nA\n//@}",        // no index
      "",
  };
  for (const char* block : blocks) {
    // The task starts disabled with the body "kept", while the first three blocks carry an enabled
    // body "A". A failing parse that had already stored something would therefore show.
    TaskContent t = task(1, 1, "n", "kept", 0);
    EXPECT_FALSE(parseBlock(t, block)) << block;
    EXPECT_EQ(text(t.body()), "kept");
    EXPECT_EQ(t.enabled(), 0);
  }
}

TEST(TaskContent, BlockLongerThanTheFormatAreaIsFormattedWhole) {
  std::string body;
  while (body.size() < 5000) body += "external Event #1 := Appeared;\n";
  // Parsing strips blank space inside the markers of a disabled body, so a trailing line feed
  // would not survive the comparison below. The loop stops at 162 lines of 31 bytes, 5022 in all,
  // and this leaves 5021.
  body.pop_back();
  TaskContent t = task(1, 1, "long", body.c_str(), 0);
  const std::string block = text(t.format());
  ASSERT_GT(block.size(), 2047u);
  EXPECT_EQ(block.substr(block.size() - 8), "\n*/\n//@}");
  TaskContent back;
  ASSERT_TRUE(parseBlock(back, block));
  EXPECT_EQ(text(back.body()), body);
  EXPECT_EQ(back.enabled(), 0);
}

TEST(TaskContent, NameThatAHeaderCannotCarryIsRefused) {
  TaskContent t = task(1, 1, "good", "", 1);
  for (const char* bad : {"say \"hi\"", "two\nlines", "cr\rhere"}) {
    EXPECT_FALSE(t.setName(cstring(bad))) << bad;
    EXPECT_EQ(text(t.name()), "good");
    const cwstring wide(bad);
    EXPECT_FALSE(t.setName(wide));
    // A constructor cannot return false, so a bad name leaves the object with an empty name and
    // nameRefused() set. This holds for both the wide and the UTF-8 constructor.
    const TaskContent fromWide(1, 0, 1, wide, 1);
    EXPECT_TRUE(fromWide.name().empty());
    EXPECT_TRUE(fromWide.nameRefused());
    TaskContent fromUtf8(kEmptyTextSpan, 1, 0, 1, cstring(bad), 1);
    EXPECT_TRUE(fromUtf8.name().empty());
    EXPECT_TRUE(TaskContent(fromUtf8).nameRefused());  // copies keep the refusal
    // A later valid name clears the refusal.
    EXPECT_TRUE(fromUtf8.setName(cstring("fixed")));
    EXPECT_FALSE(fromUtf8.nameRefused());
  }
  EXPECT_FALSE(t.nameRefused());  // a refused setName leaves the good name in force
  EXPECT_TRUE(t.setName(cwstring(u"Zone \u00e9t\u00e9")));
  // The wide name is held as UTF-8: each U+00E9 becomes the two bytes C3 A9, and getName() turns
  // them back into one UTF-16 unit.
  EXPECT_EQ(text(t.name()), "Zone \xC3\xA9t\xC3\xA9");
  EXPECT_EQ(std::u16string(t.getName().c_str()), u"Zone \u00e9t\u00e9");
}

TEST(TaskContent, CopiesKeepTheirOwnBlockCache) {
  TaskContent a = task(2, 5, "A", "x", 1);
  const cstring formatted = a.format();
  TaskContent b = task(3, 6, "B", "y", 0);
  b.format();
  const std::string cacheBefore = text(b.block());
  // Both objects have been formatted with different contents by now. Assignment must bring over
  // index and body but leave b.block() as it was, so that text no longer describes b until it is
  // formatted again.
  b = a;
  EXPECT_EQ(b.index(), 5);
  EXPECT_EQ(text(b.body()), "x");
  EXPECT_EQ(text(b.block()), cacheBefore);
  std::unique_ptr<TaskContent> clone(a.clone());
  ASSERT_TRUE(clone);
  EXPECT_EQ(clone->index(), 5);
  EXPECT_EQ(text(clone->name()), "A");
  // Unlike assignment, clone() carries the index and name but leaves the body empty. The caller
  // owns the returned object.
  EXPECT_TRUE(clone->body().empty());
}

// The header pattern against grep -E on a table of header lines (the pattern's final line feed
// is the end of grep's line).
TEST(TaskContent, HeaderPatternAgreesWithGrep) {
  if (std::system("command -v grep >/dev/null 2>&1") != 0) GTEST_SKIP() << "grep not installed";
  const std::vector<std::string> headers = {
      "//@Task T:1 V:0 I:1 \"Name\" {",
      "//@Task\tT:12 V:3 I:8 \"\" {",
      "//@Task T:1 V:0 I:1 \"Name\"{",
      "//@Task T:1 V:0 I:1 \"Name\" {\r",
      "//@Task T:1 V:0 I:1 \"Name\" {\t\r\t",
      "//@Task T:1 V:0 I:1 \"Name\" { ",
      "//@Task T:1 V:0 I:1 Name {",
      "//@Task T:x V:0 I:1 \"Name\" {",
      "//@Task T:1 V:0 I:1 \"Na\"me\" {",
      "//@Task T:1  V:0   I:1 \"a b\" {",
      "//@TaskT:1 V:0 I:1 \"n\" {",
      "// @Task T:1 V:0 I:1 \"n\" {",
      "x //@Task T:1 V:0 I:1 \"n\" {",
      "//@Task T: V:0 I:1 \"n\" {",
      "//@Task T:1 V:0 I:1 \"\xC3\xA9\" {",
  };
  const std::string dir = ::testing::TempDir();
  const std::string input = dir + "/task_headers.txt";
  const std::string patternFile = dir + "/task_header_pattern.txt";
  {
    // The enclosing scope closes this stream, which flushes the headers to disk before grep opens
    // the file.
    std::ofstream out(input, std::ios::binary);
    for (const std::string& h : headers) out << h << '\n';
    std::string pattern = TaskContent::headerPattern();
    pattern.replace(pattern.size() - 1, 1, "$");  // the final line feed ends grep's line
    const std::size_t brace = pattern.find('{');
    // An extended regular expression may read a bare brace as the start of a repeat count, so it
    // is escaped for grep only.
    pattern.replace(brace, 1, "\\{");
    std::ofstream(patternFile, std::ios::binary) << pattern << '\n';
  }
  // The C locale makes grep compare bytes, so the header with a non-ASCII name does not depend on
  // the user's settings. With -n each output line starts with its number: "3:..." is read as 3 and
  // marks entry 2.
  const std::string command = "LC_ALL=C grep -n -E -f '" + patternFile + "' '" + input + "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::vector<bool> grepMatches(headers.size(), false);
  char line[512];
  while (std::fgets(line, sizeof line, pipe)) grepMatches[std::strtoul(line, nullptr, 10) - 1] = true;
  pclose(pipe);
  int matched = 0;
  for (std::size_t i = 0; i < headers.size(); ++i) {
    const std::string line = headers[i] + "\n";
    const cstring block(line.c_str());
    unsigned int first = 0;
    unsigned int last = 0;
    const bool ours = block.regexFind(TaskContent::headerPattern(), first, last);
    EXPECT_EQ(ours, grepMatches[i]) << headers[i];
    matched += ours;
  }
  // Agreement alone would also hold if neither side matched anything, so a minimum number of
  // matches is required.
  EXPECT_GE(matched, 5);
}
