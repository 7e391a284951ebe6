// The cell-map records of the metadata stream: the motion map, the block-tracking map (a motion
// vector per cell) and its polar form (a direction index and a magnitude class per cell).
//
// Cells are stored row by row with a fixed row stride of 128, whatever the number of columns:
// cell (x, y) is element y * 128 + x of a plane. All records are fixed-size planes, so nothing
// is allocated per map.
#pragma once

#include <cstdint>
#include <cstring>

constexpr std::uint32_t kVcdMapMaxColumns = 128;
constexpr std::uint32_t kVcdMapMaxRows = 128;
constexpr std::uint32_t kVcdMapStride = 128;
constexpr std::uint32_t kVcdMapCells = kVcdMapStride * kVcdMapMaxRows;
// Bytes per row of the polar map's second bit plane.
constexpr std::uint32_t kVcdMapBitRowBytes = kVcdMapStride / 8;
// The only field widths that a polar map body may carry.
constexpr std::uint8_t kVcdPolarMagnitudeBits = 2;
constexpr std::uint8_t kVcdPolarDirectionBits = 5;

// The grid of a map: six words in wire order.
struct VCDMapHeader {
  std::uint32_t columns = 0;
  std::uint32_t rows = 0;
  std::uint32_t cellWidth = 0;
  std::uint32_t cellHeight = 0;
  std::uint32_t offsetX = 0;
  std::uint32_t offsetY = 0;

  // Word i (0..5) in wire order.
  std::uint32_t word(int i) const;
  void setWord(int i, std::uint32_t value);
  // Columns and rows both within the 128 x 128 planes.
  bool fitsPlanes() const { return columns <= kVcdMapMaxColumns && rows <= kVcdMapMaxRows; }
  bool operator==(const VCDMapHeader&) const = default;
};

inline std::uint32_t cellIndex(std::uint32_t x, std::uint32_t y) { return y * kVcdMapStride + x; }

// Motion map (tag 3; tag 55 compressed): one byte per cell, 0/1 when sent as bits.
struct MotionMapRecord {
  VCDMapHeader header;
  std::uint8_t byteCells = 0;  // 1: the cells carry byte values; 0: single bits
  std::uint8_t cells[kVcdMapCells] = {};

  std::uint8_t& cell(std::uint32_t x, std::uint32_t y) { return cells[cellIndex(x, y)]; }
  std::uint8_t cell(std::uint32_t x, std::uint32_t y) const { return cells[cellIndex(x, y)]; }
};

// Block-tracking map (tag 49): a flag, a motion vector and a 13-bit value per cell.
struct BlockTrackingMap {
  VCDMapHeader header;
  std::uint8_t flags[kVcdMapCells] = {};
  std::int16_t dx[kVcdMapCells] = {};
  std::int16_t dy[kVcdMapCells] = {};
  std::uint16_t value[kVcdMapCells] = {};

  std::uint8_t& flag(std::uint32_t x, std::uint32_t y) { return flags[cellIndex(x, y)]; }
  std::int16_t& vectorX(std::uint32_t x, std::uint32_t y) { return dx[cellIndex(x, y)]; }
  std::int16_t& vectorY(std::uint32_t x, std::uint32_t y) { return dy[cellIndex(x, y)]; }
  std::uint16_t& cellValue(std::uint32_t x, std::uint32_t y) { return value[cellIndex(x, y)]; }
};

// Polar block-tracking map (tag 52; tag 53 compressed). A cell byte holds bit 7 = present,
// bits 6-5 = magnitude class (0..3), bits 4-0 = direction index (0..31). The second bit plane
// holds one bit per cell, bit (x mod 8) of byte x / 8 of row y, least significant bit first.
struct BlockTrackingMapPolar {
  VCDMapHeader header;
  std::uint8_t cells[kVcdMapCells] = {};
  std::uint8_t secondBits[kVcdMapMaxRows * kVcdMapBitRowBytes] = {};
  std::uint8_t w1 = kVcdPolarMagnitudeBits;
  std::uint8_t w2 = kVcdPolarDirectionBits;
  std::uint16_t value = 0;  // 14 bits used

  std::uint8_t& cell(std::uint32_t x, std::uint32_t y) { return cells[cellIndex(x, y)]; }
  std::uint8_t cell(std::uint32_t x, std::uint32_t y) const { return cells[cellIndex(x, y)]; }
  bool isPresent(std::uint32_t x, std::uint32_t y) const { return (cell(x, y) & 0x80) != 0; }
  std::uint8_t magnitude(std::uint32_t x, std::uint32_t y) const { return (cell(x, y) >> 5) & 3; }
  std::uint8_t direction(std::uint32_t x, std::uint32_t y) const { return cell(x, y) & 0x1F; }
  void setPresent(std::uint32_t x, std::uint32_t y, bool on);
  void setMagnitude(std::uint32_t x, std::uint32_t y, std::uint8_t magnitudeClass);
  void setDirection(std::uint32_t x, std::uint32_t y, std::uint8_t directionIndex);
  bool secondBit(std::uint32_t x, std::uint32_t y) const;
  void setSecondBit(std::uint32_t x, std::uint32_t y, bool on);
  // Cells and second bit plane to 0.
  void clearCells();
};

// The record sizes that the unzipper's pools and the display's copies are sized by.
static_assert(sizeof(MotionMapRecord) == 16412, "motion map record layout");
static_assert(sizeof(BlockTrackingMapPolar) == 18460, "polar map record layout");

inline void BlockTrackingMapPolar::setPresent(std::uint32_t x, std::uint32_t y, bool on) {
  cell(x, y) = static_cast<std::uint8_t>((cell(x, y) & 0x7F) | (on ? 0x80 : 0));
}
inline void BlockTrackingMapPolar::setMagnitude(std::uint32_t x, std::uint32_t y,
                                                std::uint8_t magnitudeClass) {
  cell(x, y) = static_cast<std::uint8_t>((cell(x, y) & 0x9F) | ((magnitudeClass & 3) << 5));
}
inline void BlockTrackingMapPolar::setDirection(std::uint32_t x, std::uint32_t y,
                                                std::uint8_t directionIndex) {
  cell(x, y) = static_cast<std::uint8_t>((cell(x, y) & 0xE0) | (directionIndex & 0x1F));
}
inline bool BlockTrackingMapPolar::secondBit(std::uint32_t x, std::uint32_t y) const {
  return (secondBits[y * kVcdMapBitRowBytes + x / 8] >> (x % 8)) & 1;
}
inline void BlockTrackingMapPolar::setSecondBit(std::uint32_t x, std::uint32_t y, bool on) {
  std::uint8_t& b = secondBits[y * kVcdMapBitRowBytes + x / 8];
  const std::uint8_t bit = static_cast<std::uint8_t>(1u << (x % 8));
  b = static_cast<std::uint8_t>(on ? (b | bit) : (b & ~bit));
}

inline void BlockTrackingMapPolar::clearCells() {
  std::memset(cells, 0, sizeof(cells));
  std::memset(secondBits, 0, sizeof(secondBits));
}

inline std::uint32_t VCDMapHeader::word(int i) const {
  switch (i) {
    case 0:
      return columns;
    case 1:
      return rows;
    case 2:
      return cellWidth;
    case 3:
      return cellHeight;
    case 4:
      return offsetX;
    default:
      return offsetY;
  }
}
inline void VCDMapHeader::setWord(int i, std::uint32_t value) {
  switch (i) {
    case 0:
      columns = value;
      break;
    case 1:
      rows = value;
      break;
    case 2:
      cellWidth = value;
      break;
    case 3:
      cellHeight = value;
      break;
    case 4:
      offsetX = value;
      break;
    default:
      offsetY = value;
      break;
  }
}
