/*
 * Exercises a scaler that maps between a script frame, given by two corners, and a pixel grid,
 * given by a resolution. The tests set the resolution and the corners first, then query the state
 * flags and convert in both directions. They cover rounding, pass-through when there is nothing to
 * scale, zero extents and values beyond the int range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/util/CoordinateScaler.h"

namespace {

// The smaller side alone picks the power of ten: 100x7 gives 10 because of the 7. A side of zero
// or less gives 1, and the top case is the largest power of ten an int holds.
TEST(CoordinateScaler, PrecisionFollowsTheSmallerSide) {
  struct Case {
    int width, height, precision;
  } cases[] = {{176, 144, 1000},  {352, 288, 1000}, {720, 576, 10000}, {1920, 1080, 10000},
               {32, 32, 100},     {1, 1, 1},        {3, 3, 1},         {0, 500, 1},
               {-5, 100, 1},      {100, 7, 10},     {1 << 30, 1 << 30, 1000000000}};
  for (const Case& c : cases) {
    CoordinateScaler s;
    s.setTargetResolution(c.width, c.height);
    EXPECT_EQ(s.getPrecision(), c.precision) << c.width << "x" << c.height;
    EXPECT_EQ(s.getWidth(), c.width);
    EXPECT_EQ(s.getHeight(), c.height);
  }
}

TEST(CoordinateScaler, ConvertsBetweenAScriptFrameAndPixels) {
  CoordinateScaler s;
  s.setResolution(176, 144);
  s.setMin(-1, -1);
  s.setMax(1, 1);
  ASSERT_TRUE(s.isValid());
  ASSERT_TRUE(s.isActive());
  ASSERT_TRUE(s.isTransformed());
  // The frame is 2 units wide, so one unit is 88 pixels: (0 + 1) * 88 = 88.
  EXPECT_EQ(s.toPixelX(0.0f), 88);
  EXPECT_EQ(s.toPixelX(1.0f), 176);
  EXPECT_EQ(s.toPixelX(-1.0f), 0);
  EXPECT_EQ(s.toPixelY(0.0f), 72);
  EXPECT_EQ(s.toPixelY(0.5f), 108);
  EXPECT_FLOAT_EQ(s.toScriptX(44), -0.5f);
  EXPECT_FLOAT_EQ(s.toScriptY(36), -0.5f);
  EXPECT_FLOAT_EQ(s.toScriptX(176), 1.0f);
  // The exact value is 2 / 176 - 1 = -0.98864, which the precision of 1000 for a 144 pixel side
  // turns into -0.989.
  EXPECT_FLOAT_EQ(s.toScriptX(1), -0.989f) << "rounded to 1/1000";
  // Values below the frame: "+0.5 then truncate" rounds toward zero there.
  EXPECT_EQ(s.toPixelX(-1.01f), 0);
  // -0.1 * 88 = -8.8, plus 0.5 is -8.3, truncated to -8.
  EXPECT_EQ(s.toPixelX(-1.1f), -8);
}

TEST(CoordinateScaler, PassesThroughWhenThereIsNothingToScale) {
  CoordinateScaler fresh;  // frame 0,0..0,0
  EXPECT_FALSE(fresh.isActive());
  // Without scaling the fraction is cut off and no 0.5 is added, so 10.7 gives 10 and not 11.
  EXPECT_EQ(fresh.toPixelX(10.7f), 10);
  EXPECT_EQ(fresh.toPixelY(-3.9f), -3);
  EXPECT_FLOAT_EQ(fresh.toScriptX(17), 17.0f);

  CoordinateScaler identity;
  identity.setResolution(176, 144);
  identity.setTopLeft(0, 0);
  identity.setBottomRight(176, 144);
  EXPECT_TRUE(identity.isActive());
  EXPECT_FALSE(identity.isTransformed());
  EXPECT_EQ(identity.toPixelX(10.7f), 10);
  EXPECT_FLOAT_EQ(identity.toScriptY(99), 99.0f);

  CoordinateScaler noResolution;
  noResolution.setResolution(0, 0);
  noResolution.setMax(100, 100);
  EXPECT_FALSE(noResolution.isActive());
  EXPECT_EQ(noResolution.toPixelX(55.5f), 55);
}

// Right must exceed left and bottom must exceed top; negative corners are fine as long as the
// order holds.
TEST(CoordinateScaler, ValidityNeedsAPositiveExtentOnBothAxes) {
  struct Case {
    int left, top, right, bottom;
    bool valid;
  } cases[] = {{0, 0, 10, 10, true}, {5, 0, 5, 10, false}, {0, 5, 10, 5, false},
               {10, 0, 0, 10, false}, {-3, -3, -1, -2, true}};
  for (const Case& c : cases) {
    CoordinateScaler s;
    s.setTopLeft(c.left, c.top);
    s.setBottomRight(c.right, c.bottom);
    EXPECT_EQ(s.isValid(), c.valid) << c.left << "," << c.top << ".." << c.right << "," << c.bottom;
  }
}

TEST(CoordinateScaler, ZeroExtentOnOneAxisDoesNotDivideByZero) {
  // Right equals left but the frame is not a single point, so the scaler is active.
  CoordinateScaler flat;
  flat.setResolution(176, 144);
  flat.setMin(5, 0);
  flat.setMax(5, 100);
  ASSERT_TRUE(flat.isActive());
  EXPECT_EQ(flat.toPixelX(7.9f), 7) << "the flat axis passes through";
  EXPECT_EQ(flat.toPixelY(50.0f), 72) << "the other axis still scales";

  // A resolution with one side 0 counts as set.
  CoordinateScaler narrow;
  narrow.setResolution(0, 144);
  narrow.setMin(-1, -1);
  narrow.setMax(1, 1);
  ASSERT_TRUE(narrow.isActive());
  EXPECT_FLOAT_EQ(narrow.toScriptX(3), 3.0f);
  // The exact value is 36 * 2 / 144 - 1 = -0.5; the zero width makes the precision 1, and rounding
  // gives 0.
  EXPECT_FLOAT_EQ(narrow.toScriptY(36), 0.0f) << "precision 1 rounds to whole units";
  EXPECT_EQ(narrow.toPixelX(1.0f), 0);
}

TEST(CoordinateScaler, OutOfRangeCoordinatesSaturate) {
  CoordinateScaler s;
  s.setResolution(176, 144);
  s.setMin(-1, -1);
  s.setMax(1, 1);
  EXPECT_EQ(s.toPixelX(1e30f), std::numeric_limits<int>::max());
  EXPECT_EQ(s.toPixelX(-1e30f), std::numeric_limits<int>::min());
  EXPECT_EQ(s.toPixelX(std::nanf("")), 0);
  CoordinateScaler fresh;
  // The pass-through path has to clamp too, since converting an out-of-range float to int is
  // undefined in C++.
  EXPECT_EQ(fresh.toPixelY(-1e30f), std::numeric_limits<int>::min());
}

}  // namespace
