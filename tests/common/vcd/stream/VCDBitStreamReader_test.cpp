// The bit and byte reader: MSB-first order, bounds and look-ahead copies.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/vcd/stream/VCDBitStreamReader.h"

namespace {

// The 16 bits are 1011 0101 0100 0000. The first three, 101, give 5; the next seven, 1010101,
// straddle the byte boundary and give 0x55. Ten bits are then used, which is byte 1, bit 2.
TEST(VCDBitStreamReader, ReadsBitsMostSignificantFirstAcrossBytes) {
  const std::uint8_t data[] = {0xB5, 0x40};
  C_VCDBitStreamReader r(data, sizeof data);
  std::uint32_t v = 0;
  ASSERT_TRUE(r.readBits(v, 3));
  EXPECT_EQ(v, 5u);
  ASSERT_TRUE(r.readBits(v, 7));
  EXPECT_EQ(v, 0x55u);
  EXPECT_EQ(r.getBytePosition(), 1u);
  EXPECT_EQ(r.getBitOffset(), 2u);
  EXPECT_EQ(r.getBitPosition(), 10u);
}

TEST(VCDBitStreamReader, ThirtyTwoBitReadNeedsEveryByteItTouches) {
  const std::uint8_t data[] = {0x12, 0x34, 0x56, 0x78};
  C_VCDBitStreamReader r(data, sizeof data);
  std::uint32_t v = 0;
  ASSERT_TRUE(r.readBits(v, 32));
  EXPECT_EQ(v, 0x12345678u);
  EXPECT_EQ(r.getRemainingBits(), 0u);

  // From bit 4 a 32-bit read would end at bit 36 of 32, so it fails although four bytes were
  // supplied. The 28 bits that do remain can still be read afterwards.
  C_VCDBitStreamReader shifted(data, sizeof data);
  ASSERT_TRUE(shifted.skipBits(4));
  v = 0xDEAD;
  EXPECT_FALSE(shifted.readBits(v, 32));
  EXPECT_EQ(v, 0xDEADu) << "a failed read leaves its output alone";
  EXPECT_EQ(shifted.getBitPosition(), 4u) << "a failed read consumes nothing";
  EXPECT_FALSE(shifted.readBits(v, 33));
  ASSERT_TRUE(shifted.readBits(v, 28));
  EXPECT_EQ(v, 0x2345678u);
}

TEST(VCDBitStreamReader, ByteAlignedEndTouchesNothingBeyond) {
  const std::uint8_t data[] = {0xAB, 0xCD};
  C_VCDBitStreamReader r(data, 1);  // the second byte lies outside the reader
  std::uint32_t v = 0;
  ASSERT_TRUE(r.readBits(v, 4));
  ASSERT_TRUE(r.readBits(v, 4));
  EXPECT_EQ(v, 0xBu);
  EXPECT_EQ(r.getBytePosition(), 1u);
  EXPECT_EQ(r.getBitOffset(), 0u);
  EXPECT_FALSE(r.readBits(v, 1));
  // A zero-width read succeeds even at the end of the data. It still writes its output: v held 0xB
  // from the second read and becomes 0.
  ASSERT_TRUE(r.readBits(v, 0));
  EXPECT_EQ(v, 0u);
}

TEST(VCDBitStreamReader, SignedBitsAreTwosComplement) {
  struct Case {
    std::uint8_t bytes[2];
    std::uint32_t n;
    std::int32_t expected;
  } cases[] = {
      {{0x80, 0x80}, 9, -255},  // 1 0000 0001
      {{0x7F, 0x80}, 9, 255},   // 0 1111 1111
      {{0xFF, 0xFF}, 16, -1},
      {{0x80, 0x00}, 1, -1},
      {{0x00, 0x00}, 0, 0},
  };
  for (const Case& c : cases) {
    C_VCDBitStreamReader r(c.bytes, 2);
    // The non-zero start value makes the zero-width case prove that the output is written. In the
    // first case the nine bits are 257 unsigned, and 257 - 512 = -255.
    std::int32_t v = 12345;
    ASSERT_TRUE(r.readSignedBits(v, c.n));
    EXPECT_EQ(v, c.expected) << c.n;
  }
  const std::uint8_t all[] = {0xFF, 0xFF, 0xFF, 0xFE};
  C_VCDBitStreamReader r(all, 4);
  std::int32_t v = 0;
  ASSERT_TRUE(r.readSignedBits(v, 32));
  EXPECT_EQ(v, -2);
}

TEST(VCDBitStreamReader, NarrowOutputsRefuseWideReads) {
  const std::uint8_t data[] = {0xFF, 0xFF, 0xFF};
  C_VCDBitStreamReader r(data, 3);
  std::uint8_t b = 0;
  std::uint16_t h = 0;
  // All 24 bits are available, so it is the width of the output type that refuses these reads, not
  // the end of the data. The cursor stays at 0, which leaves exactly enough for the 8 and 16 bits
  // below.
  EXPECT_FALSE(r.readBits(b, 9));
  EXPECT_FALSE(r.readBits(h, 17));
  EXPECT_EQ(r.getBitPosition(), 0u);
  ASSERT_TRUE(r.readBits(b, 8));
  ASSERT_TRUE(r.readBits(h, 16));
  EXPECT_EQ(b, 0xFF);
  EXPECT_EQ(h, 0xFFFF);
}

TEST(VCDBitStreamReader, RemainingCountsPartByteAsUsed) {
  const std::uint8_t data[] = {0, 0, 0};
  C_VCDBitStreamReader r(data, 3);
  ASSERT_TRUE(r.skipBits(19));  // bit position 3 of the last byte
  EXPECT_EQ(r.getRemainingBytes(), 0u);
  EXPECT_EQ(r.getRemainingBits(), 5u);
  std::uint8_t b = 0;
  EXPECT_FALSE(r.readBytes(&b, 1));
  EXPECT_FALSE(r.skipBytes(1));
  // readByte succeeds from the same position at which readBytes and skipBytes have just refused
  // one byte.
  EXPECT_TRUE(r.readByte(b)) << "the byte reads ignore the bit position";
}

TEST(VCDBitStreamReader, WholeByteReadsAreBigEndianAndBounded) {
  const std::uint8_t data[] = {0, 0, 0, 1, 0, 0, 0, 2, 0xAA, 0xBB, 0xCC};
  C_VCDBitStreamReader r(data, sizeof data);
  std::uint64_t v64 = 0;
  ASSERT_TRUE(r.readU64(v64));
  EXPECT_EQ(v64, (std::uint64_t{1} << 32) + 2);
  std::uint16_t v16 = 0;
  ASSERT_TRUE(r.readU16(v16));
  EXPECT_EQ(v16, 0xAABB);
  std::uint32_t v32 = 0;
  // One byte is left, too few for four. A count of 5 is also more than a 32-bit output can hold.
  // Neither failure moves the cursor, so 0xCC is still there to read.
  EXPECT_FALSE(r.readU32(v32));
  EXPECT_FALSE(r.readUIntBE(v32, 5));
  ASSERT_TRUE(r.readUIntBE(v32, 1));
  EXPECT_EQ(v32, 0xCCu);
  std::uint8_t b = 0;
  EXPECT_FALSE(r.readByte(b));
  EXPECT_FALSE(r.readBytes(nullptr, 0));
}

TEST(VCDBitStreamReader, CopyIsAnIndependentCursor) {
  const std::uint8_t data[] = {0x12, 0x34, 0x56};
  C_VCDBitStreamReader r(data, 3);
  C_VCDBitStreamReader peek = r;
  std::uint16_t v = 0;
  ASSERT_TRUE(peek.readU16(v));
  EXPECT_EQ(r.getBytePosition(), 0u);
  r = peek;
  EXPECT_EQ(r.getBytePosition(), 2u);
  // Discarding rebases the reader: two of three bytes are dropped, and the data pointer moves up
  // by two. The rewind below therefore returns to 0x56, not to 0x12.
  r.discardConsumed();
  EXPECT_EQ(r.getSize(), 1u);
  EXPECT_EQ(r.getData(), data + 2);
  r.rewind();
  std::uint8_t b = 0;
  ASSERT_TRUE(r.readByte(b));
  EXPECT_EQ(b, 0x56);
  r.clear();
  EXPECT_FALSE(r.readByte(b));
  C_VCDBitStreamReader empty;
  EXPECT_EQ(empty.getRemainingBits(), 0u);
  bool flag = false;
  EXPECT_FALSE(empty.readFlag(flag));
}

}  // namespace
