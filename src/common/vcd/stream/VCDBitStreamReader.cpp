#include "common/vcd/stream/VCDBitStreamReader.h"

#include <cstring>

namespace {
// Bits left between the cursor and the end of the buffer; 0 when the cursor lies beyond it.
std::uint64_t bitsLeft(std::uint32_t size, std::uint32_t bytePosition, std::uint32_t bitPosition) {
  const std::uint64_t total = static_cast<std::uint64_t>(size) * 8;
  const std::uint64_t done = static_cast<std::uint64_t>(bytePosition) * 8 + bitPosition;
  return done < total ? total - done : 0;
}
// Whole bytes left from the byte position; a partly used byte counts as used.
std::uint32_t bytesLeft(std::uint32_t size, std::uint32_t bytePosition, std::uint32_t bitPosition) {
  const std::uint64_t used = static_cast<std::uint64_t>(bytePosition) + (bitPosition != 0 ? 1 : 0);
  return used < size ? static_cast<std::uint32_t>(size - used) : 0;
}
}  // namespace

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
  const std::uint32_t step = m_bytePosition <= m_size ? m_bytePosition : m_size;
  m_data += step;
  m_size -= step;
  m_bytePosition = 0;
}

std::uint32_t C_VCDBitStreamReader::getRemainingBytes() const {
  return bytesLeft(m_size, m_bytePosition, m_bitPosition);
}

std::uint32_t C_VCDBitStreamReader::getRemainingBits() const {
  const std::uint64_t bits = bitsLeft(m_size, m_bytePosition, m_bitPosition);
  return bits > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(bits);
}

bool C_VCDBitStreamReader::readBits(std::uint32_t& out, std::uint32_t n) {
  if (n > 32 || n > bitsLeft(m_size, m_bytePosition, m_bitPosition)) return false;
  if (n == 0) {
    out = 0;
    return true;
  }
  std::uint32_t pos = m_bytePosition;
  const std::uint32_t avail = 8 - m_bitPosition;
  const std::uint32_t first = m_data[pos] & (0xFFu >> m_bitPosition);
  if (n < avail) {
    out = first >> (avail - n);
    m_bitPosition += n;
    return true;
  }
  std::uint64_t acc = first;
  std::uint32_t need = n - avail;
  ++pos;
  while (need >= 8) {
    acc = (acc << 8) | m_data[pos++];
    need -= 8;
  }
  if (need != 0) acc = (acc << need) | (m_data[pos] >> (8 - need));
  out = static_cast<std::uint32_t>(acc);
  m_bytePosition = pos;
  m_bitPosition = need;
  return true;
}

bool C_VCDBitStreamReader::readBits(std::uint8_t& out, std::uint32_t n) {
  std::uint32_t value = 0;
  if (n > 8 || !readBits(value, n)) return false;
  out = static_cast<std::uint8_t>(value);
  return true;
}

bool C_VCDBitStreamReader::readBits(std::uint16_t& out, std::uint32_t n) {
  std::uint32_t value = 0;
  if (n > 16 || !readBits(value, n)) return false;
  out = static_cast<std::uint16_t>(value);
  return true;
}

bool C_VCDBitStreamReader::readSignedBits(std::int32_t& out, std::uint32_t n) {
  std::uint32_t value = 0;
  if (!readBits(value, n)) return false;
  if (n > 0 && n < 32 && (value & (1u << (n - 1))) != 0) value |= ~0u << n;
  out = static_cast<std::int32_t>(value);
  return true;
}

bool C_VCDBitStreamReader::readFlag(bool& out) {
  std::uint32_t value = 0;
  if (!readBits(value, 1)) return false;
  out = value != 0;
  return true;
}

bool C_VCDBitStreamReader::readByte(std::uint8_t& out) {
  if (m_bytePosition >= m_size) return false;
  out = m_data[m_bytePosition++];
  return true;
}

bool C_VCDBitStreamReader::readUIntBE(std::uint32_t& out, std::uint32_t n) {
  if (n > 4 || m_bytePosition > m_size || n > m_size - m_bytePosition) return false;
  std::uint32_t value = 0;
  for (std::uint32_t i = 0; i < n; ++i) value = (value << 8) | m_data[m_bytePosition + i];
  m_bytePosition += n;
  out = value;
  return true;
}

bool C_VCDBitStreamReader::readU16(std::uint16_t& out) {
  std::uint32_t value = 0;
  if (!readUIntBE(value, 2)) return false;
  out = static_cast<std::uint16_t>(value);
  return true;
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

bool C_VCDBitStreamReader::skipBits(std::uint32_t n) {
  if (n > bitsLeft(m_size, m_bytePosition, m_bitPosition)) return false;
  const std::uint64_t target = static_cast<std::uint64_t>(m_bytePosition) * 8 + m_bitPosition + n;
  m_bytePosition = static_cast<std::uint32_t>(target / 8);
  m_bitPosition = static_cast<std::uint32_t>(target % 8);
  return true;
}

bool C_VCDBitStreamReader::skipBytes(std::uint32_t n) {
  if (n > getRemainingBytes()) return false;
  m_bytePosition += n;
  return true;
}

bool C_VCDBitStreamReader::alignToByte() {
  if (m_bitPosition != 0) {
    ++m_bytePosition;
    m_bitPosition = 0;
  }
  return true;
}
