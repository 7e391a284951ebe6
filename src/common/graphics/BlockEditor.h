#pragma once
// C_BlockEditor: the editor plane of cell masks (sensitivity and block-based motion). It lays a
// cell grid over the image for the configuration's image format and keeps the mask being edited.
//
// C_BlockEditor is the interface the plug-in core drives; StandInBlockEditor keeps the grid and
// mask it is given and draws nothing.

#include <cstdint>

#include "common/graphics/GraphicPlane.h"
#include "common/vcd/config/SensitivityMask.h"
#include "common/vcd/stream/VCDImageFormat.h"
#include "platform/scene_graph.h"

// The block editor edits the configuration's cell-mask record under this name.
using BlockMask = SensitivityMask;

class C_BlockEditor : public GraphicPlane {
 public:
  // Lays the cell grid out for the image format.
  virtual void setGrid(const C_VCDImageFormat& format) = 0;
  // Loads a cell mask for an image of that size.
  virtual void setMask(std::uint16_t width, std::uint16_t height, const BlockMask& mask) = 0;
  virtual const BlockMask& mask() const = 0;
  // The grid of an empty mask for the current image format (header and cleared cells).
  virtual const BlockMask& defaultGrid() const = 0;
  virtual void setEditMode(int mode) = 0;
  // The host's scene-graph builder, when the overlay is drawn through one.
  virtual void setBuilder(SG::Builder4* builder) = 0;
  virtual SG::Builder4* builder() const = 0;
  // The colours of the cell grid: line width, ARGB line colour, ARGB fill colour.
  virtual void setGridColors(std::uint32_t width, std::uint32_t line, std::uint32_t fill) = 0;
};

class StandInBlockEditor : public C_BlockEditor {
 public:
  explicit StandInBlockEditor(int mode) : m_editMode(mode) {}

  void setGrid(const C_VCDImageFormat& format) override {
    m_grid = BlockMask{};
    m_grid.columns = format.columns;
    m_grid.rows = format.rows;
    m_grid.cellWidth = format.cellWidth;
    m_grid.cellHeight = format.cellHeight;
    m_grid.offsetX = format.offsetX;
    m_grid.offsetY = format.offsetY;
    m_mask = m_grid;
  }
  void setMask(std::uint16_t, std::uint16_t, const BlockMask& mask) override { m_mask = mask; }
  const BlockMask& mask() const override { return m_mask; }
  const BlockMask& defaultGrid() const override { return m_grid; }
  void setEditMode(int mode) override { m_editMode = mode; }
  void setBuilder(SG::Builder4* builder) override { m_builder = builder; }
  SG::Builder4* builder() const override { return m_builder; }
  void setGridColors(std::uint32_t, std::uint32_t, std::uint32_t) override {}

  int editMode() const { return m_editMode; }

 private:
  int m_editMode;
  SG::Builder4* m_builder = nullptr;
  BlockMask m_grid;
  BlockMask m_mask;
};
