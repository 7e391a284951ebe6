// Distances between object positions in world coordinates, as the metadata stream gives them:
// metric coordinates in 16.16 fixed-point metres, or latitude and longitude whose upper 32 bits
// count units of pi / 2^31 radians.
#pragma once

#include <cstdint>

struct VCDWorldPosition {
  static constexpr std::uint8_t kMetricValid = 0x01;
  static constexpr std::uint8_t kGeodeticValid = 0x02;

  std::uint8_t flags = 0;
  std::int32_t x = 0;  // 16.16 metres
  std::int32_t y = 0;
  std::int64_t latitude = 0;
  std::int64_t longitude = 0;
};

// The largest geodetic distance that can be given, in 16.16 metres (just under 32768 m).
constexpr std::int64_t kMaxGeodeticDistance = 2147483647;

// The distance between a and b in 16.16 fixed-point metres, rounded down: metric when both hold
// metric coordinates (exact, from the 64-bit squares), else geodetic when both hold latitude and
// longitude (equirectangular on a sphere of 6371000 m). False, with `distance` unchanged, for
// positions of different kinds and for geodetic distances above kMaxGeodeticDistance.
bool worldDistance(const VCDWorldPosition& a, const VCDWorldPosition& b, std::int64_t& distance);
