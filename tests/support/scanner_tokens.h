// The rule language's own scanner over a text: each token with the bytes it covers, from the
// start of the text it matched last (a task header from its "//" on) to the position after it.
// The reference of the editor's "evl" lexer.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "common/evtmgr/ParserLock.h"
#include "common/evtmgr/RuleGrammar.h"
#include "common/evtmgr/RuleScanner.h"
#include "common/util/ParserMemAlloc.h"

namespace test {

struct ScannerToken {
  int code;
  std::size_t start;
  std::size_t end;
};

inline std::vector<ScannerToken> scannerTokens(const std::string& text) {
  C_ParserLockGuard lock;
  C_ParserAllocEvl::s_CreatedOwnMalloc();
  std::vector<ScannerToken> tokens;
  yyscan_t scanner = nullptr;
  if (yylex_init_extra(text.c_str(), &scanner) != 0) return tokens;
  T_ParserValue value{};
  T_ParserLocation location{};
  std::size_t previousEnd = 0;
  for (;;) {
    const int code = yylex(&value, &location, scanner, nullptr);
    if (code == 0) break;
    std::size_t start = static_cast<std::size_t>(ParserGlobalTokenOffset());
    if (code == TOK_TASK_HEADER) start = std::max(previousEnd, static_cast<std::size_t>(ParserGlobalTaskHeader().offset));
    const auto end = static_cast<std::size_t>(location.last_offset);
    tokens.push_back({code, start, end});
    previousEnd = end;
  }
  yylex_destroy(scanner);
  return tokens;
}

}  // namespace test
