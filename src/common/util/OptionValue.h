#pragma once
// OptionValue: the view through which the named options of the host interface read and write
// their value texts in the host's buffer. The buffer holds a terminated UTF-8 text; the view never
// owns it and never writes past `size` bytes.

#include <cstdint>

class OptionValue {
 public:
  // A view over the caller's buffer of `size` bytes (terminator included); nothing is copied.
  OptionValue(char* buffer, unsigned int size);
  // A read-only view over a terminated text; its size is the text's length plus one, so nothing
  // can be appended.
  explicit OptionValue(const char* text);
  // A copy views the same buffer; the UTF-16 copy is not shared.
  OptionValue(const OptionValue& other);
  OptionValue& operator=(const OptionValue& other);
  ~OptionValue();

  // Length of the text (at most size() - 1; 0 for a null buffer).
  unsigned int length() const;
  // Capacity of the buffer in bytes, terminator included.
  unsigned int size() const { return m_size; }
  char* text() const { return m_text; }

  // Appends `text` when the old text, `text` and the terminator fit; else false, buffer unchanged.
  bool append(const char* text);
  // Appends `text` converted to UTF-8 when it and the terminator fit after the old text; else
  // false with the buffer cut back to the old text.
  bool append(const char16_t* text);
  // Appends `value` as 8 lower-case hexadecimal digits when length() + 8 < size(); else false.
  bool appendHex(std::uint32_t value);
  // The first 8 characters read as a hexadecimal number (up to the first character that is no
  // hexadecimal digit); 0 when the text is shorter than 8 characters or does not start with a
  // hexadecimal digit. The "intercom" option passes a shared object's handle this way.
  std::uint32_t toPointer() const;

  // A UTF-16 copy of the text, made on demand and kept until release(); null for a null buffer.
  const char16_t* wide();
  // Frees the UTF-16 copy, if any.
  void release();

 private:
  unsigned int m_size = 0;
  char* m_text = nullptr;
  char16_t* m_wideCopy = nullptr;
};
