#pragma once
// cstring: the system's 8-bit (UTF-8) reference-counted string, and basic_refstring, the part
// that it shares with its 16-bit twin cwstring (cwstring.h).
//
// A string owns a heap buffer that copies share (copy on write), borrows a pointer to text that
// lives elsewhere (a literal, a catalogue entry), or is null. Two conventions hold throughout:
// size() is the length plus one (0 for a null string), and every search returns size() when it
// finds nothing. A null text and an empty text are both empty. Positions are 0-based indexes of
// characters (bytes for cstring, 16-bit units for cwstring).

#include <cstdint>
#include <string>
#include <type_traits>

#include "common/util/smart_ptr.h"

template <typename Ch, typename Self>
class basic_refstring : public smart_ptr<Ch> {
 public:
  using char_type = Ch;

  basic_refstring() = default;
  basic_refstring(const basic_refstring&) = default;
  basic_refstring(basic_refstring&&) noexcept = default;
  basic_refstring& operator=(const basic_refstring&) = default;
  basic_refstring& operator=(basic_refstring&&) noexcept = default;
  ~basic_refstring() override { this->drop(); }

  // Strings are tested with empty(), never as a truth value.
  explicit operator bool() const = delete;

  // Characters before the terminator; 0 for a null string.
  unsigned int length() const {
    const Ch* t = this->get();
    return t != nullptr ? static_cast<unsigned int>(std::char_traits<Ch>::length(t)) : 0;
  }
  // length() + 1; 0 for a null string.
  unsigned int size() const { return this->get() != nullptr ? length() + 1 : 0; }
  // True for a null string and for an empty text.
  bool empty() const {
    const Ch* t = this->get();
    return t == nullptr || t[0] == 0;
  }

  // The text: the owned buffer, else the borrowed text when it is non-empty, else a shared
  // constant empty text. Never null.
  const Ch* c_str() const {
    if (this->m_block != nullptr) return this->m_block->data;
    if (this->m_borrowed != nullptr && this->m_borrowed[0] != 0) return this->m_borrowed;
    return emptyText();
  }
  operator const Ch*() const { return c_str(); }

  // -1, 0 or 1. Empty texts (null or empty) are equal and sort after every non-empty text;
  // otherwise characters are compared as unsigned values, the first difference deciding.
  int compare(const Self& other) const { return compareTexts(this->get(), other.get()); }
  int compare(const Ch* other) const { return compareTexts(this->get(), other); }
  friend bool operator<(const Self& a, const Self& b) { return a.compare(b) < 0; }
  friend bool operator==(const Self& a, const Self& b) { return a.compare(b) == 0; }
  friend bool operator==(const Self& a, const Ch* b) { return a.compare(b) == 0; }

  // The character at `position` when position < size() (so at(length()) is 0), else 0.
  // (GCC's array-bounds check cannot follow the size() test through a borrowed literal.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
  Ch at(unsigned int position) const { return position < size() ? this->get()[position] : Ch(0); }
#pragma GCC diagnostic pop

  // First position p >= start holding c; the terminator position counts, so searching for 0
  // finds the end. size() when not found or when start > length().
  unsigned int find(Ch c, unsigned int start = 0) const {
    const unsigned int n = size();
    const Ch* t = this->get();
    for (unsigned int p = start; p < n; ++p) {
      if (t[p] == c) return p;
    }
    return n;
  }
  // Last position p <= start holding c, searching down to 0; size() when not found or when
  // start > length().
  unsigned int rfind(Ch c, unsigned int start) const {
    const unsigned int n = size();
    if (start >= n) return n;
    const Ch* t = this->get();
    for (unsigned int p = start + 1; p-- > 0;) {
      if (t[p] == c) return p;
    }
    return n;
  }
  // First position p >= start where the needle's characters follow; an empty needle is found at
  // `start`. A needle longer than the text is never found. size() when not found.
  unsigned int find(const Self& needle, unsigned int start = 0) const {
    const unsigned int n = size();
    const unsigned int len = n > 0 ? n - 1 : 0;
    const unsigned int nlen = needle.length();
    if (start > len || nlen > len) return n;
    if (nlen == 0) return start;
    const Ch* t = this->get();
    const Ch* s = needle.get();
    for (unsigned int p = start; p + nlen <= len; ++p) {
      if (std::char_traits<Ch>::compare(t + p, s, nlen) == 0) return p;
    }
    return n;
  }
  // First position p >= start whose character is not in `set`; the terminator counts as such a
  // character, so a text whose remaining characters all belong to the set gives length(). An
  // empty set gives start. size() when start > length().
  unsigned int findFirstNotOf(const Self& set, unsigned int start = 0) const {
    const unsigned int n = size();
    if (start >= n) return n;
    const Ch* t = this->get();
    const Ch* s = set.get();
    const unsigned int slen = set.length();
    for (unsigned int p = start; p < n; ++p) {
      if (t[p] == 0 || slen == 0 || std::char_traits<Ch>::find(s, slen, t[p]) == nullptr) return p;
    }
    return n;
  }

  // A new owned string with the characters first..last inclusive (last may be length(), the
  // terminator is then copied too). Null for an empty text, last < first or last >= size().
  Self substr(unsigned int first, unsigned int last) const {
    if (empty() || last < first || last >= size()) return Self();
    return makeOwned(this->get() + first, last - first + 1);
  }

  // Concatenation. When this text is null or empty the result shares the other string (its block
  // or its borrowed pointer); when the other is, it shares this one; otherwise a new buffer
  // holds both texts.
  Self operator+(const Self& other) const {
    if (size() < 2) return other;
    if (other.size() < 2) return self();
    const unsigned int a = length();
    const unsigned int b = other.length();
    Self result = makeOwned(nullptr, a + b);
    Ch* out = result.m_block->data;
    std::char_traits<Ch>::copy(out, this->get(), a);
    std::char_traits<Ch>::copy(out + a, other.get(), b);
    out[a + b] = 0;
    return result;
  }
  Self& operator+=(const Self& other) {
    self() = self() + other;
    return self();
  }

  // A new string owning a separate copy of the text; null for an empty text.
  Self copy() const {
    if (empty()) return Self();
    return makeOwned(this->get(), length());
  }
  // A string sharing this one's block when it owns one, else copy().
  Self toOwned() const { return this->m_block != nullptr ? self() : copy(); }
  // Gives this string a buffer of its own: nothing when it already owns a block alone, else it
  // becomes its copy() (so an empty borrowed text becomes null).
  void makeUnique() {
    if (this->ownsAlone()) return;
    self() = copy();
  }

 protected:
  // The owning and borrowing constructor of the derived classes.
  template <typename B, typename = std::enable_if_t<std::is_same_v<B, bool>>>
  basic_refstring(Ch* p, B adopt) : smart_ptr<Ch>(p, adopt) {}

  void release(Ch* p) override { delete[] p; }

  static const Ch* emptyText() {
    static const Ch kEmpty[1] = {0};
    return kEmpty;
  }

  // A string owning a new buffer of `capacity` units, all zero.
  static Self makeBuffer(unsigned int capacity) {
    Self s;
    Ch* buffer = new Ch[capacity]();
    s.m_block = new typename smart_ptr<Ch>::Block{buffer, 1, capacity};
    return s;
  }
  // A string owning a copy of `count` units of `text` (uninitialised when null) and a
  // terminator.
  static Self makeOwned(const Ch* text, unsigned int count) {
    Self s = makeBuffer(count + 1);
    if (text != nullptr) std::char_traits<Ch>::copy(s.m_block->data, text, count);
    return s;
  }

  static int compareTexts(const Ch* a, const Ch* b) {
    const bool aEmpty = a == nullptr || a[0] == 0;
    const bool bEmpty = b == nullptr || b[0] == 0;
    if (aEmpty || bEmpty) return aEmpty == bEmpty ? 0 : (aEmpty ? 1 : -1);
    using U = std::make_unsigned_t<Ch>;
    for (;; ++a, ++b) {
      const U x = static_cast<U>(*a);
      const U y = static_cast<U>(*b);
      if (x != y) return x < y ? -1 : 1;
      if (x == 0) return 0;
    }
  }

  Self& self() { return static_cast<Self&>(*this); }
  const Self& self() const { return static_cast<const Self&>(*this); }
};

class cstring : public basic_refstring<char, cstring> {
 public:
  // A null string; the element constructor of arrays of cstring.
  cstring() = default;
  // Borrows `text` without copying it: the text must outlive the string.
  cstring(const char* text) : basic_refstring(const_cast<char*>(text), false) {}
  // Owns `p` (allocated with new[]) when `adopt` is true, else borrows it.
  template <typename B, typename = std::enable_if_t<std::is_same_v<B, bool>>>
  cstring(char* p, B adopt) : basic_refstring(p, adopt) {}
  // A new owned copy of the first `length` bytes of `text`; length 0 gives a null string.
  cstring(const char* text, unsigned int length);
  // A new owned buffer of `capacity` bytes holding an empty text; 0 (or below 1) gives null.
  explicit cstring(unsigned int capacity);
  explicit cstring(int capacity);
  // UTF-16 to UTF-8. Null when the text cannot be converted (a null pointer); an empty text gives
  // an owned empty string.
  explicit cstring(const char16_t* text);
  // The same for `length` units of `text` (not terminated).
  cstring(const char16_t* text, int length);

  cstring(const cstring&) = default;
  cstring(cstring&&) noexcept = default;
  cstring& operator=(const cstring&) = default;
  cstring& operator=(cstring&&) noexcept = default;
  ~cstring() override = default;

  // A writable pointer to the text: the buffer itself when this string owns it alone; otherwise
  // the string first gets a private buffer with the same text and at least the room of the
  // buffer it shared (one byte for a null or borrowed empty text). Never a shared or read-only
  // text.
  char* getBuffer();

  // Last position at or below min(start, size() - needle length) where the needle follows;
  // size() when not found, when start > length() or when the needle is longer than the text.
  unsigned int rfind(const cstring& needle, unsigned int start) const;
  using basic_refstring::rfind;
  // First position >= start whose character is in `set`; an empty set finds nothing.
  unsigned int findFirstOf(const cstring& set, unsigned int start = 0) const;
  // The character at `start` is the opening one; returns the position of the `close` that
  // balances it (further opening characters nest), or size() when there is none.
  unsigned int findMatching(char close, unsigned int start) const;
  // The number of pieces that `c` cuts the range from..min(to, size()) into: 0 when the range is
  // empty, else the occurrences in it plus one (the number of lines when c is a line feed).
  unsigned int count(char c, unsigned int from, unsigned int to) const;
  // Searches a small regular expression between `start` and `end` (exclusive; 0 means size()).
  // Elements: plain characters, "\x" (x taken plainly), "." (any), "[...]" and "[^...]" (listed
  // characters, no ranges), "x?" (optional), "*" and "+" after an element (greedy, never given
  // back), "^" first (anchored at start) and "$" last (at end - 1). On a match returns true with
  // `start` at its first and `end` at its last character (0 for an empty match).
  bool regexFind(const char* pattern, unsigned int& start, unsigned int& end) const;
  // Replaces the characters first..last inclusive by `text`; false (nothing changed) unless
  // first <= last <= length().
  bool replace(unsigned int first, unsigned int last, const cstring& text);

  // Decimal text of a signed number ("-" before negatives), without locale.
  static cstring fromInt(int value);
  static cstring fromLong(long value);
  // Decimal text with up to `digits` digits (values below 1: up to `digits` decimals) and at
  // most min(maxDecimals, 8) decimals, rounded half up, trailing zeros dropped, "." as the point,
  // "-" for negatives. digits 0 gives null; infinities give "inf" and "-inf", NaN "nan".
  static cstring fromFloat(float value, unsigned int digits, unsigned int maxDecimals);
  // The value printed with a printf format for one double (at most 31 characters) with "." as
  // the decimal point whatever the locale.
  static cstring fromDouble(float value, const char* format);

 private:
  friend class basic_refstring<char, cstring>;
};
