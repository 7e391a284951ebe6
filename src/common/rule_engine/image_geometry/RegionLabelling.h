// Labelling of connected regions on the 128 x 128 cell grids of the motion and flow maps. A label
// grid has the layout of a motion-map record; its cells hold 0 (empty), 1 (set, not yet
// labelled), region labels from 2 to 255, or kAcceptedRegion for cells of a region that passed
// a size test. Regions are four-connected within the grid: rows do not continue into the next.
// Labels skip kAcceptedRegion, and after 255 they start again from 2 ("label wrap detected" is
// traced), so later regions may share a label with earlier ones.
#pragma once

#include <cstdint>

#include "common/vcd/stream/VCDMapRecords.h"

constexpr std::uint8_t kEmptyCell = 0;
constexpr std::uint8_t kSetCell = 1;
constexpr std::uint8_t kFirstRegionLabel = 2;
constexpr std::uint8_t kAcceptedRegion = 129;

// The smallest and largest column and row of a filled region.
struct RegionBounds {
  std::uint32_t minX = 0;
  std::uint32_t maxX = 0;
  std::uint32_t minY = 0;
  std::uint32_t maxY = 0;
};

// Gives the cell (x, y) the label and floods it over the four-connected cells holding 1; returns
// the number of cells labelled. 0, with nothing changed, for a cell outside the grid or label 1.
std::uint32_t fillConnectedRegion(MotionMapRecord& grid, std::uint8_t label, std::uint32_t x,
                                  std::uint32_t y);
// The same, also giving the bounds of the region (untouched when nothing was filled).
std::uint32_t fillConnectedRegion(MotionMapRecord& grid, std::uint8_t label, std::uint32_t x,
                                  std::uint32_t y, RegionBounds& bounds);

// Labels every region of 1-cells, row by row; true when one has a size in minSize..maxSize.
// With an output grid, each such region's start cell is flooded there with kAcceptedRegion over
// the connected cells holding 1.
bool findBlockRegionsInSizeRange(MotionMapRecord& grid, std::uint32_t minSize,
                                 std::uint32_t maxSize, MotionMapRecord* output);
// Labels every region; returns the size of the largest (0 without one).
std::uint32_t labelAllRegions(MotionMapRecord& grid);
// Every cell holding 1 becomes kAcceptedRegion, in the grid and at the same place in the output
// grid when one is given; true when there was such a cell.
bool markAllSetCells(MotionMapRecord& grid, MotionMapRecord* output);
