#include "plugin_ryl/calibration/ElementGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace calib;

TEST(ElementGeometry, SnapTruncatesFourTimesThePointPlusAHalf) {
  const PointF p = snapQuarter(PointF{10.37f, -2.6f});
  EXPECT_FLOAT_EQ(p.X, 10.25f);  // 41.98 -> 41
  EXPECT_FLOAT_EQ(p.Y, -2.25f);  // -9.9 -> -9
  EXPECT_FLOAT_EQ(snapQuarter(100.3f), 100.25f);
  EXPECT_FLOAT_EQ(snapQuarter(50.6f), 50.5f);
}

TEST(ElementGeometry, ImageVectorHelpers) {
  // The foot of a point on a line through a point with a direction, also for a direction that
  // is not a unit; a zero direction gives the point the line passes through.
  const PointF foot = projectOntoLine(PointF{3, 7}, PointF{1, 1}, PointF{0, 4});
  EXPECT_FLOAT_EQ(foot.X, 1.0f);
  EXPECT_FLOAT_EQ(foot.Y, 7.0f);
  const PointF none = projectOntoLine(PointF{3, 7}, PointF{1, 1}, PointF{0, 0});
  EXPECT_EQ(none.X, 1.0f);
  EXPECT_EQ(none.Y, 1.0f);
  // Directions in image coordinates: y grows downwards.
  EXPECT_DOUBLE_EQ(directionDegrees(PointF{0, 2}), 90.0);
  EXPECT_DOUBLE_EQ(directionDegrees(PointF{-1, 0}), 180.0);
  EXPECT_NEAR(directionDegrees(PointF{1, -1}), -45.0, 1e-5);
  const PointF s = scaled(PointF{3, -4}, 0.5);
  EXPECT_EQ(s.X, 1.5f);
  EXPECT_EQ(s.Y, -2.0f);
  // An arc cosine whose argument rounding carried past 1 is 0, not NaN.
  EXPECT_EQ(acosDegrees(1.0000001), 0.0);
  EXPECT_DOUBLE_EQ(acosDegrees(-1.5), 180.0);
}

TEST(ElementGeometry, LineClampSlidesOrCutsAsTheOtherEndAllows) {
  struct Case {
    PointF p0, p1, want0, want1;
    bool changed;
  };
  const Case cases[] = {
      // the first end slides along the line to the border
      {{-10, 50}, {90, 50}, {0, 50}, {90, 50}, true},
      // neither other end lies right of 0: both cut without sliding
      {{-10, 20}, {-20, 40}, {0, 20}, {0, 40}, true},
      // on the border counts as inside
      {{0, 0}, {100, 100}, {0, 0}, {100, 100}, false},
      // a slide along the y step leaves x outside again (at -0.83): it is cut into the image
      {{-10, -10}, {-5, 50}, {5.0f / 6.0f, 0}, {0, 100}, true},
  };
  for (const Case& c : cases) {
    PointF p0 = c.p0, p1 = c.p1;
    EXPECT_EQ(clampLine(p0, p1, 100, 100), c.changed);
    EXPECT_NEAR(p0.X, c.want0.X, 1e-4);
    EXPECT_NEAR(p0.Y, c.want0.Y, 1e-4);
    EXPECT_NEAR(p1.X, c.want1.X, 1e-4);
    EXPECT_NEAR(p1.Y, c.want1.Y, 1e-4);
  }
}

TEST(ElementGeometry, AngleClampSlidesArmEndsTowardsTheVertexAndCutsTheVertex) {
  PointF e0{-10, 50}, v{40, 50}, e2{40, 120};
  EXPECT_TRUE(clampAngle(e0, v, e2, 100, 100));
  EXPECT_FLOAT_EQ(e0.X, 0);
  EXPECT_FLOAT_EQ(e0.Y, 50);
  EXPECT_FLOAT_EQ(e2.X, 40);
  EXPECT_FLOAT_EQ(e2.Y, 100);
  PointF a{10, 10}, vertex{-5, 130}, b{20, 20};
  EXPECT_TRUE(clampAngle(a, vertex, b, 100, 100));
  EXPECT_FLOAT_EQ(vertex.X, 0);
  EXPECT_FLOAT_EQ(vertex.Y, 100);
}

TEST(ElementGeometry, SegmentDistanceOnlyWithinTheGrownBox) {
  const PointF a{10, 10}, b{50, 10};
  EXPECT_FLOAT_EQ(segmentDistance(PointF{30, 13}, a, b), 3.0f);
  EXPECT_FLOAT_EQ(segmentDistance(PointF{54, 12}, a, b), 2.0f);             // 4 beyond the end
  EXPECT_EQ(segmentDistance(PointF{56, 10}, a, b), kOutsideSegment);         // 6 beyond the end
  EXPECT_EQ(segmentDistance(PointF{10, 10}, a, a), kOutsideSegment);         // zero length
  EXPECT_FLOAT_EQ(segmentDistance(PointF{48, 12}, b, a), 2.0f);             // either direction
}

TEST(ElementGeometry, EndMarkersHaveTheirSizes) {
  PointF out[4];
  // |a| = 2: a triangle 2k long and 2.4k wide, a bar 2k/3 deep and 2.4k wide.
  ASSERT_EQ(endMarker(PointF{0, 0}, PointF{2, 0}, kMarkerTriangle, false, out), 3);
  EXPECT_FLOAT_EQ(out[1].X, -2.0f);
  EXPECT_FLOAT_EQ(out[1].Y - out[2].Y, -2.4f);
  ASSERT_EQ(endMarker(PointF{0, 0}, PointF{2, 0}, kMarkerTriangle, true, out), 3);
  EXPECT_FLOAT_EQ(out[1].X, -2.4f);
  ASSERT_EQ(endMarker(PointF{0, 0}, PointF{2, 0}, kMarkerBar, false, out), 4);
  EXPECT_FLOAT_EQ(out[1].X, -2.0f / 3.0f);
  EXPECT_FLOAT_EQ(out[0].Y - out[3].Y, -2.4f);
}

TEST(ElementGeometry, MeasuringOutlineOffsetsBothDashedLines) {
  const MeasuringOutline o = measuringOutline(PointF{0, 0}, PointF{10, 0}, 0.5f);
  EXPECT_FLOAT_EQ(o.upper[0].Y, -0.5f);
  EXPECT_FLOAT_EQ(o.lower[1].Y, 0.5f);
  EXPECT_FLOAT_EQ(o.solid[1].X, 10.0f);
}

}  // namespace
