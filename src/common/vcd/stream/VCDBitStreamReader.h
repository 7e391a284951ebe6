// Big-endian bit and byte reader over a caller-owned buffer.
//
// Bits are read most significant bit first. Every read returns false instead of running past
// the end of the buffer, and a failed read consumes nothing and leaves its output unwritten
// (readU64 may have done its first word). The reader is a plain value of four fields: copying it
// gives an independent cursor over the same bytes, which is how decoders look ahead.
#pragma once

#include <cstdint>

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
  std::uint32_t m_size = 0;
  std::uint32_t m_bytePosition = 0;
  std::uint32_t m_bitPosition = 0;
  const std::uint8_t* m_data = nullptr;
};
