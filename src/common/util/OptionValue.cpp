#include "common/util/OptionValue.h"

#include <cstring>
#include <new>

#include "common/util/HexDigits.h"
#include "platform/codepage.h"
#include "platform/crt.h"

OptionValue::OptionValue(char* buffer, unsigned int size)
    : size_(buffer != nullptr ? size : 0), text_(buffer) {}

OptionValue::OptionValue(const char* text)
    : size_(text != nullptr ? static_cast<unsigned int>(std::strlen(text)) + 1 : 0),
      text_(const_cast<char*>(text)) {}

OptionValue::OptionValue(const OptionValue& other) : size_(other.size_), text_(other.text_) {}

OptionValue& OptionValue::operator=(const OptionValue& other) {
  if (this != &other) {
    release();
    size_ = other.size_;
    text_ = other.text_;
  }
  return *this;
}

OptionValue::~OptionValue() { release(); }

unsigned int OptionValue::length() const {
  if (text_ == nullptr || size_ == 0) return 0;
  const unsigned int n = static_cast<unsigned int>(strnlen(text_, size_));
  return n < size_ ? n : size_ - 1;
}

bool OptionValue::append(const char* text) {
  if (text_ == nullptr || size_ == 0 || text == nullptr) return false;
  const unsigned int old = length();
  const std::size_t add = std::strlen(text);
  if (old + add + 1 > size_) return false;
  if (add > 0) std::memcpy(text_ + old, text, add + 1);
  return true;
}

bool OptionValue::append(const char16_t* text) {
  if (text_ == nullptr || size_ == 0 || text == nullptr) return false;
  const unsigned int old = length();
  const int room = static_cast<int>(size_ - old);
  const int written = WideCharToMultiByte(CP_UTF8, 0, text, -1, text_ + old, room, nullptr, nullptr);
  if (written > 0) return true;
  text_[old] = 0;
  return false;
}

bool OptionValue::appendHex(std::uint32_t value) {
  if (text_ == nullptr) return false;
  const unsigned int old = length();
  if (old + 8 >= size_) return false;
  platform::formatClassic(text_ + old, 9, "%08x", value);
  return true;
}

std::uint32_t OptionValue::toPointer() const {
  if (text_ == nullptr || length() < 8) return 0;
  std::uint32_t value = 0;
  parseHexDigits(text_, 8, value);
  return value;
}

const char16_t* OptionValue::wide() {
  if (wideCopy_ != nullptr) return wideCopy_;
  if (text_ == nullptr) return nullptr;
  const int needed = MultiByteToWideChar(CP_UTF8, 0, text_, static_cast<int>(length()) + 1, nullptr, 0);
  if (needed < 1) return nullptr;
  wideCopy_ = new (std::nothrow) char16_t[static_cast<unsigned int>(needed)];
  if (wideCopy_ != nullptr) {
    MultiByteToWideChar(CP_UTF8, 0, text_, static_cast<int>(length()) + 1, wideCopy_, needed);
  }
  return wideCopy_;
}

void OptionValue::release() {
  delete[] wideCopy_;
  wideCopy_ = nullptr;
}
