// Hexadecimal digits, the one place that turns digits into values and values into digits.
#pragma once

#include <cstdint>

// The value 0..15 of a hexadecimal digit ("0"-"9", "a"-"f", "A"-"F"); -1 for any other
// character.
constexpr int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The digit of the low four bits of v, lower case unless `upper`.
constexpr char hexDigitChar(std::uint32_t v, bool upper = false) {
  return (upper ? "0123456789ABCDEF" : "0123456789abcdef")[v & 0xFu];
}

// Writes the two lower-case digits of a byte at out[0] and out[1].
constexpr void hexByte(std::uint8_t b, char* out) {
  out[0] = hexDigitChar(b >> 4u);
  out[1] = hexDigitChar(b);
}

// Reads up to `maxDigits` hexadecimal digits from text, stopping at the first other character.
// Returns the number of digits read (0 when text does not start with one); `value` gets their
// number.
constexpr unsigned parseHexDigits(const char* text, unsigned maxDigits, std::uint32_t& value) {
  value = 0;
  unsigned n = 0;
  for (; n < maxDigits && text[n] != 0; ++n) {
    const int digit = hexDigitValue(text[n]);
    if (digit < 0) break;
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  return n;
}
