// Big-endian bit and byte reader over a caller-owned buffer.
//
// Bits are read most significant bit first. Every read returns false instead of running past
// the end of the buffer, and a failed read consumes nothing and leaves its output unwritten
// (readU64 may have done its first word). The reader is a plain value of four fields: copying it
// gives an independent cursor over the same bytes, which is how decoders look ahead.
#pragma once

#include <cstdint>
#include <cstring>

class C_VCDBitStreamReader {
 public:
  // All four fields 0: an empty reader on which every read fails.
  C_VCDBitStreamReader() = default;
  // Reads `size` bytes from `data` (not owned), both positions 0.
  C_VCDBitStreamReader(const void* data, std::uint32_t size) { attach(data, size); }

  // Takes a new buffer, both positions 0.
  void attach(const void* data, std::uint32_t size);
  void init(const void* data, std::uint32_t size) { attach(data, size); }
  // All four fields 0.
  void clear();
  // Both positions 0.
  void rewind();
  // Sets the buffer size; the positions stay.
  void setSize(std::uint32_t size) { m_size = size; }
  // Drops the whole bytes consumed: data and size move on by the byte position, which becomes 0.
  void discardConsumed();

  // n <= 32 bits into the low bits of `out` (high bits 0); n = 0 yields 0.
  bool readBits(std::uint32_t& out, std::uint32_t n);
  bool getBits(std::uint32_t& out, std::uint32_t n) { return readBits(out, n); }
  // n <= 8 / n <= 16 bits; a larger n fails.
  bool readBits(std::uint8_t& out, std::uint32_t n);
  bool readBits(std::uint16_t& out, std::uint32_t n);
  // n <= 32 bits as a two's-complement number.
  bool readSignedBits(std::int32_t& out, std::uint32_t n);
  // One bit; true when it is 1.
  bool readFlag(bool& out);

  // Whole-byte reads from the byte position; they neither test nor change the bit position,
  // so callers align first.
  bool readByte(std::uint8_t& out);
  bool readU8(std::uint8_t& out) { return readByte(out); }
  // n <= 4 bytes, big-endian.
  bool readUIntBE(std::uint32_t& out, std::uint32_t n);
  bool readU16(std::uint16_t& out);
  bool getU16(std::uint16_t& out) { return readU16(out); }
  bool readU32(std::uint32_t& out) { return readUIntBE(out, 4); }
  bool getU32(std::uint32_t& out) { return readU32(out); }
  // Two big-endian words, the high word first; the value is meaningful only on success.
  bool readU64(std::uint64_t& out);
  bool getU64(std::uint64_t& out) { return readU64(out); }
  // Copies n bytes; fails when fewer than n whole bytes remain or dst is null.
  bool readBytes(void* dst, std::uint32_t n);
  bool getBytes(void* dst, std::uint32_t n) { return readBytes(dst, n); }

  // Advances by n bits; fails when fewer remain.
  bool skipBits(std::uint32_t n);
  // Advances by n whole bytes; fails when fewer whole bytes remain.
  bool skipBytes(std::uint32_t n);
  // Moves to the start of the next byte unless already there; always true.
  bool alignToByte();
  bool isByteAligned() const { return m_bitPosition == 0; }

  const std::uint8_t* getData() const { return m_data; }
  const std::uint8_t* getCurrentPointer() const { return m_data + m_bytePosition; }
  std::uint32_t getSize() const { return m_size; }
  std::uint32_t getBytePosition() const { return m_bytePosition; }
  // Bits consumed: byte position * 8 + bit position.
  std::uint32_t getBitPosition() const { return m_bytePosition * 8 + m_bitPosition; }
  // Bits of the current byte already consumed (0..7).
  std::uint32_t getBitOffset() const { return m_bitPosition; }
  // Whole bytes left; a partly consumed byte counts as used.
  std::uint32_t getRemainingBytes() const;
  std::uint32_t getRemainingBits() const;

 private:
  // Bits between the cursor and the end of the buffer (0 when the cursor lies beyond it).
  std::uint64_t bitsLeft() const;

  std::uint32_t m_size = 0;
  std::uint32_t m_bytePosition = 0;
  std::uint32_t m_bitPosition = 0;
  const std::uint8_t* m_data = nullptr;
};

// ---------------------------------------------------------------------------------------------
// The reads of the decoding hot path, defined here so that callers inline them.

inline std::uint64_t C_VCDBitStreamReader::bitsLeft() const {
  const std::uint64_t total = static_cast<std::uint64_t>(m_size) * 8;
  const std::uint64_t done = static_cast<std::uint64_t>(m_bytePosition) * 8 + m_bitPosition;
  return done < total ? total - done : 0;
}

inline std::uint32_t C_VCDBitStreamReader::getRemainingBytes() const {
  const std::uint64_t used = static_cast<std::uint64_t>(m_bytePosition) + (m_bitPosition != 0 ? 1 : 0);
  return used < m_size ? static_cast<std::uint32_t>(m_size - used) : 0;
}

inline std::uint32_t C_VCDBitStreamReader::getRemainingBits() const {
  const std::uint64_t bits = bitsLeft();
  return bits > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(bits);
}

inline bool C_VCDBitStreamReader::readBits(std::uint32_t& out, std::uint32_t n) {
  if (n > 32 || n > bitsLeft()) return false;
  if (n == 0) {
    out = 0;
    return true;
  }
  const std::uint8_t* p = m_data + m_bytePosition;
  const std::uint32_t end = m_bitPosition + n;  // bits from the start of the current byte, <= 39
  std::uint64_t window = 0;
  if (m_size - m_bytePosition >= 8) {
    std::memcpy(&window, p, 8);
    window = __builtin_bswap64(window);
  } else {
    // Only the bytes that hold the field: the read never passes the last byte it uses.
    const std::uint32_t bytes = (end + 7) / 8;
    for (std::uint32_t i = 0; i < 8; ++i) window = (window << 8) | (i < bytes ? p[i] : 0u);
  }
  out = static_cast<std::uint32_t>((window << m_bitPosition) >> (64 - n));
  m_bytePosition += end >> 3;
  m_bitPosition = end & 7;
  return true;
}

inline bool C_VCDBitStreamReader::readBits(std::uint8_t& out, std::uint32_t n) {
  std::uint32_t value = 0;
  if (n > 8 || !readBits(value, n)) return false;
  out = static_cast<std::uint8_t>(value);
  return true;
}

inline bool C_VCDBitStreamReader::readBits(std::uint16_t& out, std::uint32_t n) {
  std::uint32_t value = 0;
  if (n > 16 || !readBits(value, n)) return false;
  out = static_cast<std::uint16_t>(value);
  return true;
}

inline bool C_VCDBitStreamReader::readSignedBits(std::int32_t& out, std::uint32_t n) {
  std::uint32_t value = 0;
  if (!readBits(value, n)) return false;
  if (n > 0 && n < 32 && (value & (1u << (n - 1))) != 0) value |= ~0u << n;
  out = static_cast<std::int32_t>(value);
  return true;
}

inline bool C_VCDBitStreamReader::readFlag(bool& out) {
  std::uint32_t value = 0;
  if (!readBits(value, 1)) return false;
  out = value != 0;
  return true;
}

inline bool C_VCDBitStreamReader::readByte(std::uint8_t& out) {
  if (m_bytePosition >= m_size) return false;
  out = m_data[m_bytePosition++];
  return true;
}

inline bool C_VCDBitStreamReader::readUIntBE(std::uint32_t& out, std::uint32_t n) {
  if (n > 4 || m_bytePosition > m_size || n > m_size - m_bytePosition) return false;
  std::uint32_t value = 0;
  for (std::uint32_t i = 0; i < n; ++i) value = (value << 8) | m_data[m_bytePosition + i];
  m_bytePosition += n;
  out = value;
  return true;
}

inline bool C_VCDBitStreamReader::readU16(std::uint16_t& out) {
  std::uint32_t value = 0;
  if (!readUIntBE(value, 2)) return false;
  out = static_cast<std::uint16_t>(value);
  return true;
}

inline bool C_VCDBitStreamReader::skipBits(std::uint32_t n) {
  if (n > bitsLeft()) return false;
  const std::uint64_t target = static_cast<std::uint64_t>(m_bytePosition) * 8 + m_bitPosition + n;
  m_bytePosition = static_cast<std::uint32_t>(target / 8);
  m_bitPosition = static_cast<std::uint32_t>(target % 8);
  return true;
}

inline bool C_VCDBitStreamReader::skipBytes(std::uint32_t n) {
  if (n > getRemainingBytes()) return false;
  m_bytePosition += n;
  return true;
}

inline bool C_VCDBitStreamReader::alignToByte() {
  if (m_bitPosition != 0) {
    ++m_bytePosition;
    m_bitPosition = 0;
  }
  return true;
}
