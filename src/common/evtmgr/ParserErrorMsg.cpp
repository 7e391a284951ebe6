/*
 * Turns a parser error number into a line of text and appends it to the caller's buffer. The
 * number selects a printf format from a table, and SetErrorMsg then selects the arguments that
 * this format takes, so the table and the switch have to change together. No write position is
 * stored: each call finds the end of the text from its zero byte.
 */
#include "common/evtmgr/ParserErrorMsg.h"

#include <cstdio>
#include <cstring>

#include "common/evtmgr/ParserErrorCodes.h"
#include "common/util/VCDAlloc.h"

namespace {

// The row number is the error code, so inserting or moving a row changes the message of the codes
// behind it.
constexpr const char* kFormats[kParserErrorCodeCount] = {
    "syntax error: unexpected '%s' in line %d\n",
    "syntax error: before EOF\n",
    "syntax error: identifier '%s' is not well-defined in line %d\n",
    "syntax error: identifier '%s' is redefined in line %d\n",
    "syntax error: identifier '%s' is not defined in line %d\n",
    "syntax error: identifier '%s' is not within valid range in line %d\n",
    "syntax error: identifier '%s' is not an identifier of the correct action in line %d\n",
    "syntax error: number of %s is out of range in line %d\n",
    "syntax error: action '%s' has no error state in line %d\n",
    "syntax error: action '%s' has no state in line %d\n",
    "syntax error: identifier '%s' is too long in line %d\n",
    "syntax error: string '%s' is too long in line %d\n",
    "syntax error: atrribute '%s' is wrong in line %d\n",
    "syntax error: action '%s' is not useable in that way in line %d\n",
    "syntax error: invalid value '%s' in line %d\n",
    "syntax error: empty interval in line %d\n",
    "syntax error: identifier '%s' is not defined as OperationMode in line %d\n",
    "syntax error: expected attribute of type OBJID in line %d\n",
    "syntax error: incompatible types in line %d!\n",
    "syntax error: value of %s is out of range in line %d\n",
    "syntax error: counter '%s' is redefined in line %d\n",
};

}  // namespace

const char* parserErrorFormat(int code) {
  return code >= 0 && code < kParserErrorCodeCount ? kFormats[code] : nullptr;
}

C_ParserErrorMsg::C_ParserErrorMsg(char* buffer, std::size_t capacity)
    : m_buffer(buffer), m_capacity(buffer ? capacity : 0) {
  // The zeroed buffer reads as an empty text, so the first message lands at offset 0.
  if (m_buffer && m_capacity) std::memset(m_buffer, 0, m_capacity);
}

void C_ParserErrorMsg::SetErrorMsg(const T_ParserLocation& location, const char* text, int code) {
  const char* format = parserErrorFormat(code);
  if (!format) {
    if (traceEnabled(0))
      tracePuts("Error C_ParserErrorMsg: 'SetErrorMsg' error type isn't defined!\n");
    return;
  }
  if (!m_buffer || !m_capacity) return;
  const std::size_t used = strnlen(m_buffer, m_capacity);
  // strnlen returns the capacity when it meets no zero byte, and then there is no room to append.
  // With 127 characters in a buffer of 128, room is 1 and snprintf writes just the zero byte.
  if (used >= m_capacity) return;
  char* out = m_buffer + used;
  const std::size_t room = m_capacity - used;
  if (!text) text = "";
  const int line = location.first_line;
  // The arguments must match the placeholders: three formats take only the line, and passing the
  // text first would make %d read a pointer.
  switch (code) {
    case kParserErrBeforeEof:
      std::snprintf(out, room, "%s", format);
      break;
    case kParserErrEmptyInterval:
    case kParserErrExpectedObjectId:
    case kParserErrIncompatibleTypes:
      std::snprintf(out, room, format, line);
      break;
    default:
      std::snprintf(out, room, format, text, line);
      break;
  }
}
