// The cell mask of configuration tags: a grid header of six bytes and one bit per cell.
//
// On the wire: u8 columns, u8 rows, u8 cell width, u8 cell height, u8 x offset, u8 y offset,
// then columns * rows cell bits, row after row, most significant bit first. In memory the
// bits live in a 512-byte (4096-bit) area; cell (x, y) is bit columns * y + x. A mask of
// 4096 or more cells is refused by the reader. The block editor edits the same record under
// the name BlockMask.
#pragma once

#include <cstdint>

#include "common/vcd/config/ZAMConfigTags.h"

struct SensitivityMask {
  std::uint8_t columns = 0;
  std::uint8_t rows = 0;
  std::uint8_t cellWidth = 0;
  std::uint8_t cellHeight = 0;
  std::uint8_t offsetX = 0;
  std::uint8_t offsetY = 0;
  std::uint8_t cells[kZamMaskCellBytes] = {};

  // Takes the six header bytes in wire order: columns, rows, cell width and height, x and y
  // offset. The cells stay as they are.
  void setHeader(const std::uint8_t (&header)[kZamMaskHeaderSize]);

  // columns * rows, the number of cells the mask describes.
  std::uint32_t cellCount() const { return static_cast<std::uint32_t>(columns) * rows; }
  // True when the grid fits the cell area (fewer than 4096 cells).
  bool hasValidSize() const { return cellCount() < kZamMaskMaxCells; }

  // Sets (value true) or clears the bit of cell (x, y); false, changing nothing, when the
  // bit lies outside the 4096-bit area.
  bool setCell(unsigned x, unsigned y, bool value);
  // The bit of cell (x, y); false outside the cell area.
  bool getCell(unsigned x, unsigned y) const;
  // The same operation in the block editor's form: setCell(mask, x, y, value).
  static bool setCell(SensitivityMask& mask, unsigned x, unsigned y, bool value) {
    return mask.setCell(x, y, value);
  }

  // Sets or clears every one of the columns * rows cells; bits beyond them are cleared.
  void fill(bool value);
  // Zeroes header and cells.
  void clear();
  // No cell bit of the area is set.
  bool isEmpty() const;
  // Every one of the columns * rows bits is set.
  bool isFull() const;
};

// The block editor's name of the record.
using BlockMask = SensitivityMask;
