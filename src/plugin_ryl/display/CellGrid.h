#pragma once
// CellGrid: a grid of cell values (the motion map) laid over the video: up to 128 x 128 cells of
// equal size, one byte each, in a buffer that its owner (the metadata display) keeps and hands
// over with a row stride. The grid draws in one of three styles: grid lines (the edges of every
// cell, one colour for zero and one for non-zero cells), filled cells by value class (zero,
// non-zero, and 7 for the cells of regions below a minimum size), or filled cells on a colour
// ramp by value; it can also fill the part of the dirty area outside the grid. With GDI+ or as
// scene-graph nodes.
//
// Classification marks the 4-connected regions of non-zero cells that are smaller than the
// minimum region size with 7 (the others with 3), in the owner's buffer. The grid keeps a copy
// of the cells as it last took them over and, for a new map of the same dimensions, invalidates
// each changed cell before the grid as a whole.
//
// The display carries its grid itself; the grid is never put into a canvas slot.

#include <cstdint>
#include <memory>

#include "common/graphics/GraphicPlane.h"
#include "platform/scene_graph.h"

// Style bits.
constexpr std::uint32_t kCellStyleFilled = 0x1;        // filled cells (clear: grid lines)
constexpr std::uint32_t kCellStyleOutsideFill = 0x2;   // the dirty area outside the grid in colour 2
constexpr std::uint32_t kCellStyleDiagonalHatch = 0x4; // class style: light downward diagonals
// The cell value of a region below the minimum size, and of a kept region after classification.
constexpr std::uint8_t kCellSmallRegion = 7;
constexpr std::uint8_t kCellKeptRegion = 3;

class CellGrid : public GraphicPlane {
 public:
  CellGrid(std::uint32_t colour1, std::uint32_t colour2, std::uint32_t colour3);
  ~CellGrid() override;

  // GDI+ drawing of the dirty rectangle (logical x, y, width, height).
  void draw(const Rect* dirty) override;
  // The placed and back-buffer messages give the grid the canvas's graphics.
  void handleMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam, const PointF* point) override;
  // Nothing calls it.
  virtual void hook(std::uint32_t a, std::uint32_t b);
  // The same picture as draw, as nodes into the builder.
  virtual void build(const Rect* rect, SG::Builder4* builder);
  // Marks the regions below the minimum size with 7 and the others with 3; true.
  virtual bool classify();

  // Style and the three colours (their translucent copies follow); neither classifies nor
  // invalidates.
  void setColors(std::uint32_t style, std::uint32_t colour1, std::uint32_t colour2, std::uint32_t colour3);
  // Origin and cell size in logical units; the right and bottom edges follow.
  void setGeometry(std::uint16_t originX, std::uint16_t originY, std::uint16_t cellWidth, std::uint16_t cellHeight);
  // Takes a map: the buffer (rows x stride bytes) stays the caller's. Columns beyond the stride
  // are cut to it, so rows never overlap.
  void setCells(std::uint16_t columns, std::uint16_t rows, std::uint16_t stride, std::uint8_t* cells);
  // Invalidates the grid's area on the canvas.
  void invalidate();
  void setMinRegionSize(std::uint16_t size);
  // Cell editing (nothing in the plug-in calls these); true when a cell changed from zero to
  // non-zero or back.
  bool setAll(std::uint8_t value);
  bool setRect(std::uint32_t column0, std::uint32_t row0, std::uint32_t column1, std::uint32_t row1,
               std::uint8_t value);
  bool setCellsAround(std::uint32_t column, std::uint32_t row, std::uint8_t value, std::uint32_t radius);
  // Invalidates the square of 2 radius + 1 cells around a cell (radius 0xFFFFFFFF counts as 0).
  void invalidateCells(std::uint32_t column, std::uint32_t row, std::uint32_t radius);
  // Labels the region of the start cell (which must be exactly 1); the next label.
  std::uint16_t fillRegion(std::uint16_t label, std::uint8_t* start);

  // With it set the filled style draws the colour ramp and classification is skipped.
  void setValueGradient(bool on) { m_valueGradient = on; }
  bool valueGradient() const { return m_valueGradient; }

  std::uint32_t colour(int index) const;
  std::uint32_t translucentColour(int index) const;
  std::uint32_t style() const { return m_style; }
  std::uint16_t columns() const { return m_columns; }
  std::uint16_t rows() const { return m_rows; }
  std::uint16_t stride() const { return m_stride; }
  std::uint16_t rightEdge() const { return m_rightEdge; }
  std::uint16_t bottomEdge() const { return m_bottomEdge; }
  float originX() const { return m_originX; }
  float originY() const { return m_originY; }
  const std::uint8_t* previousCells() const { return m_previous.get(); }

 private:
  struct Range {
    int c0, c1, r0, r1;
  };
  struct Band {
    double x, y, w, h;
  };
  int outsideBands(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, Band* bands) const;
  void updateEdges();
  std::uint8_t& cellAt(int column, int row) { return m_cells[row * m_stride + column]; }
  std::uint8_t cellAt(int column, int row) const { return m_cells[row * m_stride + column]; }
  void invalidateCell(int column, int row);
  // Keeps the copy in step with an edited cell.
  void remember(std::uint32_t column, std::uint32_t row, std::uint8_t value);
  // The cell range of a dirty rectangle (inclusive); false when it is empty.
  bool cellRange(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, Range& range) const;
  // Depth-first fill from the start over cells of value `from`, or-ing `bit` in; the cell count.
  std::uint32_t floodFill(std::uint8_t* start, std::uint8_t from, std::uint8_t bit);
  void drawOutside(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
  void drawGridLines(const Range& range);
  void drawRamp(const Range& range);
  void drawClasses(const Range& range);
  void buildOutside(SG::Builder4& b, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
  void buildGridLines(SG::Builder4& b, const Range& range);
  void buildRamp(SG::Builder4& b, const Range& range);
  void buildClasses(SG::Builder4& b, const Range& range);
  void buildRunOutline(SG::Builder4& b, const SG::NodeRef& style, const Range& range, int row, int s, int e);
  std::uint32_t rampColour(std::uint8_t value) const;

  std::uint32_t m_colours[3];
  std::uint32_t m_style = 0;
  std::uint32_t m_minRegionSize = 0;
  std::unique_ptr<std::uint8_t*[]> m_fillStack;
  float m_originX = 0.0f;
  float m_originY = 0.0f;
  float m_cellWidth = 0.0f;
  float m_cellHeight = 0.0f;
  std::uint16_t m_rightEdge = 0;
  std::uint16_t m_bottomEdge = 0;
  std::uint16_t m_columns = 0;
  std::uint16_t m_rows = 0;
  std::uint16_t m_stride = 0;
  bool m_valueGradient = false;
  std::uint8_t* m_cells = nullptr;
  std::unique_ptr<std::uint8_t[]> m_previous;
  std::uint32_t m_translucent[3];
};
