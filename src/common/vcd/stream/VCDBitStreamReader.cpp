/*
 * Sets up and moves a cursor over a buffer it does not own; these calls share the byte and bit
 * positions with the inline reads of the header.
 */
#include "common/vcd/stream/VCDBitStreamReader.h"

#include <cstring>

void C_VCDBitStreamReader::attach(const void* data, std::uint32_t size) {
  m_data = static_cast<const std::uint8_t*>(data);
  m_size = data ? size : 0;
  m_bytePosition = 0;
  m_bitPosition = 0;
}

void C_VCDBitStreamReader::clear() {
  m_size = 0;
  m_bytePosition = 0;
  m_bitPosition = 0;
  m_data = nullptr;
}

void C_VCDBitStreamReader::rewind() {
  m_bytePosition = 0;
  m_bitPosition = 0;
}

void C_VCDBitStreamReader::discardConsumed() {
  // Clamped because setSize can leave the position beyond the end, where the subtraction would
  // wrap. The bit position stays: after 11 bits, one byte is dropped and bit offset 3 remains.
  const std::uint32_t step = m_bytePosition <= m_size ? m_bytePosition : m_size;
  m_data += step;
  m_size -= step;
  m_bytePosition = 0;
}

bool C_VCDBitStreamReader::readU64(std::uint64_t& out) {
  std::uint32_t high = 0;
  std::uint32_t low = 0;
  const bool okHigh = readU32(high);
  const bool okLow = readU32(low);
  out = (static_cast<std::uint64_t>(high) << 32) | low;
  return okHigh && okLow;
}

bool C_VCDBitStreamReader::readBytes(void* dst, std::uint32_t n) {
  if (dst == nullptr || n > getRemainingBytes()) return false;
  if (n != 0) std::memcpy(dst, m_data + m_bytePosition, n);
  m_bytePosition += n;
  return true;
}

