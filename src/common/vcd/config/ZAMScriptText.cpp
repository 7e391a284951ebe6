/*
 * Builds text piece by piece in a buffer owned by the caller, keeping the current length and a
 * zero behind it. Both append forms go through one bounded formatting routine that restores the
 * old end when a piece is refused. A mark is simply a length, so rolling back means cutting the
 * text there.
 */
#include "common/vcd/config/ZAMScriptText.h"

#include <cstdarg>

#include "platform/crt.h"

C_ZAMScriptText::C_ZAMScriptText(char* buffer, std::size_t capacity)
    : m_buffer(buffer), m_capacity(buffer ? capacity : 0) {
  if (m_capacity) m_buffer[0] = '\0';
}

bool C_ZAMScriptText::appendV(const char* format, va_list args) {
  if (m_capacity == 0) return false;
  const std::size_t room = m_capacity - m_length;
  // Numbers in script text always take "." as the decimal point, whatever the process locale.
  const int needed = platform::vformatClassic(m_buffer + m_length, room, format, args);
  // The terminating zero needs a byte too: with capacity 8 and length 3 the room is 5, so a piece
  // of 4 characters fits and one of 5 is refused.
  if (needed <= 0 || static_cast<std::size_t>(needed) >= room) {
    m_buffer[m_length] = '\0';
    return false;
  }
  m_length += static_cast<std::size_t>(needed);
  return true;
}

bool C_ZAMScriptText::append(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const bool ok = appendV(format, args);
  va_end(args);
  return ok;
}

bool C_ZAMScriptText::appendJoined(bool& first, const char* format, ...) {
  // Taken before the joiner, so that a refused piece also removes the " and " already written.
  const std::size_t start = mark();
  if (!first && !append(" and ")) return false;
  va_list args;
  va_start(args, format);
  const bool ok = appendV(format, args);
  va_end(args);
  if (!ok) {
    rollback(start);
    return false;
  }
  first = false;
  return true;
}

void C_ZAMScriptText::dropTrailing(char c) {
  if (m_length && m_buffer[m_length - 1] == c) m_buffer[--m_length] = '\0';
}

void C_ZAMScriptText::rollback(std::size_t mark) {
  // A mark at or beyond the current end changes nothing, which also keeps a null buffer untouched.
  if (mark < m_length) {
    m_length = mark;
    m_buffer[m_length] = '\0';
  }
}
