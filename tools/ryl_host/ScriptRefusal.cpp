/*
 * Compiles the script part of a task block with the rule engine to get its error text, then turns
 * that text into lines of file, line number and message. ruleEngineRefusal supplies the raw
 * messages and compilerMessages formats them.
 */
#include "ScriptRefusal.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <sstream>

#include "common/runtime/VCDRuleEngineFacade.h"
#include "common/runtime/VCDRuleEngineWrapper.h"
#include "common/vcd/config/ZAMConfigTags.h"
#include "common/vcd/config/ZAMSplitConfig.h"

namespace {

constexpr char kInLine[] = " in line ";
constexpr char kEndOfScript[] = "before EOF";

// The number of the script's last line.
int lastLineOf(const std::string& script) {
  // A last line without a line break counts too: "a\nb" and "a\nb\n" both give 2, and an empty
  // script gives 1.
  const auto breaks = std::count(script.begin(), script.end(), '\n');
  const bool unfinishedLine = !script.empty() && script.back() != '\n';
  return std::max(1, static_cast<int>(breaks) + (unfinishedLine ? 1 : 0));
}

// Takes " in line N" out of the message; the line, or 0 when the message names none.
int takeLine(std::string& message) {
  const std::size_t at = message.rfind(kInLine);
  if (at == std::string::npos) return 0;
  std::size_t end = at + sizeof kInLine - 1;
  int line = 0;
  // The bound on line keeps the product within an int: at most nine digits are read.
  for (; end < message.size() && std::isdigit(static_cast<unsigned char>(message[end])) != 0 && line < 100000000; ++end)
    line = line * 10 + (message[end] - '0');
  if (end == at + sizeof kInLine - 1) return 0;
  message.erase(at, end - at);
  return line;
}

}  // namespace

std::string ruleEngineRefusal(const TaskBlock& tasks) {
  auto split = std::make_unique<C_ZAMSplitConfig>();
  if (!split->setFromBuffer(tasks.bytes.data(), static_cast<std::uint32_t>(tasks.bytes.size())) ||
      split->container(C_ZAMSplitConfig::kRuleScript).isEmpty())
    return {};
  // The plug-in's own road: a live rule-engine stage compiles a copy of the rule-script part.
  C_VCDRuleEngineFacade engine;
  if (engine.wrapper() == nullptr) return {};
  // The engine gets the whole fixed-size block, not just its used part.
  std::vector<std::uint8_t> rules(split->getBlock(C_ZAMSplitConfig::kRuleScript),
                                  split->getBlock(C_ZAMSplitConfig::kRuleScript) + kZamBlockSize);
  if (engine.configure(rules.data(), kZamBlockSize)) return {};
  return engine.wrapper()->configurationError();
}

std::vector<std::string> compilerMessages(const std::string& file, const TaskBlock& tasks,
                                          const std::string& messages) {
  std::vector<std::string> out;
  std::istringstream in(messages);
  // A block read from a configuration file brings no script text, and that is how the two kinds of
  // task file are told apart here.
  const bool scriptFile = !tasks.script.empty();
  for (std::string message; std::getline(in, message);) {
    if (message.empty()) continue;
    int line = scriptFile ? takeLine(message) : 0;
    if (scriptFile && line == 0 && message.find(kEndOfScript) != std::string::npos) line = lastLineOf(tasks.script);
    out.push_back(file + (line != 0 ? ":" + std::to_string(line) : std::string()) + ": " + message);
  }
  return out;
}
