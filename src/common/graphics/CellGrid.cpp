/*
 * A mask of on and off cells is drawn over an image, either through GDI+ or as scene-graph nodes.
 * layout must accept a mask first; it stores the mask and derives the origin, cell size and end
 * that the other methods share. Both output paths then work alike: margins first, then cellRange
 * turns the dirty rectangle into columns and rows, and those cells are given as outlines or filled
 * runs, depending on m_flags. A colour of 0 means that cells of that value, or the margins, are
 * left out.
 */
#include "common/graphics/CellGrid.h"

#include <algorithm>

#include "common/graphics/GraphicCanvas.h"
#include "common/graphics/Geometry2D.h"
#include "common/graphics/SceneChain.h"
#include "common/util/MessageIds.h"
#include "platform/gdiplus/gdiplus.h"

namespace {

constexpr float kOutlineWidth = 0.1f;
constexpr float kSceneOutlineWidth = 0.5f;
constexpr std::uint32_t kTranslucent = 0x3F000000;

// Replaces the top byte, the alpha: 0xFFFF0000 becomes 0x3FFF0000. Even colour 0 turns into
// 0x3F000000, so a test for "not drawn" has to look at the original colour.
std::uint32_t translucent(std::uint32_t colour) { return (colour & 0x00FFFFFFu) | kTranslucent; }

void fillRect(GpGraphics* graphics, std::uint32_t colour, float x, float y, float w, float h) {
  GpSolidFill* brush = nullptr;
  GdipCreateSolidFill(colour, &brush);
  GdipFillRectangle(graphics, brush, x, y, w, h);
  if (brush != nullptr) GdipDeleteBrush(brush);
}

}  // namespace

void buildFilledRect(SG::Builder4& builder, float x, float y, float width, float height, std::uint32_t colour) {
  // The corners run in a zigzag, as a triangle strip needs: the first three and the last three
  // each form a triangle, and together they cover the rectangle. Going round the edge instead
  // would leave part of it uncovered.
  const SG::PointF strip[4] = {{x, y}, {x + width, y}, {x, y + height}, {x + width, y + height}};
  builder.addNode(builder.triangleStrip(strip, strip + 4, scene::fillStyle(builder, colour)));
}

C_CellGrid::C_CellGrid(std::uint32_t colourOn, std::uint32_t colourOff)
    : m_colourOn(colourOn),
      m_colourOff(colourOff),
      m_colourOnTranslucent(translucent(colourOn)),
      m_colourOffTranslucent(translucent(colourOff)) {}

void C_CellGrid::handleMessage(std::uint32_t message, WPARAM, LPARAM, const PointF*) {
  // The graphics object is fetched again at each of these messages; until the first one arrives
  // with a canvas set, draw has nothing to draw on.
  if ((message == kPlanePlacedMessage || message == kPlaneImageMessage) && m_canvas != nullptr)
    m_graphics = m_canvas->graphics();
}

void C_CellGrid::setColors(std::uint32_t flags, std::uint32_t colourOn, std::uint32_t colourOff) {
  m_flags = flags;
  m_colourOn = colourOn;
  m_colourOff = colourOff;
  // The translucent variants are derived values and have to be renewed with every colour change,
  // or the scene graph would keep showing the old colours.
  m_colourOnTranslucent = translucent(colourOn);
  m_colourOffTranslucent = translucent(colourOff);
}

bool C_CellGrid::isValidGrid(const BlockMask& mask) {
  // A mask without columns or rows passes as long as its cell size is not zero, so code that uses
  // the cells has to check for an empty grid itself.
  return mask.cellWidth != 0 && mask.cellHeight != 0 && mask.cellCount() <= kMaxGridCells;
}

bool C_CellGrid::layout(std::uint16_t imageWidth, std::uint16_t imageHeight, const BlockMask& mask) {
  // Checked before any field is written, so a refused mask leaves the previous grid intact.
  if (!isValidGrid(mask)) return false;
  m_imageWidth = imageWidth;
  m_imageHeight = imageHeight;
  m_mask = mask;
  // The grid sits half a pixel inside its offset; forEachRun takes this half off again for filled
  // cells.
  m_originX = static_cast<float>(mask.offsetX) + 0.5f;
  m_originY = static_cast<float>(mask.offsetY) + 0.5f;
  m_cellWidth = mask.cellWidth;
  m_cellHeight = mask.cellHeight;
  // Adding 0.99 before truncating rounds the end up, in effect. With offset 0 and 44 columns of 16
  // pixels, 0.5 + 704 + 0.99 = 705.49 gives 705.
  m_endX = static_cast<std::uint16_t>(truncateToInt(m_originX + m_cellWidth * static_cast<float>(mask.columns) + 0.99f));
  m_endY = static_cast<std::uint16_t>(truncateToInt(m_originY + m_cellHeight * static_cast<float>(mask.rows) + 0.99f));
  // The previous grid may have covered a different area, so invalidating only the new one would
  // not be enough.
  if (m_canvas != nullptr) m_canvas->invalidate();
  return true;
}

void C_CellGrid::invalidateGrid() {
  if (m_canvas == nullptr) return;
  m_canvas->invalidateRect(truncateToInt(m_originX), truncateToInt(m_originY),
                           truncateToInt(static_cast<float>(m_endX) - m_originX + 1.0f),
                           truncateToInt(static_cast<float>(m_endY) - m_originY + 1.0f));
}

bool C_CellGrid::cellOn(std::int32_t column, std::int32_t row) const {
  return m_mask.getCell(static_cast<unsigned>(column), static_cast<unsigned>(row));
}

bool C_CellGrid::cellRange(const Rect& dirty, CellRange& range) const {
  // Summed in 64 bits, because position plus size of a very large dirty rectangle could overflow
  // 32 bits.
  const std::int64_t right = std::int64_t{dirty.X} + dirty.Width;
  const std::int64_t bottom = std::int64_t{dirty.Y} + dirty.Height;
  const float x = static_cast<float>(dirty.X);
  const float y = static_cast<float>(dirty.Y);
  if (x > m_endX || m_originX > static_cast<float>(right) || y > m_endY || m_originY > static_cast<float>(bottom))
    return false;
  // An empty grid has no last cell to clamp to, and the cell sizes are divisors below.
  if (m_mask.columns == 0 || m_mask.rows == 0 || m_cellWidth <= 0.0f || m_cellHeight <= 0.0f) return false;
  const auto first = [](float v, float origin, float cell) {
    return origin <= v ? truncateToInt(static_cast<float>(truncateToInt(v - origin)) / cell) : 0;
  };
  const auto last = [](float v, float origin, float cell, std::int32_t extent, std::int32_t count) {
    // Rounds up, so the range may hold one cell too many but does not miss one. With origin 0.5,
    // cells of 16 and a dirty span of 10 from 40, the first column is 39 / 16 = 2 and the last (39
    // + 10 + 15) / 16 = 4.
    const float reach = static_cast<float>(truncateToInt(v - origin)) + static_cast<float>(extent) + cell - 1.0f;
    return std::clamp(truncateToInt(reach / cell), 0, count - 1);
  };
  range.firstColumn = first(x, m_originX, m_cellWidth);
  range.firstRow = first(y, m_originY, m_cellHeight);
  range.lastColumn = last(x, m_originX, m_cellWidth, dirty.Width, m_mask.columns);
  range.lastRow = last(y, m_originY, m_cellHeight, dirty.Height, m_mask.rows);
  // The first column is not clamped, so a dirty rectangle on the rounded-up end can start past the
  // last cell. With 44 columns of 16, x = 705 gives column 44 against a last column of 43, and
  // nothing is drawn.
  return range.firstColumn <= range.lastColumn && range.firstRow <= range.lastRow;
}

// Each row of the range, its top at the rounded row edge, split into runs of equal cells: the
// run's left (half a pixel to the left of its first cell), top, length in cells and value. A run
// that the range cuts is given whole, so that a repaint of part of the grid fills exactly what a
// repaint of all of it fills there.
template <typename Run>
void C_CellGrid::forEachRun(const CellRange& r, Run&& run) const {
  for (std::int32_t row = r.firstRow; row <= r.lastRow; ++row) {
    const float top = static_cast<float>(truncateToInt(static_cast<float>(row) * m_cellHeight + m_originY + 0.5f));
    // Steps back to the start of the run that the range cuts. If columns 2 to 4 are equal and the
    // range begins at 3, the run is given from column 2 with length 3.
    std::int32_t column = r.firstColumn;
    while (column > 0 && cellOn(column - 1, row) == cellOn(r.firstColumn, row)) --column;
    while (column <= r.lastColumn) {
      const bool isOn = cellOn(column, row);
      std::int32_t n = 1;
      while (column + n < m_mask.columns && cellOn(column + n, row) == isOn) ++n;
      // Subtracting 0.5 cancels the half pixel in the origin: with offset 0 and cells of 16,
      // column 2 starts at exactly 32.
      run(static_cast<float>(column) * m_cellWidth + m_originX - 0.5f, top, n, isOn);
      column += n;
    }
  }
}

Rect C_CellGrid::wholeArea(const Rect& dirty) const {
  // Without a usable canvas size the dirty rectangle itself has to serve as the whole area.
  if (m_canvas == nullptr || m_canvas->logicalWidth() <= 0 || m_canvas->logicalHeight() <= 0) return dirty;
  return Rect{0, 0, m_canvas->logicalWidth(), m_canvas->logicalHeight()};
}

// ---- GDI+ ----

void C_CellGrid::draw(const Rect* dirty) {
  if (m_graphics == nullptr || dirty == nullptr || dirty->Width == 0 || dirty->Height == 0) return;
  // Translucent colours must blend with what is already there, which source-over does; source-copy
  // is set again at the end, and no return lies between the two.
  GdipSetCompositingMode(m_graphics, CompositingModeSourceOver);
  // The margins are those of the whole area, cut by the clip: a partial repaint fills what a
  // whole one fills.
  if ((m_flags & kGridMargins) != 0 && m_colourOff != 0) drawMargins(wholeArea(*dirty));
  CellRange range{};
  // The margins above do not depend on this test, so they are painted even when the dirty
  // rectangle misses the grid.
  if (cellRange(*dirty, range)) {
    if ((m_flags & kGridFilled) != 0) {
      drawHatched(range);
    } else {
      drawOutlines(range);
    }
  }
  GdipSetCompositingMode(m_graphics, CompositingModeSourceCopy);
}

// Collects the strips above, below, left and right of the grid, at most one for each side, and
// returns how many there are. A strip is cut to the given area, so a grid that lies wholly outside
// yields the full height or width.
std::int32_t C_CellGrid::marginRects(const Rect& d, RectF (&out)[4]) const {
  const float x = static_cast<float>(d.X);
  const float y = static_cast<float>(d.Y);
  const float w = static_cast<float>(d.Width);
  const float h = static_cast<float>(d.Height);
  const float right = x + w;
  const float bottom = y + h;
  const float endX = m_endX;
  const float endY = m_endY;
  std::int32_t n = 0;
  // Truncation makes the strip end on a whole pixel: for an offset of 8 the origin is 8.5 and the
  // height 8. With offset 0 the height becomes 0, an empty strip that still counts.
  if (m_originY > y) out[n++] = RectF{x, y, w, m_originY > bottom ? h : static_cast<float>(truncateToInt(m_originY - y))};
  if (bottom > endY) out[n++] = RectF{x, std::max(y, endY), w, bottom - std::max(y, endY)};
  if (m_originX > x) out[n++] = RectF{x, y, m_originX > right ? w : static_cast<float>(truncateToInt(m_originX - x)), h};
  if (right > endX) out[n++] = RectF{std::max(x, endX), y, right - std::max(x, endX), h};
  return n;
}

void C_CellGrid::drawMargins(const Rect& d) {
  RectF margins[4];
  const std::int32_t n = marginRects(d, margins);
  for (std::int32_t i = 0; i < n; ++i)
    fillRect(m_graphics, m_colourOff, margins[i].X, margins[i].Y, margins[i].Width, margins[i].Height);
}

void C_CellGrid::drawOutlines(const CellRange& r) {
  GpPen* on = nullptr;
  GpPen* off = nullptr;
  GdipCreatePen1(m_colourOn, kOutlineWidth, UnitWorld, &on);
  GdipCreatePen1(m_colourOff, kOutlineWidth, UnitWorld, &off);
  const auto edge = [](float origin, float cell, std::int32_t i) {
    // Both ends of a line go through the same truncation, so neighbouring cells agree on the pixel
    // of their common edge.
    return static_cast<float>(truncateToInt(static_cast<float>(i) * cell + origin));
  };
  for (std::int32_t row = r.firstRow; row <= r.lastRow; ++row) {
    const float y0 = edge(m_originY, m_cellHeight, row);
    const float y1 = edge(m_originY, m_cellHeight, row + 1);
    for (std::int32_t column = r.firstColumn; column <= r.lastColumn; ++column) {
      const bool isOn = cellOn(column, row);
      // A pen exists for colour 0 as well, so the cell has to be skipped explicitly.
      if ((isOn ? m_colourOn : m_colourOff) == 0) continue;
      GpPen* pen = isOn ? on : off;
      const float x0 = edge(m_originX, m_cellWidth, column);
      const float x1 = edge(m_originX, m_cellWidth, column + 1);
      // Each cell draws its top and left edge only, so a shared edge is drawn once, in the colour
      // of the cell to the right or below. The last row and column add the closing edges, which no
      // further cell would draw.
      GdipDrawLine(m_graphics, pen, x0, y0, x1, y0);
      GdipDrawLine(m_graphics, pen, x0, y0, x0, y1);
      if (row == m_mask.rows - 1) GdipDrawLine(m_graphics, pen, x0, y1, x1, y1);
      if (column == m_mask.columns - 1) GdipDrawLine(m_graphics, pen, x1, y0, x1, y1);
    }
  }
  if (on != nullptr) GdipDeletePen(on);
  if (off != nullptr) GdipDeletePen(off);
}

void C_CellGrid::drawHatched(const CellRange& r) {
  const HatchStyle style = (m_flags & kGridDiagonalHatch) != 0 ? HatchStyleLightDownwardDiagonal : HatchStyle25Percent;
  GpHatch* on = nullptr;
  GpHatch* off = nullptr;
  // The hatch background is 0, fully transparent, so the image shows through between the pattern's
  // dots or lines.
  GdipCreateHatchBrush(style, m_colourOn, 0, &on);
  GdipCreateHatchBrush(style, m_colourOff, 0, &off);
  // Whole runs are filled instead of single cells, which saves calls and avoids seams between
  // neighbours of equal value.
  forEachRun(r, [&](float left, float top, std::int32_t n, bool isOn) {
    const float width = static_cast<float>(n) * m_cellWidth;
    if (isOn && m_colourOn != 0) GdipFillRectangle(m_graphics, on, left, top, width, m_cellHeight);
    if (!isOn && m_colourOff != 0) GdipFillRectangle(m_graphics, off, left, top, width + 0.5f, m_cellHeight);
  });
  if (on != nullptr) GdipDeleteBrush(on);
  if (off != nullptr) GdipDeleteBrush(off);
}

// ---- Scene graph ----

void C_CellGrid::drawToBuilder(const Rect* dirty, SG::Builder4* builder) {
  // The counterpart of draw for the scene graph. It needs no m_graphics and sets no compositing
  // mode; the nodes are added to the builder in the order in which they are built.
  if (builder == nullptr || dirty == nullptr || dirty->Width == 0 || dirty->Height == 0) return;
  if ((m_flags & kGridMargins) != 0 && m_colourOff != 0) buildMargins(*builder, wholeArea(*dirty));
  CellRange range{};
  if (!cellRange(*dirty, range)) return;
  if ((m_flags & kGridFilled) != 0) {
    buildHatched(*builder, range);
  } else {
    buildOutlines(*builder, range);
  }
}

void C_CellGrid::buildMargins(SG::Builder4& b, const Rect& d) {
  RectF margins[4];
  const std::int32_t n = marginRects(d, margins);
  for (std::int32_t i = 0; i < n; ++i) {
    const RectF& r = margins[i];
    // Drops the empty strips that marginRects can return, for example the one above a grid with
    // offset 0.
    if (r.Width > 0.0f && r.Height > 0.0f) buildFilledRect(b, r.X, r.Y, r.Width, r.Height, m_colourOff);
  }
}

void C_CellGrid::buildOutlines(SG::Builder4& b, const CellRange& r) {
  const auto line = [&](float x0, float y0, float x1, float y1, std::uint32_t colour) {
    b.addNode(b.line(scene::point(x0, y0), scene::point(x1, y1), scene::lineStyle(b, colour, kSceneOutlineWidth)));
  };
  for (std::int32_t row = r.firstRow; row <= r.lastRow; ++row) {
    // Unlike in drawOutlines, the edges are not truncated to whole pixels, so lines keep their
    // fractional position.
    const float y0 = static_cast<float>(row) * m_cellHeight + m_originY;
    const float y1 = static_cast<float>(row + 1) * m_cellHeight + m_originY;
    for (std::int32_t column = r.firstColumn; column <= r.lastColumn; ++column) {
      const std::uint32_t colour = cellOn(column, row) ? m_colourOn : m_colourOff;
      if (colour == 0) continue;
      const float x0 = static_cast<float>(column) * m_cellWidth + m_originX;
      const float x1 = static_cast<float>(column + 1) * m_cellWidth + m_originX;
      // The same division of edges as in drawOutlines: top and left for each cell, bottom and
      // right only at the end of the grid.
      line(x0, y0, x1, y0, colour);
      line(x0, y0, x0, y1, colour);
      if (row == m_mask.rows - 1) line(x0, y1, x1, y1, colour);
      if (column == m_mask.columns - 1) line(x1, y0, x1, y1, colour);
    }
  }
}

void C_CellGrid::buildHatched(SG::Builder4& b, const CellRange& r) {
  forEachRun(r, [&](float left, float top, std::int32_t n, bool isOn) {
    // Tests the original colours, since the translucent ones are never 0 and cells meant to be
    // left out would be filled.
    if ((isOn ? m_colourOn : m_colourOff) == 0) return;
    // No pattern is used here: the run becomes one plain rectangle, and its low alpha lets the
    // image show through in place of the hatch.
    buildFilledRect(b, left, top, static_cast<float>(n) * m_cellWidth, m_cellHeight,
                    isOn ? m_colourOnTranslucent : m_colourOffTranslucent);
  });
}
