// The route check of the script checker: a route passes when the route detector can build its
// corridor.
#include "plugin_ryl/RouteCheck.h"

#include <gtest/gtest.h>

#include <array>

namespace {

GeometryRecord route(std::initializer_list<std::array<std::uint16_t, 3>> points) {
  GeometryRecord record;
  record.kind = geometrykind::Route;
  record.setId(1);
  for (const auto& [x, y, width] : points) {
    const std::uint8_t i = record.route.pointCount++;
    record.route.x[i] = x;
    record.route.y[i] = y;
    record.route.distance[i] = width;
  }
  return record;
}

TEST(RouteCheck, ARouteIsValidWhenItsCorridorCanBeBuilt) {
  RouteCheck check;
  EXPECT_TRUE(check.isValidRoute(route({{10, 10, 20}, {200, 10, 20}, {200, 150, 20}})));
  EXPECT_FALSE(check.isValidRoute(route({{10, 10, 20}})));                 // one point
  EXPECT_FALSE(check.isValidRoute(route({{10, 10, 0}, {200, 10, 20}})));   // a width of 0
  EXPECT_FALSE(check.isValidRoute(route({{10, 10, 20}, {10, 10, 20}})));   // coincident points
}

}  // namespace
