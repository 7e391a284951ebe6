/*
 * Checks worldDistance for metric positions, whose distance is an integer square root, and for
 * geodetic positions, whose distance is measured on a sphere and limited in range. The helpers
 * build a position with one kind of coordinates and set the matching flag, which decides how two
 * positions can be compared.
 */
#include "common/rule_engine/image_geometry/WorldDistance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "common/util/VCDAlloc.h"
#include "support/VCDTraceCapture.h"

namespace {

// Distances and metric coordinates count 1/65536 of a metre.
constexpr std::int64_t kMetre = 65536;

VCDWorldPosition metric(std::int32_t x, std::int32_t y) {
  VCDWorldPosition p;
  p.flags = VCDWorldPosition::kMetricValid;
  p.x = x;
  p.y = y;
  return p;
}

// Latitude and longitude in degrees, in units of pi / 2^31 in the upper 32 bits.
VCDWorldPosition geodetic(double latitude, double longitude) {
  const auto units = [](double degrees) {
    // 180 degrees correspond to 2^31, so 48 degrees become 572662306 before the shift. The angle
    // must stay below 180 degrees, or the shifted value no longer fits 64 bits.
    return static_cast<std::int64_t>(std::llround(degrees / 180.0 * 2147483648.0)) << 32;
  };
  VCDWorldPosition p;
  p.flags = VCDWorldPosition::kGeodeticValid;
  p.latitude = units(latitude);
  p.longitude = units(longitude);
  return p;
}

}  // namespace

TEST(WorldDistance, MetricDistanceIsExactAndRoundsDown) {
  std::int64_t d = -1;
  ASSERT_TRUE(worldDistance(metric(3 * kMetre, 0), metric(0, 4 * kMetre), d));
  EXPECT_EQ(d, 5 * kMetre);
  ASSERT_TRUE(worldDistance(metric(0, 0), metric(1, 1), d));
  EXPECT_EQ(d, 1);  // floor(sqrt(2))
  ASSERT_TRUE(worldDistance(metric(10, 10), metric(10, 10), d));
  EXPECT_EQ(d, 0);
}

TEST(WorldDistance, MetricDistanceOfOppositeCornersDoesNotOverflow) {
  // Each difference is 2^32 - 1, too large for 32 bits, and the sum of the two squares is close to
  // 2^65, too large even for 64 bits.
  const std::int32_t min = std::numeric_limits<std::int32_t>::min();
  const std::int32_t max = std::numeric_limits<std::int32_t>::max();
  std::int64_t d = 0;
  ASSERT_TRUE(worldDistance(metric(min, min), metric(max, max), d));
  // floor(sqrt(2 * (2^32 - 1)^2)) (Python: math.isqrt).
  EXPECT_EQ(d, 6074000998);
}

TEST(WorldDistance, GeodeticDistanceOnTheSphere) {
  std::int64_t d = 0;
  // 0.1 degree of latitude: 11119.5 m.
  ASSERT_TRUE(worldDistance(geodetic(48.0, 11.0), geodetic(48.1, 11.0), d));
  EXPECT_NEAR(static_cast<double>(d) / kMetre, 11119.5, 0.5);
  // 0.2 degree of longitude at 60 degrees north is half as long as at the equator.
  ASSERT_TRUE(worldDistance(geodetic(60.0, 11.0), geodetic(60.0, 11.2), d));
  // The cosine of 60 degrees is 0.5, so 0.2 degree of longitude spans as much as 0.1 degree of
  // latitude.
  EXPECT_NEAR(static_cast<double>(d) / kMetre, 11119.5, 5.0);
}

TEST(WorldDistance, GeodeticDistanceBeyond32768MetresFails) {
  C_VCDTraceCapture trace;
  // An arbitrary start value shows that a failed call leaves the output alone.
  std::int64_t d = 17;
  EXPECT_FALSE(worldDistance(geodetic(48.0, 11.0), geodetic(49.0, 11.0), d));  // 111195 m
  EXPECT_EQ(d, 17);
  EXPECT_TRUE(trace.contains("Distance too high"));
  EXPECT_TRUE(worldDistance(geodetic(48.0, 11.0), geodetic(48.29, 11.0), d));  // 32247 m
  EXPECT_LE(d, kMaxGeodeticDistance);
}

TEST(WorldDistance, PositionsOfDifferentKindsHaveNoDistance) {
  std::int64_t d = 17;
  EXPECT_FALSE(worldDistance(metric(0, 0), geodetic(48.0, 11.0), d));
  // Equal flags are not enough: two default positions share no valid coordinates.
  EXPECT_FALSE(worldDistance(VCDWorldPosition{}, VCDWorldPosition{}, d));
  EXPECT_EQ(d, 17);
  VCDWorldPosition both = metric(kMetre, 0);
  both.flags |= VCDWorldPosition::kGeodeticValid;
  EXPECT_TRUE(worldDistance(both, metric(0, 0), d));  // metric when both have it
  EXPECT_EQ(d, kMetre);
}
