#pragma once
// The template language's scanner as its parser sees it: one scanner per parse over one
// NUL-terminated text, all of its state in the scanner and in a TemplateScanState that the
// parse owns. Internal to the template language.

#include <csetjmp>

#include "common/util/cstring.h"
#include "common/wizard/template/TemplateLanguage.h"

// Handle of one scanner (as the scanner generator names it).
typedef void* yyscan_t;

// What one scan keeps beside the generated scanner's own state.
struct TemplateScanState {
  const char* input = nullptr;       // the rest of the text not yet handed to the scanner
  char literal[kTemplateLiteralCapacity] = {};  // the string literal being gathered
  unsigned int literalLength = 0;
  std::jmp_buf* fatalReturn = nullptr;  // where a fatal scanner error returns to
  bool failed = false;                  // a fatal error happened: the scan is over
};

// Creates a scanner over `state.input` (which must outlive it); false when memory runs out.
bool templateScannerOpen(TemplateScanState& state, yyscan_t* scanner);
// The next token: 0 at the end of the text, a character code, or a token code of the grammar
// with its text in `value` (a name or a literal; empty for the others). After a failure of the
// scanner (a token longer than its buffer, no memory) every call returns the grammar's error
// token, which no rule accepts.
int templateScannerNext(cstring* value, yyscan_t scanner);
// Frees the scanner and its buffer.
void templateScannerClose(yyscan_t scanner);
