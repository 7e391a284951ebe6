#include "common/rule_engine/image_geometry/PlaneHomography.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "support/python_reference.h"

namespace {

struct Camera {
  float height, tilt, roll;
  float fx, fy, cx, cy;
};

C_VCDPlaneHomography configured(const Camera& c) {
  C_VCDPlaneHomography h;
  h.setImageCenter(c.cx, c.cy);
  h.setFocalLength(c.fx, c.fy);
  h.configure(c.height, c.tilt, c.roll);
  return h;
}

constexpr std::int32_t kPositions[][2] = {{0, 0}, {320, 180}, {639, 359}, {-5000, 70000}};

}  // namespace

TEST(C_VCDPlaneHomography, CameraLookingStraightDownHasConstantScales) {
  const C_VCDPlaneHomography h;  // height 100, tilt 90: one ground unit spans 10 pixels
  for (const auto& p : kPositions) {
    EXPECT_EQ(h.horizontalScale(p[0], p[1]), 6553);
    EXPECT_EQ(h.verticalScale(p[0], p[1]), 6553);
    EXPECT_EQ(h.depthScale(p[0], p[1]), 6553);
    EXPECT_EQ(h.horizontalScaled(p[0], p[1], 3), 3 * 6553);
    EXPECT_EQ(h.areaScale(p[0], p[1], 1000), 25 * 25 * 1000);
  }
}

TEST(C_VCDPlaneHomography, HorizonRowHasNoFiniteScale) {
  const C_VCDPlaneHomography h = configured({10, 30, 0, 1000, 1000, 320, 180});
  const std::int32_t horizon = h.vanishingPoint().y;
  ASSERT_LT(horizon, 0);  // above the image
  for (std::int32_t x : {0, 320, 639}) {
    EXPECT_EQ(h.horizontalScale(x, horizon), kNoFiniteScale);
    EXPECT_EQ(h.verticalScale(x, horizon), kNoFiniteScale);
    EXPECT_EQ(h.depthScale(x, horizon), kNoFiniteScale);
  }
  // Scales grow towards the horizon.
  EXPECT_GT(h.horizontalScale(320, 0), h.horizontalScale(320, 359));
  EXPECT_GT(h.depthScale(320, 0), h.depthScale(320, 359));
}

TEST(C_VCDPlaneHomography, DownwardCameraWithoutDepthLengthHasNoFiniteScale) {
  // Focal lengths so short that one ground unit spans less than a pixel: the constant depth
  // scale would divide by a zero depth length.
  C_VCDPlaneHomography h;
  h.setFocalLength(0.5f, 0.5f);
  h.configure(100, 90, 0);
  EXPECT_EQ(h.depthScale(10, 10), kNoFiniteScale);
  EXPECT_EQ(h.horizontalScale(10, 10), kNoFiniteScale);
  EXPECT_EQ(h.verticalScale(10, 10), kNoFiniteScale);
}

TEST(C_VCDPlaneHomography, ScaledProductsSaturateInsteadOfWrapping) {
  const C_VCDPlaneHomography h;
  const std::int32_t max = std::numeric_limits<std::int32_t>::max();
  const std::int32_t min = std::numeric_limits<std::int32_t>::min();
  EXPECT_EQ(h.horizontalScaled(0, 0, max), max);
  EXPECT_EQ(h.verticalScaled(0, 0, min), min);
  EXPECT_EQ(h.depthScaled(0, 0, max), max);
  EXPECT_EQ(h.areaScale(0, 0, max), max);
  const C_VCDPlaneHomography tilted = configured({10, 30, 0, 1000, 1000, 320, 180});
  EXPECT_EQ(tilted.areaScale(0, max, max), tilted.areaScale(0, max, max));  // defined, no trap
}

// Settings from a corrupt or extreme configuration: every scale stays defined at every position
// (the sanitizer build checks that no conversion or product overflows).
TEST(C_VCDPlaneHomography, ExtremeCameraSettingsGiveDefinedScales) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float huge = 1e30f;
  const Camera cameras[] = {
      {100, 0, 0, 1000, 1000, 320, 180},    {100, 180, 0, 1000, 1000, 320, 180},
      {100, 45, 90, 1000, 1000, 320, 180},  {huge, 10, 0, 1000, 1000, 320, 180},
      {100, nan, 0, 1000, 1000, 320, 180},  {100, 30, nan, 1000, 1000, 320, 180},
      {nan, 30, 0, 1000, 1000, 320, 180},   {100, 30, 0, huge, huge, 320, 180},
      {100, 89.999f, 0, 1e9f, 1e9f, 0, 0},  {100, 0.5f, -170, 1000, 1000, -huge, huge},
      {0, 90, 0, 0, 0, 0, 0},               {-100, -30, 45, -1000, 1000, 320, 180}};
  const std::int32_t max = std::numeric_limits<std::int32_t>::max();
  const std::int32_t min = std::numeric_limits<std::int32_t>::min();
  const std::int32_t coordinates[] = {min, -1, 0, 1, 180, 359, max};
  for (const Camera& c : cameras) {
    const C_VCDPlaneHomography h = configured(c);
    const auto vp = h.vanishingPoint();
    EXPECT_LE(std::abs(static_cast<long long>(vp.x)), C_VCDPlaneHomography::kProjectionLimit);
    EXPECT_LE(std::abs(static_cast<long long>(vp.y)), C_VCDPlaneHomography::kProjectionLimit);
    long long sum = 0;
    for (std::int32_t x : coordinates)
      for (std::int32_t y : coordinates)
        for (long long v : {h.horizontalScale(x, y), h.verticalScale(x, y), h.depthScale(x, y),
                            h.areaScale(x, y, max), h.depthScaled(x, y, min),
                            h.horizontalScaled(x, y, max)})
          sum += v;
    (void)sum;
  }
}

TEST(C_VCDPlaneHomography, ProjectClampsPointsInTheEyePlane) {
  const C_VCDPlaneHomography h;  // viewing distance 100
  const auto centre = h.project(0, 0, 0);
  EXPECT_EQ(centre.x, 320);
  EXPECT_EQ(centre.y, 180);
  const auto beside = h.project(1, -1, 0);
  EXPECT_EQ(beside.x, 330);
  EXPECT_EQ(beside.y, 170);
  const auto eye = h.project(1, 0, 100);  // d - Z = 0
  EXPECT_EQ(eye.x, C_VCDPlaneHomography::kProjectionLimit);
  const auto origin = h.project(0, 0, 100);  // 0 / 0
  EXPECT_EQ(origin.x, C_VCDPlaneHomography::kProjectionLimit);
  EXPECT_FLOAT_EQ(C_VCDPlaneHomography::pixelDistance(0, 0, 3, -4), 5.0f);
}

// The scales of tilted cameras against the homography that OpenCV fits through the images of
// four ground points. Across the image row the scale is exact up to the whole-pixel projections
// of configure; in depth the scale uses the first-order law, exact at the ground origin.
TEST(C_VCDPlaneHomography, ScalesMatchFindHomographyOnFourExactPoints) {
  const std::vector<Camera> cameras = {
      {10, 30, 0, 1000, 1000, 320, 180}, {10, 45, 0, 1000, 1000, 320, 180},
      {10, 60, 0, 1000, 1000, 320, 180}, {20, 75, 0, 1200, 1200, 640, 360},
      {8, 40, 0, 900, 900, 352, 288},    {5, 20, 0, 800, 800, 352, 288}};
  const int probes[][2] = {{-1, -1}, {100, 300}, {500, 100}, {320, 350}, {200, 60}, {0, 200}};
  std::ostringstream input;
  input.precision(9);
  for (const Camera& c : cameras) {
    input << c.height << ' ' << c.tilt << ' ' << c.roll << ' ' << c.fx << ' ' << c.fy << ' '
          << c.cx << ' ' << c.cy << '\n';
    input << c.cx << ' ' << c.cy << ' ';  // the ground origin's image
    for (const auto& p : probes)
      if (p[0] >= 0) input << p[0] << ' ' << p[1] << ' ';
    input << '\n';
  }
  RYL_RUN_PYTHON_REFERENCE(
      reference, testref::sourcePath("tests/common/rule_engine/image_geometry/homography_reference.py"),
      input.str());
  std::istringstream expected(reference.output);
  for (const Camera& c : cameras) {
    const C_VCDPlaneHomography h = configured(c);
    for (const auto& p : probes) {
      const bool origin = p[0] < 0;
      const int x = origin ? static_cast<int>(c.cx) : p[0];
      const int y = origin ? static_cast<int>(c.cy) : p[1];
      double across = 0, depth = 0, horizon = 0;
      ASSERT_TRUE(expected >> across >> depth >> horizon) << reference.output;
      const double ours = h.horizontalScale(x, y) / 65536.0;
      EXPECT_NEAR(ours, across, 0.03 * across) << "tilt " << c.tilt << " at " << x << "," << y;
      if (origin && c.tilt >= 30) {
        EXPECT_NEAR(h.depthScale(x, y) / 65536.0, depth, 0.025 * depth) << "tilt " << c.tilt;
      }
    }
  }
}

// Rolled and tilted cameras against the homography that OpenCV fits through the visible ground:
// across the image row and in depth, at every 16th pixel of the image that sees the ground, the
// scales keep their sign and lie within 5 % of the reference, half of them within 1 %; the
// upright scale keeps its sign too, and no pixel at or beyond the horizon has a finite scale.
TEST(C_VCDPlaneHomography, GroundScalesOfRolledCamerasFollowTheHomography) {
  const Camera lenses[] = {{10, 0, 0, 790, 790, 352, 288},
                           {4, 0, 0, 1000, 1000, 320, 180},
                           {20, 0, 0, 1200, 1200, 640, 360},
                           {6, 0, 0, 500, 500, 176, 144}};
  std::vector<Camera> cameras;
  for (float tilt : {10.f, 19.f, 20.f, 30.f, 40.f, 50.f, 60.f, 70.f, 80.f})
    for (float roll : {-10.f, -7.f, -3.f, 0.f, 3.f, 7.f, 10.f}) {
      Camera c = lenses[cameras.size() % 4];
      c.tilt = tilt;
      c.roll = roll;
      cameras.push_back(c);
    }
  cameras.push_back({10, 19, -7, 790, 790, 352, 288});  // the probe (672, 96) of a report
  std::ostringstream input;
  input.precision(9);
  std::vector<std::vector<std::pair<int, int>>> probes;
  for (const Camera& c : cameras) {
    input << c.height << ' ' << c.tilt << ' ' << c.roll << ' ' << c.fx << ' ' << c.fy << ' ' << c.cx << ' '
          << c.cy << '\n';
    probes.emplace_back();
    for (int y = 0; y <= 2 * static_cast<int>(c.cy); y += 16)
      for (int x = 0; x <= 2 * static_cast<int>(c.cx); x += 16) probes.back().push_back({x, y});
    if (&c == &cameras.back()) probes.back() = {{672, 96}};
    for (const auto& [x, y] : probes.back()) input << x << ' ' << y << ' ';
    input << '\n';
  }
  RYL_RUN_PYTHON_REFERENCE(
      reference, testref::sourcePath("tests/common/rule_engine/image_geometry/homography_reference.py"),
      input.str());
  std::istringstream expected(reference.output);
  std::vector<double> errors;
  for (std::size_t i = 0; i < cameras.size(); ++i) {
    const Camera& c = cameras[i];
    const C_VCDPlaneHomography h = configured(c);
    for (const auto& [x, y] : probes[i]) {
      std::string across, depth, horizon;
      ASSERT_TRUE(expected >> across >> depth >> horizon) << reference.output.substr(0, 400);
      const std::int32_t ours[2] = {h.horizontalScale(x, y), h.depthScale(x, y)};
      // A pixel that sees no ground, or holds the horizon, has no finite scale.
      if (across == "nan" || std::stod(horizon) <= 0.5) {
        EXPECT_EQ(ours[0], kNoFiniteScale) << "at " << x << "," << y;
        EXPECT_EQ(ours[1], kNoFiniteScale) << "at " << x << "," << y;
        EXPECT_EQ(h.verticalScale(x, y), kNoFiniteScale) << "at " << x << "," << y;
        continue;
      }
      const double exact[2] = {std::stod(across), std::stod(depth)};
      EXPECT_GT(h.verticalScale(x, y), 0) << "tilt " << c.tilt << " roll " << c.roll << " at " << x << "," << y;
      for (int k = 0; k < 2; ++k) {
        ASSERT_GT(ours[k], 0) << (k == 0 ? "across" : "depth") << ", tilt " << c.tilt << " roll " << c.roll
                              << " at " << x << "," << y;
        const double error = std::fabs(ours[k] / 65536.0 - exact[k]) / exact[k];
        EXPECT_LT(error, 0.05) << (k == 0 ? "across" : "depth") << ", tilt " << c.tilt << " roll " << c.roll
                               << " at " << x << "," << y << ": " << ours[k] << " against " << exact[k] * 65536.0;
        errors.push_back(error);
      }
    }
  }
  ASSERT_GT(errors.size(), 50000u);
  std::sort(errors.begin(), errors.end());
  const double median = errors[errors.size() / 2];
  std::printf("%zu scales: median error %.4f %%, maximum %.4f %%\n", errors.size(), 100 * median,
              100 * errors.back());
  EXPECT_LT(median, 0.01);
  EXPECT_NEAR(configured(cameras.back()).horizontalScale(672, 96), 8662, 1);
}
