// Builders of bit-exact test bodies for the record, map and trajectory tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/vcd/stream/VCDBitStreamReader.h"
#include "common/vcd/stream/VCDBitStreamWriter.h"

namespace vcd_records_test {

using Bytes = std::vector<std::uint8_t>;

// Appends fields MSB first; bytes() pads the last byte with 0 bits (or 1 bits).
class Bits {
 public:
  Bits& put(std::uint32_t value, std::uint32_t n) {
    for (std::uint32_t i = n; i-- > 0;) m_bits.push_back(i < 32 && ((value >> i) & 1) != 0);
    return *this;
  }
  // A string of '0' and '1'; other characters are skipped.
  Bits& put(const std::string& bits) {
    for (char c : bits) {
      if (c == '0' || c == '1') m_bits.push_back(c == '1');
    }
    return *this;
  }
  Bits& align(bool ones = false) {
    while (m_bits.size() % 8 != 0) m_bits.push_back(ones);
    return *this;
  }
  Bits& u8(std::uint32_t v) { return put(v, 8); }
  Bits& u16(std::uint32_t v) { return put(v, 16); }
  Bits& u32(std::uint32_t v) { return put(v, 32); }
  std::size_t size() const { return m_bits.size(); }
  Bytes bytes(bool padOnes = false) const {
    Bytes out((m_bits.size() + 7) / 8, padOnes ? 0xFF : 0x00);
    for (std::size_t i = 0; i < m_bits.size(); ++i) {
      const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (i % 8));
      out[i / 8] = static_cast<std::uint8_t>(m_bits[i] ? (out[i / 8] | bit) : (out[i / 8] & ~bit));
    }
    return out;
  }

 private:
  std::vector<bool> m_bits;
};

inline C_VCDBitStreamReader readerOver(const Bytes& bytes) {
  return C_VCDBitStreamReader(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

// The bytes written so far by a writer over `buffer`.
inline Bytes written(const Bytes& buffer, const C_VCDBitStreamWriter& writer) {
  return Bytes(buffer.begin(), buffer.begin() + writer.getLength());
}

}  // namespace vcd_records_test
