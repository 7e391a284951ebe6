/*
 * Checks the conversions between floats and the integers of a stored camera, in both directions,
 * for lengths, angles and image points. Lengths and points outside their range end at the nearest
 * limit of the field, while angles wrap round the turn. Only points also depend on an image
 * format.
 */
#include "plugin_ryl/calibration/StoredUnits.h"

#include <gtest/gtest.h>

namespace {

using namespace calib;

TEST(StoredUnits, LengthsAreSixteenDotSixteenMetresWithinTheField) {
  // The factor is 65536: 2.5 * 65536 = 163840.
  EXPECT_EQ(storeLength(2.5f), 163840u);
  EXPECT_FLOAT_EQ(loadLength(98304u), 1.5f);
  EXPECT_EQ(storeLength(-1.0f), 0u);
  EXPECT_EQ(storeLength(1e9f), 0xFFFFFFFFu);
}

TEST(StoredUnits, AnglesAreFractionsOfAFullTurn) {
  EXPECT_EQ(storeAngle(90.0f), 1073741810u);   // a quarter turn less the float rounding
  EXPECT_EQ(storeAngle(-90.0f), 3221225350u);  // three quarters
  EXPECT_EQ(storeAngle(0.0f), 0u);
  EXPECT_NEAR(loadAngle(1073741810u), 90.0f, 1e-4);
  EXPECT_FLOAT_EQ(loadAngle(0u), 0.0f);
  EXPECT_NEAR(loadAngle(0xFFFFFFFFu), 360.0f, 1e-3);
  // Just below a full turn the product reaches 2^32: it stays in the field.
  EXPECT_LE(storeAngle(359.99999f), 0xFFFFFFFFu);
}

TEST(StoredUnits, PointsAreQuarterPixelsClampedIntoTheirField) {
  const C_VCDImageFormat pixels;  // version 0x70003: not normalised
  // 100.3 * 4 = 401.2 loses its fraction, and 401 loads as 100.25, so a round trip is not exact.
  EXPECT_EQ(storeCoordinate(100.3f, true, pixels), 401u);
  EXPECT_EQ(storeCoordinate(50.6f, false, pixels), 202u);
  EXPECT_FLOAT_EQ(loadCoordinate(401u, true, pixels), 100.25f);
  EXPECT_FLOAT_EQ(loadCoordinate(202u, false, pixels), 50.5f);
  EXPECT_EQ(storeCoordinate(-0.83f, true, pixels), 0u);  // not 65534
  EXPECT_EQ(storeCoordinate(20000.0f, true, pixels), 65535u);
}

TEST(StoredUnits, NormalisedPointsGoThroughTheFormat) {
  C_VCDImageFormat format;
  format.setImageSize(704, 576);
  format.normalized = 1;
  // Normalised, 32768 is the full side: 352 / 704 * 32768 = 16384.
  EXPECT_EQ(storeCoordinate(352.0f, true, format), 16384u);
  EXPECT_EQ(storeCoordinate(-20.0f, false, format), 0u);
  EXPECT_FLOAT_EQ(loadCoordinate(16384u, true, format), 352.0f);
  EXPECT_FLOAT_EQ(loadCoordinate(32768u, false, format), 576.0f);
}

}  // namespace
