/*
 * Checks flood filling, labelling and size filtering of set cells on a 128 by 128 byte grid. Cells
 * join only across shared edges, and a fill overwrites set cells with its label, so a test that
 * needs the same mask again works on a copy. Labels run from 2 to 255, leave out the
 * accepted-region marker and then start again at 2. Small hand-made grids cover borders, label
 * wrap and bad input; random masks are then compared with region sizes that a Python script
 * computes with scipy.
 */
#include "common/rule_engine/image_geometry/RegionLabelling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/util/VCDAlloc.h"
#include "support/python_reference.h"
#include "support/VCDTraceCapture.h"

namespace {

// The tests count on all cells starting at zero: they set only the cells they need and expect the
// rest to be clear.
std::unique_ptr<MotionMapRecord> emptyGrid() {
  auto grid = std::make_unique<MotionMapRecord>();
  grid->header.columns = 128;
  grid->header.rows = 128;
  return grid;
}

// A grid of isolated set cells, `count` of them, in a checkerboard of every other cell.
std::unique_ptr<MotionMapRecord> isolatedCells(unsigned int count) {
  auto grid = emptyGrid();
  // Steps of two leave a clear cell between neighbours, 64 set cells to a row. Cell 63 lands at
  // (126, 0) and cell 64 at (0, 2), so up to 4096 cells fit.
  for (unsigned int i = 0; i < count; ++i) grid->cell((i % 64) * 2, (i / 64) * 2) = kSetCell;
  return grid;
}

// The size of the region of every cell, found with fillConnectedRegion region by region.
std::vector<unsigned int> sizesByFill(MotionMapRecord grid) {
  // The grid is taken by value, so the fills below leave the caller's mask as it was. Clear cells
  // keep size 0.
  std::vector<unsigned int> sizes(kVcdMapCells, 0);
  for (std::uint32_t start = 0; start < kVcdMapCells; ++start) {
    // Cells of a region filled earlier now hold 7 and are skipped, so each region is filled once,
    // from its first cell in row order.
    if (grid.cells[start] != kSetCell) continue;
    // The fill returns only a count. Comparing with this copy shows which cells it changed, so
    // label 7 can serve for every region.
    const MotionMapRecord before = grid;
    const std::uint32_t size = fillConnectedRegion(grid, 7, start % 128, start / 128);
    for (std::uint32_t i = 0; i < kVcdMapCells; ++i)
      if (before.cells[i] != grid.cells[i]) sizes[i] = size;
  }
  return sizes;
}

}  // namespace

TEST(RegionLabelling, FloodFillNeverWrapsAcrossRowEnds) {
  auto grid = emptyGrid();
  grid->cell(127, 0) = kSetCell;  // end of row 0 ...
  grid->cell(0, 1) = kSetCell;    // ... and start of row 1 are neighbours in the byte array
  grid->cell(127, 5) = kSetCell;
  grid->cell(0, 6) = kSetCell;
  grid->cell(1, 6) = kSetCell;
  // (127, 0) is cell 127 and (0, 1) is cell 128. A fill that stepped through the array without
  // regard to columns would return 2 here.
  EXPECT_EQ(fillConnectedRegion(*grid, 2, 127, 0), 1u);
  EXPECT_EQ(grid->cell(0, 1), kSetCell);
  EXPECT_EQ(fillConnectedRegion(*grid, 3, 0, 6), 2u);
  EXPECT_EQ(grid->cell(127, 5), kSetCell);

  auto all = emptyGrid();
  for (std::uint32_t y = 0; y < 128; ++y) all->cell(127, y) = all->cell(0, y) = kSetCell;
  // The result is the size of the largest region, not the number of regions. If row ends were
  // joined, both columns would form one region of 256.
  EXPECT_EQ(labelAllRegions(*all), 128u);  // two columns, never joined
}

TEST(RegionLabelling, LabelsNeverTakeTheAcceptedRegionMarker) {
  auto grid = isolatedCells(253);  // exactly one round of labels 2..255 without 129
  C_VCDTraceCapture trace;
  EXPECT_EQ(labelAllRegions(*grid), 1u);
  std::vector<bool> seen(256, false);
  for (std::uint32_t i = 0; i < kVcdMapCells; ++i) {
    EXPECT_NE(grid->cells[i], kAcceptedRegion) << "cell " << i;
    // Clear cells set seen[0], which does no harm because the loop below starts at 2.
    seen[grid->cells[i]] = true;
  }
  for (unsigned int label = 2; label < 256; ++label)
    EXPECT_EQ(seen[label], label != kAcceptedRegion) << "label " << label;
}

TEST(RegionLabelling, LabelsWrapAfter255WithTrace) {
  // The first 253 regions use up one round of labels and the other 47 start a second, so the
  // labels wrap exactly once.
  auto grid = isolatedCells(300);
  C_VCDTraceCapture trace;
  EXPECT_EQ(labelAllRegions(*grid), 1u);
  EXPECT_TRUE(trace.contains("label wrap detected\n"));
  const std::string text = trace.text();
  // The first and last match coincide only if there is one. Both would also be npos without a
  // match, which the check on contains rules out.
  EXPECT_EQ(text.find("label wrap detected"), text.rfind("label wrap detected")) << "once";
  EXPECT_EQ(grid->cell(0, 0), 2);
  // Index 253 gives column 61 * 2 = 122 and row 3 * 2 = 6.
  EXPECT_EQ(grid->cell((253 % 64) * 2, (253 / 64) * 2), 2) << "the 254th region starts again at 2";
}

TEST(RegionLabelling, SizeRangeFindsRegionsAndMarksThemInTheOutput) {
  auto grid = emptyGrid();
  auto output = emptyGrid();
  // Both grids get the same mask: labels go into grid, while output keeps kSetCell wherever a
  // region is not accepted.
  const auto set = [&](std::uint32_t x, std::uint32_t y) {
    grid->cell(x, y) = kSetCell;
    output->cell(x, y) = kSetCell;
  };
  set(10, 10);                                            // size 1
  for (std::uint32_t x = 20; x < 24; ++x) set(x, 30);     // size 4
  for (std::uint32_t y = 50; y < 53; ++y)
    for (std::uint32_t x = 125; x < 128; ++x) set(x, y);  // size 9 at the right edge
  set(0, 51);                                             // size 1 beside its row end

  // The search may change its grid, so each call below starts from a fresh copy.
  auto g = std::make_unique<MotionMapRecord>(*grid);
  auto o = std::make_unique<MotionMapRecord>(*output);
  EXPECT_TRUE(findBlockRegionsInSizeRange(*g, 3, 5, o.get()));
  for (std::uint32_t x = 20; x < 24; ++x) EXPECT_EQ(o->cell(x, 30), kAcceptedRegion);
  EXPECT_EQ(o->cell(10, 10), kSetCell);
  EXPECT_EQ(o->cell(126, 51), kSetCell);
  EXPECT_EQ(o->cell(0, 51), kSetCell);

  g = std::make_unique<MotionMapRecord>(*grid);
  o = std::make_unique<MotionMapRecord>(*output);
  // Equal limits show that both ends of the range are inclusive. Cell (0, 51) directly follows
  // (127, 50) of this region in the array, so it would reveal marking across a row end.
  EXPECT_TRUE(findBlockRegionsInSizeRange(*g, 9, 9, o.get()));
  EXPECT_EQ(o->cell(127, 52), kAcceptedRegion);
  EXPECT_EQ(o->cell(0, 51), kSetCell) << "the marking did not wrap into the next row";

  g = std::make_unique<MotionMapRecord>(*grid);
  // The output grid is optional; without it only the answer counts. The largest region here has 9
  // cells, so 10 to 100 finds none.
  EXPECT_FALSE(findBlockRegionsInSizeRange(*g, 10, 100, nullptr));
  g = std::make_unique<MotionMapRecord>(*grid);
  EXPECT_TRUE(findBlockRegionsInSizeRange(*g, 1, 1, nullptr));
}

TEST(RegionLabelling, MarkAllSetCellsMarksBothGrids) {
  auto grid = emptyGrid();
  auto output = emptyGrid();
  EXPECT_FALSE(markAllSetCells(*grid, output.get()));
  grid->cell(5, 5) = kSetCell;
  grid->cell(6, 9) = 3;  // labelled already: left alone
  EXPECT_TRUE(markAllSetCells(*grid, output.get()));
  EXPECT_EQ(grid->cell(5, 5), kAcceptedRegion);
  EXPECT_EQ(output->cell(5, 5), kAcceptedRegion);
  EXPECT_EQ(grid->cell(6, 9), 3);
  EXPECT_EQ(output->cell(6, 9), 0);
  // The earlier call turned the only set cell into the marker, so none is left to find.
  EXPECT_FALSE(markAllSetCells(*grid, nullptr));
}

TEST(RegionLabelling, BadStartsAndDegenerateGridsStayInBounds) {
  auto grid = emptyGrid();
  EXPECT_EQ(labelAllRegions(*grid), 0u);
  // Although the range starts at 0, a grid without set cells has no region that could match.
  EXPECT_FALSE(findBlockRegionsInSizeRange(*grid, 0, 16384, nullptr));
  EXPECT_EQ(fillConnectedRegion(*grid, 2, 128, 0), 0u);
  EXPECT_EQ(fillConnectedRegion(*grid, 2, 0, 128), 0u);
  EXPECT_EQ(fillConnectedRegion(*grid, 2, 0xFFFFFFFFu, 0xFFFFFFFFu), 0u);
  grid->cell(3, 3) = kSetCell;
  EXPECT_EQ(fillConnectedRegion(*grid, kSetCell, 3, 3), 0u) << "label 1 would never end";
  EXPECT_EQ(grid->cell(3, 3), kSetCell);

  // The starting values are wrong on purpose: maxY must drop from 9 to 3, so the fill has to reset
  // the bounds rather than widen them.
  RegionBounds bounds{9, 9, 9, 9};
  EXPECT_EQ(fillConnectedRegion(*grid, 2, 3, 3, bounds), 1u);  // a one-cell mask
  EXPECT_EQ(bounds.minX, 3u);
  EXPECT_EQ(bounds.maxY, 3u);

  auto full = emptyGrid();
  std::fill(full->cells, full->cells + kVcdMapCells, kSetCell);
  EXPECT_EQ(fillConnectedRegion(*full, 2, 64, 64, bounds), kVcdMapCells);  // the whole stack
  EXPECT_EQ(bounds.minX, 0u);
  EXPECT_EQ(bounds.maxX, 127u);
  EXPECT_EQ(bounds.minY, 0u);
  EXPECT_EQ(bounds.maxY, 127u);
}

// Region sizes of random masks against scipy.ndimage.label with four-connectivity: per cell,
// through fillConnectedRegion; the largest through labelAllRegions; and the cells that
// findBlockRegionsInSizeRange marks for a size range.
TEST(RegionLabelling, RegionSizesMatchScipyLabel) {
  std::mt19937 random(9);
  std::vector<std::unique_ptr<MotionMapRecord>> masks;
  // On a square grid with four-connectivity, regions begin to span the whole grid near a density
  // of 0.59. The values 0.55 and 0.6 lie on either side of it and give large, winding regions.
  const double densities[] = {0.0, 0.2, 0.45, 0.55, 0.6, 0.8};
  for (double density : densities) {
    auto mask = emptyGrid();
    // Some masks use fewer columns and rows, as a map of a coarser grid does.
    const std::uint32_t columns = density < 0.5 ? 128 : 37 + random() % 91;
    // The smaller masks have 37 to 127 columns and 11 to 127 rows; cells beyond them stay clear.
    const std::uint32_t rows = density < 0.5 ? 128 : 11 + random() % 117;
    std::bernoulli_distribution on(density);
    for (std::uint32_t y = 0; y < rows; ++y)
      for (std::uint32_t x = 0; x < columns; ++x)
        if (on(random)) mask->cell(x, y) = kSetCell;
    masks.push_back(std::move(mask));
  }
  // The last cell of the array has no neighbour to the right or below, so a fill there must stop
  // at both borders.
  auto single = emptyGrid();
  single->cell(127, 127) = kSetCell;
  masks.push_back(std::move(single));

  std::ostringstream input;
  input << masks.size() << '\n';
  for (const auto& mask : masks)
    for (std::uint32_t y = 0; y < 128; ++y) {
      for (std::uint32_t x = 0; x < 128; ++x) input << (mask->cell(x, y) == kSetCell ? '1' : '0');
      input << '\n';
    }
  RYL_RUN_PYTHON_REFERENCE(
      reference,
      testref::sourcePath("tests/common/rule_engine/image_geometry/label_sizes_reference.py"),
      input.str());
  std::istringstream expected(reference.output);
  for (std::size_t m = 0; m < masks.size(); ++m) {
    std::vector<unsigned int> scipy(kVcdMapCells);
    // The script's output holds one size per cell in row order, mask after mask, with 0 for clear
    // cells. Stopping at the first failed read keeps later masks from being compared with
    // misplaced numbers.
    for (auto& s : scipy) ASSERT_TRUE(expected >> s) << reference.output.substr(0, 400);
    EXPECT_EQ(sizesByFill(*masks[m]), scipy) << "mask " << m;

    auto labelled = std::make_unique<MotionMapRecord>(*masks[m]);
    // For the mask of density 0 both sides are 0.
    EXPECT_EQ(labelAllRegions(*labelled), *std::max_element(scipy.begin(), scipy.end()));

    const unsigned int low = 3, high = 12;
    auto grid = std::make_unique<MotionMapRecord>(*masks[m]);
    auto output = std::make_unique<MotionMapRecord>(*masks[m]);
    const bool found = findBlockRegionsInSizeRange(*grid, low, high, output.get());
    bool any = false;
    for (std::uint32_t i = 0; i < kVcdMapCells; ++i) {
      // Clear cells have size 0, which lies below low, so they count as out of range.
      const bool inRange = scipy[i] >= low && scipy[i] <= high;
      any = any || inRange;
      ASSERT_EQ(output->cells[i] == kAcceptedRegion, inRange) << "mask " << m << " cell " << i;
    }
    EXPECT_EQ(found, any);
  }
}
