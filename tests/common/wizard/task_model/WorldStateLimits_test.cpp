// What the syntax checker asks of the world state: whether its route detector builds a route's
// corridor, and what each component takes of its budgets.
#include "common/wizard/task_model/WorldStateLimits.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>

#include "common/rule_engine/SymbolTable.h"

namespace {

// A route in the normalised space of 32768 units, from points and widths in pixels of 176 x 144.
TrackSettings route(std::initializer_list<std::array<std::uint32_t, 3>> points) {
  TrackSettings r;
  for (const auto& [x, y, width] : points) {
    const std::uint8_t i = r.pointCount++;
    r.x[i] = static_cast<std::uint16_t>(x * 32768 / 176);
    r.y[i] = static_cast<std::uint16_t>(y * 32768 / 144);
    r.width[i] = static_cast<std::uint16_t>(width * 32768 / 176);
  }
  return r;
}

}  // namespace

TEST(WorldStateLimits, ARouteIsBuiltWhenTheRouteDetectorBuildsItsCorridor) {
  EXPECT_TRUE(worldStateBuildsRoute(route({{10, 10, 20}, {170, 10, 20}, {170, 140, 20}}), 176, 144));
  EXPECT_FALSE(worldStateBuildsRoute(route({{10, 10, 20}}), 176, 144));                // one point
  EXPECT_FALSE(worldStateBuildsRoute(route({{10, 10, 0}, {170, 10, 20}}), 176, 144));  // a width of 0
  EXPECT_FALSE(worldStateBuildsRoute(route({{10, 10, 20}, {10, 10, 20}}), 176, 144));  // coincident
  // A turn too sharp for its width: the segments' quads are not convex.
  EXPECT_FALSE(worldStateBuildsRoute(route({{10, 70, 60}, {170, 70, 60}, {10, 72, 60}}), 176, 144));
}

TEST(WorldStateLimits, ComponentsCostWhatTheirPrimitivesTake) {
  EXPECT_EQ(worldStateObjectStateBudget(), 512u);
  // Eight loitering detectors fill the per-object state; a ninth does not fit.
  EXPECT_EQ(8 * worldStateCostOf(kSymbolLoitering).objectStateBytes, worldStateObjectStateBudget());
  // 4 fields, 4 lines, 4 routes and 3 loiterings take more than the budget.
  const std::uint32_t mix = 4 * worldStateCostOf(kSymbolField).objectStateBytes +
                            4 * worldStateCostOf(kSymbolLine).objectStateBytes +
                            4 * worldStateCostOf(kSymbolRoute).objectStateBytes +
                            3 * worldStateCostOf(kSymbolLoitering).objectStateBytes;
  EXPECT_GT(mix, worldStateObjectStateBudget());
  // Sixteen flow detectors fit the primitive store, seventeen do not.
  const std::uint32_t flow = worldStateCostOf(kSymbolFlowDetector).storeBytes;
  EXPECT_LE(16 * flow, worldStateStoreBudget());
  EXPECT_GT(17 * flow, worldStateStoreBudget());
  EXPECT_EQ(worldStateCostOf(kSymbolCrowdDensityEstimator).maxNumber, 16u);
  EXPECT_EQ(worldStateCostOf(kSymbolEvent).storeBytes, 0u);
}
