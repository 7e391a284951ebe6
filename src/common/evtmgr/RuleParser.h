// The rule-language parser (LALR(1), with locations). It reads the tokens of the scanner that
// the action object holds (C_ParserActionIfc::GetScanner) and calls one action per rule.
#pragma once

class C_ParserActionREIfc;

// Depth of the parser's state, value and location stacks.
constexpr int kRuleParserStackDepth = 200;

// Parses the scanner's text. 0 when the whole text was accepted (also after recovered syntax
// errors), 1 when the parse was abandoned, 2 when the stacks ran full ("memory exhausted" is
// reported to the action object). Syntax errors go to ReportSyntaxError.
int yyparse(C_ParserActionREIfc* actions);
