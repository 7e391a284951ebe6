// Fuzzes the cell-map region outliner with arbitrary 128 x 128 maps: byte 0 and 1 are the
// header's columns and rows (values above 128 are cut to the planes), byte 2 picks which cells
// carry high values, the rest gives one bit per cell, row by row. Every outline must be closed
// and draw exactly the boundary edges of its region, and the regions with their cell counts must
// be those of a 4-connected labelling of the map.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "plugin_ryl/display/CellMapOutliner.h"
#include "support/cell_map_regions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  MotionMapRecord map;
  map.header.columns = data[0];
  map.header.rows = data[1];
  map.header.cellWidth = 1;
  map.header.cellHeight = 1;
  const std::uint8_t high = data[2];
  const std::uint8_t* bits = data + 3;
  const std::size_t bitCount = (size - 3) * 8;
  for (std::size_t i = 0; i < kVcdMapCells && i < bitCount; ++i) {
    if ((bits[i / 8] >> (i % 8)) & 1u) map.cells[i] = (i % 7 == high % 7) ? 200 : 1;
  }
  CellMapOutliner outliner(map);
  for (std::uint32_t r = 0; r < outliner.regionCount(); ++r) {
    const OutlinePoint* first = outliner.outlineBegin(r);
    const OutlinePoint* last = outliner.outlineEnd(r) - 1;
    if (first->x != last->x || first->y != last->y) std::abort();
  }
  bool onGrid = true;
  const std::string outlined = cellmaps::regionsText(cellmaps::outlinerRegions(outliner, onGrid));
  if (!onGrid || outlined != cellmaps::regionsText(cellmaps::labelledRegions(map))) std::abort();
  outliner.reset();
  if (outliner.regionCount() != 0 || outliner.boundingBox().row != -1) std::abort();
  return 0;
}
