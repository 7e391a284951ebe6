/*
 * Copies a parsed route record into the track detector's settings and answers whether a corridor
 * can be built from them.
 */
#include "plugin_ryl/RouteCheck.h"

#include <algorithm>

#include "plugin_ryl/RouteCorridor.h"

bool RouteCheck::isValidRoute(const GeometryRecord& record) {
  const RouteGeometry& route = record.route;
  TrackSettings settings;
  // A stored count above kZamRouteMaxPoints is cut to that limit, so only the leading points are
  // copied and checked.
  const std::uint8_t count = std::min<std::uint8_t>(route.pointCount, static_cast<std::uint8_t>(kZamRouteMaxPoints));
  settings.id = record.id;
  settings.directionMode = route.direction;
  settings.minCoverage = route.minPercentage;
  settings.maxGap = route.maxGap;
  settings.pointCount = count;
  for (std::uint8_t i = 0; i < count; ++i) {
    settings.x[i] = route.x[i];
    settings.y[i] = route.y[i];
    settings.width[i] = route.distance[i];
  }
  return buildRouteCorridor(settings);
}
