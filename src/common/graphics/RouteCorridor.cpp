/*
 * Copies a route from plain arrays into the track detector's settings and has the detector build
 * the corridor. Width changes and corner queries go to that same detector, so they refer to the
 * route of the last build.
 */
#include "common/graphics/RouteCorridor.h"

#include "common/rule_engine/world_state/VCDTrackDetector.h"

RouteCorridor::RouteCorridor() : m_detector(std::make_unique<C_VCDTrackDetector>()) {}

// Defined here because deleting the detector needs its complete type, which the header only
// declares.
RouteCorridor::~RouteCorridor() = default;

bool RouteCorridor::build(const Route& route) {
  // A route refused here leaves the detector's settings and corridor untouched.
  if (route.count > kRouteMaxPoints || route.x == nullptr || route.y == nullptr || route.widths == nullptr)
    return false;
  TrackSettings& settings = m_detector->route();
  // The reset keeps points of a longer earlier route from remaining behind the new ones.
  settings = TrackSettings{};
  settings.id = route.id;
  settings.directionMode = route.direction;
  settings.minCoverage = route.minPercentage;
  settings.maxGap = route.maxGap;
  settings.pointCount = route.count;
  for (std::uint32_t i = 0; i < route.count; ++i) {
    settings.x[i] = route.x[i];
    settings.y[i] = route.y[i];
    settings.width[i] = route.widths[i];
  }
  return m_detector->buildRoute();
}

std::int32_t RouteCorridor::adjustWidth(std::uint32_t i, std::int32_t x, std::int32_t y, std::int32_t minX,
                                        std::int32_t minY, std::int32_t maxX, std::int32_t maxY) {
  return m_detector->adjustCorridorWidth(i, x, y, minX, minY, maxX, maxY);
}

std::uint32_t RouteCorridor::pointCount() const { return m_detector->pointCount(); }

RouteCorridor::Corner RouteCorridor::left(std::uint32_t i) const {
  const C_VCDRouteCorner c = m_detector->leftCorner(i);
  return Corner{c.x, c.y};
}

RouteCorridor::Corner RouteCorridor::right(std::uint32_t i) const {
  const C_VCDRouteCorner c = m_detector->rightCorner(i);
  return Corner{c.x, c.y};
}
