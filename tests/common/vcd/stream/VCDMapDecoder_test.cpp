// Readers of the map bodies: MotionMap, BlockTrackingMap and BlockTrackingMapPolar.
#include "common/vcd/stream/VCDMapDecoder.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/VCDRecordsTestUtil.h"
#include "support/VCDTraceCapture.h"

namespace {

using namespace vcd_records_test;

// The grid header: count bits with n - 1, then six words of 4n bits.
Bits& header(Bits& b, std::uint32_t countBits, std::uint32_t n, const std::uint32_t (&w)[6]) {
  // The count goes in as n - 1, so 3 bits express 1 to 8, and each word then takes 4n bits: n = 1
  // holds up to 15, n = 2 up to 255 and n = 3 up to 4095. Callers pick n so that their largest
  // word fits.
  b.put(n - 1, countBits);
  for (std::uint32_t v : w) b.put(v, 4 * n);
  return b;
}

TEST(VCDMapDecoder, MotionMapOfBitCells) {
  Bits b;
  // A leading 0 selects bit cells, which follow the header without alignment and run along x
  // first, so 1001 sets (0, 0) and (1, 1).
  b.put(0, 1);
  header(b, 3, 1, {2, 2, 8, 8, 0, 0}).put("1001");
  const Bytes body = b.bytes();
  auto map = std::make_unique<MotionMapRecord>();
  ASSERT_TRUE(decodeVCDMotionMap(readerOver(body), *map));
  EXPECT_EQ(map->byteCells, 0);
  EXPECT_EQ(map->header, (VCDMapHeader{2, 2, 8, 8, 0, 0}));
  EXPECT_EQ(map->cell(0, 0), 1);
  EXPECT_EQ(map->cell(1, 0), 0);
  EXPECT_EQ(map->cell(0, 1), 0);
  EXPECT_EQ(map->cell(1, 1), 1);
}

TEST(VCDMapDecoder, MotionMapOfByteCellsAfterAlignment) {
  Bits b;
  b.put(1, 1);
  header(b, 3, 2, {40, 1, 8, 8, 16, 0}).align();
  for (std::uint32_t x = 0; x < 40; ++x) b.u8(x * 3);
  const Bytes body = b.bytes();
  auto map = std::make_unique<MotionMapRecord>();
  ASSERT_TRUE(decodeVCDMotionMap(readerOver(body), *map));
  EXPECT_EQ(map->byteCells, 1);
  for (std::uint32_t x = 0; x < 40; ++x) EXPECT_EQ(map->cell(x, 0), x * 3) << x;
  // A bit map wider than 32 cells reads its rows in pieces.
  Bits wide;
  wide.put(0, 1);
  header(wide, 3, 2, {70, 2, 8, 8, 0, 0});
  // 70 is no multiple of 3, so the second row starts on another phase of the pattern than the
  // first, and a row read from the wrong bit shows up. The map still holds the byte cells from
  // above, which must be overwritten.
  for (std::uint32_t i = 0; i < 140; ++i) wide.put(i % 3 == 0 ? 1 : 0, 1);
  const Bytes wideBody = wide.bytes();
  ASSERT_TRUE(decodeVCDMotionMap(readerOver(wideBody), *map));
  for (std::uint32_t i = 0; i < 140; ++i)
    EXPECT_EQ(map->cell(i % 70, i / 70), i % 3 == 0 ? 1 : 0) << i;
}

TEST(VCDMapDecoder, MotionMapReaderFailsOnShortBody) {
  auto map = std::make_unique<MotionMapRecord>();
  Bits bitCells;
  bitCells.put(0, 1);
  header(bitCells, 3, 1, {4, 4, 8, 8, 0, 0}).put("1111 1111 1111 111");  // 15 of 16 cells
  const Bytes shortBits = bitCells.bytes();
  // The 15 cell bits and the header end inside the third byte; the padding holds one more bit,
  // so cut the body to its first two bytes plus the header bits.
  Bits exact;
  exact.put(0, 1);
  header(exact, 3, 1, {4, 4, 8, 8, 0, 0});
  const std::size_t headerBits = exact.size();
  // The header takes 1 + 3 + 24 = 28 bits, so 28 + 15 = 43 bits round down to 5 bytes, which hold
  // 12 of the 16 cells. Uncut, the body is padded to 48 bits and the padding would supply the last
  // cell.
  const Bytes cut(shortBits.begin(), shortBits.begin() + (headerBits + 15) / 8);
  EXPECT_FALSE(decodeVCDMotionMap(readerOver(cut), *map));

  Bits byteCells;
  byteCells.put(1, 1);
  header(byteCells, 3, 1, {4, 4, 8, 8, 0, 0}).align();
  for (int i = 0; i < 15; ++i) byteCells.u8(7);
  EXPECT_FALSE(decodeVCDMotionMap(readerOver(byteCells.bytes()), *map));
  byteCells.u8(7);
  EXPECT_TRUE(decodeVCDMotionMap(readerOver(byteCells.bytes()), *map));
}

TEST(VCDMapDecoder, OversizedGridsAreTracedAndRefused) {
  C_VCDTraceCapture capture;
  auto motion = std::make_unique<MotionMapRecord>();
  Bits m;
  m.put(0, 1);
  header(m, 3, 3, {129, 2, 8, 8, 0, 0}).put(0, 300);
  EXPECT_FALSE(decodeVCDMotionMap(readerOver(m.bytes()), *motion));
  EXPECT_TRUE(capture.contains("motion map dimensions are incorrect X: 129, Y: 2\n"));

  auto tracking = std::make_unique<BlockTrackingMap>();
  Bits t;
  // Here the rows are too many. The 500 bits would not fill 400 cells of 32 bits either, so the
  // trace text is what shows that the size check refused the map.
  header(t, 2, 3, {2, 200, 8, 8, 0, 0}).put(0, 500);
  EXPECT_FALSE(decodeVCDBlockTrackingMap(readerOver(t.bytes()), *tracking));
  EXPECT_TRUE(capture.contains("block tracking map dimensions are incorrect X: 2, Y: 200\n"));

  auto polar = std::make_unique<BlockTrackingMapPolar>();
  Bits p;
  // The polar body carries two widths and a 14-bit value between grid header and cells. 2 and 5
  // are accepted widths, which leaves the grid as the reason for the refusal.
  header(p, 2, 3, {300, 1, 8, 8, 0, 0}).put(2, 4).put(5, 4).put(0, 14).put(0, 400);
  EXPECT_FALSE(decodeVCDBlockTrackingMapPolar(readerOver(p.bytes()), *polar));
  EXPECT_TRUE(capture.contains("block tracking map polar dimensions are incorrect X: 300, Y: 1\n"));
}

TEST(VCDMapDecoder, BlockTrackingMapCells) {
  Bits b;
  header(b, 2, 1, {2, 1, 8, 8, 0, 0}).align();
  // A cell is 32 bits: a flag, two signed 9-bit vector parts and an unsigned 13-bit value. Nine
  // ones are -1 in two's complement, and 0x0FF is the largest positive part; 0x100 in the next
  // cell is the lowest.
  b.put(1, 1).put("1 1111 1111").put(0x0FF, 9).put(8191, 13);  // dx -1, dy 255
  b.put(0, 1).put(0x100, 9).put(3, 9).put(12, 13);             // dx -256, dy 3
  const Bytes body = b.bytes();
  auto map = std::make_unique<BlockTrackingMap>();
  ASSERT_TRUE(decodeVCDBlockTrackingMap(readerOver(body), *map));
  EXPECT_EQ(map->flag(0, 0), 1);
  EXPECT_EQ(map->vectorX(0, 0), -1);
  EXPECT_EQ(map->vectorY(0, 0), 255);
  EXPECT_EQ(map->cellValue(0, 0), 8191);
  EXPECT_EQ(map->flag(1, 0), 0);
  EXPECT_EQ(map->vectorX(1, 0), -256);
  EXPECT_EQ(map->vectorY(1, 0), 3);
  EXPECT_EQ(map->cellValue(1, 0), 12);
  // One byte short of the last cell.
  const Bytes cut(body.begin(), body.end() - 1);
  EXPECT_FALSE(decodeVCDBlockTrackingMap(readerOver(cut), *map));
}

TEST(VCDMapDecoder, PolarMapCellsAndWidths) {
  Bits b;
  header(b, 2, 1, {3, 1, 8, 8, 0, 0}).put(2, 4).put(5, 4).put(0x2ABC, 14).align();
  // A present cell takes 1 + 1 + 2 + 5 = 9 bits and an absent one a single bit, so a cell's
  // position depends on those before it.
  b.put(1, 1).put(1, 1).put(3, 2).put(17, 5);  // present, second bit, class 3, direction 17
  b.put(0, 1);                                 // absent
  b.put(1, 1).put(0, 1).put(1, 2).put(0, 5);
  const Bytes body = b.bytes();
  auto map = std::make_unique<BlockTrackingMapPolar>();
  map->cell(1, 0) = 0xFF;  // an absent cell is cleared
  map->setSecondBit(1, 0, true);
  ASSERT_TRUE(decodeVCDBlockTrackingMapPolar(readerOver(body), *map));
  EXPECT_EQ(map->value, 0x2ABC);
  // Presence sits in bit 7, the class in bits 5 and 6 and the direction below: 0x80 + 0x60 + 0x11
  // = 0xF1. The second bit has no room there and is kept apart.
  EXPECT_EQ(map->cell(0, 0), 0x80 | 3 << 5 | 17);
  EXPECT_TRUE(map->secondBit(0, 0));
  EXPECT_EQ(map->cell(1, 0), 0);
  EXPECT_FALSE(map->secondBit(1, 0));
  EXPECT_EQ(map->cell(2, 0), 0x80 | 1 << 5);
  EXPECT_FALSE(map->secondBit(2, 0));

  // Only the widths 2 and 5 are read.
  for (auto [w1, w2] : {std::pair{3, 5}, std::pair{2, 4}}) {
    Bits wrong;
    header(wrong, 2, 1, {1, 1, 8, 8, 0, 0}).put(w1, 4).put(w2, 4).put(0, 14).align().put(0, 8);
    EXPECT_FALSE(decodeVCDBlockTrackingMapPolar(readerOver(wrong.bytes()), *map))
        << w1 << "," << w2;
  }
  // The cells fill 9 + 1 + 9 = 19 bits in three bytes; with two bytes left, the third cell has 6
  // of its 9 bits.
  const Bytes cut(body.begin(), body.end() - 1);
  EXPECT_FALSE(decodeVCDBlockTrackingMapPolar(readerOver(cut), *map));
}

}  // namespace
