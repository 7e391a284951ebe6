/*
 * Unpacks the bodies of three map tags into fixed planes of 128 cells a row. Each body decoder
 * first runs readGrid, which reads the header and refuses a grid larger than the planes; the cell
 * loops rely on that check for their array bounds. The cells then follow row by row in the body
 * without padding between rows, while the record leaves the unused end of each row untouched. The
 * reader is passed by value to the body decoders but by reference to the header helpers, so the
 * cell loops go on where the header ended.
 */
#include "common/vcd/stream/VCDMapDecoder.h"

#include "common/util/VCDAlloc.h"

namespace {

// Selects the wording of the trace line only; the grid limit is the same for all three.
enum class MapKind { Motion, Tracking, Polar };

// Header and grid check shared by the three bodies; a grid beyond 128 x 128 is traced.
bool readGrid(C_VCDBitStreamReader& reader, std::uint32_t countBits, VCDMapHeader& header,
              MapKind kind) {
  if (!decodeVCDMapHeader(reader, countBits, header)) return false;
  if (header.fitsPlanes()) return true;
  if (traceEnabled(0)) {
    const std::uint32_t x = header.columns;
    const std::uint32_t y = header.rows;
    switch (kind) {
      case MapKind::Motion:
        tracePrintf("motion map dimensions are incorrect X: %u, Y: %u\n", x, y);
        break;
      case MapKind::Tracking:
        tracePrintf("block tracking map dimensions are incorrect X: %u, Y: %u\n", x, y);
        break;
      case MapKind::Polar:
        tracePrintf("block tracking map polar dimensions are incorrect X: %u, Y: %u\n", x, y);
        break;
    }
  }
  return false;
}

// Turns a 9-bit two's complement field into a signed value: 0x0FF stays 255, 0x100 gives 256 - 512
// = -256 and 0x1FF gives -1. The caller must have masked v to 9 bits.
std::int16_t signExtend9(std::uint32_t v) {
  return static_cast<std::int16_t>((v & 0x100) ? static_cast<std::int32_t>(v) - 512
                                               : static_cast<std::int32_t>(v));
}

}  // namespace

bool decodeVCDMapHeader(C_VCDBitStreamReader& reader, std::uint32_t countBits,
                        VCDMapHeader& header) {
  std::uint32_t n = 0;
  if (!reader.readBits(n, countBits)) return false;
  // One width serves all six words: n = 1 gives 8 bits each, n = 3 gives 16. A 3-bit count reaches
  // 32 bits, a 2-bit count 16.
  const std::uint32_t bits = 4 * (n + 1);
  for (int i = 0; i < 6; ++i) {
    std::uint32_t word = 0;
    if (!reader.readBits(word, bits)) return false;
    header.setWord(i, word);
  }
  return true;
}

bool decodeVCDMotionMap(C_VCDBitStreamReader reader, MotionMapRecord& map) {
  bool byteCells = false;
  if (!reader.readFlag(byteCells)) return false;
  map.byteCells = byteCells ? 1 : 0;
  if (!readGrid(reader, 3, map.header, MapKind::Motion)) return false;
  const std::uint32_t columns = map.header.columns;
  const std::uint32_t rows = map.header.rows;
  if (byteCells) {
    reader.alignToByte();
    for (std::uint32_t y = 0; y < rows; ++y) {
      // Read row by row because the body packs rows of `columns` bytes, while rows in the record
      // start 128 bytes apart.
      if (!reader.readBytes(&map.cells[cellIndex(0, y)], columns)) return false;
    }
  } else {
    for (std::uint32_t y = 0; y < rows; ++y) {
      std::uint32_t x = 0;
      while (x < columns) {
        // A read takes at most 32 cells, so a row of 40 columns is read as 32 and then 8.
        const std::uint32_t n = columns - x < 32 ? columns - x : 32;
        std::uint32_t bits = 0;
        if (!reader.readBits(bits, n)) return false;
        for (std::uint32_t i = 0; i < n; ++i) {
          // The first cell of a group is its highest bit: with n = 8 and bits = 0x80, only cell x
          // becomes 1.
          map.cell(x + i, y) = static_cast<std::uint8_t>((bits >> (n - 1 - i)) & 1);
        }
        x += n;
      }
    }
  }
  reader.alignToByte();
  return true;
}

bool decodeVCDBlockTrackingMap(C_VCDBitStreamReader reader, BlockTrackingMap& map) {
  if (!readGrid(reader, 2, map.header, MapKind::Tracking)) return false;
  reader.alignToByte();
  for (std::uint32_t y = 0; y < map.header.rows; ++y) {
    for (std::uint32_t x = 0; x < map.header.columns; ++x) {
      // flag (1), dx (9), dy (9) and value (13) fill exactly one 32-bit word.
      std::uint32_t word = 0;
      if (!reader.readBits(word, 32)) return false;
      const std::uint32_t i = cellIndex(x, y);
      map.flags[i] = static_cast<std::uint8_t>(word >> 31);
      map.dx[i] = signExtend9((word >> 22) & 0x1FF);
      map.dy[i] = signExtend9((word >> 13) & 0x1FF);
      map.value[i] = static_cast<std::uint16_t>(word & 0x1FFF);
    }
  }
  reader.alignToByte();
  return true;
}

bool decodeVCDBlockTrackingMapPolar(C_VCDBitStreamReader reader, BlockTrackingMapPolar& map) {
  if (!readGrid(reader, 2, map.header, MapKind::Polar)) return false;
  std::uint32_t w1 = 0;
  std::uint32_t w2 = 0;
  std::uint32_t value = 0;
  if (!reader.readBits(w1, 4) || !reader.readBits(w2, 4) || !reader.readBits(value, 14)) {
    return false;
  }
  // The cell loop reads with the constant widths, and a cell byte has room for just 2 + 5 bits
  // beside the present bit, so other widths are refused.
  if (w1 != kVcdPolarMagnitudeBits || w2 != kVcdPolarDirectionBits) return false;
  map.w1 = static_cast<std::uint8_t>(w1);
  map.w2 = static_cast<std::uint8_t>(w2);
  map.value = static_cast<std::uint16_t>(value);
  reader.alignToByte();
  for (std::uint32_t y = 0; y < map.header.rows; ++y) {
    for (std::uint32_t x = 0; x < map.header.columns; ++x) {
      bool present = false;
      if (!reader.readFlag(present)) return false;
      // An absent cell takes one bit in the body but must still be written, or the record would
      // keep the cell of an earlier map.
      if (!present) {
        map.cell(x, y) = 0;
        map.setSecondBit(x, y, false);
        continue;
      }
      // second bit (1), magnitude class (2), direction (5)
      std::uint32_t fields = 0;
      if (!reader.readBits(fields, 1 + kVcdPolarMagnitudeBits + kVcdPolarDirectionBits)) {
        return false;
      }
      // The low seven bits already have the layout of a cell byte. For fields = 0x45 the second
      // bit is 0, the magnitude class 2 and the direction 5, and the cell becomes 0xC5.
      map.setSecondBit(x, y, (fields >> 7) != 0);
      map.cell(x, y) = static_cast<std::uint8_t>(0x80 | (fields & 0x7F));
    }
  }
  reader.alignToByte();
  return true;
}
