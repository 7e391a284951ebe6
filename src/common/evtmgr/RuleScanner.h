// The rule-language scanner: a reentrant scanner over one NUL-terminated script text, and the
// process-wide parse position and task-header fields that it keeps (touch them only while
// holding the parser lock of ParserLock.h).
#pragma once

#include <cstdint>

#include "common/evtmgr/ParserTypes.h"

class C_ParserActionREIfc;

// Handle of one scanner (as the scanner generator names it).
typedef void* yyscan_t;

// Size of the scanner's input buffer; a single token may not be longer.
constexpr unsigned int kRuleScannerBufferSize = 16384;

// Creates a scanner over `text` (which must outlive it). 0 on success; 1 with errno 22 when
// `scanner` is null, 1 with errno 12 when memory runs out (the parser allocator of
// C_ParserAllocEvl must exist: the action object's Init makes sure of it).
int yylex_init_extra(const char* text, yyscan_t* scanner);
// Next token (0 at the end of the text) with its value and location; `actions` keeps attribute
// names, task names and strings. The first call resets the location and the global position.
int yylex(T_ParserValue* value, T_ParserLocation* location, yyscan_t scanner,
          C_ParserActionREIfc* actions);
// Frees the scanner's buffers and the scanner itself; 0.
int yylex_destroy(yyscan_t scanner);

// Fields of the last task header line that the scanner read.
struct T_ParserTaskHeader {
  std::uint32_t type;     // "T:"
  std::uint32_t version;  // "V:"
  std::uint32_t index;    // "I:"
  const char* name;       // kept by the action object, or null
  std::int32_t offset;    // position of the header line (first triple at "@Task")
  std::int32_t line;
  std::int32_t column;
};

// The global parse position: mirrored by the scanner and, before each action, set by the parser
// to the location of the rule being reduced. Error messages print its first line.
T_ParserLocation& ParserGlobalPosition();
// Offset of the text that the scanner matched last (the start of the token it returned last).
std::int32_t& ParserGlobalTokenOffset();
// The task-header fields, kept from one "@Task" to the next.
T_ParserTaskHeader& ParserGlobalTaskHeader();
