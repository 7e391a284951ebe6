// Assembles a diagnostic text in a caller's buffer through the trace formatter (traceFormat),
// line by line. Whatever the installed formatter answers, nothing is written past the room, the
// count is that of the characters actually in the buffer and stays below the room, and the text
// is terminated at the count.
#pragma once

#include <algorithm>
#include <cstdint>

#include "common/util/VCDAlloc.h"

class C_TraceAppender {
 public:
  C_TraceAppender(char* buffer, std::uint32_t room) : m_buffer(buffer), m_room(buffer != nullptr ? room : 0) {
    if (m_room > 0) m_buffer[0] = '\0';
  }

  // One formatted piece.
  template <typename... Args>
  void append(const char* format, Args... args) {
    if (m_written + 1 >= m_room) return;
    char* at = m_buffer + m_written;
    advance(at, traceFormat(at, m_room - m_written, format, args...));
  }
  // A fixed text.
  void text(const char* s) { append("%s", s); }
  std::uint32_t written() const { return m_written; }

 private:
  // Steps over what the formatter reports, as far as it wrote characters and never onto the
  // last byte of the room (a host formatter may answer the length of a text it cut, or more).
  void advance(const char* at, int n) {
    if (n > 0) {
      const std::uint32_t reported = std::min(static_cast<std::uint32_t>(n), m_room - 1 - m_written);
      m_written += static_cast<std::uint32_t>(std::find(at, at + reported, '\0') - at);
    }
    m_buffer[m_written] = '\0';
  }

  char* m_buffer;
  std::uint32_t m_room;
  std::uint32_t m_written = 0;
};
