// Tag writers: tag header, map header, polar map body and histogram attributes, each read back
// with its reader.
#include "common/vcd/stream/VCDTagWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "support/VCDRecordsTestUtil.h"
#include "common/vcd/stream/VCDHuffman.h"
#include "common/vcd/stream/VCDMapDecoder.h"
#include "common/vcd/stream/VCDObjectAttributes.h"
#include "common/vcd/stream/VCDTags.h"

namespace {

using namespace vcd_records_test;

// The header is one big-endian 32-bit word: a continuation bit, a more bit, 14 bits of tag id, 4
// bits of layer and 12 bits of length. The third row fixes the order of the two flags, since more
// alone gives 0x7F and not 0xBF.
TEST(VCDTagWriter, TagHeaderLayout) {
  struct Case {
    std::uint32_t tagId, layer, length, continuation, more;
    Bytes expected;
  };
  const Case cases[] = {
      {52, 0, 100, 0, 0, {0x00, 0x34, 0x00, 0x64}},
      {52, 0, 100, 1, 1, {0xC0, 0x34, 0x00, 0x64}},
      {0x3FFF, 0xF, 0xFFF, 0, 1, {0x7F, 0xFF, 0xFF, 0xFF}},  // every field at its largest
  };
  for (const Case& c : cases) {
    Bytes buffer(4, 0xEE);
    C_VCDBitStreamWriter writer(buffer.data(), 4);
    ASSERT_TRUE(writeVCDTagHeader(&writer, c.tagId, c.layer, c.length, c.continuation, c.more));
    EXPECT_EQ(buffer, c.expected) << c.tagId;
    // The first byte is widened before its shift because a value of 0x80 or more moved up by 24
    // would not fit a signed int.
    const std::uint32_t word =
        static_cast<std::uint32_t>(buffer[0]) << 24 | buffer[1] << 16 | buffer[2] << 8 | buffer[3];
    EXPECT_EQ(vcdTagHeaderId(word), c.tagId);
    EXPECT_EQ(vcdTagHeaderLength(word), c.length);
  }
  // Three bytes are one short of a header, so the write has to fail. A null writer also returns
  // false.
  Bytes small(3);
  C_VCDBitStreamWriter writer(small.data(), 3);
  EXPECT_FALSE(writeVCDTagHeader(&writer, 1, 0, 1, 0, 0));
  EXPECT_FALSE(writeVCDTagHeader(nullptr, 1, 0, 1, 0, 0));
}

TEST(VCDTagWriter, TagHeaderRefusesValuesWiderThanTheirFields) {
  struct Case {
    std::uint32_t tagId, layer, length;
  };
  // A tag id above 14 bits, a layer above 4 bits, a fragment longer than 4095 bytes.
  const Case cases[] = {{0x4001, 0, 0}, {16, 0x10, 1}, {16, 0, 4096}, {16, 0, 0x1FFF}};
  // The checks must come before the first bit is written: the position stays 0 and the 0xEE fill
  // is intact. A value cut to its field would instead yield a valid header for another tag, layer
  // or length.
  for (const Case& c : cases) {
    Bytes buffer(4, 0xEE);
    C_VCDBitStreamWriter writer(buffer.data(), 4);
    EXPECT_FALSE(writeVCDTagHeader(&writer, c.tagId, c.layer, c.length, 0, 0)) << c.tagId;
    EXPECT_EQ(writer.getBytePosition(), 0u);
    EXPECT_EQ(buffer, Bytes(4, 0xEE));
  }
}

// The largest of the six words decides how many hex digits every word gets. A 2-bit code holds
// that count minus 1, so {128, 96, 0, 0, 8, 8} needs two digits and takes 2 + 6 * 8 = 50 bits.
TEST(VCDTagWriter, MapHeaderSizesItsFieldsAndRoundTrips) {
  struct Case {
    VCDMapHeader header;
    std::uint32_t digits;
  };
  const Case cases[] = {{{128, 96, 0, 0, 8, 8}, 2},
                        {{15, 15, 5, 5, 5, 6}, 1},
                        {{0, 0, 0, 0, 0, 0}, 1},
                        {{100, 100, 0x123, 0, 0, 0}, 3},
                        {{128, 1, 0, 0, 0xFFFF, 0}, 4}};
  for (const Case& c : cases) {
    Bytes buffer(16, 0);
    C_VCDBitStreamWriter writer(buffer.data(), 16);
    ASSERT_TRUE(writeVCDMapHeader(&writer, c.header));
    EXPECT_EQ(writer.getBitPosition(), 2 + 6 * 4 * c.digits);
    C_VCDBitStreamReader reader(buffer.data(), 16);
    VCDMapHeader back;
    ASSERT_TRUE(decodeVCDMapHeader(reader, 2, back));
    EXPECT_EQ(back, c.header);
  }
  // 0x80 needs two digits: 01, then 8-bit words.
  Bytes buffer(8, 0);
  C_VCDBitStreamWriter writer(buffer.data(), 8);
  ASSERT_TRUE(writeVCDMapHeader(&writer, {128, 96, 0, 0, 8, 8}));
  EXPECT_EQ(buffer[0], 0x60);  // 01 100000
  EXPECT_EQ(buffer[1], 0x18);  // 00 011000 (end of 128, start of 96)
}

TEST(VCDTagWriter, MapHeaderRefusesWordsBeyond16Bits) {
  // The 2-bit digit count stops at 4 digits: a larger word would make the body unreadable.
  Bytes buffer(16, 0xEE);
  C_VCDBitStreamWriter writer(buffer.data(), 16);
  // 65536 is 0x10000 and needs five digits, while 0xFFFF in the round trip above still fits. Any
  // of the six positions can cause the refusal, here the third and the last.
  EXPECT_FALSE(writeVCDMapHeader(&writer, {2, 2, 65536, 0, 0, 0}));
  EXPECT_FALSE(writeVCDMapHeader(&writer, {2, 2, 0, 0, 0, 0xFFFFFFFFu}));
  EXPECT_EQ(writer.getBitPosition(), 0u);
  EXPECT_EQ(buffer, Bytes(16, 0xEE));
}

// Fills roughly two thirds of the cells. The seed comes from the grid size, so a failing size
// fails the same way on every run.
std::unique_ptr<BlockTrackingMapPolar> randomPolar(std::uint32_t columns, std::uint32_t rows) {
  auto map = std::make_unique<BlockTrackingMapPolar>();
  map->header = {columns, rows, 8, 8, 7, 7};
  map->value = 0x1234;
  std::mt19937 random(columns * 131 + rows);
  for (std::uint32_t y = 0; y < rows; ++y) {
    for (std::uint32_t x = 0; x < columns; ++x) {
      if (random() % 3 == 0) continue;
      // Bit 0x80 is set in each cell that is filled, so such a cell differs from an untouched one
      // even when its seven random bits are 0.
      map->cell(x, y) = static_cast<std::uint8_t>(0x80 | (random() & 0x7F));
      map->setSecondBit(x, y, random() % 2 == 0);
    }
  }
  return map;
}

TEST(VCDTagWriter, PolarMapRoundTrips) {
  // The sizes run from a single cell to 128 by 128, the limit of the planes.
  for (auto [columns, rows] : {std::pair{1u, 1u}, std::pair{38u, 28u}, std::pair{128u, 128u}}) {
    auto map = randomPolar(columns, rows);
    // The 0xAA fill exposes padding bits that the encoder skips instead of writing.
    Bytes buffer(20000, 0xAA);
    C_VCDBitStreamWriter writer(buffer.data(), static_cast<std::uint32_t>(buffer.size()));
    ASSERT_TRUE(encodeVCDBlockTrackingMapPolar(&writer, *map));
    EXPECT_TRUE(writer.isByteAligned());
    auto back = std::make_unique<BlockTrackingMapPolar>();
    // The reader covers only the bytes that were written, so a decoder that reads too far cannot
    // find leftover buffer contents.
    ASSERT_TRUE(decodeVCDBlockTrackingMapPolar(readerOver(written(buffer, writer)), *back));
    EXPECT_EQ(back->header, map->header);
    EXPECT_EQ(back->value, map->value);
    for (std::uint32_t y = 0; y < rows; ++y) {
      for (std::uint32_t x = 0; x < columns; ++x) {
        ASSERT_EQ(back->cell(x, y), map->cell(x, y)) << x << "," << y;
        // The second bit is coded for present cells only, so an absent cell must read back as 0.
        ASSERT_EQ(back->secondBit(x, y), map->isPresent(x, y) && map->secondBit(x, y));
      }
    }
  }
}

TEST(VCDTagWriter, PolarMapBodyLayout) {
  // All cells absent: header, widths and value, padding, one 0 bit per cell, padding.
  auto map = std::make_unique<BlockTrackingMapPolar>();
  map->header = {3, 3, 8, 8, 0, 0};
  map->value = 5;
  Bytes buffer(32, 0xAA);
  C_VCDBitStreamWriter writer(buffer.data(), 32);
  ASSERT_TRUE(encodeVCDBlockTrackingMapPolar(&writer, *map));
  Bits expected;
  expected.put(0, 2);
  for (std::uint32_t v : {3, 3, 8, 8, 0, 0}) expected.put(v, 4);
  // The header takes 26 bits and these three fields 4 + 4 + 14, together 48, so the first align
  // adds nothing here. The nine cell bits are then padded to 16, for 8 bytes in all.
  expected.put(2, 4).put(5, 4).put(5, 14).align().put(0, 9).align();
  EXPECT_EQ(written(buffer, writer), expected.bytes());
  // An empty grid stops after the first padding; a grid beyond the planes is refused.
  map->header.rows = 0;
  writer.rewind();
  ASSERT_TRUE(encodeVCDBlockTrackingMapPolar(&writer, *map));
  // With no rows, just the 48 bits before the cells remain, which are 6 bytes.
  EXPECT_EQ(writer.getLength(), 6u);
  map->header.rows = 129;
  writer.rewind();
  EXPECT_FALSE(encodeVCDBlockTrackingMapPolar(&writer, *map));
  // Too little room.
  auto full = randomPolar(20, 20);
  // Even an absent cell costs one bit, so 400 cells need at least 50 bytes and cannot fit in 20.
  C_VCDBitStreamWriter tiny(buffer.data(), 20);
  EXPECT_FALSE(encodeVCDBlockTrackingMapPolar(&tiny, *full));
}

TEST(VCDTagWriter, HistogramsRoundTrip) {
  std::mt19937 random(5);
  std::uint8_t bins128[128];
  std::uint8_t bins16[16];
  std::uint8_t bins192[192];
  // Mostly small values with a few arbitrary ones make the coder use both short and long codes.
  for (auto& b : bins128)
    b = static_cast<std::uint8_t>(random() % 8 == 0 ? random() : random() % 3);
  for (auto& b : bins16) b = static_cast<std::uint8_t>(random());
  for (auto& b : bins192) b = static_cast<std::uint8_t>(random() % 5 == 0 ? random() : 0);

  Bytes buffer(1024, 0xAA);
  C_VCDBitStreamWriter writer(buffer.data(), 1024);
  ASSERT_TRUE(encodeVCDColorHistogram(&writer, bins128, bins16));
  const Bytes color = written(buffer, writer);
  EXPECT_EQ(color[0], 0);
  EXPECT_EQ(color[1], 1);
  std::uint32_t bits128 = 0;
  for (auto b : bins128) bits128 += huffmanCodeLength(1, b);
  // The first part is a format byte 0, a code byte 1 and the Huffman bits padded to a full byte.
  // The second part follows with its own code byte 2. With 130 bits, for example, the codes fill
  // 17 bytes and the 2 stands at index 19.
  EXPECT_EQ(color[2 + (bits128 + 7) / 8], 2);
  std::uint8_t back128[128];
  std::uint8_t back16[16];
  ASSERT_TRUE(decodeVCDColorHistogram(readerOver(color), back128, back16));
  EXPECT_EQ(Bytes(back128, back128 + 128), Bytes(bins128, bins128 + 128));
  EXPECT_EQ(Bytes(back16, back16 + 16), Bytes(bins16, bins16 + 16));

  // Rewinding reuses the buffer, which is possible because color holds its own copy of the earlier
  // bytes.
  writer.rewind();
  ASSERT_TRUE(encodeVCDHSVHistogram(&writer, bins192));
  std::uint8_t back192[192];
  ASSERT_TRUE(decodeVCDHSVHistogram(readerOver(written(buffer, writer)), back192));
  EXPECT_EQ(Bytes(back192, back192 + 192), Bytes(bins192, bins192 + 192));
}

TEST(VCDTagWriter, HistogramWithoutRoomFailsAfterItsFirstTwoBytes) {
  std::uint8_t bins128[128];
  std::uint8_t bins16[16] = {};
  for (auto& b : bins128) b = 200;  // long codes
  // After the two leading bytes, 38 bytes or 304 bits remain for 128 codes, less than 3 bits per
  // code.
  Bytes buffer(40, 0xAA);
  C_VCDBitStreamWriter writer(buffer.data(), 40);
  EXPECT_FALSE(encodeVCDColorHistogram(&writer, bins128, bins16));
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(buffer[1], 1);
  // The failed code run does not count towards the length, but the two bytes before it stay. A
  // caller has to discard them.
  EXPECT_EQ(writer.getLength(), 2u);
  EXPECT_FALSE(encodeVCDHSVHistogram(nullptr, bins128));
}

TEST(VCDTagWriter, HistogramReaderRefusesOtherFormats) {
  std::uint8_t bins128[128] = {};
  std::uint8_t bins16[16] = {};
  Bytes buffer(256);
  C_VCDBitStreamWriter writer(buffer.data(), 256);
  ASSERT_TRUE(encodeVCDColorHistogram(&writer, bins128, bins16));
  Bytes body = written(buffer, writer);
  body[0] = 1;  // format
  EXPECT_FALSE(decodeVCDColorHistogram(readerOver(body), bins128, bins16));
  // Each change is undone before the next one, so every refusal has a single cause.
  body[0] = 0;
  body[1] = 7;  // no such code
  EXPECT_FALSE(decodeVCDColorHistogram(readerOver(body), bins128, bins16));
  body[1] = 1;
  body.pop_back();  // the 16-bin part cut short
  EXPECT_FALSE(decodeVCDColorHistogram(readerOver(body), bins128, bins16));
}

}  // namespace
