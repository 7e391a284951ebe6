// The bit and byte writer: MSB-first order, checked fields, bounds, and a round trip through the
// reader.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "common/vcd/stream/VCDBitStreamReader.h"
#include "common/vcd/stream/VCDBitStreamWriter.h"

namespace {

// 0xA8 is 1010 1000; writing 11 into its last two bits gives 1010 1011, or 0xAB. Three zeros over
// the top of 0x5A, 0101 1010, then give 0001 1010, or 0x1A, with the lower five bits kept.
TEST(VCDBitStreamWriter, PartialWriteKeepsNeighbouringBits) {
  std::uint8_t data[2] = {0xA8, 0x5A};
  C_VCDBitStreamWriter w(data, 2);
  ASSERT_TRUE(w.skipBits(6));
  ASSERT_TRUE(w.writeBits(0x3, 2));
  EXPECT_EQ(data[0], 0xAB);
  EXPECT_EQ(w.getBytePosition(), 1u);
  EXPECT_EQ(w.getBitOffset(), 0u);
  EXPECT_EQ(data[1], 0x5A) << "no byte beyond the last bit is touched";
  ASSERT_TRUE(w.writeBits(0, 3));
  EXPECT_EQ(data[1], 0x1A);
}

TEST(VCDBitStreamWriter, AlignmentFillsOnesOrZeros) {
  std::uint8_t data[2] = {0, 0};
  C_VCDBitStreamWriter w(data, 2);
  ASSERT_TRUE(w.alignToByte(true));
  EXPECT_EQ(w.getLength(), 0u) << "an aligned writer writes nothing";
  // Five zeros and three filling ones make 0000 0111. In the next byte a single one and seven
  // filling zeros make 1000 0000.
  ASSERT_TRUE(w.writeBits(0, 5));
  ASSERT_TRUE(w.alignToByte(true));
  EXPECT_EQ(data[0], 0x07);
  ASSERT_TRUE(w.writeBits(1, 1));
  ASSERT_TRUE(w.alignToByte(false));
  EXPECT_EQ(data[1], 0x80);
}

TEST(VCDBitStreamWriter, LengthAndFullBuffer) {
  std::uint8_t data[2] = {0, 0};
  C_VCDBitStreamWriter w(data, 2);
  ASSERT_TRUE(w.writeBits(0x1FF, 9));
  // The length counts a part-used byte as whole, so 9 bits and 16 bits both give 2.
  EXPECT_EQ(w.getLength(), 2u);
  ASSERT_TRUE(w.writeBits(0, 7));
  EXPECT_EQ(w.getLength(), 2u);
  EXPECT_FALSE(w.writeByte(1));
  EXPECT_FALSE(w.writeBits(1, 1));
  EXPECT_EQ(data[0], 0xFF);
  EXPECT_EQ(data[1], 0x80);
  EXPECT_EQ(w.getLength(), 2u);
  EXPECT_FALSE(w.writeBits(0, 33));
}

TEST(VCDBitStreamWriter, ByteWritesAreBigEndianAndRefuseOverflow) {
  std::uint8_t data[7] = {};
  C_VCDBitStreamWriter w(data, 7);
  ASSERT_TRUE(w.writeU16(0x1234));
  // This write is not all or nothing. The high word 0x11223344 goes into bytes 2 to 5 and stays
  // there, then the low word finds only one byte left. A caller that gets false must not assume
  // the buffer or cursor is unchanged.
  EXPECT_FALSE(w.writeU64(0x1122334455667788ull)) << "only the high word fits";
  EXPECT_FALSE(w.writeU32(0));
  EXPECT_FALSE(w.writeBytes(nullptr, 0));
  const std::uint8_t expected[7] = {0x12, 0x34, 0x11, 0x22, 0x33, 0x44, 0};
  EXPECT_EQ(std::vector<std::uint8_t>(data, data + 7), std::vector<std::uint8_t>(expected, expected + 7));
  ASSERT_TRUE(w.writeByte(9));
  EXPECT_FALSE(w.skipBytes(1));
}

TEST(VCDBitStreamWriter, OverlappingByteCopyAndDiscard) {
  std::uint8_t data[6] = {1, 2, 3, 4, 5, 6};
  C_VCDBitStreamWriter w(data, 6);
  ASSERT_TRUE(w.skipBytes(1));
  // Source bytes 0 to 3 overlap target bytes 1 to 4. A plain forward copy would read bytes it had
  // already overwritten and leave 1, 1, 1, 1, 1, 6.
  ASSERT_TRUE(w.writeBytes(data, 4));
  const std::uint8_t expected[6] = {1, 1, 2, 3, 4, 6};
  EXPECT_EQ(std::vector<std::uint8_t>(data, data + 6), std::vector<std::uint8_t>(expected, expected + 6));
  w.discardWritten();
  EXPECT_EQ(w.getData(), data + 5);
  EXPECT_EQ(w.getSize(), 1u);
  EXPECT_EQ(w.getLength(), 0u);
}

TEST(VCDBitStreamWriter, RandomFieldsReadBackThroughTheReader) {
  std::mt19937 rng(7);
  for (int round = 0; round < 50; ++round) {
    // The 0xCC fill makes sure zero bits are really written and not just found there.
    std::vector<std::uint8_t> buffer(256, 0xCC);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> fields;
    C_VCDBitStreamWriter w(buffer.data(), static_cast<std::uint32_t>(buffer.size()));
    for (;;) {
      const std::uint32_t n = rng() % 33;
      // Width 32 takes its own branch because shifting a 32-bit value by 32 is undefined. Every
      // other width masks the value so that it fits its field.
      const std::uint32_t value = n == 32 ? rng() : (rng() & ((1u << n) - 1));
      if (!w.writeBits(value, n)) break;
      fields.emplace_back(value, n);
    }
    // The loop ends only when a field of at most 32 bits no longer fits, so fewer than 32 bits can
    // be left.
    EXPECT_LT(w.getRemainingBits(), 32u);
    C_VCDBitStreamReader r(buffer.data(), w.getLength());
    for (const auto& [value, n] : fields) {
      std::uint32_t got = 0;
      ASSERT_TRUE(r.readBits(got, n));
      ASSERT_EQ(got, value);
    }
  }
}

TEST(VCDBitStreamWriter, FieldWriteRefusesAValueThatDoesNotFit) {
  std::uint8_t data[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  C_VCDBitStreamWriter w(data, 4);
  // Three ones over 1110 1110 leave the byte at 0xEE, so the later check of that byte shows that
  // the refused writes changed nothing.
  ASSERT_TRUE(w.writeBits(7, 3));
  EXPECT_FALSE(w.writeBits(8, 3));
  EXPECT_FALSE(w.writeBits(1, 0));
  EXPECT_EQ(w.getBitPosition(), 3u) << "a refused write leaves the cursor where it was";
  EXPECT_EQ(data[0], 0xEE) << "and the bits where they were";
  // The 3 bits already written and these 29 fill the four bytes exactly.
  ASSERT_TRUE(w.writeBits(0xFFFFFFFFu >> 3, 29));
  EXPECT_EQ(data[3], 0xFF);
}

TEST(VCDBitStreamWriter, SignedFieldWriteTakesItsRangeAndNoMore) {
  struct Case {
    std::int32_t value;
    std::uint32_t bits;
    bool fits;
  };
  // Nine bits hold -256 to 255, and one bit holds only -1 and 0. Width zero is refused even for
  // the value 0, although the reader's signed read accepts that width.
  const Case cases[] = {{-256, 9, true},  {255, 9, true},         {-257, 9, false},
                        {256, 9, false},  {-1, 1, true},          {1, 1, false},
                        {0, 0, false},    {INT32_MIN, 32, true},  {INT32_MAX, 32, true}};
  for (const Case& c : cases) {
    std::uint8_t data[4] = {};
    C_VCDBitStreamWriter w(data, 4);
    EXPECT_EQ(w.writeSignedBits(c.value, c.bits), c.fits) << c.value << " in " << c.bits;
    if (!c.fits) {
      EXPECT_EQ(w.getBitPosition(), 0u);
      continue;
    }
    C_VCDBitStreamReader r(data, 4);
    std::int32_t back = 0;
    ASSERT_TRUE(r.readSignedBits(back, c.bits));
    EXPECT_EQ(back, c.value);
  }
}

TEST(VCDBitStreamWriter, MaskedWriteDropsHighBits) {
  std::uint8_t data[5] = {};
  C_VCDBitStreamWriter w(data, 5);
  // Only the low four bits, 0101, are kept. The 32 ones that follow start in mid-byte, so the
  // first byte is 0x5F and the last four ones land at the top of the fifth byte, giving 0xF0.
  ASSERT_TRUE(w.writeBitsMasked(0xFFFFFFF5u, 4));
  ASSERT_TRUE(w.writeBitsMasked(0xFFFFFFFFu, 32));
  EXPECT_EQ(data[0], 0x5F);
  EXPECT_EQ(data[4], 0xF0);
}

}  // namespace
