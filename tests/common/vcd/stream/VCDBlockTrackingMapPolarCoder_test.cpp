// The compressed polar block-tracking map: run-length mask, neighbour prediction, residual
// codes, and the encoder's round trip through the decoder.
#include "common/vcd/stream/VCDBlockTrackingMapPolarCoder.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "support/VCDRecordsTestUtil.h"
#include "support/VCDAllocSpy.h"

namespace {

using namespace vcd_records_test;

std::unique_ptr<BlockTrackingMapPolar> mapOf(std::uint32_t columns, std::uint32_t rows) {
  auto map = std::make_unique<BlockTrackingMapPolar>();
  map->header = {columns, rows, 8, 8, 4, 4};
  return map;
}

std::unique_ptr<C_VCDBlockTrackingMapPolarCoder> coderOf(std::uint32_t columns,
                                                         std::uint32_t rows) {
  std::unique_ptr<C_VCDBlockTrackingMapPolarCoder> coder(new C_VCDBlockTrackingMapPolarCoder);
  EXPECT_TRUE(coder->init({columns, rows, 8, 8, 4, 4}));
  return coder;
}

std::uint8_t cell(std::uint32_t magnitude, std::uint32_t direction) {
  return static_cast<std::uint8_t>(0x80 | magnitude << 5 | direction);
}

TEST(VCDBlockTrackingMapPolarCoder, EmptyBodyGivesTheCodersHeader) {
  auto coder = coderOf(5, 4);
  auto map = mapOf(5, 4);
  map->header.cellWidth = 99;
  map->cell(2, 2) = 0xFF;
  const Bytes body{0x1F};  // 000, then padding
  ASSERT_TRUE(coder->decode(*std::make_unique<C_VCDBitStreamReader>(readerOver(body)), *map));
  EXPECT_EQ(map->header, coder->getHeader());
  EXPECT_EQ(map->cell(2, 2), 0);
}

TEST(VCDBlockTrackingMapPolarCoder, PredictionFromNeighbours) {
  auto map = mapOf(3, 2);
  std::uint8_t direction = 0;
  std::uint8_t magnitude = 0;
  // Up-left 30, up 1, up-right 2: distance sums 7, 4 and 5.
  map->cell(0, 0) = cell(1, 30);
  map->cell(1, 0) = cell(2, 1);
  map->cell(2, 0) = cell(3, 2);
  C_VCDBlockTrackingMapPolarCoder::predict(*map, 3, 2, 1, 1, 9, 3, direction, magnitude);
  EXPECT_EQ(direction, 1);
  EXPECT_EQ(magnitude, 2);  // (1 + 2 + 3) / 3
  // Directions 0 and 2 tie at 2: the smaller wins. Cells of magnitude 0 do not count.
  map->cell(0, 0) = cell(0, 5);
  map->cell(1, 0) = cell(1, 2);
  map->cell(2, 0) = cell(2, 0);
  C_VCDBlockTrackingMapPolarCoder::predict(*map, 3, 2, 1, 1, 9, 3, direction, magnitude);
  EXPECT_EQ(direction, 0);
  EXPECT_EQ(magnitude, 1);
  // No neighbour inside the grid: the defaults.
  C_VCDBlockTrackingMapPolarCoder::predict(*map, 3, 2, 0, 0, 9, 3, direction, magnitude);
  EXPECT_EQ(direction, 9);
  EXPECT_EQ(magnitude, 3);
}

TEST(VCDBlockTrackingMapPolarCoder, LoneCellWithZeroResidualsGetsTheDefaults) {
  // 1 x 1 grid, chunk width 2 (k = 1), first run present of length 0, defaults 13 and 2,
  // direction residual 16 (code 3: "0") and magnitude residual 2 (code 4: "0").
  Bits b;
  b.put(1, 3)
      .put(1, 1)
      .put(
          "00"
          "0")
      .put(13, 5)
      .put(2, 2)
      .put("0")
      .put("0");
  const Bytes body = b.bytes();
  auto coder = coderOf(1, 1);
  auto map = mapOf(1, 1);
  C_VCDBitStreamReader reader = readerOver(body);
  ASSERT_TRUE(coder->decode(reader, *map));
  EXPECT_EQ(map->cell(0, 0), cell(2, 13));
  EXPECT_TRUE(reader.isByteAligned());
}

TEST(VCDBlockTrackingMapPolarCoder, MaskMustEndAtTheLastCell) {
  auto coder = coderOf(2, 2);
  auto map = mapOf(2, 2);
  struct Case {
    const char* what;
    Bits body;
  };
  // Chunk width 2; runs of 1 + 1 cells cover 2 of 4 cells before the body ends.
  Bits shortRuns;
  shortRuns.put(1, 3).put(0, 1).put("00 0").put("00 0");
  // A run of 3 + 1 cells after one absent cell passes the last cell.
  Bits longRun;
  longRun.put(1, 3).put(0, 1).put("00 0").put("11 0");
  EXPECT_FALSE(
      coder->decode(*std::make_unique<C_VCDBitStreamReader>(readerOver(shortRuns.bytes())), *map));
  EXPECT_FALSE(
      coder->decode(*std::make_unique<C_VCDBitStreamReader>(readerOver(longRun.bytes())), *map));
  // A map of another size than the coder's.
  auto other = mapOf(2, 3);
  Bits empty;
  empty.put(0, 3);
  EXPECT_FALSE(
      coder->decode(*std::make_unique<C_VCDBitStreamReader>(readerOver(empty.bytes())), *other));
}

// A map with clusters of similar vectors, as motion fields look.
void fillClustered(BlockTrackingMapPolar& map, std::uint32_t seed, int presentPercent) {
  std::mt19937 random(seed);
  for (std::uint32_t y = 0; y < map.header.rows; ++y) {
    for (std::uint32_t x = 0; x < map.header.columns; ++x) {
      if (static_cast<int>(random() % 100) >= presentPercent) continue;
      const std::uint32_t direction = ((x / 8 + y / 8) * 5 + random() % 3) % 32;
      map.cell(x, y) = cell(1 + random() % 3, direction);
    }
  }
}

TEST(VCDBlockTrackingMapPolarCoder, RoundTripsThroughTheDecoder) {
  struct Case {
    std::uint32_t columns, rows;
    int presentPercent;
  };
  const Case cases[] = {{1, 1, 100},    {7, 3, 50},      {44, 36, 30},
                        {128, 128, 70}, {128, 128, 100}, {20, 16, 0}};
  for (const Case& c : cases) {
    auto coder = coderOf(c.columns, c.rows);
    auto map = mapOf(c.columns, c.rows);
    fillClustered(*map, c.columns * 7 + c.rows, c.presentPercent);
    // A cell of magnitude 0 is not present and comes back empty; its present bit is dropped.
    if (c.columns > 1) map->cell(1, 0) = 0x80 | 7;
    Bytes buffer(40000, 0xAA);
    C_VCDBitStreamWriter writer(buffer.data(), static_cast<std::uint32_t>(buffer.size()));
    ASSERT_TRUE(coder->encode(writer, *map)) << c.columns << "x" << c.rows;
    EXPECT_TRUE(writer.isByteAligned());
    const std::uint32_t estimate = coder->analyse(*map);
    EXPECT_GE(estimate, writer.getLength());
    EXPECT_LE(estimate, writer.getLength() + 3);

    auto back = mapOf(c.columns, c.rows);
    C_VCDBitStreamReader reader(buffer.data(), writer.getLength());
    ASSERT_TRUE(coder->decode(reader, *back)) << c.columns << "x" << c.rows;
    EXPECT_EQ(reader.getRemainingBits(), 0u);
    for (std::uint32_t y = 0; y < c.rows; ++y) {
      for (std::uint32_t x = 0; x < c.columns; ++x) {
        const std::uint8_t original = map->cell(x, y);
        const std::uint8_t expected = (original & 0x60) != 0 ? (original | 0x80) : 0;
        ASSERT_EQ(back->cell(x, y), expected)
            << c.columns << "x" << c.rows << " at " << x << "," << y;
      }
    }
  }
}

TEST(VCDBlockTrackingMapPolarCoder, EncodeFailsWithoutRoom) {
  auto coder = coderOf(64, 64);
  auto map = mapOf(64, 64);
  fillClustered(*map, 3, 60);
  Bytes buffer(100);
  C_VCDBitStreamWriter writer(buffer.data(), 100);
  EXPECT_FALSE(coder->encode(writer, *map));
}

TEST(VCDBlockTrackingMapPolarCoder, GridLimitsAndTrackedAllocation) {
  C_VCDBlockTrackingMapPolarCoder coder;
  EXPECT_FALSE(coder.init({129, 1, 8, 8, 0, 0}));
  EXPECT_FALSE(coder.init({1, 1, 70000, 8, 0, 0}));
  EXPECT_TRUE(coder.init({128, 128, 8, 8, 0, 0}));
  C_VCDAllocSpy spy;
  auto* heap = new C_VCDBlockTrackingMapPolarCoder;
  ASSERT_NE(heap, nullptr);
  delete heap;
  ASSERT_EQ(spy.calls().size(), 1u);
  EXPECT_EQ(spy.calls()[0].file, "VCDPolarMapCoder");
  EXPECT_EQ(spy.frees(), 1u);
  spy.failAll();
  EXPECT_EQ(new C_VCDBlockTrackingMapPolarCoder, nullptr);
}

}  // namespace
