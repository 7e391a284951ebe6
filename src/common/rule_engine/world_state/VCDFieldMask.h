// The grid cells of a map (motion or flow map) that belong to a field: one bit per cell of the
// 128 x 128 grid, rebuilt whenever the grid geometry changes.
#pragma once

#include <cstdint>

#include "common/vcd/stream/VCDMapRecords.h"

class C_VCDGeometryComponentIfc;

class C_VCDFieldMask {
 public:
  static constexpr std::uint32_t kRowWords = kVcdMapMaxColumns / 32;

  C_VCDFieldMask() { clear(); }

  // Rebuilds the mask when `grid` differs from the grid it was built for; true when it did.
  // Without a field (id 0) or for a field the geometry component does not know, every cell of
  // the grid belongs to it. Otherwise each cell is tested by the field's flag byte: 0 or 1 its
  // centre point inside the field, 2 its box intersecting the field, 3 its box covered by it,
  // 4 or 5 (foot-point fields) the middle of its bottom row inside the field; other values trace
  // and leave the mask empty.
  bool update(const VCDMapHeader& grid, std::uint32_t fieldId, C_VCDGeometryComponentIfc& geometry);
  // Forgets the grid, so that the next update rebuilds.
  void clear();

  bool contains(std::uint32_t column, std::uint32_t row) const {
    return column < kVcdMapMaxColumns && row < kVcdMapMaxRows &&
           ((m_bits[row][column / 32] >> (column % 32)) & 1u) != 0;
  }
  // The mask bits of columns 32 * word to 32 * word + 31 of a row (row < 128, word < kRowWords):
  // bit c for column 32 * word + c.
  std::uint32_t rowWord(std::uint32_t row, std::uint32_t word) const { return m_bits[row][word]; }
  std::uint32_t cellCount() const { return m_cells; }
  // Columns and rows of the grid, limited to the 128 x 128 planes.
  std::uint32_t columns() const { return m_columns; }
  std::uint32_t rows() const { return m_rows; }

 private:
  void set(std::uint32_t column, std::uint32_t row) {
    m_bits[row][column / 32] |= 1u << (column % 32);
    ++m_cells;
  }

  VCDMapHeader m_grid;
  bool m_built = false;
  std::uint32_t m_bits[kVcdMapMaxRows][kRowWords];
  std::uint32_t m_cells = 0;
  std::uint32_t m_columns = 0;
  std::uint32_t m_rows = 0;
};
