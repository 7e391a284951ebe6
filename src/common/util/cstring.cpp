/*
 * Builds, searches and edits 8-bit strings on the reference-counted buffers of basic_refstring.
 * Constructors and number formatters fill a new zeroed buffer, made by makeBuffer directly or
 * through makeOwned, and hand it to the string. The position searches rely on size() counting the
 * terminator and return it when nothing is found, while regexFind answers with a bool and updates
 * its two references. Writing happens in a block that the string owns alone or in a new one, so
 * strings that share the old text keep it.
 */
#include "common/util/cstring.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <vector>

#include "platform/codepage.h"
#include "platform/crt.h"

// Copies exactly `length` bytes without looking for a terminator, so that many must be readable. A
// zero byte among them ends the text for length(), although the bytes after it are in the buffer
// too.
cstring::cstring(const char* text, unsigned int length) {
  if (length == 0 || text == nullptr) return;
  *this = makeOwned(text, length);
}

// The capacity includes the terminator: 8 leaves room for seven characters.
cstring::cstring(unsigned int capacity) {
  if (capacity == 0) return;
  *this = makeBuffer(capacity);
}

// Negative values are caught before the cast, which would turn -1 into a buffer of about 4 GB.
cstring::cstring(int capacity) : cstring(capacity < 1 ? 0u : static_cast<unsigned int>(capacity)) {}

cstring::cstring(const char16_t* text) {
  // The first call only measures; with length -1 the count includes the terminator.
  const int needed = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (needed < 1) return;
  cstring buffer = makeBuffer(static_cast<unsigned int>(needed) + 1);
  WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer.m_block->data, needed, nullptr, nullptr);
  *this = buffer;
}

cstring::cstring(const char16_t* text, int length) {
  if (length == -1) {
    *this = cstring(text);
    return;
  }
  const int needed = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  if (needed < 1) return;
  // The count for a piece of given length has no terminator in it, so the extra byte, zeroed by
  // makeBuffer, ends the text.
  cstring buffer = makeBuffer(static_cast<unsigned int>(needed) + 1);
  WideCharToMultiByte(CP_UTF8, 0, text, length, buffer.m_block->data, needed, nullptr, nullptr);
  *this = buffer;
}

// Fetch the pointer again after copying this string: the copy shares the block, and a write
// through the old pointer would change both.
char* cstring::getBuffer() {
  if (ownsAlone()) return m_block->data;
  const unsigned int used = size();
  unsigned int room = std::max(used, 1u);
  // Keeps the full capacity of a shared buffer, not just its used part, so a caller that reserved
  // room still finds it after the split.
  if (m_block != nullptr) room = std::max(room, m_block->capacity);
  cstring fresh = makeBuffer(room);
  if (used > 0) std::memcpy(fresh.m_block->data, get(), used);
  *this = fresh;
  return m_block->data;
}

unsigned int cstring::rfind(const cstring& needle, unsigned int start) const {
  const unsigned int n = size();
  const unsigned int len = n > 0 ? n - 1 : 0;
  const unsigned int nlen = needle.length();
  if (start > len || nlen > len) return n;
  const char* t = get();
  const char* s = needle.get();
  // Counts down with the test before the decrement, so position 0 is tried and the unsigned index
  // cannot wrap. In "abcabc" with needle "bc" and start 6, p begins at min(6, 7 - 2) = 5, where
  // the comparison ends on the terminator and fails, and matches at 4.
  for (unsigned int p = std::min(start, n - nlen) + 1; p-- > 0;) {
    if (nlen == 0 || std::memcmp(t + p, s, nlen) == 0) return p;
  }
  return n;
}

unsigned int cstring::findFirstOf(const cstring& set, unsigned int start) const {
  const unsigned int n = size();
  if (start >= n || set.empty()) return n;
  const char* t = get();
  const char* s = set.get();
  // The loop must stop at the terminator before calling strchr, which would find a zero character
  // at the end of any set.
  for (unsigned int p = start; t[p] != 0; ++p) {
    if (std::strchr(s, t[p]) != nullptr) return p;
  }
  return n;
}

unsigned int cstring::findMatching(char close, unsigned int start) const {
  const unsigned int n = size();
  if (n == 0 || start >= n - 1) return n;
  const char* t = get();
  const char open = t[start];
  unsigned int depth = 1;
  for (unsigned int p = start + 1; t[p] != 0; ++p) {
    // `close` is tested first, so when both characters are the same, as with quotes, the next one
    // ends the search. In "(a(b)c)" from 0 the depth goes 2, 1, 0 at positions 2, 4 and 6, and 6
    // is returned.
    if (t[p] == close) {
      if (--depth == 0) return p;
    } else if (t[p] == open) {
      ++depth;
    }
  }
  return n;
}

unsigned int cstring::count(char c, unsigned int from, unsigned int to) const {
  to = std::min(to, size());
  if (from >= to) return 0;
  unsigned int pieces = 0;
  unsigned int p = from;
  do {
    // Without a further `c`, find() gives size(), so p passes `to` and the loop ends with the last
    // piece counted. "a\nb" over its full size of 4 moves p to 2, then to 5, and gives 2.
    p = find(c, p) + 1;
    ++pieces;
  } while (p < to);
  return pieces;
}

namespace {

// One element of a regexFind pattern.
struct RegexElement {
  enum Kind { Plain, Any, Class, NegatedClass, EndAnchor } kind = Plain;
  enum Repeat { Once, Optional, Star, Plus } repeat = Once;
  char c = 0;
  // Points into the pattern, which must therefore outlive the elements.
  const char* set = nullptr;  // class members, `setLength` characters
  std::size_t setLength = 0;

  bool matches(char x) const {
    switch (kind) {
      case Plain: return x == c;
      case Any: return true;
      case Class: return std::memchr(set, x, setLength) != nullptr && setLength > 0;
      case NegatedClass: return setLength == 0 || std::memchr(set, x, setLength) == nullptr;
      case EndAnchor: return false;
    }
    return false;
  }
};

// Splits a pattern into its elements; `anchored` tells whether it began with "^".
std::vector<RegexElement> parsePattern(const char* pattern, bool& anchored) {
  std::vector<RegexElement> elements;
  const char* p = pattern;
  anchored = *p == '^';
  if (anchored) ++p;
  while (*p != 0) {
    RegexElement e;
    // "$" is an anchor only as the pattern's last character; elsewhere it is plain.
    if (*p == '$' && p[1] == 0) {
      e.kind = RegexElement::EndAnchor;
      elements.push_back(e);
      break;
    }
    if (*p == '\\') {
      e.c = p[1] != 0 ? p[1] : '\\';
      p += p[1] != 0 ? 2 : 1;
    } else if (*p == '.') {
      e.kind = RegexElement::Any;
      // An opening bracket without a closing one is a plain character.
      ++p;
    } else if (*p == '[' && std::strchr(p + 1, ']') != nullptr) {
      const char* members = p + 1;
      e.kind = RegexElement::Class;
      if (*members == '^') {
        e.kind = RegexElement::NegatedClass;
        ++members;
      }
      // The first "]" closes the class, so it cannot be a member. "[]" matches nothing and "[^]"
      // matches any character.
      const char* close = std::strchr(members, ']');
      e.set = members;
      e.setLength = static_cast<std::size_t>(close - members);
      p = close + 1;
    } else {
      e.c = *p++;
    }
    if (*p == '?') {
      e.repeat = RegexElement::Optional;
      ++p;
    } else if (*p == '*') {
      e.repeat = RegexElement::Star;
      ++p;
    } else if (*p == '+') {
      e.repeat = RegexElement::Plus;
      ++p;
    }
    elements.push_back(e);
  }
  return elements;
}

}  // namespace

bool cstring::regexFind(const char* pattern, unsigned int& start, unsigned int& end) const {
  const unsigned int n = size();
  if (pattern == nullptr || pattern[0] == 0 || n == 0 || start >= n) return false;
  // With `end` 0 the limit takes in the terminator, and that is where "$" holds: "c$" on "abc"
  // reaches p = 3 = limit - 1.
  const unsigned int limit = end == 0 ? n : std::min(end, n);
  bool anchored = false;
  const std::vector<RegexElement> elements = parsePattern(pattern, anchored);
  const char* t = get();

  // Needs no bound: once `first` reaches the limit, the check before the first element returns
  // false. A lone "^" has no elements and matches at once.
  for (unsigned int first = start;; ++first) {
    unsigned int p = first;
    bool mismatch = false;
    for (const RegexElement& e : elements) {
      if (p >= limit) return false;
      if (e.kind == RegexElement::EndAnchor) {
        if (p != limit - 1) return false;
        continue;
      }
      switch (e.repeat) {
        case RegexElement::Once:
          if (e.matches(t[p])) {
            ++p;
          } else {
            mismatch = true;
          }
          break;
        case RegexElement::Optional:
          if (e.matches(t[p])) ++p;
          break;
        case RegexElement::Plus:
          if (!e.matches(t[p])) {
            mismatch = true;
            break;
          }
          [[fallthrough]];
        // Takes all it can and gives nothing back, so "a*ab" does not match "aab".
        case RegexElement::Star:
          while (p < limit && e.matches(t[p])) ++p;
          break;
      }
      if (mismatch) break;
    }
    if (!mismatch) {
      start = first;
      // A one-character match at position 0 also sets `end` to 0. As 0 means size() on input, a
      // caller that searches on must set `end` again.
      end = p > first ? p - 1 : 0;
      return true;
    }
    if (anchored) return false;
  }
}

bool cstring::replace(unsigned int first, unsigned int last, const cstring& text) {
  const unsigned int len = length();
  if (first > last || last > len) return false;
  const unsigned int insert = text.length();
  // The characters after the range; a range that reaches the terminator removes no character
  // beyond the text's end.
  const unsigned int cut = last < len ? last + 1 : len;
  const unsigned int tail = len - cut;
  // In place, the inserted text ends at or before `cut`, so writing it first leaves the tail
  // intact for the second move.
  if (insert <= cut - first && ownsAlone() && text.get() != get()) {
    char* b = m_block->data;
    // The text may borrow a piece of this very buffer.
    if (insert > 0) std::memmove(b + first, text.get(), insert);
    std::memmove(b + first + insert, b + cut, tail);
    b[first + insert + tail] = 0;
    return true;
  }
  // Builds the result apart and assigns it last, since `text` and the old buffer are read until
  // then. Replacing 1..2 of "abcdef" by "XYZ" gives cut 3, tail 3 and "aXYZdef".
  cstring result = makeOwned(nullptr, first + insert + tail);
  char* out = result.m_block->data;
  if (first > 0) std::memcpy(out, get(), first);
  if (insert > 0) std::memcpy(out + first, text.get(), insert);
  if (tail > 0) std::memcpy(out + first + insert, get() + cut, tail);
  out[first + insert + tail] = 0;
  *this = result;
  return true;
}

namespace {

// Decimal digits of a signed 64-bit number, by an own digit loop.
template <typename Ch>
unsigned int decimalDigits(long long value, Ch* out) {
  Ch digits[24];
  unsigned int n = 0;
  // Negating in unsigned arithmetic also handles the most negative value, whose magnitude no
  // signed type of that width holds.
  unsigned long long magnitude =
      value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  do {
    digits[n++] = static_cast<Ch>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  unsigned int k = 0;
  if (value < 0) out[k++] = '-';
  while (n > 0) out[k++] = digits[--n];
  out[k] = 0;
  return k;
}

// Integer digits of x >= 0: 0 below 1, else the digits of its integer part.
unsigned int integerDigits(double x, char* out, std::size_t room) {
  const auto r = std::to_chars(out, out + room - 1, std::floor(x), std::chars_format::fixed, 0);
  *r.ptr = 0;
  // Below 1 the count is 0, although `out` holds "0" for printing.
  return x < 1.0 ? 0 : static_cast<unsigned int>(r.ptr - out);
}

}  // namespace

cstring cstring::fromInt(int value) {
  char text[12];
  const unsigned int n = decimalDigits(value, text);
  return cstring(text, n);
}

cstring cstring::fromLong(long value) {
  char text[24];
  const unsigned int n = decimalDigits(value, text);
  return cstring(text, n);
}

cstring cstring::fromFloat(float value, unsigned int digits, unsigned int maxDecimals) {
  if (digits == 0) return cstring();
  if (std::isnan(value)) return cstring("nan", 3);
  if (std::isinf(value)) return value < 0 ? cstring("-inf", 4) : cstring("inf", 3);
  static const double kPow10[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
  const bool negative = value < 0;
  double x = std::fabs(static_cast<double>(value));
  // Keeps the decimals within the nine entries of kPow10.
  const unsigned int maxD = std::min(maxDecimals, 8u);
  char integer[64];  // a float has at most 39 integer digits
  auto decimalsFor = [&](unsigned int k) { return digits >= k ? std::min(digits - k, maxD) : 0u; };

  // Rounded half up in the scaled value itself (7.25 to one decimal is 73 tenths), so that a
  // half that the sum x + 0.05 cannot hold exactly is not lost; a carry into a new integer
  // digit (9.96 to 10.0) may leave room for one decimal less.
  unsigned int decimals = decimalsFor(integerDigits(x, integer, sizeof integer));
  double scaled = std::floor(x * kPow10[decimals] + 0.5);
  // 9.96 with two digits starts with one decimal and scales to 100; the whole part 10 uses both
  // digits, so it is scaled again without decimals and prints "10".
  const unsigned int carried = decimalsFor(integerDigits(std::floor(scaled / kPow10[decimals]), integer, sizeof integer));
  if (carried != decimals) {
    decimals = carried;
    scaled = std::floor(x * kPow10[decimals] + 0.5);
  }
  const double whole = std::floor(scaled / kPow10[decimals]);
  integerDigits(whole, integer, sizeof integer);
  const unsigned long long scale = static_cast<unsigned long long>(kPow10[decimals]);
  const double rest = scaled - whole * kPow10[decimals];
  // Rounding in the division or product can leave the rest negative or too large; both limits keep
  // the fraction within its decimals.
  unsigned long long fraction = rest > 0.0 ? static_cast<unsigned long long>(rest) : 0;
  if (fraction >= scale) fraction = scale - 1;
  char fractionText[12] = {0};
  unsigned int fractionLength = decimals;
  // Filling from the right keeps leading zeros: 5 with two decimals becomes "05".
  for (unsigned int i = decimals; i-- > 0; fraction /= 10) {
    fractionText[i] = static_cast<char>('0' + fraction % 10);
  }
  while (fractionLength > 0 && fractionText[fractionLength - 1] == '0') --fractionLength;

  char text[80];
  unsigned int n = 0;
  if (negative) text[n++] = '-';
  for (const char* c = integer; *c != 0; ++c) text[n++] = *c;
  if (fractionLength > 0) {
    text[n++] = '.';
    std::memcpy(text + n, fractionText, fractionLength);
    n += fractionLength;
  }
  return cstring(text, n);
}

namespace {
// Formats one argument with a caller's printf format, "." as the decimal point.
int formatOne(char* buffer, std::size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = platform::vformatClassic(buffer, size, format, args);
  va_end(args);
  return n;
}
}  // namespace

cstring cstring::fromDouble(float value, const char* format) {
  if (format == nullptr) return cstring();
  char text[32];
  // The format must take exactly one double, the only argument passed.
  const int n = formatOne(text, sizeof text, format, static_cast<double>(value));
  if (n < 0) return cstring();
  // Measures what is in the buffer instead of using n; an empty output gives a null string.
  return cstring(text, static_cast<unsigned int>(std::strlen(text)));
}
