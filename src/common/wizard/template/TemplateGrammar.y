/* Grammar of the template language.
 *
 * An LALR(1) parser over the tokens of TemplateLexer.l. Every semantic value is one cstring;
 * every rule hands its work to the target (WizardTemplateI), in the order the parser reduces,
 * which is the order of the text, innermost first. The state and value stacks hold 200 entries
 * each and do not grow: deeper nesting ends the parse with kTemplateStackFull. No rule uses the
 * error token, so the first syntax error ends the parse.
 */

%define api.pure full
%define api.prefix {tpl}
%define api.value.type {cstring}
%parse-param {TemplateParseContext* context}
%lex-param {TemplateParseContext* context}
%expect 0

%code requires {
#include "common/util/cstring.h"
struct TemplateParseContext;
}

%code {
#include "common/wizard/template/TemplateLanguage.h"
#include "common/wizard/template/TemplateScanner.h"

/* What one parse works with. */
struct TemplateParseContext {
  WizardTemplateI* target;
  yyscan_t scanner;
};

#define YYINITDEPTH kTemplateStackDepth
#define YYMAXDEPTH kTemplateStackDepth

namespace {

int tpllex(cstring* value, TemplateParseContext* context) {
  return templateScannerNext(value, context->scanner);
}

/* Syntax errors and a full stack are reported through the parse result only. */
void tplerror(TemplateParseContext*, const char*) {}

}  // namespace

#define T (*context->target)
}

%token XX_EOF 0
%token XX_OR 258
%token XX_VAR 259
%token XX_STRING 260
%token XX_ERROR 261

%%

template
  : %empty                      { T.setResult(cstring()); }
  | statements                  { T.setResult($1); }
  ;

statements
  : statement                   { $$ = $1; }
  | statements statement        { $$ = T.concat($1, $2); }
  ;

statement
  : XX_STRING                   { $$ = T.stringLiteral($1); }
  | '(' XX_VAR '=' statements ')'
                                { $$ = T.assignVariable($2, $4); }
  | '(' statements '?' statements ':' statements ')'
                                { $$ = T.conditional($2, $4, $6); }
  | '(' statements XX_OR statements ')'
                                { $$ = T.firstNonEmpty($2, $4); }
  | '(' statements ')'          { $$ = $2; }
  | variable                    { $$ = T.valueOf($1, cstring()); }
  ;

/* Saves the element that the path reached before the key moves it. */
marker
  : %empty                      { T.pushContext(); }
  ;

statement
  : variable marker '[' statement ']'
                                { T.popContext(); $$ = T.valueOf($1, $4); }
  ;

variable
  : XX_VAR                      { T.pathStart(); $$ = T.pathStep($1, cstring()); }
  | variable '.' XX_VAR         { $$ = T.pathStep($3, $1); }
  ;

%%

int parseTemplate(const char* text, WizardTemplateI* target) {
  WizardTemplateI ignoring;
  TemplateScanState state;
  state.input = text != nullptr ? text : "";
  TemplateParseContext context{target != nullptr ? target : &ignoring, nullptr};
  if (!templateScannerOpen(state, &context.scanner)) return kTemplateRejected;
  const int result = tplparse(&context);
  templateScannerClose(context.scanner);
  return result;
}
