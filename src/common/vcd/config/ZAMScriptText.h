// Bounded building of rule-script text in a caller's fixed buffer. Every piece is formatted
// with a bounded formatter; a piece that does not fit is refused whole (nothing of it stays)
// instead of being cut, and the text always ends with a zero byte.
#pragma once

#include <cstdarg>
#include <cstddef>

class C_ZAMScriptText {
 public:
  // `capacity` counts the terminating zero; a capacity of 0 refuses every piece.
  C_ZAMScriptText(char* buffer, std::size_t capacity);

  // Appends one formatted piece; false (text unchanged) when it does not fit or is empty.
  bool append(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Appends " and " before the piece unless `first` is set, then clears `first`.
  bool appendJoined(bool& first, const char* format, ...) __attribute__((format(printf, 3, 4)));
  // Removes the last character when it is `c`.
  void dropTrailing(char c);

  // Position for a later rollback, and the rollback itself (the text is cut back to it).
  std::size_t mark() const { return m_length; }
  void rollback(std::size_t mark);

  const char* text() const { return m_buffer; }
  std::size_t length() const { return m_length; }
  std::size_t room() const { return m_capacity - m_length; }
  bool empty() const { return m_length == 0; }

 private:
  bool appendV(const char* format, va_list args) __attribute__((format(printf, 2, 0)));

  char* m_buffer;
  std::size_t m_capacity;
  std::size_t m_length = 0;
};
