// The cell-map region outliner: regions, cell counts, flags and outlines of small maps point by
// point, and of many maps against scipy's labelling and OpenCV's contours.
#include "plugin_ryl/display/CellMapOutliner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "support/cell_map_regions.h"
#include "support/python_reference.h"

namespace {

using cellmaps::mapFromRows;

// An outline point as (x, y, pen-up).
using Point = std::tuple<float, float, int>;

// Copies the points into tuples, so that one comparison covers positions, order and pen-up marks,
// and a failure prints the whole outline. outlineEnd is one past the last point, as with an
// iterator.
std::vector<Point> outlineOf(const CellMapOutliner& o, std::uint32_t region) {
  std::vector<Point> points;
  for (const OutlinePoint* p = o.outlineBegin(region); p != o.outlineEnd(region); ++p) {
    points.emplace_back(p->x, p->y, p->penUp);
  }
  return points;
}

// One map with a single region and its exact outline. The name becomes part of the test's name, so
// it has to be unique and made of letters and digits.
struct OutlineCase {
  const char* name;
  std::vector<std::string> rows;
  std::uint32_t cells;
  std::vector<Point> outline;
};

class OutlineOfOneRegion : public ::testing::TestWithParam<OutlineCase> {};

// The comparison is strict: a correct shape that starts at another corner or runs the other way
// round fails. With y growing downwards, clockwise means along the top to the right first, as in
// (0,0), (1,0), (1,1), (0,1), (0,0) for one cell.
TEST_P(OutlineOfOneRegion, RunsClockwiseFromTheTopLeftCornerOfTheFirstRun) {
  const OutlineCase& c = GetParam();
  const CellMapOutliner outliner(mapFromRows(c.rows));
  ASSERT_EQ(outliner.regionCount(), 1u);
  EXPECT_EQ(outliner.regionCellCount(0), c.cells);
  EXPECT_FALSE(outliner.regionFlag(0));
  EXPECT_EQ(outlineOf(outliner, 0), c.outline);
}

// The line that leaves a point with pen-up 1 is not drawn. In the ring the path moves unseen from
// (0,2) to (1,2), draws the hole by (2,2), (2,1) and (1,1) back to (1,2), and returns unseen to
// (0,2) to finish the left side. The hole thus runs against the outer outline, and one list of
// points holds both.
INSTANTIATE_TEST_SUITE_P(
    Shapes, OutlineOfOneRegion,
    ::testing::Values(
        OutlineCase{"OneCell", {"#"}, 1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}},
        OutlineCase{"ThreeInARow", {"###"}, 3, {{0, 0, 0}, {3, 0, 0}, {3, 1, 0}, {0, 1, 0}, {0, 0, 0}}},
        // The second run adds TR and BR after (1,1) and BL, and no TL: (0,1) is on its left edge.
        OutlineCase{"L", {"#.", "##"}, 3,
                    {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {0, 2, 0}, {0, 1, 0}, {0, 0, 0}}},
        // The second row's run joins two regions; the right one is spliced in with its closing
        // point twice.
        OutlineCase{"U", {"#.#", "###"}, 5,
                    {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}, {2, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 1, 0},
                     {3, 1, 0}, {3, 2, 0}, {0, 2, 0}, {0, 1, 0}, {0, 0, 0}}},
        // The hole is outlined through the pen-up points.
        OutlineCase{"Ring", {"###", "#.#", "###"}, 8,
                    {{0, 0, 0}, {3, 0, 0}, {3, 1, 0}, {3, 2, 0}, {3, 3, 0}, {0, 3, 0}, {0, 2, 0}, {0, 2, 1},
                     {1, 2, 0}, {2, 2, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 1}, {0, 2, 0}, {0, 1, 0}, {0, 0, 0}}}),
    [](const ::testing::TestParamInfo<OutlineCase>& info) { return std::string(info.param.name); });

// The region on the right is older, so the bottom run extends it and then merges the U on the
// left, which it touches along both arms: the second arm's bottom lies inside the merged region
// and is not drawn, and the gap between the arms becomes a hole.
TEST(CellMapOutliner, ARegionJoinedAlongSeveralOfItsBottomPiecesDrawsNoLineInside) {
  // The older region is column 4, begun in row 0; the U has its arms in columns 0 and 2. The cells
  // are 1 + 4 + 3 + 5 = 13. The hole is the cell in column 1 of row 2, while column 3 stays open
  // at the top.
  const MotionMapRecord map = mapFromRows({"....#", "###.#", "#.#.#", "#####"});
  const CellMapOutliner outliner(map);
  ASSERT_EQ(outliner.regionCount(), 1u);
  EXPECT_EQ(outliner.regionCellCount(0), 13u);
  bool onGrid = true;
  const std::vector<cellmaps::Region> regions = cellmaps::outlinerRegions(outliner, onGrid);
  EXPECT_TRUE(onGrid);
  // The expected regions are labelled from the map alone, without the outliner.
  EXPECT_EQ(cellmaps::regionsText(regions), cellmaps::regionsText(cellmaps::labelledRegions(map)));
  // This edge lies between the cells of column 0 in rows 2 and 3, both set, so it is inside the
  // region and may not be drawn.
  const cellmaps::Edge inside = cellmaps::unitEdge({0, 3}, {1, 3});
  EXPECT_EQ(std::count(regions[0].edges.begin(), regions[0].edges.end(), inside), 0);
}

// Only a shared side joins cells; the common corner (1,1) does not.
TEST(CellMapOutliner, CellsTouchingAtACornerAreTwoRegions) {
  const CellMapOutliner outliner(mapFromRows({"#.", ".#"}));
  ASSERT_EQ(outliner.regionCount(), 2u);
  EXPECT_EQ(outliner.regionCellCount(0), 1u);
  EXPECT_EQ(outliner.regionCellCount(1), 1u);
}

// A corner is the offset plus the cell index times the cell size: 7 + 1 x 5 = 12 and 3 + 1 x 4 = 7
// for the top left, one cell more for the bottom right. The row of the box remains a grid index
// and is not scaled.
TEST(CellMapOutliner, PointsAreInTheMapsPixelCoordinates) {
  MotionMapRecord map = mapFromRows({"..", ".#"});
  map.header.cellWidth = 5;
  map.header.cellHeight = 4;
  map.header.offsetX = 7;
  map.header.offsetY = 3;
  const CellMapOutliner outliner(map);
  ASSERT_EQ(outliner.regionCount(), 1u);
  EXPECT_EQ(outlineOf(outliner, 0),
            (std::vector<Point>{{12, 7, 0}, {17, 7, 0}, {17, 11, 0}, {12, 11, 0}, {12, 7, 0}}));
  const CellRun& box = outliner.boundingBox();
  EXPECT_EQ(box.row, 1);
  EXPECT_EQ(box.topLeft.x, 12.0f);
  EXPECT_EQ(box.topLeft.y, 7.0f);
  EXPECT_EQ(box.bottomRight.x, 17.0f);
  EXPECT_EQ(box.bottomRight.y, 11.0f);
}

// The runs cover (2,0) to (3,1) and (0,2) to (1,3), so the box takes its left and bottom from the
// second and its top and right from the first.
TEST(CellMapOutliner, TheBoundingBoxSpansEveryRun) {
  CellMapOutliner outliner(mapFromRows({"..#..", ".....", "#...."}));
  const CellRun& box = outliner.boundingBox();
  EXPECT_EQ(box.topLeft.x, 0.0f);
  EXPECT_EQ(box.topLeft.y, 0.0f);
  EXPECT_EQ(box.bottomRight.x, 3.0f);
  EXPECT_EQ(box.bottomRight.y, 3.0f);
  EXPECT_EQ(box.row, 0);  // the first run's row and columns stay
  EXPECT_EQ(box.firstColumn, 2);
  outliner.reset();
  EXPECT_EQ(outliner.regionCount(), 0u);
  // A row of -1 marks a box that no run has entered yet.
  EXPECT_EQ(outliner.boundingBox().row, -1);
}

// The flag is set when a region is created, and a merge carries it over. In the third map the H
// begins a region of its own in row 0, and the bottom run then merges that region into the left
// one. In the second map the H lies in a run that extends an existing region, and there it is not
// counted.
TEST(CellMapOutliner, TheHighValueFlagComesFromTheCreatingRunAndMergedRegions) {
  struct Case {
    std::vector<std::string> rows;
    bool flag;
  };
  const Case cases[] = {
      {{"#H#"}, true},         // in the run that made the region
      {{"##", "#H"}, false},   // in a run that only joins the region
      {{"#.H", "###"}, true},  // in a region merged into the first one
      {{"7##"}, false},        // 127 and below never count
  };
  for (const Case& c : cases) {
    MotionMapRecord map = mapFromRows(c.rows);
    // A single character of the rows cannot give 127, so a 7 stands in for it and is replaced
    // here.
    for (std::uint8_t& cell : map.cells) cell = cell == 7 ? 127 : cell;
    const CellMapOutliner outliner(map);
    ASSERT_EQ(outliner.regionCount(), 1u) << c.rows[0];
    EXPECT_EQ(outliner.regionFlag(0), c.flag) << c.rows[0];
  }
}

// Each dimension is set to zero by itself while the other stays above zero, so neither check can
// hide behind the other.
TEST(CellMapOutliner, AnEmptyGridHasNoRegions) {
  MotionMapRecord map = mapFromRows({"###"});
  map.header.rows = 0;
  EXPECT_EQ(CellMapOutliner(map).regionCount(), 0u);
  map.header.rows = 1;
  map.header.columns = 0;
  const CellMapOutliner none(map);
  EXPECT_EQ(none.regionCount(), 0u);
  EXPECT_EQ(none.boundingBox().row, -1);
}

// The cells are all set, so the region's count is exactly the number of cells visited: 128 x 128,
// although the header asks for 200 x 300.
TEST(CellMapOutliner, AGridLargerThanThePlanesIsCutTo128) {
  MotionMapRecord map;
  map.header.columns = 200;
  map.header.rows = 300;
  map.header.cellWidth = map.header.cellHeight = 1;
  for (std::uint8_t& cell : map.cells) cell = 1;
  const CellMapOutliner outliner(map);
  ASSERT_EQ(outliner.regionCount(), 1u);
  EXPECT_EQ(outliner.regionCellCount(0), 128u * 128u);
  EXPECT_EQ(outliner.boundingBox().bottomRight.x, 128.0f);
  EXPECT_EQ(outliner.boundingBox().bottomRight.y, 128.0f);
}

// build adds to what is held, so whoever reuses an outliner for another map has to call reset
// first. Here the same second map gives two regions without it and one with it.
TEST(CellMapOutliner, BuildKeepsTheRegionsHeldSoFar) {
  CellMapOutliner outliner(mapFromRows({"#"}));
  outliner.build(mapFromRows({"..", ".#"}));
  EXPECT_EQ(outliner.regionCount(), 2u);
  outliner.reset();
  outliner.build(mapFromRows({"..", ".#"}));
  EXPECT_EQ(outliner.regionCount(), 1u);
}

// Maps whose regions join and close holes in many ways.
std::vector<MotionMapRecord> referenceMaps() {
  std::vector<MotionMapRecord> maps = {
      mapFromRows({"#.#.#", "#.#.#", "#####"}),
      mapFromRows({"#####", "#.#.#", "#####"}),
      mapFromRows({"..#..", ".#.#.", "#...#", ".#.#.", "..#.."}),
      mapFromRows({"#.#.#.#", "#######", "#.#.#.#", "#######"}),
      mapFromRows({"###.###", "#.#.#.#", "#.###.#", "#.....#", "#######"}),
      mapFromRows({"#...#", "#.#.#", "#.#.#", "#####"}),
      mapFromRows({"..##", "##..", "####"}),
      mapFromRows({"#.#", ".#.", "#.#"}),
  };
  // The fixed seed makes each run of one build use the same maps, so that a map number in a
  // failure can be found again. Another standard library may draw other maps, since the
  // distribution's algorithm is left to it.
  std::mt19937 random(21);
  for (int i = 0; i < 156; ++i) {
    // Sizes run from 4 to 12 for the first 120 maps, lie between 16 and 48 for the next 30, and
    // are 128, the full plane, for the last six.
    const std::uint32_t size = i < 120 ? 4 + static_cast<std::uint32_t>(i % 9)
                               : i < 150 ? 16 + static_cast<std::uint32_t>(i % 33)
                                         : 128;
    // From 0.2 to 0.8: sparse maps give many small regions, dense ones few large regions with
    // holes.
    const double density = 0.2 + 0.1 * (i % 7);
    std::bernoulli_distribution on(density);
    MotionMapRecord map;
    map.header.columns = map.header.rows = size;
    map.header.cellWidth = map.header.cellHeight = 1;
    for (std::uint32_t y = 0; y < size; ++y)
      for (std::uint32_t x = 0; x < size; ++x) map.cell(x, y) = on(random) ? 1 : 0;
    maps.push_back(map);
  }
  return maps;
}

// All maps go to the script in one input, so that Python starts once; both sides write the same
// text form, a map line followed by its regions.
TEST(CellMapOutliner, RegionsCellCountsAndBoundariesMatchScipyAndOpenCv) {
  const std::vector<MotionMapRecord> maps = referenceMaps();
  std::string input = std::to_string(maps.size()) + "\n";
  std::string ours;
  for (std::size_t m = 0; m < maps.size(); ++m) {
    input += cellmaps::mapText(maps[m]);
    const CellMapOutliner outliner(maps[m]);
    bool onGrid = true;
    ours += "map " + std::to_string(m) + "\n" + cellmaps::regionsText(cellmaps::outlinerRegions(outliner, onGrid));
    EXPECT_TRUE(onGrid) << "map " << m;
  }
  RYL_RUN_PYTHON_REFERENCE(reference,
                           testref::sourcePath("tests/plugin_ryl/display/outline_reference.py"), input);
  // Compare region by region, so that a difference names its map and region.
  auto regionLines = [](const std::string& text) {
    // A set makes the order in which the two sides number their regions irrelevant and gives the
    // sorted ranges that set_difference needs.
    std::set<std::string> lines;
    std::string map;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("map ", 0) == 0) {
        map = line;
      } else if (!line.empty()) {
        // The map's line goes in front, or equal regions of different maps would fall together in
        // the set.
        lines.insert(map + ": " + line);
      }
    }
    return lines;
  };
  const std::set<std::string> mine = regionLines(ours), theirs = regionLines(reference.output);
  std::vector<std::string> onlyOurs, onlyTheirs;
  std::set_difference(mine.begin(), mine.end(), theirs.begin(), theirs.end(), std::back_inserter(onlyOurs));
  std::set_difference(theirs.begin(), theirs.end(), mine.begin(), mine.end(), std::back_inserter(onlyTheirs));
  EXPECT_EQ(mine.size(), theirs.size());
  // At most three differences are reported for each side, as one broken rule could otherwise fail
  // on thousands of regions.
  for (std::size_t i = 0; i < onlyOurs.size() && i < 3; ++i) ADD_FAILURE() << "outliner only: " << onlyOurs[i];
  for (std::size_t i = 0; i < onlyTheirs.size() && i < 3; ++i) ADD_FAILURE() << "reference only: " << onlyTheirs[i];
}

TEST(CellMapOutliner, EveryOutlineIsClosed) {
  for (const MotionMapRecord& map : referenceMaps()) {
    const CellMapOutliner outliner(map);
    for (std::uint32_t i = 0; i < outliner.regionCount(); ++i) {
      const OutlinePoint& first = *outliner.outlineBegin(i);
      // The element before the end is the last point; a region comes from at least one run, so its
      // outline is not empty.
      const OutlinePoint& last = outliner.outlineEnd(i)[-1];
      EXPECT_EQ(first.x, last.x);
      EXPECT_EQ(first.y, last.y);
    }
  }
}

}  // namespace

namespace {

// Makes a run as it would be in a map with cells of size 1 and no offset. The last column is
// included, hence the + 1 at the right: runAt(0, 2, 4) covers three cells from (2,0) to (5,1).
CellRun runAt(std::int32_t row, std::int32_t first, std::int32_t last) {
  CellRun run;
  run.topLeft = OutlinePoint(static_cast<float>(first), static_cast<float>(row), 0);
  run.bottomRight = OutlinePoint(static_cast<float>(last + 1), static_cast<float>(row + 1), 0);
  run.row = row;
  run.firstColumn = first;
  run.lastColumn = last;
  return run;
}

// The region's bottom spans columns 2 to 4. A run of the next row touches it by sharing a column,
// 4 or 2 here, while one from column 5 on meets only a corner.
TEST(OutlineRegion, TouchesARunOfTheNextRowBelowItsSpanAndFinishesWhenLeftBehind) {
  OutlineRegion region;
  EXPECT_FALSE(region.touches(runAt(0, 0, 0)));  // no cells yet
  ASSERT_TRUE(region.extend(runAt(0, 2, 4)));
  EXPECT_TRUE(region.touches(runAt(1, 4, 6)));
  EXPECT_TRUE(region.touches(runAt(1, 0, 2)));
  EXPECT_FALSE(region.touches(runAt(1, 5, 6)));
  EXPECT_FALSE(region.finished());
  // Asking about row 2 skips row 1, so no later run can reach the region, and the question itself
  // marks it finished. From then on it refuses even a run right below it, which is why runs have
  // to be offered in row order.
  EXPECT_FALSE(region.touches(runAt(2, 2, 4)));
  EXPECT_TRUE(region.finished());
  EXPECT_FALSE(region.touches(runAt(1, 2, 4)));
}

TEST(OutlineRegion, ExtendRefusesARunThatMeetsNoPieceOfItsBottom) {
  OutlineRegion region;
  ASSERT_TRUE(region.extend(runAt(0, 2, 4)));
  // A copy, to compare with the outline after the refused call: a refusal may leave behind neither
  // points nor cells.
  const std::vector<OutlinePoint> before = region.outline();
  EXPECT_FALSE(region.extend(runAt(1, 5, 6)));  // only the corner (5, 1) in common
  EXPECT_EQ(region.outline().size(), before.size());
  EXPECT_EQ(region.cellCount(), 3u);
}

}  // namespace
