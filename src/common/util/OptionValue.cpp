/*
 * Reads and extends a text inside a buffer that belongs to the caller. The appends find the end of
 * the text through length() and check the remaining room against the buffer size. The only memory
 * owned here is the UTF-16 copy that wide() makes, which release() frees; an append does not
 * refresh it, so release() must come before wide() can convert the new text.
 */
#include "common/util/OptionValue.h"

#include <cstring>
#include <new>

#include "common/util/HexDigits.h"
#include "platform/codepage.h"
#include "platform/crt.h"

OptionValue::OptionValue(char* buffer, unsigned int size)
    : m_size(buffer != nullptr ? size : 0), m_text(buffer) {}

OptionValue::OptionValue(const char* text)
    : m_size(text != nullptr ? static_cast<unsigned int>(std::strlen(text)) + 1 : 0),
      m_text(const_cast<char*>(text)) {}

// The UTF-16 pointer keeps its null initializer, so two views never delete the same array.
OptionValue::OptionValue(const OptionValue& other) : m_size(other.m_size), m_text(other.m_text) {}

OptionValue& OptionValue::operator=(const OptionValue& other) {
  if (this != &other) {
    release();
    m_size = other.m_size;
    m_text = other.m_text;
  }
  return *this;
}

OptionValue::~OptionValue() { release(); }

unsigned int OptionValue::length() const {
  if (m_text == nullptr || m_size == 0) return 0;
  const unsigned int n = static_cast<unsigned int>(strnlen(m_text, m_size));
  // Without a terminator within m_size bytes strnlen returns m_size; the result then stops one
  // short, leaving room for a terminator.
  return n < m_size ? n : m_size - 1;
}

bool OptionValue::append(const char* text) {
  if (m_text == nullptr || m_size == 0 || text == nullptr) return false;
  const unsigned int old = length();
  const std::size_t add = std::strlen(text);
  // Old length 3 plus 4 new characters needs a size of at least 8.
  if (old + add + 1 > m_size) return false;
  if (add > 0) std::memcpy(m_text + old, text, add + 1);
  return true;
}

bool OptionValue::append(const char16_t* text) {
  if (m_text == nullptr || m_size == 0 || text == nullptr) return false;
  const unsigned int old = length();
  const int room = static_cast<int>(m_size - old);
  // Length -1 converts the terminator too, so even an empty text counts as 1 written byte.
  const int written = WideCharToMultiByte(CP_UTF8, 0, text, -1, m_text + old, room, nullptr, nullptr);
  if (written > 0) return true;
  // A failed conversion may have left partial output behind the old text.
  m_text[old] = 0;
  return false;
}

bool OptionValue::appendHex(std::uint32_t value) {
  if (m_text == nullptr) return false;
  const unsigned int old = length();
  // An empty text needs a size of 9: eight digits and the terminator.
  if (old + 8 >= m_size) return false;
  platform::formatClassic(m_text + old, 9, "%08x", value);
  return true;
}

std::uint32_t OptionValue::toPointer() const {
  if (m_text == nullptr || length() < 8) return 0;
  std::uint32_t value = 0;
  parseHexDigits(m_text, 8, value);
  return value;
}

const char16_t* OptionValue::wide() {
  if (m_wideCopy != nullptr) return m_wideCopy;
  if (m_text == nullptr) return nullptr;
  const int needed = MultiByteToWideChar(CP_UTF8, 0, m_text, static_cast<int>(length()) + 1, nullptr, 0);
  if (needed < 1) return nullptr;
  m_wideCopy = new (std::nothrow) char16_t[static_cast<unsigned int>(needed)];
  if (m_wideCopy != nullptr) {
    MultiByteToWideChar(CP_UTF8, 0, m_text, static_cast<int>(length()) + 1, m_wideCopy, needed);
  }
  return m_wideCopy;
}

void OptionValue::release() {
  delete[] m_wideCopy;
  m_wideCopy = nullptr;
}
