// What the world state makes of the geometry and detectors that the rule engine writes into it,
// for the syntax checker to refuse what the world state would refuse: routes whose corridor
// its route detector cannot build, and components beyond its budgets.
#pragma once

#include <cstdint>

#include "common/vcd/config/ZAMConfigRecords.h"

// True when the world state's route detector, at an image of width x height pixels, builds the
// corridor of a route given as the rule engine writes it (points and widths in the normalised
// space of 32768 units).
bool worldStateBuildsRoute(const TrackSettings& route, std::uint16_t width, std::uint16_t height);

// What one component takes of the world state: bytes of per-object state, bytes of the primitive
// store (its item header included) and the largest number its table holds (0: no limit).
struct WorldStateCost {
  std::uint32_t objectStateBytes = 0;
  std::uint32_t storeBytes = 0;
  std::uint32_t maxNumber = 0;
};

// The cost of a component of the rule language's symbol type (line, field, route, detectors,
// colour histogram); all 0 for a type that makes no primitive.
WorldStateCost worldStateCostOf(std::uint32_t symbolType);

// The world state's budgets: per-object state bytes and primitive store bytes.
std::uint32_t worldStateObjectStateBudget();
std::uint32_t worldStateStoreBudget();
