// The cell grid: classification of 4-connected regions by size (checked against scipy's
// labelling), taking over maps with the invalidation of changed cells, the three drawing styles
// in GDI+ and in the scene graph, the outside fill and the cell editing.
#include "plugin_ryl/display/CellGrid.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/fake_scene_graph.h"
#include "support/overlay_host.h"
#include "support/python_reference.h"

namespace {

constexpr std::uint16_t kStride = 128;

// Cells from rows of text: '.' 0, '#' 1, a digit its value.
void fill(std::vector<std::uint8_t>& cells, const std::vector<std::string>& rows) {
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      const char ch = rows[r][c];
      cells[r * kStride + c] = ch == '.' ? 0 : ch == '#' ? 1 : static_cast<std::uint8_t>(ch - '0');
    }
  }
}

std::string rowText(const std::vector<std::uint8_t>& cells, int columns, int row) {
  std::string text;
  for (int c = 0; c < columns; ++c) {
    const std::uint8_t v = cells[static_cast<std::size_t>(row) * kStride + static_cast<std::size_t>(c)];
    text += v == 0 ? '.' : static_cast<char>('0' + v);
  }
  return text;
}

class CellGridTest : public ::testing::Test {
 protected:
  CellGridTest() : m_host(352, 288, 176, 144), m_cells(kStride * 128, 0) {
    m_host.bind();
    m_grid.setCanvas(&m_host.canvas());
    m_grid.setGeometry(5, 6, 5, 5);
  }
  // The canvas's dirty rectangle after the grid took the cells, starting from a clean one.
  Rect takeCells(int columns, int rows, std::uint16_t stride = kStride) {
    m_host.canvas().redraw(true);
    m_grid.setCells(static_cast<std::uint16_t>(columns), static_cast<std::uint16_t>(rows), stride, m_cells.data());
    return m_host.canvas().dirtyRect();
  }

  overlaytest::OverlayHost m_host;
  std::vector<std::uint8_t> m_cells;
  CellGrid m_grid{0xFFFF0000u, 0, 0xFFFF0000u};
};

TEST_F(CellGridTest, SmallRegionsBecomeSevenAndOthersThreeWithFourConnectivity) {
  fill(m_cells, {"##..#", "#...#", "..#..", ".#.##"});
  m_grid.setMinRegionSize(3);
  takeCells(5, 4);
  // The L of three cells stays; the column of two, the single cells and the touching-at-a-corner
  // pair (2,2)-(1,3) are separate small regions.
  EXPECT_EQ(rowText(m_cells, 5, 0), "33..7");
  EXPECT_EQ(rowText(m_cells, 5, 1), "3...7");
  EXPECT_EQ(rowText(m_cells, 5, 2), "..7..");
  EXPECT_EQ(rowText(m_cells, 5, 3), ".7.77");
}

TEST_F(CellGridTest, ClassificationIsOffBelowTwoAndWithTheValueGradient) {
  fill(m_cells, {"#7.2"});
  m_grid.setMinRegionSize(1);
  takeCells(4, 1);
  EXPECT_EQ(rowText(m_cells, 4, 0), "17.2");
  m_grid.setValueGradient(true);
  m_grid.setMinRegionSize(5);
  EXPECT_EQ(rowText(m_cells, 4, 0), "17.2");
}

TEST_F(CellGridTest, ClassificationMatchesScipyLabellingOnRandomMaps) {
  std::mt19937 random(140);
  std::string input = "20\n";
  std::vector<std::string> ours;
  for (int m = 0; m < 20; ++m) {
    const int columns = 1 + static_cast<int>(random() % 40);
    const int rows = 1 + static_cast<int>(random() % 30);
    const int minimum = 2 + static_cast<int>(random() % 6);
    std::vector<std::uint8_t> cells(kStride * 128, 0);
    input += std::to_string(columns) + " " + std::to_string(rows) + " " + std::to_string(minimum) + "\n";
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        const bool on = random() % 100 < 45;
        cells[static_cast<std::size_t>(r) * kStride + static_cast<std::size_t>(c)] = on ? static_cast<std::uint8_t>(1 + random() % 200) : 0;
        input += on ? '#' : '.';
      }
      input += '\n';
    }
    CellGrid grid(0xFFFFFFFFu, 0, 0xFF808080u);
    grid.setMinRegionSize(static_cast<std::uint16_t>(minimum));
    grid.setCells(static_cast<std::uint16_t>(columns), static_cast<std::uint16_t>(rows), kStride, cells.data());
    for (int r = 0; r < rows; ++r) ours.push_back(rowText(cells, columns, r));
  }
  const testref::PythonReference reference =
      testref::runPythonReference(testref::sourcePath("tests/plugin_ryl/display/classification_reference.py"), input);
  if (!reference.available) GTEST_SKIP() << "numpy or scipy is missing";
  ASSERT_TRUE(reference.ok) << reference.output;
  std::string expected;
  for (const std::string& row : ours) expected += row + "\n";
  EXPECT_EQ(reference.output, expected);
}

TEST_F(CellGridTest, TheFirstMapInvalidatesTheGridAndAnIdenticalOneNoSingleCell) {
  fill(m_cells, {"#..", "..#"});
  const Rect first = takeCells(3, 2);
  // The grid: origin (5, 6), 3 x 2 cells of 5, edges at 20 and 16, one unit more.
  EXPECT_EQ(first.X, 5);
  EXPECT_EQ(first.Y, 6);
  EXPECT_EQ(first.Width, 16);
  EXPECT_EQ(first.Height, 11);
  EXPECT_EQ(m_grid.rightEdge(), 20);
  const Rect same = takeCells(3, 2);
  EXPECT_EQ(same.Width, 16);
  EXPECT_EQ(same.Height, 11);
  // A changed cell in the last column and row: its rectangle widened by 2.5 reaches past the grid.
  m_cells[1 * kStride + 2] = 0;
  const Rect changed = takeCells(3, 2);
  EXPECT_EQ(changed.X + changed.Width, 5 + 2 * 5 + 7);
  EXPECT_EQ(changed.Y + changed.Height, 6 + 5 + 7);
}

TEST_F(CellGridTest, NewDimensionsDiscardTheCopyAndColumnsNeverExceedTheStride) {
  fill(m_cells, {"##"});
  takeCells(2, 1);
  EXPECT_EQ(m_grid.columns(), 2);
  takeCells(200, 3, 100);
  EXPECT_EQ(m_grid.columns(), 100);
  EXPECT_EQ(m_grid.rows(), 3);
  EXPECT_EQ(m_grid.stride(), 100);
}

// The GDI+ styles, read back from the pixels of a 2 x 2 scale.
TEST_F(CellGridTest, TheStylesFillCellsByClassAndRampAndDrawGridLines) {
  m_grid.setGeometry(0, 0, 10, 10);
  fill(m_cells, {"#7", ".."});
  m_grid.setColors(kCellStyleFilled, 0xFFFF0000u, 0, 0xFF00FF00u);
  takeCells(2, 2);
  const Rect all{0, 0, 176, 144};
  m_grid.setGraphics(m_host.canvas().graphics());
  GdipResetClip(m_host.canvas().graphics());
  m_grid.draw(&all);
  // 25 percent hatch: some pixels of a cell carry its colour, the zero cells none.
  int red = 0, green = 0, other = 0;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 40; ++x) {
      const ARGB p = m_host.pixel(x, y);
      red += p == 0xFFFF0000u;
      green += p == 0xFF00FF00u;
    }
  }
  // The zero cells below (leaving the anti-aliased row at their edge).
  for (int y = 22; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) other += (m_host.pixel(x, y) >> 24) != 0;
  }
  EXPECT_GT(red, 40);
  EXPECT_GT(green, 40);
  EXPECT_EQ(other, 0);

  // The ramp: value 128 gives trunc(c2 (1 - t) + c1 t + 0.5) per channel, with colour 1's alpha.
  m_cells[0] = 128;
  m_grid.setValueGradient(true);
  m_grid.setColors(kCellStyleFilled, 0xFFFF0000u, 0xFF0000FFu, 0);
  m_grid.draw(&all);
  const float t = 128.0f / 255.0f;
  const auto channel = [t](float c2, float c1) { return static_cast<ARGB>(c2 * (1 - t) + c1 * t + 0.5f); };
  EXPECT_EQ(m_host.pixel(10, 10), 0xFF000000u | channel(0, 255) << 16 | channel(255, 0));
  EXPECT_EQ(m_host.pixel(10, 30), 0xFF0000FFu);  // value 0: colour 2
}

TEST_F(CellGridTest, NothingIsDrawnForAnEmptyDirtyRectangleAndTheCompositingModeStays) {
  fill(m_cells, {"##"});
  takeCells(2, 1);
  m_grid.setGraphics(m_host.canvas().graphics());
  GdipSetCompositingMode(m_host.canvas().graphics(), CompositingModeSourceOver);
  const Rect empty{0, 0, 0, 10};
  m_grid.draw(&empty);
  CompositingMode mode = CompositingModeSourceCopy;
  GdipGetCompositingMode(m_host.canvas().graphics(), &mode);
  EXPECT_EQ(mode, CompositingModeSourceOver);
  const Rect all{0, 0, 176, 144};
  m_grid.draw(&all);
  GdipGetCompositingMode(m_host.canvas().graphics(), &mode);
  EXPECT_EQ(mode, CompositingModeSourceCopy);
}

TEST_F(CellGridTest, TheSceneGraphClassStyleHasOneStyleBlockTranslucentRunsAndOutlines) {
  fill(m_cells, {"##.7"});
  m_grid.setColors(kCellStyleFilled, 0xFFFF0000u, 0xFF202020u, 0xFF00FF00u);
  takeCells(4, 1);
  fakesg::FakeBuilder builder(SG::kBuilder4Id);
  const Rect frame{0, 0, 176, 144};
  m_grid.build(&frame, &builder);
  EXPECT_EQ(builder.count("styleBlock"), 1);
  // Runs: the two motion cells, the zero cell, the small-region cell.
  EXPECT_EQ(builder.count("triangleStrip"), 3);
  // The motion run's outline: its two sides, its top and its bottom (first and last row).
  EXPECT_EQ(builder.count("line"), 4);
  EXPECT_EQ(builder.outstandingReferences(), 0);
}

TEST_F(CellGridTest, ADirtyRectangleBesideTheGridGetsOnlyTheOutsideFill) {
  m_grid.setGeometry(50, 50, 10, 10);
  fill(m_cells, {"##"});
  m_grid.setColors(kCellStyleOutsideFill, 0xFFFF0000u, 0xFF0000FFu, 0);
  takeCells(2, 1);
  fakesg::FakeBuilder builder(SG::kBuilder4Id);
  const Rect beside{0, 0, 20, 20};
  m_grid.build(&beside, &builder);
  // Above and left of the grid (both the whole rectangle), no cell edges.
  EXPECT_EQ(builder.count("triangleStrip"), 2);
  EXPECT_EQ(builder.count("line"), 0);
}

TEST_F(CellGridTest, EditingCellsChangesTheLastColumnForCornersBeyondTheGrid) {
  fill(m_cells, {"...", "..."});
  takeCells(3, 2);
  EXPECT_TRUE(m_grid.setRect(10, 0, 20, 5, 1));
  EXPECT_EQ(rowText(m_cells, 3, 0), "..1");
  EXPECT_EQ(rowText(m_cells, 3, 1), "..1");
  EXPECT_FALSE(m_grid.setRect(2, 0, 2, 1, 4));  // non-zero to non-zero
  EXPECT_TRUE(m_grid.setCellsAround(0, 0, 1, 0));
  EXPECT_EQ(rowText(m_cells, 3, 0), "1.4");
  EXPECT_TRUE(m_grid.setAll(0));
  EXPECT_EQ(rowText(m_cells, 3, 1), "...");
}

TEST_F(CellGridTest, InvalidatingCellsWithTheLargestRadiusTakesOneCell) {
  fill(m_cells, {"...", "..."});
  takeCells(3, 2);
  m_host.canvas().redraw(true);
  m_grid.invalidateCells(1, 1, 0xFFFFFFFFu);
  const Rect dirty = m_host.canvas().dirtyRect();
  EXPECT_EQ(dirty.X, 10);
  EXPECT_EQ(dirty.Y, 11);
  EXPECT_EQ(dirty.Width, 7);
  EXPECT_EQ(dirty.Height, 7);
}

}  // namespace
