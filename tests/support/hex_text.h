// Bytes as lower-case hexadecimal text, two digits a byte: how tests compare bytes with what a
// reference script prints.
#pragma once

#include <string>

namespace test {

inline std::string hexOf(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

}  // namespace test
