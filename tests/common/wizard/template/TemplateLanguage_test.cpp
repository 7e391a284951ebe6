// The template language: its lexical rules, its grammar and order of evaluation, its limits, and
// parses that run inside one another.
#include "common/wizard/template/TemplateLanguage.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

std::string str(const cstring& s) { return s.c_str(); }
cstring owned(const std::string& s) { return cstring(s.data(), static_cast<unsigned int>(s.size())); }

// Evaluates like the wizard template, with variables only: a reference reads its variable, or
// "<path>" / "<path[key]>" when it was never assigned (path names joined by "."). Every call is
// logged.
class Evaluator : public WizardTemplateI {
 public:
  std::string result;
  int results = 0;
  // Calls in the order they arrive, each with its arguments, so a test can compare the whole
  // sequence at once.
  std::vector<std::string> log;
  // Silences concat() only. Its entries repeat the text built so far: joining 20000 one-letter
  // literals from left to right would log about 200 million bytes.
  bool logging = true;

  void setResult(const cstring& text) override {
    result = str(text);
    ++results;
    log.push_back("result " + result);
  }
  cstring concat(const cstring& a, const cstring& b) override {
    if (logging) log.push_back("concat " + str(a) + "|" + str(b));
    return a + b;
  }
  // Returns an empty text, so an assignment adds nothing where it stands: "(x = 'abc') '-' x"
  // expands to "-abc".
  cstring assignVariable(const cstring& name, const cstring& value) override {
    log.push_back("assign " + str(name) + "=" + str(value));
    m_variables[str(name)] = str(value);
    return cstring();
  }
  // Both branches arrive already evaluated and this merely picks one. In "(x = 'a') ('' ? (x =
  // 'b') : 'c') x" the condition is empty and "c" is chosen, yet x has become "b", which gives
  // "cb".
  cstring conditional(const cstring& c, const cstring& a, const cstring& b) override {
    log.push_back("conditional " + str(c) + "?" + str(a) + ":" + str(b));
    return c.empty() ? b : a;
  }
  cstring stringLiteral(const cstring& text) override {
    log.push_back("literal " + str(text));
    return text;
  }
  // An assigned variable is returned whatever the key is; the key shows only in the fallback text,
  // as in "<p1.e[s1]>".
  cstring valueOf(const cstring& name, const cstring& key) override {
    log.push_back("value " + str(name) + "[" + str(key) + "]");
    const auto it = m_variables.find(str(name));
    if (it != m_variables.end()) return owned(it->second);
    return owned("<" + str(name) + (key.empty() ? "" : "[" + str(key) + "]") + ">");
  }
  void pathStart() override { log.push_back("start"); }
  // The first step has nothing before it and returns its own name; later steps append, so "p1" and
  // then "e" give "p1.e", which valueOf() receives as the name.
  cstring pathStep(const cstring& id, const cstring& soFar) override {
    log.push_back("step " + str(id));
    return soFar.empty() ? id : owned(str(soFar) + "." + str(id));
  }
  // The path so far is handed to pathStep() as an argument, so this target has no path of its own
  // to save and just records the call.
  void pushContext() override { log.push_back("push"); }
  void popContext() override { log.push_back("pop"); }

 private:
  std::map<std::string, std::string> m_variables;
};

// The text stays empty when the parse ends before setResult() is called.
struct Expansion {
  int code;
  std::string text;
};

// Each call uses a new Evaluator, so variables assigned in one case cannot leak into the next.
Expansion expand(const std::string& text) {
  Evaluator target;
  target.logging = false;
  const int code = parseTemplate(text.c_str(), &target);
  return {code, target.result};
}

struct Case {
  const char* name;
  std::string text;
  std::string expected;
};

// Octal escapes are the least obvious cases: \1010 is \101, which is 65 or "A", followed by a
// plain 0, while \400 is 256, does not fit in a byte and is dropped.
TEST(TemplateLanguage, ExpandsEachLexicalForm) {
  const std::vector<Case> cases = {
      {"empty text", "", ""},
      {"blanks and comments only", " \t\r\n/* a ** b * / c */ \n/**/", ""},
      {"one literal", "'Detect any object'", "Detect any object"},
      {"two literals", "'A' 'B'", "AB"},
      {"double quotes", "\"A\"", "A"},
      {"octal escape", "'\\101'", "A"},
      {"octal escape above 255 adds nothing", "'x\\400y'", "xy"},
      {"octal escape takes three digits at most", "'\\1010'", "A0"},
      {"named escapes", "'\\n\\t\\r\\b\\f'", "\n\t\r\b\f"},
      {"escaped quote", "'it\\'s'", "it's"},
      {"escaped backslash and 8", "'\\\\\\8'", "\\8"},
      {"a line feed in a literal is dropped", "'line\nbreak'", "linebreak"},
      {"a lone backslash before a line break stays", "'ab\\\n'", "ab\\"},
      {"a single quote ends at a double quote", "'a\"", "a"},
      {"bytes above 127 pass through", "'caf\xc3\xa9'", "caf\xc3\xa9"},
      {"text outside quotes is ignored", "{ ; , - / | & \xc3\xa9 } 'x' !", "x"},
      {"an unclosed literal is dropped", "'a' 'unclosed", "a"},
      {"an unclosed comment ends the text", "'a' /* unclosed 'b'", "a"},
      {"a name of digits is a reference", "42", "<42>"},
      {"a path", "p1 . e", "<p1.e>"},
      {"a bracketed reference", "p1.e['s1']", "<p1.e[s1]>"},
      {"an assignment expands to nothing", "(x = 'abc')", ""},
      {"a later reference reads the variable", "(x = 'abc') '-' x", "-abc"},
      {"conditional, non-empty", "('1' ? 'yes' : 'no')", "yes"},
      {"conditional, empty", "('' ? 'yes' : 'no')", "no"},
      {"parentheses group", "('a' 'b')", "ab"},
      {"both branches run, the last assignment wins", "(x = 'a') ('' ? (x = 'b') : 'c') x", "cb"},
  };
  for (const Case& c : cases) {
    const Expansion e = expand(c.text);
    EXPECT_EQ(e.code, kTemplateAccepted) << c.name;
    EXPECT_EQ(e.text, c.expected) << c.name;
  }
}

TEST(TemplateLanguage, ReportsTextsThatBreakTheGrammar) {
  for (const char* text : {"p1.e['k'].x", "(", "'a' :", "('a' ? 'b')", "(x = )", "p1[", "a.", "]"}) {
    EXPECT_EQ(expand(text).code, kTemplateRejected) << text;
  }
  // A complete text followed by a stray ")" has already set its result.
  Evaluator target;
  EXPECT_EQ(parseTemplate("'a' ')'", &target), kTemplateAccepted);
  // The earlier parse left "a)" in the same target, because its parenthesis was quoted. Finding
  // "a" below shows that this rejected parse delivered a result too, so callers must check the
  // code and not rely on the result being untouched.
  EXPECT_EQ(parseTemplate("'a' )", &target), kTemplateRejected);
  EXPECT_EQ(target.result, "a");
}

TEST(TemplateLanguage, CallsTheTargetInTheOrderOfTheText) {
  Evaluator target;
  // The bracketed key is evaluated completely between push and pop, before the outer reference is
  // read. As k was never assigned, it yields "<k>", which becomes the key of p1.e.
  ASSERT_EQ(parseTemplate("(x = p1.e[k]) ('' ? 'b' : 'c')", &target), kTemplateAccepted);
  const std::vector<std::string> expected = {
      "start", "step p1", "step e", "push", "start", "step k", "value k[]", "pop",
      "value p1.e[<k>]", "assign x=<p1.e[<k>]>", "literal ", "literal b", "literal c",
      "conditional ?b:c", "concat |c", "result c"};
  EXPECT_EQ(target.log, expected);
  EXPECT_EQ(target.results, 1);
}

TEST(TemplateLanguage, KeepsTheFirst2047BytesOfALongLiteral) {
  const std::string long3000(3000, 'x');
  // The surplus bytes are dropped, but scanning goes on to the closing quote, so the next literal
  // is still recognised.
  const Expansion e = expand("'" + long3000 + "' 'after'");
  EXPECT_EQ(e.code, kTemplateAccepted);
  EXPECT_EQ(e.text, std::string(kTemplateLiteralCapacity, 'x') + "after");
}

TEST(TemplateLanguage, EveryParseStartsOutsideAnyLiteralOrComment) {
  EXPECT_EQ(expand("'open").text, "");
  // The parse before this one ended inside a literal. Had that state survived, the quote here
  // would close it and give "x" instead of the reference "<x>". The last line checks the same for
  // an open comment, where leftover state would give just "b".
  EXPECT_EQ(expand("x'").text, "<x>");
  EXPECT_EQ(expand("/* open").text, "");
  EXPECT_EQ(expand("'a' */ 'b'").text, "ab");
}

std::string nested(int depth, const std::string& open, const std::string& inner,
                   const std::string& close) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += open;
  text += inner;
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

// The limits are exact, so each pair tests the deepest nesting that fits and one level more. A
// bracket level takes about three times the room of a parenthesis, hence 65 against 196. The last
// case shows that extreme depth ends in the same code.
TEST(TemplateLanguage, StopsWhenTheStacksAreFull) {
  EXPECT_EQ(expand(nested(196, "(", "'a'", ")")).code, kTemplateAccepted);
  EXPECT_EQ(expand(nested(197, "(", "'a'", ")")).code, kTemplateStackFull);
  EXPECT_EQ(expand(nested(65, "a[", "'k'", "]")).code, kTemplateAccepted);
  EXPECT_EQ(expand(nested(66, "a[", "'k'", "]")).code, kTemplateStackFull);
  EXPECT_EQ(expand(nested(100000, "(", "'a'", ")")).code, kTemplateStackFull);
}

TEST(TemplateLanguage, RefusesATokenLongerThanTheScannerBuffer) {
  // Two bytes less than the buffer is the longest name that fits; the next check adds one letter
  // and is rejected. Runs of blanks and comments are held to the buffer size as well, although
  // they produce no text.
  const std::string longest(kTemplateScannerBufferSize - 2, 'n');
  EXPECT_EQ(expand("'a' " + longest).code, kTemplateAccepted);
  EXPECT_EQ(expand("'a' " + longest + "n 'b'").code, kTemplateRejected);
  EXPECT_EQ(expand(std::string(kTemplateScannerBufferSize, ' ') + "'a'").code, kTemplateRejected);
  EXPECT_EQ(expand("/*" + std::string(kTemplateScannerBufferSize, 'c') + "*/").code, kTemplateRejected);
  // Texts far longer than the buffer are fine as long as each token fits.
  std::string many;
  for (int i = 0; i < 20000; ++i) many += " 'x'";
  const Expansion e = expand(many);
  EXPECT_EQ(e.code, kTemplateAccepted);
  EXPECT_EQ(e.text, std::string(20000, 'x'));
}

TEST(TemplateLanguage, AcceptsANullTextAndANullTarget) {
  Evaluator target;
  // A null text behaves like an empty one: it is accepted and still delivers one result.
  EXPECT_EQ(parseTemplate(nullptr, &target), kTemplateAccepted);
  EXPECT_EQ(target.results, 1);
  // Without a target nothing is evaluated, but the grammar is still checked, so the return code
  // keeps its meaning.
  EXPECT_EQ(parseTemplate("(x = 'a') x", nullptr), kTemplateAccepted);
  EXPECT_EQ(parseTemplate("(x = 'a'", nullptr), kTemplateRejected);
}

// A target that expands another text while the outer parse is still running: each parse keeps
// its own scanner and parser state.
class NestingEvaluator : public Evaluator {
 public:
  cstring valueOf(const cstring& name, const cstring& key) override {
    if (str(name) != "inner") return Evaluator::valueOf(name, key);
    Evaluator inner;
    // The inner text has its own literals, comment and conditional, so it moves its scanner and
    // parser through several states while the outer parse waits. The empty condition selects
    // 'ner', which joins 'in' to make "inner".
    m_innerCode = parseTemplate("'in' /* comment */ ('' ? 'x' : 'ner')", &inner);
    return owned(inner.result);
  }
  int m_innerCode = -1;
};

TEST(TemplateLanguage, ParsesInsideAnotherParse) {
  NestingEvaluator target;
  // A comment and two literals follow the reference, so any outer state disturbed by the inner
  // parse would spoil the rest of the result.
  ASSERT_EQ(parseTemplate("'<' inner /* outer comment */ '>' 'tail'", &target), kTemplateAccepted);
  EXPECT_EQ(target.m_innerCode, kTemplateAccepted);
  EXPECT_EQ(target.result, "<inner>tail");
}

}  // namespace
