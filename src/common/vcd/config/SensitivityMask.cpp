/*
 * Reads and changes single cells of the bit grid and fills or tests it as a whole. A cell's bit
 * number depends on columns, so setHeader has to come before the cells are addressed.
 */
#include "common/vcd/config/SensitivityMask.h"

#include <cstring>

void SensitivityMask::setHeader(const std::uint8_t (&header)[kZamMaskHeaderSize]) {
  columns = header[0];
  rows = header[1];
  cellWidth = header[2];
  cellHeight = header[3];
  offsetX = header[4];
  offsetY = header[5];
}

bool SensitivityMask::setCell(unsigned x, unsigned y, bool value) {
  // 64-bit arithmetic keeps a large y from wrapping to a bit inside the area. With 10 columns,
  // cell (3, 2) is bit 23: byte 2, mask 0x01.
  const std::uint64_t bit = static_cast<std::uint64_t>(columns) * y + x;
  if (bit >= kZamMaskMaxCells) return false;
  const std::uint8_t mask = static_cast<std::uint8_t>(0x80u >> (bit & 7));
  if (value) {
    cells[bit >> 3] |= mask;
  } else {
    cells[bit >> 3] &= static_cast<std::uint8_t>(~mask);
  }
  return true;
}

bool SensitivityMask::getCell(unsigned x, unsigned y) const {
  const std::uint64_t bit = static_cast<std::uint64_t>(columns) * y + x;
  if (bit >= kZamMaskMaxCells) return false;
  return (cells[bit >> 3] & (0x80u >> (bit & 7))) != 0;
}

void SensitivityMask::fill(bool value) {
  std::memset(cells, 0, sizeof cells);
  if (!value) return;
  std::uint32_t count = cellCount();
  if (count > kZamMaskMaxCells) count = kZamMaskMaxCells;
  std::memset(cells, 0xFF, count / 8);
  // The cells after the last whole byte: 20 cells give two bytes of 0xFF, then bits 16 to 19.
  for (std::uint32_t bit = count & ~7u; bit < count; ++bit) {
    cells[bit >> 3] |= static_cast<std::uint8_t>(0x80u >> (bit & 7));
  }
}

void SensitivityMask::clear() { *this = SensitivityMask(); }

bool SensitivityMask::isEmpty() const {
  for (std::uint8_t byte : cells) {
    if (byte != 0) return false;
  }
  return true;
}

bool SensitivityMask::isFull() const {
  std::uint32_t count = cellCount();
  if (count > kZamMaskMaxCells) return false;
  // A grid without cells counts as full.
  for (std::uint32_t bit = 0; bit < count; ++bit) {
    if (!(cells[bit >> 3] & (0x80u >> (bit & 7)))) return false;
  }
  return true;
}
