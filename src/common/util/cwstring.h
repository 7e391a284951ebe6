#pragma once
// cwstring: the system's 16-bit (UTF-16, char16_t) reference-counted string, the twin of cstring
// with the same sharing, borrowing and copy-on-write rules and the same conventions (size() is
// the length plus one, searches return size() when they find nothing). See cstring.h.

#include "common/util/cstring.h"

class cwstring : public basic_refstring<char16_t, cwstring> {
 public:
  // A null string.
  cwstring() = default;
  // Borrows `text` without copying it: the text must outlive the string.
  cwstring(const char16_t* text) : basic_refstring(const_cast<char16_t*>(text), false) {}
  // Owns `p` (allocated with new[]) when `adopt` is true, else borrows it.
  template <typename B, typename = std::enable_if_t<std::is_same_v<B, bool>>>
  cwstring(char16_t* p, B adopt) : basic_refstring(p, adopt) {}
  // A new owned buffer of `capacity` units whose first and last units are 0; 0 (or below 1)
  // gives a null string.
  explicit cwstring(unsigned int capacity);
  explicit cwstring(int capacity);
  // UTF-8 to UTF-16. Null when the text cannot be converted (a null pointer); an empty text gives
  // an owned empty string.
  explicit cwstring(const char* utf8);
  // The same for `length` bytes of `utf8` (not terminated).
  cwstring(const char* utf8, int length);

  cwstring(const cwstring&) = default;
  cwstring(cwstring&&) noexcept = default;
  cwstring& operator=(const cwstring&) = default;
  cwstring& operator=(cwstring&&) noexcept = default;
  ~cwstring() override = default;

  // Decimal text of a number ("%d", "%u").
  static cwstring fromInt(int value);
  static cwstring fromUInt(unsigned int value);
  // cstring::fromFloat as UTF-16.
  static cwstring fromFloat(float value, unsigned int digits, unsigned int maxDecimals);

 private:
  friend class basic_refstring<char16_t, cwstring>;
};

// The text read as a decimal number ("." as the point, leading blanks skipped, as wcstod reads
// it) and narrowed to float; 0 for a null text or one that is no number.
float wcsToFloat(const char16_t* text);
