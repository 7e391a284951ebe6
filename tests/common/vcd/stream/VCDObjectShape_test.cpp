// The shape record, its polygon builder and the shape readers.
#include <gtest/gtest.h>

#include "support/VCDRecordsTestUtil.h"
#include "common/vcd/stream/VCDObjectDecoder.h"
#include "common/vcd/stream/VCDObjectEncoder.h"
#include "common/vcd/stream/VCDShapeDecoder.h"

namespace {

using namespace vcd_records_test;

TEST(VCDObjectShape, ConstructionAndCopies) {
  C_VCDObjectShape shape;
  EXPECT_EQ(shape.valid, 1);
  EXPECT_EQ(shape.cellCount, 0u);
  EXPECT_EQ(shape.points[99], (VCDPoint{0, 0}));
  shape.cellWriter.writeBits(5, 4);
  shape.points[0] = {1, 2};
  // The writer points into the cells of its own shape. A plain member copy would leave the copy
  // writing into the original, so copying has to re-aim the pointer and keep the bit position.
  C_VCDObjectShape copy = shape;
  EXPECT_EQ(copy.cellWriter.getData(), copy.cells);
  EXPECT_EQ(copy.cellWriter.getBitPosition(), 4u);
  copy.cellWriter.writeBits(7, 4);
  // Cells take 4 bits each, so the write at bit 4 lands in cell 1.
  EXPECT_EQ(copy.getCellCode(1), 7);
  EXPECT_EQ(shape.getCellCode(1), 0);  // the original's cells are its own
  EXPECT_EQ(copy.getPolygonPoint(0), (VCDPoint{1, 2}));
  EXPECT_EQ(copy.getPolygonPoint(100), (VCDPoint{1, 2}));  // out of range: point 0
}

TEST(VCDObjectShape, PolygonBuilderAccumulatesAreaCentreAndBox) {
  C_VCDObjectShape shape;
  shape.beginPolygon(0, 0);
  // The shape counts as not valid while it is being built; closePolygon sets the mark again.
  EXPECT_EQ(shape.valid, 0);
  ASSERT_TRUE(shape.addPoint(12, 0));
  ASSERT_TRUE(shape.addPoint(0, 6));
  ASSERT_TRUE(shape.closePolygon());
  EXPECT_EQ(shape.valid, 1);
  EXPECT_EQ(shape.pointCount, 3u);  // the closing point is held too
  // 12 * 6 / 2 = 36, and the centre is the mean of the corners: (12 / 3, 6 / 3).
  EXPECT_EQ(shape.area, 36);
  EXPECT_EQ(shape.centre, (VCDPoint{4, 2}));
  EXPECT_EQ(shape.boxMin, (VCDPoint{0, 0}));
  EXPECT_EQ(shape.boxMax, (VCDPoint{12, 6}));
  EXPECT_TRUE(shape.isValid());

  // The same outline from relative steps, and with coordinates of the normalised space, whose
  // sums pass 32 bits.
  C_VCDObjectShape relative;
  relative.beginPolygon(0, 0);
  relative.addPointRelative(30000, 0);
  // Steps count from the last point, not from the start: (30000, 0) becomes (0, 30000).
  relative.addPointRelative(-30000, 30000);
  ASSERT_TRUE(relative.closePolygon());
  EXPECT_EQ(relative.area, 450000000);
  EXPECT_EQ(relative.centre, (VCDPoint{10000, 10000}));

  C_VCDObjectShape line;
  line.beginPolygon(1, 1);
  line.addPoint(2, 2);
  // Two points enclose no area, so the outline is refused and stays marked as not valid.
  EXPECT_FALSE(line.endPolygon());
  EXPECT_EQ(line.valid, 0);

  C_VCDObjectShape full;
  full.beginPolygon(0, 0);
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(full.addPoint(i, i % 7));
  EXPECT_FALSE(full.addPoint(5, 5));
  // Closing needs a free entry for the start point as well, so a full outline can no longer be
  // closed.
  EXPECT_FALSE(full.closePolygon());
}

TEST(VCDObjectShape, Validity) {
  struct Case {
    const char* what;
    VCDPoint centre, start;
    std::int32_t area;
    bool valid;
  };
  // The box covers 10 * 10 = 100, and the area has to stay below that: 99 passes, 100 fails. A
  // start at x = 0 shows that the lower edge belongs to the box.
  const Case cases[] = {{"inside", {5, 5}, {0, 3}, 99, true},
                        {"centre outside", {11, 5}, {0, 3}, 10, false},
                        {"start outside", {5, 5}, {0, -1}, 10, false},
                        {"area reaches the box", {5, 5}, {0, 3}, 100, false}};
  for (const Case& c : cases) {
    C_VCDObjectShape shape;
    shape.boxMin = {0, 0};
    shape.boxMax = {10, 10};
    shape.centre = c.centre;
    shape.startPoint = c.start;
    shape.area = c.area;
    EXPECT_EQ(shape.isValid(), c.valid) << c.what;
  }
  C_VCDObjectShape cleared;
  cleared.valid = 0;
  EXPECT_FALSE(cleared.isValid());
}

}  // namespace
