// Big-endian bit and byte writer over a caller-owned buffer, the twin of C_VCDBitStreamReader.
//
// Bits are written most significant bit first. Every write returns false instead of running
// past the end of the buffer and then changes nothing (writeU64 may have done its first word).
// A bit write replaces exactly the bits of its field; the other bits of the bytes it touches
// keep their content. The writer is a plain value of four fields; a copy is an independent
// cursor over the same bytes.
#pragma once

#include <cstdint>

class C_VCDBitStreamWriter {
 public:
  // All four fields 0: an empty writer on which every write fails.
  C_VCDBitStreamWriter() = default;
  // Writes into `size` bytes at `data` (not owned), both positions 0.
  C_VCDBitStreamWriter(void* data, std::uint32_t size) { attach(data, size); }

  // Takes a new buffer, both positions 0.
  void attach(void* data, std::uint32_t size);
  void init(void* data, std::uint32_t size) { attach(data, size); }
  // Both positions 0; the bytes stay.
  void rewind();
  // Drops the whole bytes written: data and size move on by the byte position, which becomes 0.
  void discardWritten();

  // The value in an n-bit field (n <= 32), MSB first. Fails, writing nothing, when fewer than
  // n bits remain or the value does not fit in n bits: a field never receives a wrapped value.
  bool writeBits(std::uint32_t value, std::uint32_t n);
  // The value in an n-bit field (1 <= n <= 32) as a two's-complement number; fails, writing
  // nothing, when it lies outside -2^(n-1) .. 2^(n-1) - 1 or fewer than n bits remain.
  bool writeSignedBits(std::int32_t value, std::uint32_t n);
  // writeBits of value masked to n bits (all 32 kept for n = 32), for callers that cut a value
  // into chunks on purpose.
  bool writeBitsMasked(std::uint32_t value, std::uint32_t n);
  // One bit, 1 when b is true.
  bool writeFlag(bool b) { return writeBits(b ? 1u : 0u, 1); }
  // Fills the current byte up with 1 bits (fillOnes) or 0 bits; nothing when aligned.
  bool alignToByte(bool fillOnes);
  bool isByteAligned() const { return m_bitPosition == 0; }

  // Whole-byte writes at the byte position; they neither test nor change the bit position.
  bool writeByte(std::uint8_t b);
  bool writeU8(std::uint8_t b) { return writeByte(b); }
  // n <= 4 bytes, big-endian; fails when byte position + n > size.
  bool writeUIntBE(std::uint32_t value, std::uint32_t n);
  bool writeU16(std::uint16_t value) { return writeUIntBE(value, 2); }
  bool putU16(std::uint16_t value) { return writeU16(value); }
  bool writeU32(std::uint32_t value) { return writeUIntBE(value, 4); }
  bool putU32(std::uint32_t value) { return writeU32(value); }
  // The high word, then the low word, each big-endian; both are attempted.
  bool writeU64(std::uint64_t value);
  bool putU64(std::uint64_t value) { return writeU64(value); }
  // Copies n bytes (overlapping ranges allowed); fails when they do not fit or src is null.
  bool writeBytes(const void* src, std::uint32_t n);

  // Reserves n whole bytes (their content stays); fails when fewer remain.
  bool skipBytes(std::uint32_t n);
  // Advances by n bits; fails when fewer remain.
  bool skipBits(std::uint32_t n);

  std::uint8_t* getData() const { return m_data; }
  std::uint8_t* getCurrentPointer() const { return m_data + m_bytePosition; }
  std::uint32_t getSize() const { return m_size; }
  std::uint32_t getBytePosition() const { return m_bytePosition; }
  // Bytes written or partly written.
  std::uint32_t getLength() const { return m_bytePosition + (m_bitPosition != 0 ? 1u : 0u); }
  // Bits written: byte position * 8 + bit position.
  std::uint32_t getBitPosition() const { return m_bytePosition * 8 + m_bitPosition; }
  // Bits of the current byte already written (0..7).
  std::uint32_t getBitOffset() const { return m_bitPosition; }
  // Whole bytes left; a partly written byte counts as used.
  std::uint32_t getRemainingBytes() const;
  std::uint32_t getRemainingBits() const;

 private:
  std::uint32_t m_size = 0;
  std::uint32_t m_bytePosition = 0;
  std::uint32_t m_bitPosition = 0;
  std::uint8_t* m_data = nullptr;
};
