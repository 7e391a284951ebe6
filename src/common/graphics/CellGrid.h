#pragma once
// C_CellGrid: a layer that draws a cell mask (BlockMask, the configuration's sensitive area) over
// the video: a grid of square cells laid over the metadata image, each on or off, as thin cell
// edges (outline style) or as hatched runs of cells (filled style), in one colour for cells that
// are on and one for cells that are off (a colour of 0 draws nothing). The block editor, which
// derives from it, lets the user paint the mask.
//
// A grid whose cell width or height is 0, or that has more than 4096 cells, is refused: the
// grid laid out before stays.

#include <cstdint>

#include "common/graphics/GraphicPlane.h"
#include "common/vcd/config/SensitivityMask.h"
#include "platform/scene_graph.h"

// Style flags.
constexpr std::uint32_t kGridFilled = 1;           // hatched runs below the editor's cursor
constexpr std::uint32_t kGridMargins = 2;          // the area outside the grid in colour off
constexpr std::uint32_t kGridDiagonalHatch = 4;    // light downward diagonal instead of 25 percent
constexpr std::uint32_t kMaxGridCells = 4096;

class C_CellGrid : public GraphicPlane {
 public:
  C_CellGrid(std::uint32_t colourOn, std::uint32_t colourOff);

  void draw(const Rect* dirty) override;
  // Takes the canvas's current graphics when placed and when a back buffer is bound.
  void handleMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam, const PointF* point) override;

  // Stores flags and colours (and the translucent copies of the colours); no redraw.
  void setColors(std::uint32_t flags, std::uint32_t colourOn, std::uint32_t colourOff);
  // Copies the mask and lays the grid out for an image of that size; invalidates the canvas.
  // False, nothing changed, for a grid that is refused.
  bool layout(std::uint16_t imageWidth, std::uint16_t imageHeight, const BlockMask& mask);
  void invalidateGrid();
  // The scene-graph form of draw: rectangles as triangle strips, edges as lines.
  void drawToBuilder(const Rect* dirty, SG::Builder4* builder);

  // A grid this layer takes: cells of width and height above 0, at most 4096 of them.
  static bool isValidGrid(const BlockMask& mask);

  const BlockMask& mask() const { return m_mask; }
  std::uint32_t flags() const { return m_flags; }
  std::uint32_t colourOn() const { return m_colourOn; }
  std::uint32_t colourOff() const { return m_colourOff; }
  float originX() const { return m_originX; }
  float originY() const { return m_originY; }
  float cellWidth() const { return m_cellWidth; }
  float cellHeight() const { return m_cellHeight; }
  std::uint16_t endX() const { return m_endX; }
  std::uint16_t endY() const { return m_endY; }

 protected:
  struct CellRange {
    std::int32_t firstColumn, lastColumn, firstRow, lastRow;
  };
  // The cells under the dirty area; false when it misses the grid.
  bool cellRange(const Rect& dirty, CellRange& range) const;
  // The parts of the area above, below, left and right of the grid; their number.
  std::int32_t marginRects(const Rect& area, RectF (&out)[4]) const;
  // The canvas's whole logical area (the dirty area without a canvas or size).
  Rect wholeArea(const Rect& dirty) const;
  void drawMargins(const Rect& area);
  void drawOutlines(const CellRange& range);
  void drawHatched(const CellRange& range);
  void buildMargins(SG::Builder4& builder, const Rect& area);
  void buildOutlines(SG::Builder4& builder, const CellRange& range);
  void buildHatched(SG::Builder4& builder, const CellRange& range);
  bool cellOn(std::int32_t column, std::int32_t row) const;
  template <typename Run>
  void forEachRun(const CellRange& range, Run&& run) const;

  std::uint32_t m_colourOn;
  std::uint32_t m_colourOff;
  std::uint32_t m_colourOnTranslucent;
  std::uint32_t m_colourOffTranslucent;
  std::uint32_t m_flags = 0;
  BlockMask m_mask;
  float m_originX = 0.0f;
  float m_originY = 0.0f;
  float m_cellWidth = 0.0f;
  float m_cellHeight = 0.0f;
  std::uint16_t m_endX = 0;
  std::uint16_t m_endY = 0;
  std::uint16_t m_imageWidth = 0;
  std::uint16_t m_imageHeight = 0;
};

// A filled rectangle as the scene graph takes it: a triangle strip of its four corners.
void buildFilledRect(SG::Builder4& builder, float x, float y, float width, float height, std::uint32_t colour);
