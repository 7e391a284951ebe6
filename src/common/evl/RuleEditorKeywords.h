#pragma once
// The words that the rule language's scanner reads as keywords, separated by single spaces: the
// editor pane colours them as keywords (keyword set 0 of its lexer).

extern const char kRuleEditorKeywords[];
