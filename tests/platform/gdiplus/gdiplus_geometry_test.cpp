// Exact geometry of the GDI+ layer: world transforms and point transforms, path bounds widened
// by the pen, even-odd point tests.
#include <gtest/gtest.h>

#include "platform/gdiplus/gdiplus.h"

namespace {

// Checks coordinate arithmetic through the flat GDI+ calls by comparing returned numbers rather
// than drawn pixels. Each test gets its own 64 x 64 bitmap and a graphics on it, so a world
// transform set in one test cannot reach the next and a test may start from the identity. Paths
// come from the path helper or straight from the create calls, and the test that makes one deletes
// it. Where the order of transforms matters, a point is sent through them and its result tells
// which step acted first.
class GdiplusGeometry : public ::testing::Test {
 protected:
  // A failed assertion here is fatal, so gtest skips the test body and nothing runs on a null
  // graphics; TearDown still runs.
  void SetUp() override {
    ASSERT_EQ(GdipCreateBitmapFromScan0(64, 64, 0, PixelFormat32bppARGB, nullptr, &m_bitmap), Ok);
    ASSERT_EQ(GdipGetImageGraphicsContext(m_bitmap, &m_graphics), Ok);
  }
  void TearDown() override {
    // The graphics draws on the bitmap, so it is deleted while the bitmap still exists.
    GdipDeleteGraphics(m_graphics);
    GdipDisposeImage(m_bitmap);
  }
  // Joins the points by straight lines in the order given. The caller owns the returned path and
  // must pass it to GdipDeletePath.
  GpPath* path(std::initializer_list<PointF> points, bool close) {
    GpPath* p = nullptr;
    GdipCreatePath(FillModeAlternate, &p);
    std::vector<PointF> v(points);
    GdipAddPathLine2(p, v.data(), static_cast<INT>(v.size()));
    if (close) GdipClosePathFigure(p);
    return p;
  }
  GpBitmap* m_bitmap = nullptr;
  GpGraphics* m_graphics = nullptr;
};

TEST_F(GdiplusGeometry, CanvasTransformIsScaleThenTranslatePrepended) {
  // Reset, then scale (4, 2) and translate (3, 5), both prepended: device = (world + a) * s.
  GdipResetWorldTransform(m_graphics);
  GdipScaleWorldTransform(m_graphics, 4, 2, MatrixOrderPrepend);
  GdipTranslateWorldTransform(m_graphics, 3, 5, MatrixOrderPrepend);
  PointF p{1, 1};
  ASSERT_EQ(GdipTransformPoints(m_graphics, CoordinateSpaceDevice, CoordinateSpaceWorld, &p, 1), Ok);
  // (1 + 3) * 4 = 16 and (1 + 5) * 2 = 12; with the scale acting first, x would be 1 * 4 + 3 = 7.
  EXPECT_FLOAT_EQ(p.X, 16);
  EXPECT_FLOAT_EQ(p.Y, 12);
  // Swapping the two spaces applies the inverse, in place on the same point: 16 / 4 - 3 = 1 and 12
  // / 2 - 5 = 1.
  ASSERT_EQ(GdipTransformPoints(m_graphics, CoordinateSpaceWorld, CoordinateSpaceDevice, &p, 1), Ok);
  EXPECT_FLOAT_EQ(p.X, 1);
  EXPECT_FLOAT_EQ(p.Y, 1);
  // Appending instead applies the translation after the scale.
  GdipResetWorldTransform(m_graphics);
  GdipScaleWorldTransform(m_graphics, 4, 2, MatrixOrderPrepend);
  GdipTranslateWorldTransform(m_graphics, 3, 5, MatrixOrderAppend);
  PointF q{1, 1};
  GdipTransformPoints(m_graphics, CoordinateSpaceDevice, CoordinateSpaceWorld, &q, 1);
  // 1 * 4 + 3 = 7 and 1 * 2 + 5 = 7.
  EXPECT_FLOAT_EQ(q.X, 7);
  EXPECT_FLOAT_EQ(q.Y, 7);
}

TEST_F(GdiplusGeometry, IntegerTransformsRoundToNearestBothWays) {
  GdipScaleWorldTransform(m_graphics, 2.5f, 0.25f, MatrixOrderPrepend);
  GpPoint p[3] = {{1, 2}, {3, 6}, {-1, -2}};  // 2.5, 0.5 / 7.5, 1.5 / -2.5, -0.5
  ASSERT_EQ(GdipTransformPointsI(m_graphics, CoordinateSpaceDevice, CoordinateSpaceWorld, p, 3), Ok);
  // Halves go towards positive infinity, not away from zero: 2.5 gives 3 but -2.5 gives -2, and
  // -0.5 gives 0, as floor(v + 0.5) would.
  EXPECT_EQ(p[0].X, 3);
  EXPECT_EQ(p[0].Y, 1);
  EXPECT_EQ(p[1].X, 8);
  EXPECT_EQ(p[1].Y, 2);
  EXPECT_EQ(p[2].X, -2);
  EXPECT_EQ(p[2].Y, 0);
  GpPoint back{5, 1};  // 2, 4
  ASSERT_EQ(GdipTransformPointsI(m_graphics, CoordinateSpaceWorld, CoordinateSpaceDevice, &back, 1), Ok);
  EXPECT_EQ(back.X, 2);
  EXPECT_EQ(back.Y, 4);
}

TEST_F(GdiplusGeometry, MatrixOperationsComposeLikeTheWorldTransform) {
  GpMatrix* m = nullptr;
  GdipCreateMatrix(&m);
  GdipTranslateMatrix(m, 10, 0, MatrixOrderPrepend);
  // Prepended, so it acts before the translation already in the matrix. Appended, it would turn
  // the moved point (11, 0) about the origin to (0, 11).
  GdipRotateMatrix(m, 90, MatrixOrderPrepend);
  PointF p{1, 0};  // rotated (clockwise on screen) to (0, 1), then moved by 10
  GdipTransformMatrixPoints(m, &p, 1);
  // The tolerance is there because the sine and cosine of 90 degrees need not come out exact in
  // floating point.
  EXPECT_NEAR(p.X, 10, 1e-5);
  EXPECT_NEAR(p.Y, 1, 1e-5);
  REAL e[6];
  GdipGetMatrixElements(m, e);
  // Element 4 is the horizontal translation, which a prepended rotation leaves alone.
  EXPECT_NEAR(e[4], 10, 1e-6);
  GdipDeleteMatrix(m);
}

TEST_F(GdiplusGeometry, WorldBoundsAreWidenedByHalfThePenWidthThenRounded) {
  GpPath* p = path({{10.2f, 20.6f}, {30.5f, 20.6f}, {30.5f, 40}}, false);
  GpPen* pen = nullptr;
  GdipCreatePen1(0xFF000000, 3, UnitWorld, &pen);
  GpRect r{};
  // The size is the difference of the rounded edges, not the rounded size: x from 10.2 to 30.5
  // becomes 10 to 31, hence 21, though the extent is only 20.3.
  ASSERT_EQ(GdipGetPathWorldBoundsI(p, &r, nullptr, nullptr), Ok);
  EXPECT_EQ(r.X, 10);
  EXPECT_EQ(r.Y, 20);
  EXPECT_EQ(r.Width, 21);   // ceil(30.5) - 10
  EXPECT_EQ(r.Height, 20);  // 40 - 20
  ASSERT_EQ(GdipGetPathWorldBoundsI(p, &r, nullptr, pen), Ok);
  EXPECT_EQ(r.X, 8);        // floor(10.2 - 1.5)
  EXPECT_EQ(r.Y, 19);       // floor(20.6 - 1.5)
  EXPECT_EQ(r.Width, 24);   // ceil(32) - 8
  EXPECT_EQ(r.Height, 23);  // ceil(41.5) - 19
  RectF f{};
  ASSERT_EQ(GdipGetPathWorldBounds(p, &f, nullptr, pen), Ok);
  // The float form keeps the widened box unrounded: from 10.2 - 1.5 = 8.7 to 30.5 + 1.5 = 32, a
  // width of 23.3.
  EXPECT_FLOAT_EQ(f.X, 8.7f);
  EXPECT_FLOAT_EQ(f.Width, 23.3f);
  GdipDeletePen(pen);
  GdipDeletePath(p);
}

TEST_F(GdiplusGeometry, PathsOfFewerThanTwoPointsHaveTheNoBoundsAnswer) {
  GpPath* empty = nullptr;
  GdipCreatePath(FillModeAlternate, &empty);
  GpRect r{};
  ASSERT_EQ(GdipGetPathWorldBoundsI(empty, &r, nullptr, nullptr), Ok);
  EXPECT_EQ(r.X, 0);
  EXPECT_EQ(r.Y, 0);
  EXPECT_EQ(r.Width, 1);
  EXPECT_EQ(r.Height, 1);
  GpPath* one = nullptr;
  const PointF point{50, 50};
  const BYTE type = PathPointTypeStart;
  ASSERT_EQ(GdipCreatePath2(&point, &type, 1, FillModeAlternate, &one), Ok);
  GpPen* pen = nullptr;
  GdipCreatePen1(0xFF000000, 4, UnitWorld, &pen);
  // Measured with this pen, the point at 50 would give a box from 48 to 52, so an X of 0 and a
  // width of 1 are the fixed answer and not a measurement.
  ASSERT_EQ(GdipGetPathWorldBoundsI(one, &r, nullptr, pen), Ok);
  EXPECT_EQ(r.Width, 1);
  EXPECT_EQ(r.X, 0);
  // Filled with ones so that a zero width can only come from the call.
  RectF f{1, 1, 1, 1};
  ASSERT_EQ(GdipGetPathWorldBounds(one, &f, nullptr, nullptr), Ok);
  EXPECT_EQ(f.Width, 0.0f);
  // Drawing such paths draws nothing and succeeds; adding fewer points than a figure needs fails.
  EXPECT_EQ(GdipDrawPath(m_graphics, pen, one), Ok);
  EXPECT_EQ(GdipAddPathPolygon(empty, &point, 1), InvalidParameter);
  EXPECT_EQ(GdipAddPathLine2(empty, &point, 0), InvalidParameter);
  EXPECT_EQ(GdipDrawLines(m_graphics, pen, &point, 1), InvalidParameter);
  GdipDeletePen(pen);
  GdipDeletePath(one);
  GdipDeletePath(empty);
}

// A square owns its left and top edges but not its right and bottom ones. The hole follows the
// same rule, so (3, 5) on its left edge counts as hole, while (7, 5) on its right edge is back in
// the ring.
TEST_F(GdiplusGeometry, PointTestIsEvenOddWithHalfOpenEdges) {
  // A square with a square hole: the hole is outside under the alternate rule.
  GpPath* p = nullptr;
  GdipCreatePath(FillModeAlternate, &p);
  const PointF outer[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const PointF inner[4] = {{3, 3}, {7, 3}, {7, 7}, {3, 7}};
  GdipAddPathPolygon(p, outer, 4);
  GdipAddPathPolygon(p, inner, 4);
  struct Case {
    REAL x, y;
    BOOL inside;
  };
  const Case cases[] = {
      {1, 1, TRUE},  {5, 5, FALSE}, {8, 5, TRUE},   {0, 5, TRUE},  {10, 5, FALSE},
      {5, 0, TRUE},  {5, 10, FALSE}, {-1, 5, FALSE}, {3, 5, FALSE}, {7, 5, TRUE},
  };
  for (const Case& c : cases) {
    // Neither TRUE nor FALSE, so a call that leaves the result unwritten fails the comparison.
    BOOL result = -1;
    ASSERT_EQ(GdipIsVisiblePathPoint(p, c.x, c.y, nullptr, &result), Ok);
    EXPECT_EQ(result, c.inside) << c.x << "," << c.y;
  }
  // The winding rule adds crossings by direction: a point in the hole is circled twice the same
  // way, which gives 2 and not 0, so it is inside.
  GdipSetPathFillMode(p, FillModeWinding);
  BOOL result = FALSE;
  GdipIsVisiblePathPointI(p, 5, 5, nullptr, &result);
  EXPECT_TRUE(result);  // both squares wind the same way
  GdipDeletePath(p);
}

TEST_F(GdiplusGeometry, PointTestWithAGraphicsIsInDeviceSpace) {
  // Path and point both go through the world transform, so the answer is the world answer;
  // the transform only moves where boundaries fall.
  GpPath* p = path({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
  // On the device the square now covers 0 to 40, so 9.5 lands at 38 inside it and 11 lands at 44
  // beyond it.
  GdipScaleWorldTransform(m_graphics, 4, 4, MatrixOrderPrepend);
  BOOL world = FALSE;
  BOOL device = FALSE;
  GdipIsVisiblePathPoint(p, 9.5f, 9.5f, nullptr, &world);
  GdipIsVisiblePathPoint(p, 9.5f, 9.5f, m_graphics, &device);
  EXPECT_TRUE(world);
  EXPECT_TRUE(device);
  GdipIsVisiblePathPointI(p, 11, 5, m_graphics, &device);
  EXPECT_FALSE(device);
  GdipDeletePath(p);
}

TEST_F(GdiplusGeometry, ArcsAndEllipsesAreAddedAsCurves) {
  GpPath* p = nullptr;
  GdipCreatePath(FillModeAlternate, &p);
  // The arc is a quarter of the ellipse centred on (10, 10), which takes one cubic Bezier: a
  // start, two control points and an end.
  ASSERT_EQ(GdipAddPathArc(p, 0, 0, 20, 20, 0, 90), Ok);
  INT count = 0;
  GdipGetPointCount(p, &count);
  ASSERT_EQ(count, 4);
  std::vector<PointF> points(4);
  GdipGetPathPoints(p, points.data(), 4);
  // Clockwise from +x: 0 degrees at (20, 10), 90 degrees at (10, 20).
  EXPECT_NEAR(points[0].X, 20, 1e-4);
  EXPECT_NEAR(points[0].Y, 10, 1e-4);
  EXPECT_NEAR(points[3].X, 10, 1e-4);
  EXPECT_NEAR(points[3].Y, 20, 1e-4);
  std::vector<BYTE> types(4);
  GdipGetPathTypes(p, types.data(), 4);
  EXPECT_EQ(types[0], PathPointTypeStart);
  // The whole byte is compared, so this also shows that the arc's last point carries no close
  // flag.
  EXPECT_EQ(types[3], PathPointTypeBezier);
  // A full ellipse is four Beziers: one start plus 4 * 3 further points makes 13.
  GdipAddPathEllipse(p, 0, 0, 10, 10);
  GdipGetPointCount(p, &count);
  EXPECT_EQ(count, 4 + 13);
  GdipDeletePath(p);
}

TEST_F(GdiplusGeometry, StaleAndForeignObjectsAreRefused) {
  GpPen* pen = nullptr;
  GdipCreatePen1(0xFF000000, 1, UnitPixel, &pen);
  GpPath* p = nullptr;
  GdipCreatePath(FillModeAlternate, &p);
  // A pen is not a brush, a path is not a matrix.
  EXPECT_EQ(GdipFillRectangle(m_graphics, reinterpret_cast<GpBrush*>(pen), 0, 0, 1, 1), InvalidParameter);
  // The casts get past the compiler, so the kind of object has to be checked when the call runs.
  EXPECT_EQ(GdipTransformPath(p, reinterpret_cast<GpMatrix*>(p)), InvalidParameter);
  EXPECT_EQ(GdipDeletePen(pen), Ok);
  // The variable keeps its old value after the delete, so the calls below must recognise a dead
  // pen instead of following it.
  EXPECT_EQ(GdipDeletePen(pen), InvalidParameter);
  EXPECT_EQ(GdipDrawLine(m_graphics, pen, 0, 0, 1, 1), InvalidParameter);
  EXPECT_EQ(GdipDrawLine(nullptr, pen, 0, 0, 1, 1), InvalidParameter);
  EXPECT_EQ(platform::gdiplusLastStatus(), InvalidParameter);
  BOOL result;
  // No create call returned this value, so it has to be refused without being read through as a
  // pointer.
  EXPECT_EQ(GdipIsVisiblePathPoint(p, 0, 0, reinterpret_cast<GpGraphics*>(0x7777), &result), InvalidParameter);
  EXPECT_EQ(GdipCreatePath2(nullptr, nullptr, -1, FillModeAlternate, &p), InvalidParameter);
  GdipDeletePath(p);
}

}  // namespace
