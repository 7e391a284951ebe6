// The camera fields' arithmetic without a page: the sensor aspect ratio of a pixel aspect, the
// two-decimal rounding on both sides of zero, and the conversions that guard their divisions.
#include "plugin_ryl/calibration/CameraFields.h"

#include <gtest/gtest.h>

namespace {

TEST(CameraFields, SensorRatioOfAPixelAspect) {
  CameraFields fields(nullptr, nullptr, "CalibrationSettings", 1.0f, 1.0f);
  fields.imageWidth = 704;
  fields.imageHeight = 576;
  float w = 0, h = 0;
  EXPECT_TRUE(fields.sensorRatioFromAspect(1.0909f, w, h));
  EXPECT_FLOAT_EQ(w, 4.0f);
  EXPECT_FLOAT_EQ(h, 3.0f);
  // w = 1.0655: no multiple up to 14 lies within 0.05 of a whole number.
  EXPECT_FALSE(fields.sensorRatioFromAspect(1.0655f * 576.0f / 704.0f, w, h));
  EXPECT_NEAR(w, 1.0655f, 1e-4f);
  EXPECT_FLOAT_EQ(h, 1.0f);
  fields.imageHeight = 0;
  EXPECT_TRUE(fields.sensorRatioFromAspect(1.0909f, w, h));
  EXPECT_FLOAT_EQ(w, 1.0f);
  EXPECT_FLOAT_EQ(h, 1.0f);
}

TEST(CameraFields, TwoDecimalsRoundTheSameOnBothSidesOfZero) {
  struct Case {
    float in, out;
  };
  for (const Case& c : {Case{-5.0f, -5.0f}, Case{5.0f, 5.0f}, Case{-4.9999f, -5.0f}, Case{1.234f, 1.23f},
                        Case{1.235f, 1.24f}, Case{-1.235f, -1.24f}, Case{0.004f, 0.0f}})
    EXPECT_FLOAT_EQ(CameraFields::round2(c.in), c.out) << c.in;
}

TEST(CameraFields, ConversionsWithoutSensorOrImageStayDefined) {
  CameraFields fields(nullptr, nullptr, "CalibrationSettings", 4.0f, 3.0f);
  fields.imageWidth = 704;
  fields.imageHeight = 576;
  fields.focalLength = 6.0f;
  fields.sensorWidth = 4.8f;
  EXPECT_FLOAT_EQ(fields.focalPixels(), 880.0f);
  EXPECT_NEAR(fields.pixelAspect(), 1.0909f, 1e-4f);
  fields.sensorWidth = 0.0f;
  EXPECT_FLOAT_EQ(fields.focalPixels(), 0.0f);
  fields.aspectHeight = 0.0f;
  EXPECT_FLOAT_EQ(fields.pixelAspect(), 1.0f);
  fields.aspectHeight = 3.0f;
  fields.imageWidth = 0.0f;
  EXPECT_FLOAT_EQ(fields.pixelAspect(), 1.0f);
}

}  // namespace
