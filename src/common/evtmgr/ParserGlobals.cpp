// The scanner's process-wide parse position and task-header fields (guarded by the parser lock).
#include "common/evtmgr/RuleScanner.h"

T_ParserLocation& ParserGlobalPosition() {
  static T_ParserLocation position = kParserLocationStart;
  return position;
}

std::int32_t& ParserGlobalTokenOffset() {
  static std::int32_t offset = 0;
  return offset;
}

T_ParserTaskHeader& ParserGlobalTaskHeader() {
  static T_ParserTaskHeader header{};
  return header;
}
