#pragma once
// The template language of the task wizards: quoted pieces of script text, references to the
// answers on the wizard's pages (p1.e, p1.e['key']), conditionals "(c ? a : b)" and variables
// "(x = ...)". parseTemplate scans and parses one text bottom-up and calls the target's
// operations (WizardTemplateI.h) in the order of the text, innermost first.
//
// Every parse keeps its scanner and parser state in objects of its own, so parses on different
// threads or for different targets may overlap.

#include "common/wizard/template/WizardTemplateI.h"

// Results of parseTemplate.
enum TemplateParseResult : int {
  kTemplateAccepted = 0,  // the text was accepted
  kTemplateRejected = 1,  // the text broke the grammar, or the scanner could not read it
  kTemplateStackFull = 2  // the parse needed more than kTemplateStackDepth states
};

// States (and values) the parser can stack; deeper nesting ends the parse.
constexpr int kTemplateStackDepth = 200;
// The scanner's input buffer; a single token (a name, a run of blanks, a stretch of comment)
// must be shorter.
constexpr unsigned int kTemplateScannerBufferSize = 16384;
// Bytes that one string literal keeps; the rest of a longer literal is read and dropped.
constexpr unsigned int kTemplateLiteralCapacity = 2047;

// Parses the NUL-terminated text (null reads as empty) and calls `target`'s operations (a null
// target: the interface's own, which do nothing). Returns a TemplateParseResult. Syntax errors
// are not reported otherwise; the first one ends the parse.
int parseTemplate(const char* text, WizardTemplateI* target);
