/*
 * Converts between UTF-8 and UTF-16 with a pair of walkers that take one code point at a time and
 * hand each output unit to a callback. The Win32-style functions check their arguments, then give
 * a walker to a driver that counts the units, stores them in the caller's buffer and sets the last
 * error on failure. The string helpers run the same walkers in lenient mode and append to a
 * string, so both routes replace malformed input alike. Nothing is kept between calls: a sequence
 * split over two calls is not joined.
 */
#include "platform/codepage.h"

#include <cstring>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

using Decoded = platform::Utf8Sequence;

// Decodes one UTF-8 sequence at `p` (at least one byte remains). An invalid sequence consumes its
// maximal subpart: the lead byte and the continuation bytes that were still acceptable.
Decoded decodeUtf8(const unsigned char* p, const unsigned char* end) {
  const unsigned char lead = p[0];
  if (lead < 0x80) return {lead, 1, true};
  int needed;
  char32_t value;
  unsigned char low = 0x80;   // acceptable range of the second byte
  unsigned char high = 0xBF;
  // C0 and C1 are left out because they could only begin overlong forms of ASCII characters.
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 1;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    needed = 2;
    value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no encoded surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    needed = 3;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // no overlong forms
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    // Stray continuation bytes, C0, C1 and F5 to FF end here. One byte is consumed so that the
    // walk still advances.
    return {kReplacement, 1, false};
  }
  int consumed = 1;
  for (int i = 0; i < needed; ++i) {
    if (p + consumed >= end) return {kReplacement, consumed, false};
    const unsigned char c = p[consumed];
    const unsigned char lo = i == 0 ? low : 0x80;
    const unsigned char hi = i == 0 ? high : 0xBF;
    // The offending byte is not consumed, as it may start the next sequence: E2 82 41 gives one
    // U+FFFD for two bytes, then 41 decodes as "A".
    if (c < lo || c > hi) return {kReplacement, consumed, false};
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    value = (value << 6) | (c & 0x3F);
    ++consumed;
  }
  return {value, consumed, true};
}

bool knownCodePage(UINT codePage) { return codePage == CP_UTF8 || codePage == CP_ACP; }

// Walks UTF-8 input and emits UTF-16 units through `emit`; false on an invalid sequence when
// `strict`.
template <typename Emit>
bool walkUtf8(const unsigned char* p, const unsigned char* end, bool strict, Emit emit) {
  while (p < end) {
    const Decoded d = decodeUtf8(p, end);
    if (!d.valid && strict) return false;
    p += d.length;
    if (d.codePoint >= 0x10000) {
      // U+1F600 leaves 0xF600: its upper ten bits give D83D, its lower ten DE00.
      const char32_t v = d.codePoint - 0x10000;
      emit(static_cast<char16_t>(0xD800 + (v >> 10)));
      emit(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      emit(static_cast<char16_t>(d.codePoint));
    }
  }
  return true;
}

// Walks UTF-16 input and emits UTF-8 bytes through `emit`; false on an unpaired surrogate when
// `strict`.
template <typename Emit>
bool walkUtf16(const char16_t* p, const char16_t* end, bool strict, Emit emit) {
  while (p < end) {
    char32_t cp = *p++;
    // The bound is tested before the second unit is read, so a high surrogate at the end of the
    // input counts as unpaired.
    if (cp >= 0xD800 && cp <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (*p++ - 0xDC00);
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      if (strict) return false;
      cp = kReplacement;
    }
    if (cp < 0x80) {
      emit(static_cast<char>(cp));
    } else if (cp < 0x800) {
      emit(static_cast<char>(0xC0 | (cp >> 6)));
      emit(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      emit(static_cast<char>(0xE0 | (cp >> 12)));
      emit(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      emit(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      emit(static_cast<char>(0xF0 | (cp >> 18)));
      emit(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      emit(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      emit(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return true;
}

// Shared counting/writing driver: runs `walk` once to count and once to write.
template <typename Unit, typename Walk>
int convert(Walk walk, Unit* destination, int destinationLength) {
  std::size_t count = 0;
  bool overflow = false;
  // One pass both stores and counts. With length 0 the destination is not touched and the result
  // is the size needed.
  const bool ok = walk([&](Unit u) {
    if (destinationLength > 0) {
      if (count < static_cast<std::size_t>(destinationLength)) {
        destination[count] = u;
      } else {
        // The walk goes on after the buffer is full, so an invalid sequence further on is reported
        // in preference to the short buffer. Units already stored stay there on either failure.
        overflow = true;
      }
    }
    ++count;
  });
  if (!ok) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  if (overflow) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (count > 0x7FFFFFFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return static_cast<int>(count);
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceLength,
                        LPWSTR destination, int destinationLength) {
  // Length 0 is refused, so a result of 0 means failure: any accepted input yields at least one
  // unit.
  if (!knownCodePage(codePage) || source == nullptr || sourceLength == 0 || sourceLength < -1 ||
      destinationLength < 0 || (destinationLength > 0 && destination == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if ((flags & ~MB_ERR_INVALID_CHARS) != 0) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  const std::size_t length =
      sourceLength == -1 ? std::strlen(source) + 1 : static_cast<std::size_t>(sourceLength);
  const auto* begin = reinterpret_cast<const unsigned char*>(source);
  const bool strict = (flags & MB_ERR_INVALID_CHARS) != 0;
  return convert<char16_t>(
      [&](auto emit) { return walkUtf8(begin, begin + length, strict, emit); }, destination,
      destinationLength);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceLength,
                        LPSTR destination, int destinationLength, LPCSTR defaultChar,
                        LPBOOL usedDefaultChar) {
  if (!knownCodePage(codePage) || source == nullptr || sourceLength == 0 || sourceLength < -1 ||
      destinationLength < 0 || (destinationLength > 0 && destination == nullptr) ||
      defaultChar != nullptr || usedDefaultChar != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if ((flags & ~WC_ERR_INVALID_CHARS) != 0) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  std::size_t length = static_cast<std::size_t>(sourceLength);
  if (sourceLength == -1) length = std::char_traits<char16_t>::length(source) + 1;
  const bool strict = (flags & WC_ERR_INVALID_CHARS) != 0;
  return convert<char>([&](auto emit) { return walkUtf16(source, source + length, strict, emit); },
                       destination, destinationLength);
}

namespace platform {

Utf8Sequence decodeUtf8Sequence(const unsigned char* p, const unsigned char* end) { return decodeUtf8(p, end); }

std::u16string utf8ToUtf16(std::string_view text) {
  std::u16string out;
  // Enough for the whole result, since no sequence yields more units than it has bytes.
  out.reserve(text.size());
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  walkUtf8(p, p + text.size(), false, [&](char16_t u) { out.push_back(u); });
  return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
  std::string out;
  // Only a lower bound: one unit such as U+20AC takes three bytes, so the string may still grow.
  out.reserve(text.size());
  walkUtf16(text.data(), text.data() + text.size(), false, [&](char c) { out.push_back(c); });
  return out;
}

}  // namespace platform
