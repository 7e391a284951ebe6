/*
 * Makes UTF-16 strings from UTF-8 text and from numbers. The UTF-8 constructors first ask the
 * converter for the length, then convert into a fresh buffer that *this takes over; the number
 * functions format into a local array and pass it to makeOwned.
 */
#include "common/util/cwstring.h"

#include "platform/codepage.h"
#include "platform/crt.h"

cwstring::cwstring(unsigned int capacity) {
  if (capacity == 0) return;
  *this = makeBuffer(capacity);  // zero-filled: first and last units are 0
}

// Values below 1 become 0 before the cast, as -1 would otherwise ask for 4294967295 units.
cwstring::cwstring(int capacity) : cwstring(capacity < 1 ? 0u : static_cast<unsigned int>(capacity)) {}

cwstring::cwstring(const char* utf8) {
  const int needed = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  if (needed < 1) return;
  cwstring buffer = makeBuffer(static_cast<unsigned int>(needed) + 1);
  MultiByteToWideChar(CP_UTF8, 0, utf8, -1, buffer.m_block->data, needed);
  *this = buffer;
}

cwstring::cwstring(const char* utf8, int length) {
  if (length == -1) {
    *this = cwstring(utf8);
    return;
  }
  const int needed = MultiByteToWideChar(CP_UTF8, 0, utf8, length, nullptr, 0);
  if (needed < 1) return;
  // With an explicit length the converter adds no terminator, so the extra unit of the zero-filled
  // buffer ends the text.
  cwstring buffer = makeBuffer(static_cast<unsigned int>(needed) + 1);
  MultiByteToWideChar(CP_UTF8, 0, utf8, length, buffer.m_block->data, needed);
  *this = buffer;
}

cwstring cwstring::fromInt(int value) {
  // The longest value, -2147483648, takes 11 characters and the terminating zero, exactly 12
  // units.
  char16_t text[12];
  swprintf_s(text, 12, u"%d", value);
  return makeOwned(text, static_cast<unsigned int>(platform::wcslen(text)));
}

cwstring cwstring::fromUInt(unsigned int value) {
  char16_t text[12];
  swprintf_s(text, 12, u"%u", value);
  return makeOwned(text, static_cast<unsigned int>(platform::wcslen(text)));
}

cwstring cwstring::fromFloat(float value, unsigned int digits, unsigned int maxDecimals) {
  const cstring text = cstring::fromFloat(value, digits, maxDecimals);
  if (text.size() == 0) return cwstring();
  return cwstring(text.c_str());
}

float wcsToFloat(const char16_t* text) {
  if (text == nullptr) return 0.0f;
  return static_cast<float>(platform::wcstod(text, nullptr));
}
