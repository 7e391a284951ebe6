// The cell grid's two renderings: GDI+ into the canvas's graphics (clipped to the dirty area by
// the canvas) and scene-graph nodes into the host's builder. Filled cells go as horizontal runs
// of one class, one rectangle a run; the ramp style fills one rectangle a cell.
#include <algorithm>

#include "common/graphics/SceneChain.h"
#include "platform/gdiplus/gdiplus.h"
#include "plugin_ryl/display/CellGrid.h"
#include "plugin_ryl/display/DisplayMath.h"

using display::truncD;
using display::truncF;

namespace {

constexpr float kGridLineWidth = 0.2f;
constexpr float kOutlineWidth = 0.2f;
// The outline style block of the class style: a width of 0.5 as f32, two words 0x7F000000, the
// colour and three zero words.
constexpr std::uint32_t kStyleWidthWord = 0x3F000000u;
constexpr std::uint32_t kStyleFixedWord = 0x7F000000u;

// The class of a cell in the class style: 0 zero, 1 motion, 2 a small region (7).
int cellClass(std::uint8_t value) { return value == 0 ? 0 : (value == kCellSmallRegion ? 2 : 1); }

// The corners go in zigzag order because a strip forms its triangles from corners 0, 1, 2 and 1,
// 2, 3; in order round the rectangle they would not cover it. The last two arguments are edges,
// not a width and a height.
void fillQuad(SG::Builder4& b, std::uint32_t colour, float left, float top, float right, float bottom) {
  const SG::PointF corners[4] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
  const SG::NodeRef style = scene::fillStyle(b, colour);
  b.addNode(b.triangleStrip(corners, corners + 4, style));
}

void buildLine(SG::Builder4& b, std::uint32_t colour, float width, SG::PointF from, SG::PointF to) {
  const SG::NodeRef style = scene::lineStyle(b, colour, width);
  b.addNode(b.line(from, to, style));
}

}  // namespace

// ---- GDI+ ----

void CellGrid::draw(const Rect* dirty) {
  if (dirty == nullptr || m_cells == nullptr || m_columns == 0 || m_rows == 0 || m_graphics == nullptr ||
      dirty->Width == 0 || dirty->Height == 0 || m_cellWidth == 0.0f || m_cellHeight == 0.0f)
    return;
  const std::int32_t x = dirty->X;
  const std::int32_t y = dirty->Y;
  // Summed in 64 bits, so a rectangle near the integer limit does not overflow.
  const std::int64_t right = std::int64_t{x} + dirty->Width;
  const std::int64_t bottom = std::int64_t{y} + dirty->Height;
  // Blending lets translucent colours and the gaps of the hatch keep what is underneath. The mode
  // is set to source copy at the end, whatever it was on entry.
  GdipSetCompositingMode(m_graphics, CompositingModeSourceOver);
  // Comes before the range test, because a rectangle that misses the grid altogether still needs
  // its outside filled.
  if ((m_style & kCellStyleOutsideFill) != 0 && m_colours[1] != 0) drawOutside(x, y, dirty->Width, dirty->Height);
  // Touching an edge counts as reaching the grid, since the outer grid lines lie exactly on the
  // edges.
  const bool reaches = x <= m_rightEdge && m_originX <= static_cast<float>(right) && y <= m_bottomEdge &&
                       m_originY <= static_cast<float>(bottom);
  Range range{};
  if (reaches && cellRange(x, y, dirty->Width, dirty->Height, range)) {
    // The gradient flag matters only for filled cells; without the filled bit grid lines are drawn
    // even when it is set.
    if ((m_style & kCellStyleFilled) == 0) {
      drawGridLines(range);
    } else if (m_valueGradient) {
      drawRamp(range);
    } else {
      drawClasses(range);
    }
  }
  GdipSetCompositingMode(m_graphics, CompositingModeSourceCopy);
}

void CellGrid::drawOutside(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  GpSolidFill* brush = nullptr;
  if (GdipCreateSolidFill(m_colours[1], &brush) != Ok) return;
  Band bands[4];
  const int n = outsideBands(x, y, w, h, bands);
  for (int i = 0; i < n; ++i) {
    GdipFillRectangle(m_graphics, brush, static_cast<REAL>(bands[i].x), static_cast<REAL>(bands[i].y),
                      static_cast<REAL>(bands[i].w), static_cast<REAL>(bands[i].h));
  }
  GdipDeleteBrush(brush);
}

// Each cell draws its top and left line, and only the last row and column add the closing ones, so
// inner borders are not drawn twice. A border between two cells therefore takes the colour of the
// cell to its right or below it.
void CellGrid::drawGridLines(const Range& range) {
  GpPen* pens[2] = {nullptr, nullptr};
  GdipCreatePen1(m_colours[0], kGridLineWidth, UnitWorld, &pens[0]);
  GdipCreatePen1(m_colours[1], kGridLineWidth, UnitWorld, &pens[1]);
  for (int r = range.r0; r <= range.r1; ++r) {
    for (int c = range.c0; c <= range.c1; ++c) {
      const bool on = cellAt(c, r) != 0;
      // Colour 0 switches off the cells that would use it, here and in the other styles with
      // separate class colours.
      if (m_colours[on ? 0 : 1] == 0) continue;
      GpPen* pen = pens[on ? 0 : 1];
      // The right end of a column uses the same formula as the left end of the next, so both land
      // on the same integer even for fractional widths: with origin 0 and width 10.4, column 1
      // ends and column 2 begins at 20.
      const INT xl = truncF(static_cast<float>(c) * m_cellWidth + m_originX);
      const INT xr = truncF(static_cast<float>(c + 1) * m_cellWidth + m_originX);
      const INT yt = truncF(static_cast<float>(r) * m_cellHeight + m_originY);
      const INT yb = truncF(static_cast<float>(r + 1) * m_cellHeight + m_originY);
      GdipDrawLineI(m_graphics, pen, xl, yt, xr, yt);
      GdipDrawLineI(m_graphics, pen, xl, yt, xl, yb);
      if (r == m_rows - 1) GdipDrawLineI(m_graphics, pen, xl, yb, xr, yb);
      if (c == m_columns - 1) GdipDrawLineI(m_graphics, pen, xr, yt, xr, yb);
    }
  }
  for (GpPen* pen : pens) {
    if (pen != nullptr) GdipDeletePen(pen);
  }
}

void CellGrid::drawRamp(const Range& range) {
  GpSolidFill* brush = nullptr;
  // The colour given here is only a start value; the one brush is recoloured for each cell instead
  // of being created again.
  if (GdipCreateSolidFill(m_colours[0], &brush) != Ok) return;
  for (int r = range.r0; r <= range.r1; ++r) {
    const float top = static_cast<float>(truncF(static_cast<float>(r) * m_cellHeight + m_originY));
    for (int c = range.c0; c <= range.c1; ++c) {
      GdipSetSolidFillColor(brush, rampColour(cellAt(c, r)));
      // The extra half unit reaches into the next cell and closes seams between fractional edges.
      // Cells go from left to right, so the next one is painted over the overlap.
      GdipFillRectangle(m_graphics, static_cast<GpBrush*>(brush), static_cast<float>(c) * m_cellWidth + m_originX,
                        top, m_cellWidth + 0.5f, m_cellHeight);
    }
  }
  GdipDeleteBrush(static_cast<GpBrush*>(brush));
}

void CellGrid::drawClasses(const Range& range) {
  const HatchStyle hatch =
      (m_style & kCellStyleDiagonalHatch) != 0 ? HatchStyleLightDownwardDiagonal : HatchStyle25Percent;
  // Brushes of the classes zero, motion and small region: colours 2, 1 and 3.
  const std::uint32_t colours[3] = {m_colours[1], m_colours[0], m_colours[2]};
  GpHatch* brushes[3] = {nullptr, nullptr, nullptr};
  // The background colour 0 is fully transparent, so only the hatch pattern itself is painted. A
  // brush that cannot be created stays null and its class is left out below.
  for (int i = 0; i < 3; ++i) GdipCreateHatchBrush(hatch, colours[i], 0, &brushes[i]);
  for (int r = range.r0; r <= range.r1; ++r) {
    const float top = static_cast<float>(truncF(static_cast<float>(r) * m_cellHeight + m_originY));
    int c = range.c0;
    // Each turn takes the longest stretch of one class and leaves c on the cell after it. Values
    // 0, 3, 3, 7 give the runs 0 to 0, 1 to 2 and 3 to 3; 1 and 3 share a class and do not split a
    // run.
    while (c <= range.c1) {
      const int kind = cellClass(cellAt(c, r));
      const int start = c;
      while (c <= range.c1 && cellClass(cellAt(c, r)) == kind) ++c;
      // Skipping is possible without a step forward, as c has already passed the run.
      if (colours[kind] == 0 || brushes[kind] == nullptr) continue;
      GdipFillRectangle(m_graphics, static_cast<GpBrush*>(brushes[kind]),
                        static_cast<float>(start) * m_cellWidth + m_originX, top,
                        static_cast<float>(c - start) * m_cellWidth, m_cellHeight);
    }
  }
  for (GpHatch* brush : brushes) {
    if (brush != nullptr) GdipDeleteBrush(static_cast<GpBrush*>(brush));
  }
}

// ---- Scene graph ----

void CellGrid::build(const Rect* rect, SG::Builder4* builder) {
  // Needs no graphics object, unlike draw, because the nodes go into the builder that is passed
  // in.
  if (rect == nullptr || builder == nullptr || m_cells == nullptr || m_columns == 0 || m_rows == 0 ||
      rect->Width == 0 || rect->Height == 0 || m_cellWidth == 0.0f || m_cellHeight == 0.0f)
    return;
  SG::Builder4& b = *builder;
  if ((m_style & kCellStyleOutsideFill) != 0 && m_colours[1] != 0) buildOutside(b, rect->X, rect->Y, rect->Width, rect->Height);
  Range range{};
  if (!cellRange(rect->X, rect->Y, rect->Width, rect->Height, range)) return;
  if ((m_style & kCellStyleFilled) == 0) {
    buildGridLines(b, range);
  } else if (m_valueGradient) {
    buildRamp(b, range);
  } else {
    buildClasses(b, range);
  }
}

void CellGrid::buildOutside(SG::Builder4& b, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  // Full alpha makes the corners, which two bands cover, look the same as the rest.
  const std::uint32_t colour = display::withAlpha(m_colours[1], 0xFF);
  Band bands[4];
  const int n = outsideBands(x, y, w, h, bands);
  for (int i = 0; i < n; ++i) {
    const Band& band = bands[i];
    fillQuad(b, colour, static_cast<float>(band.x), static_cast<float>(band.y), static_cast<float>(band.x + band.w),
             static_cast<float>(band.y + band.h));
  }
}

// The parts of a dirty rectangle outside the grid: the bands above and below it over the whole
// width, left and right of it over the whole height (so the corners are covered twice). Only the
// bands that have a width and a height.
int CellGrid::outsideBands(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, Band* bands) const {
  const double right = static_cast<double>(x) + w;
  const double bottom = static_cast<double>(y) + h;
  int n = 0;
  // Each of the four sides calls this at most once, so the callers' arrays of four bands suffice.
  // Empty bands are dropped here, which spares the sides below a check of their own.
  const auto band = [&](double bx, double by, double bw, double bh) {
    if (bw > 0.0 && bh > 0.0) bands[n++] = Band{bx, by, bw, bh};
  };
  // A rectangle that ends above the grid is covered in full; otherwise the band stops at the
  // origin. With y 0, height 100 and an origin of 20 the band is 20 high.
  if (static_cast<float>(y) < m_originY)
    band(x, y, w, m_originY <= bottom ? static_cast<double>(truncF(m_originY - static_cast<float>(y))) : h);
  if (bottom > m_bottomEdge) {
    // Starts at the later of the two, for a rectangle that begins below the grid. With a bottom
    // edge of 80, y 0 and height 100 the band runs from 80 to 100.
    const double top = std::max<double>(y, m_bottomEdge);
    band(x, top, w, bottom - top);
  }
  if (static_cast<float>(x) < m_originX) {
    const std::int32_t originX = truncF(m_originX);
    // With x 10, width 100 and an origin of 30 the band is 20 wide; a rectangle wholly left of the
    // grid keeps its full width.
    band(x, y, right >= originX ? static_cast<double>(originX) - x : w, h);
  }
  if (right > m_rightEdge) {
    const double left = std::max<double>(x, m_rightEdge);
    band(left, y, right - left, h);
  }
  return n;
}

// Shares out the lines between cells as drawGridLines does, but keeps the fractional coordinates
// instead of converting them to integers.
void CellGrid::buildGridLines(SG::Builder4& b, const Range& range) {
  for (int r = range.r0; r <= range.r1; ++r) {
    for (int c = range.c0; c <= range.c1; ++c) {
      const std::uint32_t colour = m_colours[cellAt(c, r) != 0 ? 0 : 1];
      if (colour == 0) continue;
      const float xl = static_cast<float>(c) * m_cellWidth + m_originX;
      const float xr = static_cast<float>(c + 1) * m_cellWidth + m_originX;
      const float yt = static_cast<float>(r) * m_cellHeight + m_originY;
      const float yb = static_cast<float>(r + 1) * m_cellHeight + m_originY;
      buildLine(b, colour, kGridLineWidth, {xl, yt}, {xr, yt});
      buildLine(b, colour, kGridLineWidth, {xl, yt}, {xl, yb});
      if (r == m_rows - 1) buildLine(b, colour, kGridLineWidth, {xl, yb}, {xr, yb});
      if (c == m_columns - 1) buildLine(b, colour, kGridLineWidth, {xr, yt}, {xr, yb});
    }
  }
}

void CellGrid::buildRamp(SG::Builder4& b, const Range& range) {
  // Written as a negated comparison so that NaN is turned away along with zero and negative sizes.
  if (!(m_cellWidth > 0.0f) || !(m_cellHeight > 0.0f)) return;
  for (int r = range.r0; r <= range.r1; ++r) {
    // Rounds to nearest, whereas drawRamp does not add the half: with origin 0 and height 10.6,
    // row 1 starts at 11 here and at 10 there.
    const float top = static_cast<float>(truncF(static_cast<float>(r) * m_cellHeight + m_originY + 0.5f));
    for (int c = range.c0; c <= range.c1; ++c) {
      const float left = static_cast<float>(c) * m_cellWidth + m_originX;
      fillQuad(b, rampColour(cellAt(c, r)), left, top, left + m_cellWidth, top + m_cellHeight);
    }
  }
}

void CellGrid::buildClasses(SG::Builder4& b, const Range& range) {
  const std::uint32_t block[7] = {kStyleWidthWord, kStyleFixedWord, kStyleFixedWord, m_colours[0], 0, 0, 0};
  // Built once and shared by the outlines of all runs; it carries colour 1 with its own alpha,
  // while the fills use the translucent copies.
  const SG::NodeRef outline = b.styleBlock(block, block + 7, SG::NodeRef());
  const std::uint32_t colours[3] = {m_colours[1], m_colours[0], m_colours[2]};
  const std::uint32_t fills[3] = {m_translucent[1], m_translucent[0], m_translucent[2]};
  for (int r = range.r0; r <= range.r1; ++r) {
    const float top = static_cast<float>(truncF(static_cast<float>(r) * m_cellHeight + m_originY));
    int c = range.c0;
    while (c <= range.c1) {
      const int kind = cellClass(cellAt(c, r));
      const int start = c;
      while (c <= range.c1 && cellClass(cellAt(c, r)) == kind) ++c;
      // Tests the original colour, not the translucent one: a colour of 0 gets alpha 0x3F in its
      // copy, so the copy is no longer 0 and could not show that the class is switched off.
      if (colours[kind] == 0) continue;
      const float left = static_cast<float>(start) * m_cellWidth + m_originX;
      fillQuad(b, fills[kind], left, top, static_cast<float>(c - start) * m_cellWidth + left, top + m_cellHeight);
      // Here c is one past the run's last column, as the outline expects. Runs end at the range,
      // so a run that goes on beyond it gets a side line at the cut.
      if (kind == 1) buildRunOutline(b, outline, range, r, start, c);
    }
  }
}

// The outline of a run of motion cells (columns s to e - 1 of a row): its two sides, its top
// where the cell above is zero (or the row is the range's first) and its bottom where the cell
// below is zero (or the row is the range's last), one line per stretch.
void CellGrid::buildRunOutline(SG::Builder4& b, const SG::NodeRef& style, const Range& range, int row, int s, int e) {
  // Has to match the top that buildClasses computes for the fill, or the outline would not sit on
  // its edge.
  const float top = static_cast<float>(truncF(static_cast<float>(row) * m_cellHeight + m_originY));
  const float bottom = top + m_cellHeight;
  const auto x = [this](int column) { return static_cast<float>(column) * m_cellWidth + m_originX; };
  const auto line = [&](SG::PointF from, SG::PointF to) {
    const SG::NodeRef width = b.lineWidth(kOutlineWidth, style);
    b.addNode(b.line(from, to, width));
  };
  // The lines follow the run clockwise: up the left side, along the top, down the right side and
  // back along the bottom. The sides need no test, since a run stops only at another class or at
  // the end of the range.
  line({x(s), bottom}, {x(s), top});
  line({x(e), top}, {x(e), bottom});
  // The edge test must come first: in the grid's first or last row there is no neighbour to read,
  // and that row is then also the first or last of the range, so the cell access is skipped.
  const auto open = [&](int column, int neighbour, bool edgeRow) { return edgeRow || cellAt(column, neighbour) == 0; };
  // For a run over columns 2 to 6 with zero cells above 2, 3 and 5, this gives one line from x(2)
  // to x(4) and one from x(5) to x(6).
  for (int c = s; c < e;) {
    if (!open(c, row - 1, row == range.r0)) {
      ++c;
      continue;
    }
    const int first = c;
    while (c < e && open(c, row - 1, row == range.r0)) ++c;
    line({x(first), top}, {x(c), top});
  }
  // Goes from right to left, so a stretch ends with c one column before its first cell, hence the
  // c + 1. With zero cells below columns 5 and 6 of a run ending at 6, c stops at 4 and the line
  // goes from x(7) to x(5).
  for (int c = e - 1; c >= s;) {
    if (!open(c, row + 1, row == range.r1)) {
      --c;
      continue;
    }
    const int last = c;
    while (c >= s && open(c, row + 1, row == range.r1)) --c;
    line({x(last + 1), bottom}, {x(c + 1), bottom});
  }
}
