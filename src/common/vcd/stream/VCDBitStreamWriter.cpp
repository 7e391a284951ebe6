/*
 * Keeps a cursor made of a byte position and a bit offset, and stores fields at it. The bit-level
 * writes end in writeBits, which tests room and value before it touches the buffer. The whole-byte
 * writes store at the byte position and ignore the bit offset, so a caller that mixes the two
 * aligns first. A position moves only once the room for the field is known to exist.
 */
#include "common/vcd/stream/VCDBitStreamWriter.h"

#include <cstring>

namespace {
std::uint64_t bitsLeft(std::uint32_t size, std::uint32_t bytePosition, std::uint32_t bitPosition) {
  // The products are 64-bit because size * 8 no longer fits in 32 bits from 512 MiB on.
  const std::uint64_t total = static_cast<std::uint64_t>(size) * 8;
  const std::uint64_t done = static_cast<std::uint64_t>(bytePosition) * 8 + bitPosition;
  return done < total ? total - done : 0;
}
std::uint32_t bytesLeft(std::uint32_t size, std::uint32_t bytePosition, std::uint32_t bitPosition) {
  const std::uint64_t used = static_cast<std::uint64_t>(bytePosition) + (bitPosition != 0 ? 1 : 0);
  return used < size ? static_cast<std::uint32_t>(size - used) : 0;
}
}  // namespace

void C_VCDBitStreamWriter::attach(void* data, std::uint32_t size) {
  m_data = static_cast<std::uint8_t*>(data);
  // A null buffer gets size 0, so the room checks reject a store before the pointer is used.
  m_size = data ? size : 0;
  m_bytePosition = 0;
  m_bitPosition = 0;
}

void C_VCDBitStreamWriter::rewind() {
  m_bytePosition = 0;
  m_bitPosition = 0;
}

void C_VCDBitStreamWriter::discardWritten() {
  const std::uint32_t step = m_bytePosition <= m_size ? m_bytePosition : m_size;
  m_data += step;
  m_size -= step;
  // The bit offset stays, since the partly written byte is now byte 0: byte 5, bit 3 of 20 bytes
  // becomes byte 0, bit 3 of 15.
  m_bytePosition = 0;
}

std::uint32_t C_VCDBitStreamWriter::getRemainingBytes() const {
  return bytesLeft(m_size, m_bytePosition, m_bitPosition);
}

std::uint32_t C_VCDBitStreamWriter::getRemainingBits() const {
  const std::uint64_t bits = bitsLeft(m_size, m_bytePosition, m_bitPosition);
  return bits > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(bits);
}

bool C_VCDBitStreamWriter::writeBits(std::uint32_t value, std::uint32_t n) {
  if (n > 32 || n > bitsLeft(m_size, m_bytePosition, m_bitPosition)) return false;
  // The n < 32 test comes first because shifting a 32-bit value by 32 is undefined.
  if (n < 32 && (value >> n) != 0) return false;
  if (n == 0) return true;
  const std::uint64_t bits = value;
  std::uint32_t pos = m_bytePosition;
  const std::uint32_t avail = 8 - m_bitPosition;
  // The field ends inside the current byte: 2 bits at offset 3 give avail 5, shift 3 and mask
  // 0x18. A field that exactly fills the byte takes the path below, which steps to the next byte.
  if (n < avail) {
    const std::uint32_t shift = avail - n;
    const std::uint8_t mask = static_cast<std::uint8_t>(((1u << n) - 1) << shift);
    m_data[pos] = static_cast<std::uint8_t>((m_data[pos] & ~mask) | (bits << shift));
    m_bitPosition += n;
    return true;
  }
  // For 12 bits at offset 5, the top 3 go into this byte, need drops from 9 to 1 after one full
  // byte, and the last bit lands at the top of the next byte, leaving offset 1.
  std::uint32_t need = n - avail;
  const std::uint8_t firstMask = static_cast<std::uint8_t>(0xFFu >> m_bitPosition);
  m_data[pos] = static_cast<std::uint8_t>((m_data[pos] & ~firstMask) | ((bits >> need) & firstMask));
  ++pos;
  while (need >= 8) {
    need -= 8;
    m_data[pos++] = static_cast<std::uint8_t>(bits >> need);
  }
  if (need != 0) {
    const std::uint32_t shift = 8 - need;
    const std::uint8_t mask = static_cast<std::uint8_t>(0xFFu << shift);
    m_data[pos] = static_cast<std::uint8_t>((m_data[pos] & ~mask) | ((bits << shift) & mask));
  }
  m_bytePosition = pos;
  m_bitPosition = need;
  return true;
}

bool C_VCDBitStreamWriter::writeSignedBits(std::int32_t value, std::uint32_t n) {
  if (n == 0 || n > 32) return false;
  const std::int64_t limit = std::int64_t{1} << (n - 1);
  if (value < -limit || value >= limit) return false;
  const std::uint32_t field = static_cast<std::uint32_t>(value);
  // -3 in 4 bits becomes 0xFFFFFFFD & 0xF = 0xD; without the mask writeBits would refuse the sign
  // bits.
  return writeBits(n == 32 ? field : field & ((1u << n) - 1), n);
}

bool C_VCDBitStreamWriter::writeBitsMasked(std::uint32_t value, std::uint32_t n) {
  if (n < 32) value &= (1u << n) - 1;
  return writeBits(value, n);
}

bool C_VCDBitStreamWriter::alignToByte(bool fillOnes) {
  if (m_bitPosition == 0) return true;
  const std::uint32_t n = 8 - m_bitPosition;
  return writeBits(fillOnes ? (1u << n) - 1 : 0u, n);
}

bool C_VCDBitStreamWriter::writeByte(std::uint8_t b) {
  if (m_bytePosition >= m_size) return false;
  m_data[m_bytePosition++] = b;
  return true;
}

bool C_VCDBitStreamWriter::writeUIntBE(std::uint32_t value, std::uint32_t n) {
  // The position is tested first so that the subtraction cannot wrap. Bytes of value above the
  // lowest n are dropped, not refused.
  if (n > 4 || m_bytePosition > m_size || n > m_size - m_bytePosition) return false;
  for (std::uint32_t i = 0; i < n; ++i)
    m_data[m_bytePosition + i] = static_cast<std::uint8_t>(value >> (8 * (n - 1 - i)));
  m_bytePosition += n;
  return true;
}

bool C_VCDBitStreamWriter::writeU64(std::uint64_t value) {
  const bool okHigh = writeU32(static_cast<std::uint32_t>(value >> 32));
  const bool okLow = writeU32(static_cast<std::uint32_t>(value));
  return okHigh && okLow;
}

bool C_VCDBitStreamWriter::writeBytes(const void* src, std::uint32_t n) {
  if (src == nullptr || m_bytePosition > m_size || n > m_size - m_bytePosition) return false;
  if (n != 0) std::memmove(m_data + m_bytePosition, src, n);
  m_bytePosition += n;
  return true;
}

bool C_VCDBitStreamWriter::skipBytes(std::uint32_t n) {
  if (n > getRemainingBytes()) return false;
  m_bytePosition += n;
  return true;
}

bool C_VCDBitStreamWriter::skipBits(std::uint32_t n) {
  if (n > bitsLeft(m_size, m_bytePosition, m_bitPosition)) return false;
  // Byte 2, bit 5 plus 6 bits is 27, which is byte 3, bit 3.
  const std::uint64_t target = static_cast<std::uint64_t>(m_bytePosition) * 8 + m_bitPosition + n;
  m_bytePosition = static_cast<std::uint32_t>(target / 8);
  m_bitPosition = static_cast<std::uint32_t>(target % 8);
  return true;
}
