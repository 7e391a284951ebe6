// Checks of cell-map outlines for the outliner's tests and fuzz target: the boundary edges that
// an outline draws, the regions of a map found by a plain 4-connected flood fill with their true
// boundary edges, and both written as one canonical text per map so that a test can compare them
// with each other or with an outside reference.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/vcd/stream/VCDMapRecords.h"
#include "plugin_ryl/display/CellMapOutliner.h"

namespace cellmaps {

// A unit edge between two cell corners, the smaller corner (x, then y) first.
using Corner = std::pair<long, long>;
using Edge = std::pair<Corner, Corner>;

inline Edge unitEdge(Corner a, Corner b) { return a < b ? Edge{a, b} : Edge{b, a}; }

// The map from rows of text ('.' empty, '#' 1, 'H' 200, digits their value), cells 1 x 1 at 0.
inline MotionMapRecord mapFromRows(const std::vector<std::string>& rows) {
  MotionMapRecord map;
  map.header.rows = static_cast<std::uint32_t>(rows.size());
  map.header.columns = rows.empty() ? 0 : static_cast<std::uint32_t>(rows[0].size());
  map.header.cellWidth = 1;
  map.header.cellHeight = 1;
  for (std::uint32_t y = 0; y < map.header.rows; ++y) {
    for (std::uint32_t x = 0; x < map.header.columns && x < rows[y].size(); ++x) {
      const char c = rows[y][x];
      map.cell(x, y) = c == '.' ? 0 : c == '#' ? 1 : c == 'H' ? 200 : static_cast<std::uint8_t>(c - '0');
    }
  }
  return map;
}

// The rows of text of a map (for the Python reference): '.' empty, '#' non-zero.
inline std::string mapText(const MotionMapRecord& map) {
  std::string text = std::to_string(map.header.columns) + " " + std::to_string(map.header.rows) + "\n";
  for (std::uint32_t y = 0; y < map.header.rows; ++y) {
    for (std::uint32_t x = 0; x < map.header.columns; ++x) text += map.cell(x, y) != 0 ? '#' : '.';
    text += '\n';
  }
  return text;
}

// The unit edges drawn by an outline of 1 x 1 cells, one entry per time drawn; false when a
// drawn segment is not axis-parallel or does not lie on the cell grid.
inline bool drawnEdges(const OutlinePoint* first, const OutlinePoint* last, std::vector<Edge>& edges) {
  for (const OutlinePoint* p = first; p + 1 < last; ++p) {
    if (p->penUp != 0) continue;
    const OutlinePoint& q = p[1];
    const long x0 = static_cast<long>(p->x), y0 = static_cast<long>(p->y);
    const long x1 = static_cast<long>(q.x), y1 = static_cast<long>(q.y);
    if (static_cast<float>(x0) != p->x || static_cast<float>(y0) != p->y ||
        static_cast<float>(x1) != q.x || static_cast<float>(y1) != q.y)
      return false;
    if (x0 != x1 && y0 != y1) return false;
    const long dx = x1 > x0 ? 1 : x1 < x0 ? -1 : 0, dy = y1 > y0 ? 1 : y1 < y0 ? -1 : 0;
    for (long x = x0, y = y0; x != x1 || y != y1; x += dx, y += dy) edges.push_back(unitEdge({x, y}, {x + dx, y + dy}));
  }
  return true;
}

struct Region {
  Corner firstCell;  // (column, row) of its first cell in row order
  std::uint32_t cells = 0;
  std::vector<Edge> edges;
};

inline std::string regionLine(const Region& r) {
  std::string line = std::to_string(r.firstCell.first) + " " + std::to_string(r.firstCell.second) + " " +
                     std::to_string(r.cells) + " ";
  std::vector<std::string> texts;
  for (const Edge& e : r.edges) {
    texts.push_back(std::to_string(e.first.first) + "," + std::to_string(e.first.second) + "-" +
                    std::to_string(e.second.first) + "," + std::to_string(e.second.second));
  }
  std::sort(texts.begin(), texts.end());
  for (std::size_t i = 0; i < texts.size(); ++i) line += (i ? " " : "") + texts[i];
  return line;
}

// The canonical text of a list of regions: one line per region, sorted.
inline std::string regionsText(const std::vector<Region>& regions) {
  std::vector<std::string> lines;
  for (const Region& r : regions) lines.push_back(regionLine(r));
  std::sort(lines.begin(), lines.end());
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

// The outliner's regions (1 x 1 cells at 0): the first point of an outline is the top-left corner
// of the region's first cell. `ok` turns false when an outline draws a segment off the grid.
inline std::vector<Region> outlinerRegions(const CellMapOutliner& outliner, bool& ok) {
  std::vector<Region> regions;
  for (std::uint32_t i = 0; i < outliner.regionCount(); ++i) {
    Region r;
    const OutlinePoint* first = outliner.outlineBegin(i);
    r.firstCell = {static_cast<long>(first->x), static_cast<long>(first->y)};
    r.cells = outliner.regionCellCount(i);
    ok = drawnEdges(first, outliner.outlineEnd(i), r.edges) && ok;
    regions.push_back(std::move(r));
  }
  return regions;
}

// The map's regions by a 4-connected flood fill, each with its true boundary edges.
inline std::vector<Region> labelledRegions(const MotionMapRecord& map) {
  const long columns = std::min<long>(map.header.columns, kVcdMapMaxColumns);
  const long rows = std::min<long>(map.header.rows, kVcdMapMaxRows);
  auto on = [&](long x, long y) {
    return x >= 0 && y >= 0 && x < columns && y < rows && map.cell(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) != 0;
  };
  std::vector<int> label(static_cast<std::size_t>(kVcdMapCells), -1);
  std::vector<Region> regions;
  std::vector<Corner> stack;
  for (long y = 0; y < rows; ++y) {
    for (long x = 0; x < columns; ++x) {
      if (!on(x, y) || label[static_cast<std::size_t>(cellIndex(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)))] >= 0) continue;
      const int id = static_cast<int>(regions.size());
      Region r;
      r.firstCell = {x, y};
      stack.assign(1, {x, y});
      label[cellIndex(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y))] = id;
      while (!stack.empty()) {
        const auto [cx, cy] = stack.back();
        stack.pop_back();
        ++r.cells;
        const long nx[4] = {cx + 1, cx - 1, cx, cx}, ny[4] = {cy, cy, cy - 1, cy + 1};
        for (int k = 0; k < 4; ++k) {
          if (!on(nx[k], ny[k])) {
            // The edge between the cell and its empty (or outside) neighbour.
            if (k == 0) r.edges.push_back(unitEdge({cx + 1, cy}, {cx + 1, cy + 1}));
            if (k == 1) r.edges.push_back(unitEdge({cx, cy}, {cx, cy + 1}));
            if (k == 2) r.edges.push_back(unitEdge({cx, cy}, {cx + 1, cy}));
            if (k == 3) r.edges.push_back(unitEdge({cx, cy + 1}, {cx + 1, cy + 1}));
            continue;
          }
          int& l = label[cellIndex(static_cast<std::uint32_t>(nx[k]), static_cast<std::uint32_t>(ny[k]))];
          if (l < 0) {
            l = id;
            stack.push_back({nx[k], ny[k]});
          }
        }
      }
      regions.push_back(std::move(r));
    }
  }
  return regions;
}

}  // namespace cellmaps
