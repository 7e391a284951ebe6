// Bounded building of rule-script text in a caller's fixed buffer. Every piece is formatted
// with a bounded formatter that ignores the process locale ("." is the decimal point); a piece
// that does not fit is refused whole (nothing of it stays) instead of being cut, and the text
// always ends with a zero byte.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

// Limits of the rule language that generated script text keeps to.
constexpr std::uint32_t kZamScriptMaxDefinitionNumber = 32;  // "Field #n", "Line #n", ...
constexpr std::uint32_t kZamScriptMaxExternalNumber = 16;    // external events and states

// The longest debounce time that script text gives with two decimals and that still fits the
// 16-bit field of 1/256 s: a longer one would print as 256.00.
constexpr double kZamMaxScriptDebounceSeconds = 255.99;
// The longest time of ticks in 32 bits that script text gives with two decimals (the rule
// language turns seconds into milliseconds and then into ticks).
constexpr double kZamMaxScriptTimeSeconds = 47721.85;

// Seconds as script text gives them ("%.2f"), held to the largest value that the option takes
// back without exceeding its field.
constexpr double zamScriptSeconds(double seconds, double maxSeconds) {
  return seconds > maxSeconds ? maxSeconds : seconds;
}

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
