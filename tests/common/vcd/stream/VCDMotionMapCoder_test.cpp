// The compressed motion map: alternating runs with two chunk widths.
#include "common/vcd/stream/VCDMotionMapCoder.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "support/VCDRecordsTestUtil.h"
#include "support/VCDAllocSpy.h"

namespace {

using namespace vcd_records_test;

// The grid must agree with the one given to init, since decode refuses a map of another size, as
// the 3 x 4 map below shows.
std::unique_ptr<MotionMapRecord> mapOf(std::uint32_t columns, std::uint32_t rows) {
  auto map = std::make_unique<MotionMapRecord>();
  map->header = {columns, rows, 5, 5, 5, 6};
  return map;
}

TEST(VCDMotionMapCoder, DecodesHandMadeRuns) {
  // 2 x 2 grid, even runs in 2 bits, odd runs in 1 bit, first run set: 1 cell set, then
  // 2 (chunks 0 and 1) + 1 = 3 cells clear.
  Bits b;
  // After the two 3-bit widths and the first run's value, each chunk is followed by a bit that
  // says whether another comes, lower chunk first. The second run is 0 + 1 * 2 = 2, plus 1 makes
  // 3, and 1 + 3 covers the four cells.
  b.put(2, 3).put(1, 3).put(1, 1).put("00 0").put("0 1 1 0");
  C_VCDMotionMapCoder coder;
  ASSERT_TRUE(coder.init({2, 2, 5, 5, 5, 6}));
  auto map = mapOf(2, 2);
  // A stale value inside the clear run shows that decode writes clear cells too.
  map->cell(1, 1) = 9;
  ASSERT_TRUE(coder.decode(*std::make_unique<C_VCDBitStreamReader>(readerOver(b.bytes())), *map));
  EXPECT_EQ(map->cell(0, 0), 1);
  EXPECT_EQ(map->cell(1, 0), 0);
  EXPECT_EQ(map->cell(0, 1), 0);
  EXPECT_EQ(map->cell(1, 1), 0);
}

TEST(VCDMotionMapCoder, EmptyAndBrokenBodies) {
  C_VCDMotionMapCoder coder;
  ASSERT_TRUE(coder.init({3, 3, 5, 5, 5, 6}));
  auto map = mapOf(3, 3);
  // The changed offsetX lets the comparison after the decode show that the coder's header ends up
  // in the map.
  map->header.offsetX = 0;
  const Bytes empty{0x00};
  ASSERT_TRUE(coder.decode(*std::make_unique<C_VCDBitStreamReader>(readerOver(empty)), *map));
  EXPECT_EQ(map->header, coder.getHeader());
  // Runs of 1 + 1 cells of 9, then the body ends.
  Bits shortRuns;
  // The 11 bits are padded to 16. Zero padding could add only two more runs of one cell, so at
  // most 4 of the 9 cells are covered.
  shortRuns.put(1, 3).put(1, 3).put(0, 1).put("0 0").put("0 0");
  EXPECT_FALSE(
      coder.decode(*std::make_unique<C_VCDBitStreamReader>(readerOver(shortRuns.bytes())), *map));
  // A run of 10 cells in a grid of 9.
  Bits longRun;
  longRun.put(4, 3).put(1, 3).put(0, 1).put("1001 0");
  EXPECT_FALSE(
      coder.decode(*std::make_unique<C_VCDBitStreamReader>(readerOver(longRun.bytes())), *map));
  auto other = mapOf(3, 4);
  EXPECT_FALSE(coder.decode(*std::make_unique<C_VCDBitStreamReader>(readerOver(empty)), *other));
}

TEST(VCDMotionMapCoder, RoundTripsThroughTheDecoder) {
  struct Case {
    std::uint32_t columns, rows;
    int setPercent;
  };
  // 128 x 128 is the largest grid used. At 0 percent the map stays clear, and at 100 percent the
  // walk along a row does not stop early, so the row is set from its start to its end.
  const Case cases[] = {{1, 1, 100}, {33, 26, 20}, {128, 128, 50}, {128, 128, 0}, {17, 5, 100}};
  std::mt19937 random(11);
  for (const Case& c : cases) {
    C_VCDMotionMapCoder coder;
    ASSERT_TRUE(coder.init({c.columns, c.rows, 5, 5, 5, 6}));
    auto map = mapOf(c.columns, c.rows);
    for (std::uint32_t y = 0; y < c.rows; ++y) {
      // Runs of motion along each row, as moving objects give.
      const std::uint32_t start = random() % (c.columns + 1);
      for (std::uint32_t x = start;
           x < c.columns && static_cast<int>(random() % 100) < c.setPercent + 30; ++x) {
        if (static_cast<int>(random() % 100) < c.setPercent) map->cell(x, y) = 1;
      }
    }
    Bytes buffer(20000);
    C_VCDBitStreamWriter writer(buffer.data(), static_cast<std::uint32_t>(buffer.size()));
    ASSERT_TRUE(coder.encode(writer, *map));
    // The estimate is held to an upper bound: not below the bytes written, and at most 2 above
    // them.
    const std::uint32_t estimate = coder.analyse(*map);
    EXPECT_GE(estimate, writer.getLength());
    EXPECT_LE(estimate, writer.getLength() + 2);
    auto back = mapOf(c.columns, c.rows);
    C_VCDBitStreamReader reader(buffer.data(), writer.getLength());
    ASSERT_TRUE(coder.decode(reader, *back));
    for (std::uint32_t y = 0; y < c.rows; ++y) {
      for (std::uint32_t x = 0; x < c.columns; ++x) {
        ASSERT_EQ(back->cell(x, y), map->cell(x, y))
            << c.columns << "x" << c.rows << " at " << x << "," << y;
      }
    }
  }
}

TEST(VCDMotionMapCoder, GridLimitsAndAllocationsUnderItsOwnName) {
  C_VCDMotionMapCoder coder;
  EXPECT_FALSE(coder.init({1, 129, 5, 5, 0, 0}));
  C_VCDAllocSpy spy;
  auto* heap = new C_VCDMotionMapCoder;
  ASSERT_NE(heap, nullptr);
  delete heap;
  EXPECT_EQ(spy.calls().at(0).file, "VCDMotionMapCoder") << "not the polar coder's name";
  spy.failAll();
  // The new expression can give null only because the class's operator new does not throw; the
  // constructor is then skipped.
  EXPECT_EQ(new C_VCDMotionMapCoder, nullptr);
}

}  // namespace
