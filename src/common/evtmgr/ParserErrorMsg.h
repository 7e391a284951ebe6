// Collects the numbered errors of a parse as text in a buffer that the caller provides. Each
// message is appended after the ones before it, never past the buffer's capacity, and the text
// always ends in a zero byte; a full buffer drops further messages.
#pragma once

#include <cstddef>

#include "common/evtmgr/ParserTypes.h"

class C_ParserErrorMsg {
 public:
  // Clears the buffer (when there is one).
  C_ParserErrorMsg(char* buffer, std::size_t capacity);
  C_ParserErrorMsg(const C_ParserErrorMsg&) = delete;
  C_ParserErrorMsg& operator=(const C_ParserErrorMsg&) = delete;

  // Appends the message of `code` with `text` and the first line of `location`. An unknown code
  // is traced and adds nothing.
  void SetErrorMsg(const T_ParserLocation& location, const char* text, int code);

  const char* Buffer() const { return m_buffer; }
  std::size_t Capacity() const { return m_capacity; }

 private:
  char* m_buffer;
  std::size_t m_capacity;
};
