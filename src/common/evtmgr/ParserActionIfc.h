// Generic services that the rule-language parser asks of its semantic-action object: script
// and statement lists, positions, error reports, attribute names and the condition operators.
// Every operation has an empty default that returns 0; subclasses override what they need.
#pragma once

#include "common/evtmgr/ParserTypes.h"

class C_ParserActionIfc {
 public:
  C_ParserActionIfc() = default;
  C_ParserActionIfc(const C_ParserActionIfc&) = delete;
  C_ParserActionIfc& operator=(const C_ParserActionIfc&) = delete;
  virtual ~C_ParserActionIfc();

  // An empty script was reduced.
  virtual T_ParserHandle EmptyScript();
  // The whole script was reduced to a statement list.
  virtual T_ParserHandle EndScript(T_ParserHandle statements);
  // Location of a whole statement (or of the frame statement).
  virtual int SetPosition(const T_ParserLocation& location);
  // Location of the symbol that was just reduced inside a definition.
  virtual int SetDefinitionPosition(const T_ParserLocation& location);
  // The parser recovered from a syntax error that spans `location`.
  virtual int SyntaxErrorAt(const T_ParserLocation& location);
  // A lower-case word from the scanner: the kept copy when it is an accepted attribute name,
  // 0 otherwise (the word is then an unknown identifier).
  virtual const char* InternAttributeName(const char* name);
  virtual T_ParserHandle FirstStatement(T_ParserHandle statement);
  virtual T_ParserHandle NextStatement(T_ParserHandle list, T_ParserHandle statement);
  virtual T_ParserHandle CreateOrCondition(T_ParserHandle left, T_ParserHandle right);
  virtual T_ParserHandle CreateAndCondition(T_ParserHandle left, T_ParserHandle right);
  virtual T_ParserHandle CreateNotCondition(T_ParserHandle operand);
  // The parser's own reports: "syntax error" at the token where it was found, or "memory
  // exhausted" when its stacks are full.
  virtual int ReportSyntaxError(const T_ParserLocation& location, const char* message);
  // An unexpected text (code 0), or the end of the text when `text` is empty (code 1).
  virtual int ReportUnexpected(const T_ParserLocation& location, int token, const char* text);

  // The scanner of the running parse (a reentrant scanner handle), null between parses.
  void* GetScanner() const { return m_scanner; }
  void SetScanner(void* scanner) { m_scanner = scanner; }

 private:
  void* m_scanner = nullptr;
};
