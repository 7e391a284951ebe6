// Error codes of the rule language's semantic and syntax errors, and their message formats.
#pragma once

enum E_ParserError : int {
  kParserErrUnexpected = 0,  // text: the unexpected token
  kParserErrBeforeEof = 1,   // no text, no line
  kParserErrNotWellDefined = 2,
  kParserErrRedefined = 3,   // text: the number
  kParserErrNotDefined = 4,  // text: the number
  kParserErrNotInRange = 5,  // text: "%d (1-%d)"
  kParserErrWrongAction = 6,
  kParserErrCountOutOfRange = 7,  // text: "area", "trajectory"
  kParserErrNoErrorState = 8,
  kParserErrNoState = 9,
  kParserErrIdentifierTooLong = 10,  // text: the word
  kParserErrStringTooLong = 11,
  kParserErrWrongAttribute = 12,  // text: the attribute name
  kParserErrNotUseable = 13,
  kParserErrInvalidValue = 14,   // text: the time of a before window
  kParserErrEmptyInterval = 15,  // no text
  kParserErrNotOperationMode = 16,
  kParserErrExpectedObjectId = 17,   // no text
  kParserErrIncompatibleTypes = 18,  // no text
  kParserErrValueOutOfRange = 19,    // text: the option's name
  kParserErrCounterRedefined = 20,   // text: the counter number
};
constexpr int kParserErrorCodeCount = 21;

// printf format of a code's message ("%s" the text, "%d" the line), or null for an unknown code.
const char* parserErrorFormat(int code);
