/*
 * Takes over cell maps that stay in the caller's buffer, marks their regions by size and asks the
 * canvas to redraw. A map enters through setCells, which compares it with a private copy, then
 * classifies the buffer in place, then invalidates. The buffer must outlive its use here, since
 * classification, editing and drawing all reach it through the stored pointer. Classification goes
 * through fillRegion to floodFill, whose stack setCells allocates along with the copy. Without a
 * canvas the invalidating calls do nothing, while the cell data is still updated.
 */
#include "plugin_ryl/display/CellGrid.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "common/graphics/GraphicCanvas.h"
#include "common/util/MessageIds.h"
#include "plugin_ryl/display/DisplayMath.h"

using display::truncD;
using display::truncF;

namespace {

constexpr std::uint32_t kTranslucentAlpha = 0x3F;
// Added to the width and height of an invalidated area but not to its position, so the margin lies
// to the right and below.
constexpr float kInvalidateGrowth = 2.5f;

std::uint32_t translucent(std::uint32_t colour) { return display::withAlpha(colour, kTranslucentAlpha); }

}  // namespace

CellGrid::CellGrid(std::uint32_t colour1, std::uint32_t colour2, std::uint32_t colour3)
    : m_colours{colour1, colour2, colour3},
      m_translucent{translucent(colour1), translucent(colour2), translucent(colour3)} {}

CellGrid::~CellGrid() = default;

// The index counts from 1, so 1 reads m_colours[0]; 0, 4 or a negative index gives 0.
std::uint32_t CellGrid::colour(int index) const { return index >= 1 && index <= 3 ? m_colours[index - 1] : 0; }

std::uint32_t CellGrid::translucentColour(int index) const {
  return index >= 1 && index <= 3 ? m_translucent[index - 1] : 0;
}

void CellGrid::handleMessage(std::uint32_t message, WPARAM, LPARAM, const PointF*) {
  if ((message == kPlanePlacedMessage || message == kPlaneImageMessage) && m_canvas != nullptr)
    m_graphics = m_canvas->graphics();
}

void CellGrid::hook(std::uint32_t, std::uint32_t) {}

void CellGrid::setColors(std::uint32_t style, std::uint32_t colour1, std::uint32_t colour2, std::uint32_t colour3) {
  m_style = style;
  m_colours[0] = colour1;
  m_colours[1] = colour2;
  m_colours[2] = colour3;
  for (int i = 0; i < 3; ++i) m_translucent[i] = translucent(m_colours[i]);
}

// The edges are stored, not computed on demand, so this has to run after a change of origin, cell
// size, columns or rows. An origin of 10 with 4 columns of width 5 gives a right edge of 30.
void CellGrid::updateEdges() {
  m_rightEdge = display::clampU16(static_cast<double>(m_originX + m_cellWidth * static_cast<float>(m_columns)));
  m_bottomEdge = display::clampU16(static_cast<double>(m_originY + m_cellHeight * static_cast<float>(m_rows)));
}

void CellGrid::setGeometry(std::uint16_t originX, std::uint16_t originY, std::uint16_t cellWidth,
                           std::uint16_t cellHeight) {
  m_originX = originX;
  m_originY = originY;
  m_cellWidth = cellWidth;
  m_cellHeight = cellHeight;
  updateEdges();
}

// ---- Taking over cells ----

void CellGrid::setCells(std::uint16_t columns, std::uint16_t rows, std::uint16_t stride, std::uint8_t* cells) {
  // A row wider than the stride would run into the next one.
  columns = std::min(columns, stride);
  // A null buffer counts as a 0 x 0 map, so nothing below reads through the pointer.
  if (cells == nullptr) columns = rows = 0;
  // The copy is indexed with the stride, so it can only be compared with a map of identical
  // dimensions; otherwise it is dropped and built anew.
  if (m_previous && (columns != m_columns || rows != m_rows || stride != m_stride)) m_previous.reset();
  m_cells = cells;
  const std::size_t bytes = static_cast<std::size_t>(stride) * rows;
  if (!m_previous) {
    m_previous.reset(new (std::nothrow) std::uint8_t[bytes + 1]);
    if (!m_previous) return;
    if (bytes != 0) std::memcpy(m_previous.get(), cells, bytes);
    // One entry a cell is enough: a fill marks a cell as it pushes it and so never pushes it
    // twice. If this allocation fails, floodFill returns 0 and marks nothing.
    m_fillStack.reset(new (std::nothrow) std::uint8_t*[static_cast<std::size_t>(columns) * rows + 1]);
    m_columns = columns;
    m_rows = rows;
    m_stride = stride;
    updateEdges();
  } else {
    // Runs before classify, so the copy takes the values as they came in and not the marks 3 and 7
    // that are written into the buffer afterwards.
    for (int r = 0; r < m_rows; ++r) {
      for (int c = 0; c < m_columns; ++c) {
        std::uint8_t& old = m_previous[static_cast<std::size_t>(r) * m_stride + static_cast<std::size_t>(c)];
        if (old == cellAt(c, r)) continue;
        old = cellAt(c, r);
        invalidateCell(c, r);
      }
    }
  }
  classify();
  invalidate();
}

void CellGrid::invalidateCell(int column, int row) {
  if (m_canvas == nullptr) return;
  // With a cell width of 10 and an origin of 5, column 3 starts at 35 and is 12.5 wide before the
  // conversion to integers.
  m_canvas->invalidateRect(truncF(static_cast<float>(column) * m_cellWidth + m_originX),
                           truncF(static_cast<float>(row) * m_cellHeight + m_originY),
                           truncF(m_cellWidth + kInvalidateGrowth), truncF(m_cellHeight + kInvalidateGrowth));
}

void CellGrid::invalidate() {
  if (m_canvas == nullptr) return;
  // The extra unit takes in the closing grid lines, which lie on the right and bottom edges
  // themselves.
  m_canvas->invalidateRect(truncF(m_originX), truncF(m_originY),
                           truncF(static_cast<float>(m_rightEdge) - m_originX + 1.0f),
                           truncF(static_cast<float>(m_bottomEdge) - m_originY + 1.0f));
}

// ---- Classification ----

bool CellGrid::classify() {
  // The ramp needs the original values, which the marks would overwrite. A minimum below 2 cannot
  // single out a region, as each has at least one cell.
  if (m_valueGradient || m_minRegionSize < 2 || m_cells == nullptr) return true;
  for (int r = 0; r < m_rows; ++r) {
    for (int c = 0; c < m_columns; ++c) {
      // Brings all non-zero values, earlier marks included, to 1, because the fill compares for
      // one exact value.
      if (cellAt(c, r) != 0) cellAt(c, r) = 1;
    }
  }
  std::uint16_t label = 2;
  for (int r = 0; r < m_rows; ++r) {
    for (int c = 0; c < m_columns; ++c) {
      // A region already visited holds 3 or 7, so it is not filled again from its other cells. The
      // label only counts regions and is not written to the cells.
      if (cellAt(c, r) == 1) label = fillRegion(label, &cellAt(c, r));
    }
  }
  return true;
}

// The stack holds the path from the start to the current cell. Each turn moves to the first
// neighbour that still equals `from`, or steps back when there is none. The bit must change
// `from`, as 1 | 2 = 3 and 3 | 4 = 7 do; otherwise marked cells would match again and the fill
// would not end.
std::uint32_t CellGrid::floodFill(std::uint8_t* start, std::uint8_t from, std::uint8_t bit) {
  if (!m_fillStack || m_stride == 0) return 0;
  std::uint8_t** stack = m_fillStack.get();
  std::size_t depth = 0;
  *start = static_cast<std::uint8_t>(*start | bit);
  stack[depth++] = start;
  std::uint32_t count = 1;
  while (depth != 0) {
    std::uint8_t* p = stack[depth - 1];
    const std::size_t offset = static_cast<std::size_t>(p - m_cells);
    // With a stride of 16, offset 35 is column 3 of row 2.
    const std::size_t column = offset % m_stride;
    const std::size_t row = offset / m_stride;
    std::uint8_t* next = nullptr;
    // The limit is the column count, not the stride, which keeps the fill out of the unused bytes
    // at the end of a row.
    if (column + 1 < m_columns && p[1] == from) {
      next = p + 1;
    } else if (column > 0 && p[-1] == from) {
      next = p - 1;
    } else if (row > 0 && *(p - m_stride) == from) {
      next = p - m_stride;
    } else if (row + 1 < m_rows && *(p + m_stride) == from) {
      next = p + m_stride;
    }
    if (next == nullptr) {
      --depth;
      continue;
    }
    *next = static_cast<std::uint8_t>(*next | bit);
    stack[depth++] = next;
    ++count;
  }
  return count;
}

std::uint16_t CellGrid::fillRegion(std::uint16_t label, std::uint8_t* start) {
  if (start == nullptr || *start != 1) return label;
  const std::uint32_t count = floodFill(start, 1, 0x2);
  // The size is known only after the first fill, so a small region is filled a second time, from 3
  // to 7. With a minimum of 4, a region of 3 cells ends as 7 and one of 4 cells stays 3. The
  // second fill cannot leak into another region, since two touching regions would have been one.
  if (count < m_minRegionSize) floodFill(start, kCellKeptRegion, 0x4);
  return static_cast<std::uint16_t>(label + 1);
}

void CellGrid::setMinRegionSize(std::uint16_t size) {
  m_minRegionSize = size;
  classify();
  invalidate();
}

// ---- Editing cells ----

void CellGrid::remember(std::uint32_t column, std::uint32_t row, std::uint8_t value) {
  // Does no range check; the callers pass columns and rows already limited to the grid.
  if (m_previous) m_previous[static_cast<std::size_t>(row) * m_stride + column] = value;
}

bool CellGrid::setAll(std::uint8_t value) {
  if (m_cells == nullptr || m_columns == 0 || m_rows == 0) return false;
  bool changed = false;
  for (int r = 0; r < m_rows; ++r) {
    for (int c = 0; c < m_columns; ++c) {
      std::uint8_t& cell = cellAt(c, r);
      // Only a move between zero and non-zero counts as a change: turning 1 into 5 rewrites and
      // invalidates the cell but does not make the result true.
      if ((cell == 0) != (value == 0)) changed = true;
      if (cell == value) continue;
      cell = value;
      invalidateCell(c, r);
    }
  }
  classify();
  if (m_previous) std::memcpy(m_previous.get(), m_cells, static_cast<std::size_t>(m_stride) * m_rows);
  return changed;
}

bool CellGrid::setRect(std::uint32_t column0, std::uint32_t row0, std::uint32_t column1, std::uint32_t row1,
                       std::uint8_t value) {
  if (m_cells == nullptr || m_columns == 0 || m_rows == 0) return false;
  const std::uint32_t lastColumn = m_columns - 1u;
  const std::uint32_t lastRow = m_rows - 1u;
  // The corners may come in any order, and positions past the grid are pulled to the last column
  // or row.
  const std::uint32_t c0 = std::min({column0, column1, lastColumn});
  const std::uint32_t c1 = std::min(std::max(column0, column1), lastColumn);
  const std::uint32_t r0 = std::min({row0, row1, lastRow});
  const std::uint32_t r1 = std::min(std::max(row0, row1), lastRow);
  bool changed = false;
  for (std::uint32_t c = c0; c <= c1; ++c) {
    for (std::uint32_t r = r0; r <= r1; ++r) {
      std::uint8_t& cell = cellAt(static_cast<int>(c), static_cast<int>(r));
      if ((cell == 0) != (value == 0)) changed = true;
      cell = value;
      remember(c, r, value);
    }
  }
  classify();
  return changed;
}

bool CellGrid::setCellsAround(std::uint32_t column, std::uint32_t row, std::uint8_t value, std::uint32_t radius) {
  if (m_cells == nullptr || m_columns == 0 || m_rows == 0) return false;
  const std::uint64_t c0 = column > radius ? column - radius : 0;
  const std::uint64_t r0 = row > radius ? row - radius : 0;
  // The sum is formed in 64 bits so that a huge radius cannot wrap round. A centre far outside the
  // grid leaves the range empty: column 200 with radius 10 and 128 columns gives 190 to 127.
  const std::uint64_t c1 = std::min<std::uint64_t>(std::uint64_t{column} + radius, m_columns - 1u);
  const std::uint64_t r1 = std::min<std::uint64_t>(std::uint64_t{row} + radius, m_rows - 1u);
  bool changed = false;
  for (std::uint64_t c = c0; c <= c1; ++c) {
    for (std::uint64_t r = r0; r <= r1; ++r) {
      std::uint8_t& cell = cellAt(static_cast<int>(c), static_cast<int>(r));
      // A non-zero cell keeps its value when another non-zero value is set.
      if ((cell == 0) == (value == 0)) continue;
      cell = value;
      remember(static_cast<std::uint32_t>(c), static_cast<std::uint32_t>(r), value);
      changed = true;
    }
  }
  if (changed) {
    classify();
    invalidate();
  }
  return changed;
}

void CellGrid::invalidateCells(std::uint32_t column, std::uint32_t row, std::uint32_t radius) {
  if (radius == 0xFFFFFFFFu) radius = 0;
  if (m_canvas == nullptr) return;
  const double n = 2.0 * radius + 1.0;
  // Computed in double because column minus radius may be negative, which unsigned arithmetic
  // would wrap. Column 5 with radius 2 starts at column 3 and spans 5 cells.
  m_canvas->invalidateRect(truncD((static_cast<double>(column) - radius) * m_cellWidth + m_originX),
                           truncD((static_cast<double>(row) - radius) * m_cellHeight + m_originY),
                           truncD(n * m_cellWidth + kInvalidateGrowth), truncD(n * m_cellHeight + kInvalidateGrowth));
}

// ---- Cell range of a rectangle ----

bool CellGrid::cellRange(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, Range& range) const {
  // Divides by the cell size, so draw and build turn away zero sizes before they call this.
  const std::int32_t dx = truncF(static_cast<float>(x) - m_originX);
  const std::int32_t dy = truncF(static_cast<float>(y) - m_originY);
  range.c0 = m_originX <= static_cast<float>(x) ? truncF(static_cast<float>(dx) / m_cellWidth) : 0;
  range.r0 = m_originY <= static_cast<float>(y) ? truncF(static_cast<float>(dy) / m_cellHeight) : 0;
  // Rounds the end up and then uses it as an inclusive index, which can take in one column past
  // the rectangle. With origin 0, width 10, x 25 and w 10 the range is columns 2 to 4, though the
  // rectangle ends at 35, in column 3.
  range.c1 = truncD((static_cast<double>(dx) + w + m_cellWidth - 1.0) / m_cellWidth);
  range.r1 = truncD((static_cast<double>(dy) + h + m_cellHeight - 1.0) / m_cellHeight);
  range.c1 = std::min(range.c1, m_columns - 1);
  range.r1 = std::min(range.r1, m_rows - 1);
  // A rectangle past the grid ends up with its first index above the limited last one and is
  // reported as empty.
  return range.c0 >= 0 && range.r0 >= 0 && range.c0 <= range.c1 && range.r0 <= range.r1;
}

std::uint32_t CellGrid::rampColour(std::uint8_t value) const {
  const float t = static_cast<float>(value) / 255.0f;
  // Alpha comes from colour 1 alone; only the three lower channels are mixed.
  std::uint32_t out = m_colours[0] & 0xFF000000u;
  for (int shift : {16, 8, 0}) {
    // Value 0 gives colour 2 and 255 gives colour 1. With channels of 200 in colour 1 and 100 in
    // colour 2, value 51 makes t 0.2 and the result 120; the added 0.5 rounds to nearest.
    const float c = static_cast<float>(display::channel(m_colours[1], shift)) * (1.0f - t) +
                    static_cast<float>(display::channel(m_colours[0], shift)) * t + 0.5f;
    out |= (static_cast<std::uint32_t>(std::clamp(truncF(c), 0, 255)) << shift);
  }
  return out;
}
