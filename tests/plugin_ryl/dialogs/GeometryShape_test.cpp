// The stored form of crowd-field and mask overlays: whole pixels or normalised values, and the
// shapes that have none.
#include "plugin_ryl/dialogs/GeometryShape.h"

#include <gtest/gtest.h>

#include <limits>

#include "common/vcd/stream/VCDImageFormat.h"

namespace {

using geometryshape::Rounding;

// Only the first corner varies. The other two, (100, 10) and (50, 90), lie inside a 704 x 576
// image, so a refusal there comes from the first corner or from a changed count.
GeometryShape triangle(float x0, float y0) {
  GeometryShape shape;
  shape.count = 3;
  const float xs[] = {x0, 100, 50};
  const float ys[] = {y0, 10, 90};
  for (int i = 0; i < 3; ++i) {
    shape.x[i] = xs[i];
    shape.y[i] = ys[i];
  }
  return shape;
}

C_VCDImageFormat format(int width, int height) {
  C_VCDImageFormat f;
  f.setImageSize(width, height);
  return f;
}

// Normalised values run from 0 to 32768 across the image, both ends included: 352 / 704 x 32768 =
// 16384, and the right edge at 704 gives 32768. A half rounds up under kNearest, and -0.4 is
// accepted because it rounds to 0.
TEST(GeometryShape, PixelsAreTruncatedOrRoundedAndNormalisedOverTheImage) {
  struct Case {
    float x;
    Rounding rounding;
    bool normalise;
    std::uint16_t stored;
  } cases[] = {
      {10.9f, Rounding::kTruncate, false, 10}, {10.5f, Rounding::kNearest, false, 11},
      {10.4f, Rounding::kNearest, false, 10},  {352.0f, Rounding::kNearest, true, 16384},
      {704.0f, Rounding::kTruncate, true, 32768}, {-0.4f, Rounding::kNearest, false, 0},
  };
  for (const Case& c : cases) {
    std::uint16_t x[GeometryShape::kMaxPoints] = {};
    std::uint16_t y[GeometryShape::kMaxPoints] = {};
    ASSERT_TRUE(geometryshape::toStored(triangle(c.x, 5), format(704, 576), c.rounding, c.normalise, x, y)) << c.x;
    EXPECT_EQ(x[0], c.stored) << c.x;
    EXPECT_EQ(x[3], 0);  // the slots past the shape are cleared
  }
}

// Three points are accepted, two and seventeen are not. Truncating -0.6 would give 0, yet the
// point is refused, so the sign must be judged before the fraction is cut off. NaN fails every
// ordered comparison, and converting 1e30 to int is undefined in C++, so both have to be caught
// before any conversion. Without an image size the 16-bit field is the remaining upper bound, and
// there is nothing to normalise over.
TEST(GeometryShape, ShapesOutsideTheRecordsLimitsHaveNoStoredForm) {
  struct Case {
    const char* what;
    int count;
    float x0;
    float y0;
    int width;
    int height;
    bool normalise;
  } cases[] = {
      {"two points", 2, 10, 10, 704, 576, false},
      {"seventeen points", 17, 10, 10, 704, 576, false},
      {"left of the image", 3, -0.6f, 10, 704, 576, false},
      {"right of the image", 3, 705, 10, 704, 576, false},
      {"below the image", 3, 10, 577.0f, 704, 576, false},
      {"not a number", 3, std::numeric_limits<float>::quiet_NaN(), 10, 704, 576, false},
      {"infinite", 3, 10, std::numeric_limits<float>::infinity(), 704, 576, false},
      {"far beyond the int range", 3, 1e30f, 10, 704, 576, false},
      {"beyond the u16 range without a size", 3, 70000, 10, 0, 0, false},
      {"normalised without a size", 3, 10, 10, 0, 0, true},
  };
  for (const Case& c : cases) {
    GeometryShape shape = triangle(c.x0, c.y0);
    // The count is replaced after the corners are set; for seventeen points the shape still has
    // only three filled in, and the count alone must lead to the refusal.
    shape.count = c.count;
    // The initialiser puts 7 in the first slot only and zero in the others, so slot 0 is the one
    // that reveals a write.
    std::uint16_t x[GeometryShape::kMaxPoints] = {7};
    std::uint16_t y[GeometryShape::kMaxPoints] = {7};
    C_VCDImageFormat f;
    f.width = static_cast<std::uint32_t>(c.width);
    f.height = static_cast<std::uint32_t>(c.height);
    EXPECT_FALSE(geometryshape::toStored(shape, f, Rounding::kTruncate, c.normalise, x, y)) << c.what;
    EXPECT_EQ(x[0], 7) << c.what;  // nothing written
  }
}

}  // namespace
