/*
 * Implements a string class on top of one std::u16string, counting in UTF-16 units.
 * Zero-terminated arguments other than format strings pass through viewOf, so null acts as empty
 * text. Positions are ints, with -1 for not found, and bad indexes are clamped or ignored instead
 * of throwing. Callers who write into the text directly take a buffer and then call ReleaseBuffer
 * to settle the length. Formatting builds its output apart from the string and then stores or
 * appends it.
 */
#include "platform/mfc/afx_string.h"

#include <algorithm>
#include <cstdarg>
#include <vector>

#include "platform/codepage.h"
#include "platform/crt.h"

namespace {

// The longest text Format makes.
constexpr std::size_t kMaxFormatted = 1 << 20;

// Folds ASCII letters only: 'A' (65) becomes 'a' (97), and accented letters stay as they are.
char16_t foldCase(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// Win32 passes integer resource ids in pointer arguments as values below 0x10000: 101 >> 16 is 0,
// so it is an id and must not be read as text.
bool isResourceId(LPCWSTR p) { return (reinterpret_cast<ULONG_PTR>(p) >> 16) == 0; }

// The view does not copy, so it is valid only while the caller's text is unchanged.
std::u16string_view viewOf(LPCWSTR text) {
  if (text == nullptr || isResourceId(text)) return {};
  return std::u16string_view(text);
}

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0x0B || c == 0x0C; }

// Brings an index into 0 to size: with size 5, -3 gives 0 and 9 gives 5.
std::size_t clampIndex(int index, std::size_t size) {
  if (index < 0) return 0;
  return std::min(static_cast<std::size_t>(index), size);
}

// Despite the type's name, the predicate returns true for units to remove. The run is counted
// first so that the rest of the text is shifted only once.
template <typename Keep>
void trimLeft(std::u16string& text, Keep drop) {
  std::size_t n = 0;
  while (n < text.size() && drop(text[n])) ++n;
  text.erase(0, n);
}

template <typename Keep>
void trimRight(std::u16string& text, Keep drop) {
  std::size_t n = text.size();
  while (n > 0 && drop(text[n - 1])) --n;
  text.resize(n);
}

// The formatted text; nothing when it cannot be formatted within kMaxFormatted units.
bool formatInto(std::u16string& out, LPCWSTR format, va_list args) {
  if (format == nullptr) return false;
  // Sizes double from 256 up to 1048576. The limit is tested after an attempt, so the largest size
  // is still tried.
  std::vector<WCHAR> buffer(256);
  while (true) {
    // Formatting uses up a va_list, so each attempt needs its own copy of args.
    va_list copy;
    va_copy(copy, args);
    const int n = vswprintf_s(buffer.data(), buffer.size(), format, copy);
    va_end(copy);
    if (n >= 0) {
      out.assign(buffer.data(), static_cast<std::size_t>(n));
      return true;
    }
    // Any negative result leads to a larger buffer, whatever its cause, so a format that cannot
    // succeed is tried at every size before false is returned.
    if (buffer.size() >= kMaxFormatted) return false;
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

CString::CString(LPCWSTR text) : m_text(viewOf(text)) {}

// Takes exactly length units and does not stop at a zero, so text must have that many readable
// units.
CString::CString(LPCWSTR text, int length) {
  if (text != nullptr && length > 0) m_text.assign(text, static_cast<std::size_t>(length));
}

CString::CString(WCHAR character, int repeat) {
  if (repeat > 0) m_text.assign(static_cast<std::size_t>(repeat), character);
}

CString::CString(const char* utf8) {
  if (utf8 != nullptr) m_text = platform::utf8ToUtf16(utf8);
}

void CString::Empty() { m_text.clear(); }

// Reading at the length or beyond, or at a negative index, gives 0.
WCHAR CString::GetAt(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < m_text.size() ? m_text[static_cast<std::size_t>(index)] : 0;
}

void CString::SetAt(int index, WCHAR character) {
  if (index >= 0 && static_cast<std::size_t>(index) < m_text.size()) m_text[static_cast<std::size_t>(index)] = character;
}

// Growing fills with zeros: "abc" with minimum 10 holds ten units, seven of them zero, until
// ReleaseBuffer cuts it. The pointer is good only until the string is next changed.
LPWSTR CString::GetBuffer(int minimum) {
  const std::size_t length = m_text.size();
  if (minimum > 0 && static_cast<std::size_t>(minimum) > length) m_text.resize(static_cast<std::size_t>(minimum), u'\0');
  // The string keeps its old length until ReleaseBuffer; the extra units are zeros.
  m_text.reserve(m_text.size() + 1);
  return m_text.data();
}

// Sets the size exactly, cutting longer text; a zero or negative length empties the string.
LPWSTR CString::GetBufferSetLength(int length) {
  m_text.resize(length > 0 ? static_cast<std::size_t>(length) : 0, u'\0');
  return m_text.data();
}

// A negative length cuts at the first zero, for callers who wrote terminated text. Otherwise the
// length is capped at the current size, so this call can shorten the text but not extend it.
void CString::ReleaseBuffer(int length) {
  if (length < 0) {
    const std::size_t end = m_text.find(u'\0');
    if (end != std::u16string::npos) m_text.resize(end);
    return;
  }
  m_text.resize(std::min(static_cast<std::size_t>(length), m_text.size()));
}

CString& CString::operator=(LPCWSTR text) {
  m_text.assign(viewOf(text));
  return *this;
}

CString& CString::operator=(WCHAR character) {
  m_text.assign(1, character);
  return *this;
}

CString& CString::operator+=(const CString& other) {
  m_text += other.m_text;
  return *this;
}

CString& CString::operator+=(LPCWSTR text) {
  m_text += viewOf(text);
  return *this;
}

CString& CString::operator+=(WCHAR character) {
  m_text.push_back(character);
  return *this;
}

void CString::Append(LPCWSTR text) { m_text += viewOf(text); }

void CString::Append(LPCWSTR text, int length) {
  if (text != nullptr && length > 0) m_text.append(text, static_cast<std::size_t>(length));
}

void CString::AppendChar(WCHAR character) { m_text.push_back(character); }

// Compares unit values, not by language rules, and reduces the outcome to -1, 0 or 1.
int CString::Compare(LPCWSTR other) const {
  const int c = m_text.compare(viewOf(other));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CString::CompareNoCase(LPCWSTR other) const {
  const std::u16string_view b = viewOf(other);
  const std::size_t n = std::min(m_text.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t x = foldCase(m_text[i]);
    const char16_t y = foldCase(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  // The common part is equal, so the shorter text sorts first: "ab" against "ABC" gives -1.
  if (m_text.size() == b.size()) return 0;
  return m_text.size() < b.size() ? -1 : 1;
}

int CString::Find(WCHAR character, int start) const {
  if (start < 0 || static_cast<std::size_t>(start) >= m_text.size()) return -1;
  const std::size_t at = m_text.find(character, static_cast<std::size_t>(start));
  return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(LPCWSTR text, int start) const {
  // Unlike the character search, a start equal to the length is allowed, so empty text is found
  // there: in "abc" from 3 the answer is 3.
  if (start < 0 || static_cast<std::size_t>(start) > m_text.size()) return -1;
  const std::size_t at = m_text.find(viewOf(text), static_cast<std::size_t>(start));
  return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(WCHAR character) const {
  const std::size_t at = m_text.rfind(character);
  return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::FindOneOf(LPCWSTR characters) const {
  const std::size_t at = m_text.find_first_of(viewOf(characters));
  return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

CString CString::Left(int count) const { return CString(std::u16string_view(m_text).substr(0, clampIndex(count, m_text.size()))); }

CString CString::Right(int count) const {
  const std::size_t n = clampIndex(count, m_text.size());
  return CString(std::u16string_view(m_text).substr(m_text.size() - n));
}

CString CString::Mid(int first) const { return CString(std::u16string_view(m_text).substr(clampIndex(first, m_text.size()))); }

CString CString::Mid(int first, int count) const {
  // The count is clamped to what remains after start: "hello" with first 3 and count 10 has 2
  // units left and gives "lo".
  const std::size_t start = clampIndex(first, m_text.size());
  return CString(std::u16string_view(m_text).substr(start, clampIndex(count, m_text.size() - start)));
}

CString& CString::MakeUpper() {
  for (char16_t& c : m_text) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  }
  return *this;
}

CString& CString::MakeLower() {
  for (char16_t& c : m_text) c = foldCase(c);
  return *this;
}

CString& CString::MakeReverse() {
  std::reverse(m_text.begin(), m_text.end());
  return *this;
}

CString& CString::Trim() { return TrimLeft().TrimRight(); }
CString& CString::Trim(WCHAR character) { return TrimLeft(character).TrimRight(character); }
CString& CString::Trim(LPCWSTR characters) { return TrimLeft(characters).TrimRight(characters); }

CString& CString::TrimLeft() {
  trimLeft(m_text, isBlank);
  return *this;
}

CString& CString::TrimLeft(WCHAR character) {
  // The zero makes this a terminated set for the LPCWSTR overload; a character of 0 therefore
  // gives an empty set and trims nothing.
  const WCHAR set[2] = {character, 0};
  return TrimLeft(set);
}

CString& CString::TrimLeft(LPCWSTR characters) {
  const std::u16string_view set = viewOf(characters);
  trimLeft(m_text, [set](char16_t c) { return set.find(c) != std::u16string_view::npos; });
  return *this;
}

CString& CString::TrimRight() {
  trimRight(m_text, isBlank);
  return *this;
}

CString& CString::TrimRight(WCHAR character) {
  const WCHAR set[2] = {character, 0};
  return TrimRight(set);
}

CString& CString::TrimRight(LPCWSTR characters) {
  const std::u16string_view set = viewOf(characters);
  trimRight(m_text, [set](char16_t c) { return set.find(c) != std::u16string_view::npos; });
  return *this;
}

int CString::Replace(WCHAR from, WCHAR to) {
  int count = 0;
  for (char16_t& c : m_text) {
    if (c == from) {
      c = to;
      ++count;
    }
  }
  return count;
}

int CString::Replace(LPCWSTR from, LPCWSTR to) {
  const std::u16string_view old = viewOf(from);
  const std::u16string_view replacement = viewOf(to);
  // An empty search text would match at the same place forever, as at would never advance.
  if (old.empty()) return 0;
  int count = 0;
  // The views may point into m_text, so it must stay unchanged until the loop is done. Inserted
  // text is not searched again: replacing "aa" by "a" in "aaa" gives "aa" with a count of 1.
  std::u16string out;
  std::size_t at = 0;
  while (true) {
    const std::size_t next = m_text.find(old, at);
    if (next == std::u16string::npos) break;
    out.append(m_text, at, next - at);
    out.append(replacement);
    at = next + old.size();
    ++count;
  }
  out.append(m_text, at, std::u16string::npos);
  m_text = std::move(out);
  return count;
}

int CString::Remove(WCHAR character) {
  const std::size_t before = m_text.size();
  // std::remove only moves the kept units forward; erase then cuts off the leftover tail.
  m_text.erase(std::remove(m_text.begin(), m_text.end(), character), m_text.end());
  return static_cast<int>(before - m_text.size());
}

int CString::Insert(int index, WCHAR character) {
  // An index past the end appends, and a negative one inserts at the front.
  m_text.insert(clampIndex(index, m_text.size()), 1, character);
  return GetLength();
}

int CString::Insert(int index, LPCWSTR text) {
  m_text.insert(clampIndex(index, m_text.size()), viewOf(text));
  return GetLength();
}

int CString::Delete(int index, int count) {
  if (index >= 0 && static_cast<std::size_t>(index) < m_text.size() && count > 0) {
    // erase stops at the end of the text: deleting 10 units at 3 from "hello" leaves "hel".
    m_text.erase(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
  }
  return GetLength();
}

// Call repeatedly with the same start, beginning at 0, until it becomes -1. For ",a,,b" split at
// "," the calls give "a" (start 3), "b" (start 5), then empty with -1. Runs of delimiters are
// skipped, so no empty token comes out in between.
CString CString::Tokenize(LPCWSTR tokens, int& start) const {
  const std::u16string_view set = viewOf(tokens);
  if (start < 0 || static_cast<std::size_t>(start) >= m_text.size()) {
    start = -1;
    return CString();
  }
  std::size_t from = m_text.find_first_not_of(set, static_cast<std::size_t>(start));
  if (from == std::u16string::npos) {
    start = -1;
    return CString();
  }
  std::size_t to = m_text.find_first_of(set, from);
  if (to == std::u16string::npos) to = m_text.size();
  // Steps over the one delimiter that ended the token. At the end of the text start equals the
  // length, and the next call reports -1.
  start = static_cast<int>(to < m_text.size() ? to + 1 : to);
  return CString(std::u16string_view(m_text).substr(from, to - from));
}

CString CString::SpanIncluding(LPCWSTR characters) const {
  // The leading run ends at the first unit outside the set: "123ab" with the digits gives n = 3
  // and "123". An empty set gives empty text, while SpanExcluding with an empty set gives the
  // whole text.
  const std::size_t n = m_text.find_first_not_of(viewOf(characters));
  return Left(n == std::u16string::npos ? GetLength() : static_cast<int>(n));
}

CString CString::SpanExcluding(LPCWSTR characters) const {
  const std::size_t n = m_text.find_first_of(viewOf(characters));
  return Left(n == std::u16string::npos ? GetLength() : static_cast<int>(n));
}

void CString::Format(LPCWSTR format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CString::AppendFormat(LPCWSTR format, ...) {
  va_list args;
  va_start(args, format);
  AppendFormatV(format, args);
  va_end(args);
}

void CString::FormatV(LPCWSTR format, va_list args) {
  std::u16string out;
  // The old text is replaced only after formatting, so an argument may point into this string. A
  // failure leaves the string empty.
  if (!formatInto(out, format, args)) out.clear();
  m_text = std::move(out);
}

void CString::AppendFormatV(LPCWSTR format, va_list args) {
  std::u16string out;
  // On failure the existing text is kept, unlike FormatV.
  if (formatInto(out, format, args)) m_text += out;
}

BOOL CString::LoadString(UINT) { return FALSE; }

CString operator+(const CString& a, const CString& b) {
  CString out(a);
  out += b;
  return out;
}
CString operator+(const CString& a, LPCWSTR b) {
  CString out(a);
  out += b;
  return out;
}
CString operator+(LPCWSTR a, const CString& b) {
  CString out(a);
  out += b;
  return out;
}
CString operator+(const CString& a, WCHAR b) {
  CString out(a);
  out += b;
  return out;
}
CString operator+(WCHAR a, const CString& b) {
  CString out(a);
  out += b;
  return out;
}
bool operator==(const CString& a, const CString& b) { return a.str() == b.str(); }
// Goes through Compare, so a null pointer equals an empty string.
bool operator==(const CString& a, LPCWSTR b) { return a.Compare(b) == 0; }
bool operator==(LPCWSTR a, const CString& b) { return b.Compare(a) == 0; }
bool operator!=(const CString& a, const CString& b) { return !(a == b); }
bool operator!=(const CString& a, LPCWSTR b) { return !(a == b); }
bool operator!=(LPCWSTR a, const CString& b) { return !(a == b); }
// Orders by unit value, so 'Z' comes before 'a'; the other three orderings are derived from this
// one and stay consistent with it.
bool operator<(const CString& a, const CString& b) { return a.str() < b.str(); }
bool operator>(const CString& a, const CString& b) { return b < a; }
bool operator<=(const CString& a, const CString& b) { return !(b < a); }
bool operator>=(const CString& a, const CString& b) { return !(a < b); }
