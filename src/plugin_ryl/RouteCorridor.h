#pragma once
// The route detector's corridor construction, kept apart from the task model's geometry records
// (both headers name the route's point limit).

#include "common/vcd/config/ZAMConfigRecords.h"

// Builds the corridor of a route (points and widths in pixels) as the route detector does;
// false when it cannot be built.
bool buildRouteCorridor(const TrackSettings& route);
