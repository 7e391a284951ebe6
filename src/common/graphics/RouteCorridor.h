#pragma once
// RouteCorridor: the corridor of a route as the analytics runtime's route evaluation
// (C_VCDTrackDetector) builds it, behind an interface of plain values, so that the route overlay
// sees the same corridor as the rule engine. Points and widths are pixels.

#include <cstdint>
#include <memory>

class C_VCDTrackDetector;

class RouteCorridor {
 public:
  struct Corner {
    std::int16_t x;
    std::int16_t y;
  };
  struct Route {
    std::uint16_t id = 0;
    std::uint8_t direction = 0;
    std::uint8_t minPercentage = 0;
    std::uint8_t maxGap = 0;
    std::uint8_t count = 0;  // at most 8
    const std::uint16_t* x = nullptr;
    const std::uint16_t* y = nullptr;
    const std::uint16_t* widths = nullptr;
  };

  RouteCorridor();
  ~RouteCorridor();
  RouteCorridor(const RouteCorridor&) = delete;
  RouteCorridor& operator=(const RouteCorridor&) = delete;

  // Stores the route and builds its corridor: the border points of every route point at its
  // width across the route; false when a width is not above 0, there are fewer than 2 or more
  // than 8 points, or a point or a segment of the corridor cannot be built.
  bool build(const Route& route);
  // Width of route point i := the rounded distance of (x, y) from it (at least 1), unless the
  // corridor would leave the limits (one of 0 or less does not apply) or lose its shape. The
  // width in force afterwards.
  std::int32_t adjustWidth(std::uint32_t i, std::int32_t x, std::int32_t y, std::int32_t minX, std::int32_t minY,
                           std::int32_t maxX, std::int32_t maxY);
  // The route points of the last build, and their border points.
  std::uint32_t pointCount() const;
  Corner left(std::uint32_t i) const;
  Corner right(std::uint32_t i) const;

 private:
  std::unique_ptr<C_VCDTrackDetector> m_detector;
};
