// Assembles a diagnostic text in a caller's buffer through the trace formatter (traceFormat),
// line by line. Whatever the installed formatter answers, nothing is written past the room and
// the count stays below it, so the text is always terminated.
#pragma once

#include <cstdint>

#include "common/util/VCDAlloc.h"

class C_TraceAppender {
 public:
  C_TraceAppender(char* buffer, std::uint32_t room) : m_buffer(buffer), m_room(buffer != nullptr ? room : 0) {}

  // One formatted piece.
  template <typename... Args>
  void append(const char* format, Args... args) {
    if (m_written + 1 >= m_room) return;
    const int n = traceFormat(m_buffer + m_written, m_room - m_written, format, args...);
    advance(n);
  }
  // A fixed text.
  void text(const char* s) { append("%s", s); }
  std::uint32_t written() const { return m_written; }

 private:
  void advance(int n) {
    if (n <= 0) return;
    const std::uint32_t limit = m_room - 1;
    m_written = static_cast<std::uint32_t>(n) > limit - m_written ? limit : m_written + static_cast<std::uint32_t>(n);
  }

  char* m_buffer;
  std::uint32_t m_room;
  std::uint32_t m_written = 0;
};
