#pragma once
// Code-page conversion between 8-bit text and UTF-16. The stand-in knows one 8-bit encoding,
// UTF-8: code page 65001 (CP_UTF8), and the "ANSI" code page CP_ACP means UTF-8 as well.
//
// UTF-8 is decoded strictly: overlong forms, encoded surrogates and values above U+10FFFF are
// invalid. Without MB_ERR_INVALID_CHARS every maximal invalid subsequence becomes one U+FFFD;
// with it the conversion fails. Unpaired surrogates in UTF-16 become U+FFFD (EF BF BD) unless
// WC_ERR_INVALID_CHARS is given, in which case the conversion fails.

#include <string>
#include <string_view>

#include "platform/base.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;

constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;
constexpr DWORD WC_ERR_INVALID_CHARS = 0x00000080;

// Converts `sourceLength` bytes of `source` (-1: up to and including its terminating 0) into
// UTF-16. With `destinationLength` 0 only the number of 16-bit units needed is returned (the
// terminator counts when the source length is -1). Returns the number of units written, or 0
// with GetLastError set on failure: ERROR_INVALID_PARAMETER (null source, length 0 or below -1,
// unknown code page), ERROR_INVALID_FLAGS, ERROR_INSUFFICIENT_BUFFER, ERROR_NO_UNICODE_TRANSLATION.
// Never writes more than `destinationLength` units.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceLength,
                        LPWSTR destination, int destinationLength);

// Converts `sourceLength` UTF-16 units (-1: up to and including the terminating 0) into UTF-8.
// With `destinationLength` 0 only the number of bytes needed is returned. `defaultChar` and
// `usedDefaultChar` must be null for UTF-8 (ERROR_INVALID_PARAMETER otherwise). Returns the
// number of bytes written, or 0 with GetLastError set as for MultiByteToWideChar.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceLength,
                        LPSTR destination, int destinationLength, LPCSTR defaultChar,
                        LPBOOL usedDefaultChar);

namespace platform {

// One UTF-8 sequence decoded strictly (the rules above): a valid sequence gives its code point
// and length; an invalid one gives U+FFFD, `valid` false and the length of its maximal invalid
// subpart. `p` < `end`.
struct Utf8Sequence {
  char32_t codePoint;
  int length;
  bool valid;
};
Utf8Sequence decodeUtf8Sequence(const unsigned char* p, const unsigned char* end);

// UTF-8 to UTF-16 and back with the replacement rules above; never fail.
std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view text);

}  // namespace platform
