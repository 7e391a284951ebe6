#include "common/rule_engine/image_geometry/WorldDistance.h"

#include <cmath>
#include <numbers>

#include "common/rule_engine/image_geometry/SaturatingArithmetic.h"
#include "common/util/VCDAlloc.h"

namespace {

// The earth's radius of 6371000 m in 16.16 fixed point.
constexpr double kEarthRadiusFixed = 417529856000.0;
// Radians per unit of the upper 32 bits of a latitude or longitude.
constexpr double kRadiansPerUnit = std::numbers::pi / 2147483648.0;

// floor(sqrt(v)) of a 128-bit value.
std::int64_t integerSqrt(unsigned __int128 v) {
  auto root = static_cast<unsigned __int128>(std::sqrt(static_cast<long double>(v)));
  while (root * root > v) --root;
  while ((root + 1) * (root + 1) <= v) ++root;
  return static_cast<std::int64_t>(root);
}

std::int64_t upperWord(std::int64_t angle) { return angle >> 32; }

}  // namespace

bool worldDistance(const VCDWorldPosition& a, const VCDWorldPosition& b, std::int64_t& distance) {
  if ((a.flags & b.flags & VCDWorldPosition::kMetricValid) != 0) {
    // Differences of 32-bit coordinates square to up to 2^64: the sum needs 128 bits.
    const __int128 dx = std::int64_t{a.x} - b.x;
    const __int128 dy = std::int64_t{a.y} - b.y;
    distance = integerSqrt(static_cast<unsigned __int128>(dx * dx + dy * dy));
    return true;
  }
  if ((a.flags & b.flags & VCDWorldPosition::kGeodeticValid) != 0) {
    const std::int64_t latA = upperWord(a.latitude);
    const std::int64_t latB = upperWord(b.latitude);
    const double dlat = static_cast<double>(latA - latB) * kRadiansPerUnit;
    const double mean = static_cast<double>((latA + latB) / 2) * kRadiansPerUnit;
    const double dlon = static_cast<double>(upperWord(a.longitude) - upperWord(b.longitude)) *
                        kRadiansPerUnit * std::cos(mean);
    const double d = std::sqrt(dlat * dlat + dlon * dlon) * kEarthRadiusFixed;
    if (!(d <= static_cast<double>(kMaxGeodeticDistance))) {
      tracePrintf("Distance too high %.2d\n",
                  geometry::truncateToInt32(d / 65536.0));
      return false;
    }
    distance = static_cast<std::int64_t>(std::floor(d));
    return true;
  }
  return false;
}
