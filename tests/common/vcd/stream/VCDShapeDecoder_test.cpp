// The shape readers: cell shapes and polygons, with the limits they refuse.
#include "common/vcd/stream/VCDShapeDecoder.h"

#include <gtest/gtest.h>

#include "common/vcd/stream/VCDObjectDecoder.h"
#include "common/vcd/stream/VCDObjectEncoder.h"
#include "support/VCDRecordsTestUtil.h"

namespace {

using namespace vcd_records_test;

// Cell shape header with 4-bit fields (a = b = 0): box min, box max, centre and start relative
// to the box min, area and cell count in 8 bits.
Bits cellShape(std::uint32_t cells) {
  Bits b;
  b.put(0, 2).put(0, 2).put(10, 4).put(10, 4).put(5, 4).put(5, 4).put(2, 4).put(3, 4).put(0, 4).put(
      1, 4);
  b.put(20, 8).put(cells, 8);
  return b;
}

TEST(VCDShapeDecoder, CellShape) {
  Bits b = cellShape(3);
  b.put(1, 3).put(7, 3).put(4, 3);
  C_VCDObjectShape shape;
  shape.pointCount = 7;
  ASSERT_TRUE(decodeVCDShapeCells(readerOver(b.bytes()), shape));
  EXPECT_EQ(shape.boxMin, (VCDPoint{10, 10}));
  EXPECT_EQ(shape.boxMax, (VCDPoint{15, 15}));
  EXPECT_EQ(shape.centre, (VCDPoint{12, 13}));
  EXPECT_EQ(shape.startPoint, (VCDPoint{10, 11}));
  EXPECT_EQ(shape.area, 20);
  EXPECT_EQ(shape.cellCount, 3u);
  EXPECT_EQ(shape.pointCount, 0u);
  EXPECT_EQ(shape.getCellCode(0), 1);
  EXPECT_EQ(shape.getCellCode(1), 7);
  EXPECT_EQ(shape.getCellCode(2), 4);
  EXPECT_EQ(shape.cellWriter.getBitPosition(), 12u);
  // The header alone sets the cell writer without reading the cells.
  C_VCDObjectShape bounds;
  ASSERT_TRUE(decodeVCDShape(readerOver(b.bytes()), bounds));
  EXPECT_EQ(bounds.cellWriter.getBitPosition(), 12u);
  EXPECT_EQ(bounds.getCellCode(0), 0);
  // Fewer than 3 bits per announced cell; the cell writer still stands at the announced cells.
  EXPECT_FALSE(decodeVCDShape(readerOver(cellShape(4).put(0, 3).bytes()), bounds));
  EXPECT_EQ(bounds.cellCount, 4u);
  EXPECT_EQ(bounds.cellWriter.getBitPosition(), 16u);
}

TEST(VCDShapeDecoder, CellShapeOf2048CellsIsRefused) {
  // b = 2: 12-bit fields, area and count in 24 bits.
  Bits b;
  b.put(0, 2).put(2, 2).put(1, 4).put(1, 4);
  for (int i = 0; i < 6; ++i) b.put(0, 12);
  b.put(0, 24).put(2048, 24).put(0, 3 * 2048);
  C_VCDObjectShape shape;
  EXPECT_FALSE(decodeVCDShapeCells(readerOver(b.bytes()), shape));
  EXPECT_EQ(shape.cellCount, 0u);
}

// Polygon header with a = 0 (4-bit signed reference fields), b = 0 (4-bit others).
Bits polygonShape(std::uint32_t n, std::uint32_t deltaBits) {
  Bits b;
  b.put(0, 2).put(0, 2);
  b.put(0xA, 4).put(0x1, 4);  // box min (-6, 1)
  b.put(5, 4).put(5, 4);      // box extent
  b.put(2, 4).put(3, 4);      // centre
  b.put(0xF, 4).put(0x7, 4);  // base (-1, 7)
  b.put(1, 4).put(2, 4);      // start
  b.put(9, 8).put(n, 16).put(deltaBits - 1, 4);
  return b;
}

TEST(VCDShapeDecoder, PolygonShape) {
  Bits b = polygonShape(2, 2);
  b.put(1, 2).put(0, 2).put(0, 2).put(3, 2);  // deltas (1, 0) and (0, -1)
  C_VCDObjectShape shape;
  shape.cellCount = 5;
  ASSERT_TRUE(decodeVCDPolygonPoints(readerOver(b.bytes()), shape));
  EXPECT_EQ(shape.boxMin, (VCDPoint{-6, 1}));
  EXPECT_EQ(shape.boxMax, (VCDPoint{0, 7}));  // one more than for a cell shape
  EXPECT_EQ(shape.centre, (VCDPoint{-4, 4}));
  EXPECT_EQ(shape.basePoint, (VCDPoint{-1, 7}));
  EXPECT_EQ(shape.startPoint, (VCDPoint{-5, 3}));
  EXPECT_EQ(shape.area, 9);
  EXPECT_EQ(shape.cellCount, 0u);
  ASSERT_EQ(shape.pointCount, 2u);
  EXPECT_EQ(shape.deltaBits, 2u);
  EXPECT_EQ(shape.points[0], (VCDPoint{-4, 3}));
  EXPECT_EQ(shape.points[1], (VCDPoint{-4, 2}));
  EXPECT_EQ(shape.points[2], shape.startPoint);
  // Short of its deltas.
  EXPECT_FALSE(decodeVCDPolygonShape(readerOver(polygonShape(30, 16).bytes()), shape));
}

TEST(VCDShapeDecoder, PolygonOfHundredPointsIsRefused) {
  // The record holds at most 99 points: a longer outline is a failure, not an empty success.
  for (std::uint32_t n : {100u, 101u, 65535u}) {
    Bits b = polygonShape(n, 1);
    b.put(0, 2 * 100);
    C_VCDObjectShape shape;
    EXPECT_FALSE(decodeVCDPolygonShape(readerOver(b.bytes()), shape)) << n;
    EXPECT_FALSE(decodeVCDPolygonPoints(readerOver(b.bytes()), shape)) << n;
    EXPECT_EQ(shape.pointCount, 0u);
  }
  // Through the object decoder the shape is reported as not read.
  Bits attribute = polygonShape(120, 4);
  Bytes record{0, 0, 0, 1, 0};
  const Bytes body = attribute.bytes();
  record.push_back(VCD_ObjectCurrentPolygonShapeTag);
  record.push_back(static_cast<std::uint8_t>(body.size()));
  record.insert(record.end(), body.begin(), body.end());
  C_VCDObjectDecoder decoder;
  ASSERT_TRUE(decoder.setObject(record.data(), static_cast<std::uint32_t>(record.size())));
  C_VCDObjectShape shape;
  EXPECT_FALSE(decoder.getCurrentShape(shape));
  EXPECT_EQ(shape.pointCount, 0u);

  Bits b = polygonShape(99, 1);
  b.put(0, 2 * 99);
  ASSERT_TRUE(decodeVCDPolygonPoints(readerOver(b.bytes()), shape));
  EXPECT_EQ(shape.pointCount, 99u);
  // 99 points announced but the deltas missing.
  EXPECT_FALSE(decodeVCDPolygonPoints(readerOver(polygonShape(99, 1).bytes()), shape));
}

TEST(VCDShapeDecoder, LargestPolygonRoundTripsThroughTheEncoder) {
  // 99 points: the most that a shape carries with its start point after them.
  C_VCDObjectShape shape;
  shape.beginPolygon(100, 100);
  for (int i = 1; i < 99; ++i) ASSERT_TRUE(shape.addPoint(100 + i * 3, 100 + (i * i) % 50));
  ASSERT_TRUE(shape.closePolygon());
  ASSERT_EQ(shape.pointCount, 99u);
  shape.boxMax = {shape.boxMax.x + 1, shape.boxMax.y + 1};
  Bytes buffer(1024);
  C_VCDBitStreamWriter writer(buffer.data(), 1024);
  ASSERT_TRUE(encodeVCDShapePolygon(&writer, shape));
  C_VCDObjectShape back;
  ASSERT_TRUE(decodeVCDPolygonPoints(readerOver(written(buffer, writer)), back));
  ASSERT_EQ(back.pointCount, 99u);
  for (std::uint32_t i = 0; i < 99; ++i) EXPECT_EQ(back.points[i], shape.points[i]) << i;
  EXPECT_EQ(back.boxMin, shape.boxMin);
  EXPECT_EQ(back.boxMax, shape.boxMax);
  EXPECT_EQ(back.area, shape.area);
}

}  // namespace
