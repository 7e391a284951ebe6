/*
 * Turns number and colour texts into values, with null text giving 0. styleFileColour checks the
 * length, lets scanHexField read the digits and reorders the result into a COLORREF;
 * styleFileDecimal works on its own.
 */
#include "common/controls/StyleFileNumbers.h"

#include <climits>
#include <cstring>

#include "common/util/HexDigits.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

int styleFileDecimal(const char* text) {
  if (text == nullptr) return 0;
  const char* p = text;
  while (isBlank(*p)) ++p;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  long long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    // Clamping at each digit keeps long digit runs from overflowing. The limit is one above
    // INT_MAX so that -2147483648 survives; a positive value is cut back after the loop.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<int>(value);
}

std::uint32_t scanHexField(const char* text, int width) {
  if (text == nullptr) return 0;
  const char* p = text;
  while (isBlank(*p)) ++p;
  int left = width;
  bool negative = false;
  if (left > 0 && (*p == '-' || *p == '+')) {
    negative = *p == '-';
    ++p;
    --left;
  }
  // The prefix uses up width: with a width of 8, "0x1234567" reads as 0x123456.
  if (left > 1 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    p += 2;
    left -= 2;
  }
  std::uint32_t value = 0;
  for (; left > 0 && hexDigitValue(*p) >= 0; ++p, --left) value = value << 4 | static_cast<std::uint32_t>(hexDigitValue(*p));
  return negative ? 0u - value : value;
}

COLORREF styleFileColour(const char* text) {
  if (text == nullptr || std::strlen(text) < 8) return 0;
  return argbToColorref(scanHexField(text, 8));
}
