// Why the plug-in refuses a task script, told as a compiler tells it: the tool compiles the
// rule-script part of the task block with the rule engine, as the plug-in does, and writes each
// of the engine's messages as "<file>:<line>: <message>". The plug-in's own answer stays the
// verdict; this only explains it.
#pragma once

#include <string>
#include <vector>

#include "TaskFile.h"

// The rule engine's messages on the block's script, one per line as the engine wrote them;
// empty when the engine takes the script (the plug-in refused the block for another reason) or
// the block holds none.
std::string ruleEngineRefusal(const TaskBlock& tasks);

// The messages as a compiler writes them. For tasks given as a script file: "<file>:<line>:
// <message>", the line taken out of the message's own " in line N"; a message about the end of
// the script stands at the script's last line, one that names no line at the file alone
// ("<file>: <message>"). For a block file, whose lines are not the script's, each message stands
// as the engine wrote it behind "<file>: ".
std::vector<std::string> compilerMessages(const std::string& file, const TaskBlock& tasks,
                                          const std::string& messages);
