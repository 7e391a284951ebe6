/*
 * Turns text into a form free of the annotation's structural characters, and back. Both directions
 * consult needsEscape, so the reader decodes just the bytes that the writer would have escaped.
 * Bytes above 0x7F pass through unchanged, which leaves multi-byte UTF-8 characters intact.
 */
#include "common/wizard/template/AnnotationEscape.h"

#include <cstring>
#include <string>

namespace {

constexpr char kEscape = '%';
constexpr char kHexDigits[] = "0123456789ABCDEF";

bool needsEscape(unsigned char c) {
  if (c < 0x20 || c == 0x7F) return true;
  return c != 0 && std::strchr("%;,=:()[]@*", c) != nullptr;
}

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;  // lower case is never written, so it is not an escape
}

// The byte of an escape sequence at `p` ("%XX" naming a byte that is escaped), or -1.
int escapedByteAt(const char* p) {
  if (p[0] != kEscape) return -1;
  // A terminator yields -1 here, so the byte after it is never read.
  const int high = hexDigitValue(p[1]);
  if (high < 0) return -1;
  const int low = hexDigitValue(p[2]);
  if (low < 0) return -1;
  const int byte = high * 16 + low;
  // %3B gives 3 * 16 + 11 = 59, a semicolon, and is decoded; %41 names a letter that is never
  // escaped and stays text. Zero needs its own test because needsEscape accepts it.
  return byte != 0 && needsEscape(static_cast<unsigned char>(byte)) ? byte : -1;
}

cstring toCstring(const std::string& text) {
  return cstring(text.data(), static_cast<unsigned int>(text.size()));
}

}  // namespace

cstring escapeAnnotationText(const cstring& text) {
  const char* t = text.c_str();
  const char* p = t;
  while (*p != 0 && !needsEscape(static_cast<unsigned char>(*p))) ++p;
  if (*p == 0) return text;
  std::string out(t, p);
  for (; *p != 0; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (needsEscape(c)) {
      out += kEscape;
      out += kHexDigits[c >> 4];
      out += kHexDigits[c & 0x0F];
    } else {
      out += static_cast<char>(c);
    }
  }
  return toCstring(out);
}

cstring unescapeAnnotationText(const cstring& text) {
  const char* t = text.c_str();
  if (std::strchr(t, kEscape) == nullptr) return text;
  std::string out;
  out.reserve(text.length());
  for (const char* p = t; *p != 0;) {
    const int byte = escapedByteAt(p);
    if (byte < 0) {
      out += *p++;
    } else {
      // The decoded byte is not scanned again, so %253B becomes %3B and no further.
      out += static_cast<char>(byte);
      p += 3;
    }
  }
  return toCstring(out);
}
