#pragma once
// CString: UTF-16 text (char16_t) with MFC's operations. Narrow text given to it is UTF-8.
// Format follows the wide-format meaning of the MSVC run-time (platform/crt.h: %s wide, %S
// narrow); pass a CString to it as LPCWSTR (GetString() or a cast), not as the object.

#include <string>
#include <string_view>

#include "platform/base.h"

class CString {
 public:
  CString() = default;
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  // A null text, or a resource id (there are no string tables), gives the empty string.
  CString(LPCWSTR text);  // NOLINT: implicit, as MFC
  CString(LPCWSTR text, int length);
  CString(WCHAR character, int repeat = 1);
  CString(const char* utf8);  // NOLINT
  explicit CString(std::u16string_view text) : m_text(text) {}

  int GetLength() const { return static_cast<int>(m_text.size()); }
  BOOL IsEmpty() const { return m_text.empty() ? TRUE : FALSE; }
  void Empty();
  WCHAR GetAt(int index) const;
  void SetAt(int index, WCHAR character);
  WCHAR operator[](int index) const { return GetAt(index); }
  LPCWSTR GetString() const { return m_text.c_str(); }
  operator LPCWSTR() const { return m_text.c_str(); }  // NOLINT: implicit, as MFC
  const std::u16string& str() const { return m_text; }

  // A buffer of at least `minimum` units (and the terminator) holding the text; after writing,
  // ReleaseBuffer(length) sets the length (-1: up to the first 0).
  LPWSTR GetBuffer(int minimum = 0);
  LPWSTR GetBufferSetLength(int length);
  void ReleaseBuffer(int length = -1);

  CString& operator=(LPCWSTR text);
  CString& operator=(WCHAR character);
  CString& operator+=(const CString& other);
  CString& operator+=(LPCWSTR text);
  CString& operator+=(WCHAR character);
  void Append(LPCWSTR text);
  void Append(LPCWSTR text, int length);
  void AppendChar(WCHAR character);

  // <0, 0, >0 by code units; CompareNoCase folds ASCII letters.
  int Compare(LPCWSTR other) const;
  int CompareNoCase(LPCWSTR other) const;

  // Positions are code units; -1 when not found.
  int Find(WCHAR character, int start = 0) const;
  int Find(LPCWSTR text, int start = 0) const;
  int ReverseFind(WCHAR character) const;
  int FindOneOf(LPCWSTR characters) const;

  CString Left(int count) const;
  CString Right(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;

  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();
  // Without arguments: blanks (space, tab, CR, LF, VT, FF).
  CString& Trim();
  CString& Trim(WCHAR character);
  CString& Trim(LPCWSTR characters);
  CString& TrimLeft();
  CString& TrimLeft(WCHAR character);
  CString& TrimLeft(LPCWSTR characters);
  CString& TrimRight();
  CString& TrimRight(WCHAR character);
  CString& TrimRight(LPCWSTR characters);
  // The number of replacements / removals made.
  int Replace(WCHAR from, WCHAR to);
  int Replace(LPCWSTR from, LPCWSTR to);
  int Remove(WCHAR character);
  // The new length.
  int Insert(int index, WCHAR character);
  int Insert(int index, LPCWSTR text);
  int Delete(int index, int count = 1);
  // The next token after `start` (which moves past it); empty with start -1 at the end.
  CString Tokenize(LPCWSTR tokens, int& start) const;
  CString SpanIncluding(LPCWSTR characters) const;
  CString SpanExcluding(LPCWSTR characters) const;

  // The text formatted as swprintf_s does; an unformattable format leaves the string empty.
  void Format(LPCWSTR format, ...);
  void AppendFormat(LPCWSTR format, ...);
  void FormatV(LPCWSTR format, va_list args);
  void AppendFormatV(LPCWSTR format, va_list args);
  // There are no string tables: FALSE, the string unchanged.
  BOOL LoadString(UINT id);

 private:
  std::u16string m_text;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, LPCWSTR b);
CString operator+(LPCWSTR a, const CString& b);
CString operator+(const CString& a, WCHAR b);
CString operator+(WCHAR a, const CString& b);
bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, LPCWSTR b);
bool operator==(LPCWSTR a, const CString& b);
bool operator!=(const CString& a, const CString& b);
bool operator!=(const CString& a, LPCWSTR b);
bool operator!=(LPCWSTR a, const CString& b);
bool operator<(const CString& a, const CString& b);
bool operator>(const CString& a, const CString& b);
bool operator<=(const CString& a, const CString& b);
bool operator>=(const CString& a, const CString& b);
