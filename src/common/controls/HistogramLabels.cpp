#include "common/controls/HistogramLabels.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "platform/crt.h"

namespace {

// Fraction digits that hold any float exactly (its smallest unit is 2^-149).
constexpr int kFractionDigits = 160;

// A non-negative number held exactly as decimal digits: value = digits * 10^-kFractionDigits,
// the most significant digit first.
struct Decimal {
  std::vector<int> digits;

  explicit Decimal(double value) {
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, kFractionDigits);
    for (const char* p = text; p < result.ptr; ++p) {
      if (*p >= '0' && *p <= '9') digits.push_back(*p - '0');
    }
  }
  int integerDigits() const { return static_cast<int>(digits.size()) - kFractionDigits; }
  // The digits of the integer part from its first that is not 0 (0 for a number below 1).
  int wholeDigits() const {
    for (int i = 0; i < integerDigits(); ++i) {
      if (digits[static_cast<std::size_t>(i)] != 0) return integerDigits() - i;
    }
    return 0;
  }
  // The index of the digit worth 10^exponent.
  int indexOf(int exponent) const { return integerDigits() - 1 - exponent; }

  // Adds or takes away 5 * 10^exponent; false when the result would be negative.
  bool shift(int exponent, bool up) {
    while (indexOf(exponent) < 0) digits.insert(digits.begin(), 0);
    int i = indexOf(exponent);
    if (i >= static_cast<int>(digits.size())) return true;  // below the digits held: nothing
    int carry = up ? 5 : -5;
    for (; i >= 0 && carry != 0; --i) {
      int d = digits[static_cast<std::size_t>(i)] + carry;
      carry = 0;
      if (d > 9) {
        d -= 10;
        carry = 1;
      } else if (d < 0) {
        d += 10;
        carry = -1;
      }
      digits[static_cast<std::size_t>(i)] = d;
    }
    if (carry > 0) digits.insert(digits.begin(), carry);
    return carry >= 0;
  }
  // Every digit below 10^exponent becomes 0.
  void cutBelow(int exponent) {
    for (int i = std::max(0, indexOf(exponent) + 1); i < static_cast<int>(digits.size()); ++i) digits[static_cast<std::size_t>(i)] = 0;
  }

  std::string text() const {
    std::string whole;
    for (int i = 0; i < integerDigits(); ++i) {
      if (!whole.empty() || digits[static_cast<std::size_t>(i)] != 0) whole += static_cast<char>('0' + digits[static_cast<std::size_t>(i)]);
    }
    if (whole.empty()) whole = "0";
    std::string fraction;
    for (int i = std::max(0, integerDigits()); i < static_cast<int>(digits.size()); ++i) fraction += static_cast<char>('0' + digits[static_cast<std::size_t>(i)]);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    return fraction.empty() ? whole : whole + "." + fraction;
  }
};

}  // namespace

std::string formatAxisLimit(float value, int digits, bool upward) {
  if (digits <= 0 || !std::isfinite(value)) return {};
  const bool negative = value < 0.0f;
  Decimal number(std::fabs(static_cast<double>(value)));
  const int whole = number.wholeDigits();
  // The exponent of the last place kept: decimals, or a place left of the units.
  const int last = digits >= whole ? -(digits - whole) : whole - digits;
  // Below half a unit, downward: nothing is left.
  if (!number.shift(last - 1, upward)) return "0";
  number.cutBelow(last);
  return (negative ? "-" : "") + number.text();
}

std::string formatAxisNumber(float value, bool whole) {
  char text[64];
  if (whole) {
    const double cut = std::trunc(static_cast<double>(value));
    const double held = std::clamp(cut, -2147483648.0, 2147483647.0);
    platform::formatClassic(text, sizeof text, "%d", static_cast<int>(std::isfinite(held) ? held : 0.0));
  } else {
    platform::formatClassic(text, sizeof text, "%4.1f", static_cast<double>(value));
  }
  return text;
}
