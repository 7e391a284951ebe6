// The host tool's account of a refused script: the rule engine compiles the block's rule-script
// part as the plug-in does, and its messages are written as a compiler writes them.
#include "ScriptRefusal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char kField[] = "Field #1 := { Point(1,1) Point(2,2) Point(3,1) };\n";

TaskBlock scriptBlock(const std::string& script) {
  TaskBlock block;
  std::string error;
  EXPECT_TRUE(buildScriptBlock(script, kDefaultScriptAlgorithm, block, error)) << error;
  return block;
}

TEST(ScriptRefusal, RuleEngineMessagesOfARefusedScriptStandAtTheirFileAndLine) {
  const struct {
    std::string script;
    std::vector<std::string> lines;
  } kCases[] = {
      {std::string(kField) + "external Event #1 := EnteredField #7;\n",
       {"tasks.evl:2: syntax error: identifier '7' is not defined"}},
      {std::string(kField) + "external Event #1 := EnteredField #1;\nfoo\n",
       {"tasks.evl:3: syntax error: unexpected 'foo'"}},
      // The end of the script is its last line, with or without a final line break.
      {std::string(kField) + "\nexternal Event #1 := EnteredField #1", {"tasks.evl:3: syntax error: before EOF"}},
      {std::string(kField) + kField + "external Event #1 := EnteredField #1;\n",
       {"tasks.evl:2: syntax error: identifier '1' is redefined"}},
  };
  for (const auto& c : kCases) {
    const TaskBlock block = scriptBlock(c.script);
    const std::string messages = ruleEngineRefusal(block);
    EXPECT_EQ(compilerMessages("tasks.evl", block, messages), c.lines) << c.script << "\n" << messages;
  }
}

TEST(ScriptRefusal, AScriptTheRuleEngineTakesHasNoMessages) {
  EXPECT_EQ(ruleEngineRefusal(scriptBlock(std::string(kField) + "external Event #1 := EnteredField #1;\n")), "");
  EXPECT_EQ(ruleEngineRefusal(TaskBlock()), "") << "no block, no script";
}

TEST(ScriptRefusal, MessagesWithoutALineOrOfABlockFileKeepTheEngineText) {
  TaskBlock script;
  script.script = "Field #1 := { };\n";
  EXPECT_EQ(compilerMessages("a.evl", script, "error in configuration of worldState\n"),
            std::vector<std::string>{"a.evl: error in configuration of worldState"});
  // Every message the engine gave, in its order; "!" after the line stays.
  EXPECT_EQ(compilerMessages("a.evl", script,
                             "syntax error: value of HSV is out of range in line 1\n"
                             "syntax error: incompatible types in line 12!\n"),
            (std::vector<std::string>{"a.evl:1: syntax error: value of HSV is out of range",
                                      "a.evl:12: syntax error: incompatible types!"}));
  // A block's lines are not the script's: the engine's own words, "in line" and all.
  const TaskBlock block;
  EXPECT_EQ(compilerMessages("a.ryl", block, "syntax error: unexpected 'x' in line 4\nsyntax error: before EOF\n"),
            (std::vector<std::string>{"a.ryl: syntax error: unexpected 'x' in line 4",
                                      "a.ryl: syntax error: before EOF"}));
}

}  // namespace
