/*
 * Reduces motion vectors to one of 32 directions and one of four length classes, and expands them
 * again. The two map converters walk the grid and apply this cell by cell, packing into or
 * unpacking from one byte. The trip is lossy: the exact length and the cell's value are not kept.
 */
#include "common/vcd/stream/VCDPolar.h"

#include <cmath>
#include <numbers>

const std::int16_t kVcdDirectionTable[32] = {
    -1024, -1004, -946, -851, -724, -569, -392, -200, 0, 200,  392,  569,  724,  851,  946,  1004,
    1024,  1004,  946,  851,  724,  569,  392,  200,  0, -200, -392, -569, -724, -851, -946, -1004};

std::uint32_t directionIndex(std::int32_t dx, std::int32_t dy) {
  const double angle = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
  // Adding 16 moves the range -16..16 to 0..32. The vector (1, 1) has the angle pi/4, giving 4 +
  // 16 = 20.
  return static_cast<std::uint32_t>(std::lround(angle * 16.0 / std::numbers::pi + 16.0));
}

void polarizeVector(std::int16_t dx, std::int16_t dy, std::uint32_t scale, std::uint8_t& direction,
                    std::uint8_t& magnitudeClass) {
  // Squares in 64 bits: a long vector must not wrap round into a short one.
  const std::uint64_t m = static_cast<std::uint64_t>(std::int64_t{dx} * dx + std::int64_t{dy} * dy);
  const std::uint64_t scale2 = static_cast<std::uint64_t>(scale) * scale;
  // The three comparisons add up to the class. With scale 12 the limits are lengths 12 and 20:
  // (13, 0) gets class 2 and (21, 0) class 3.
  magnitudeClass = static_cast<std::uint8_t>((m != 0) + (m > scale2) + (144 * m > 400 * scale2));
  if (dx != 0) {
    // Index 32 is the same direction as 0, along -x, so the remainder folds it back into five
    // bits.
    direction = static_cast<std::uint8_t>(directionIndex(dx, dy) % 32);
  } else if (dy < 0) {
    direction = 8;
  } else if (dy > 0) {
    direction = 24;
  } else {
    direction = 0;
    magnitudeClass = 0;
  }
}

void getDirectionVector(std::uint8_t direction, std::uint8_t magnitudeClass, std::int16_t& dx,
                        std::int16_t& dy) {
  const std::uint32_t c = magnitudeClass & 3;
  if (c == 0) {
    dx = 0;
    dy = 0;
    return;
  }
  const std::uint32_t d = direction & 31;
  // Arithmetic shifts round towards minus infinity.
  dx = static_cast<std::int16_t>(kVcdDirectionTable[d] >> (8 - c));
  // An offset of 24 entries turns the cosine table into the sine. Direction 20 with class 3 gives
  // 724 >> 5 = 22 for both parts, while the opposite direction 4 gives -23 because of the
  // rounding.
  dy = static_cast<std::int16_t>(kVcdDirectionTable[(d + 24) % 32] >> (8 - c));
}

void convertToPolar(const BlockTrackingMap& source, BlockTrackingMapPolar& target) {
  target.header = source.header;
  // The header is copied unclamped, but the loops stay within the map's maximum grid.
  const std::uint32_t columns =
      source.header.columns < kVcdMapMaxColumns ? source.header.columns : kVcdMapMaxColumns;
  const std::uint32_t rows =
      source.header.rows < kVcdMapMaxRows ? source.header.rows : kVcdMapMaxRows;
  for (std::uint32_t y = 0; y < rows; ++y) {
    for (std::uint32_t x = 0; x < columns; ++x) {
      const std::uint32_t i = cellIndex(x, y);
      std::uint8_t direction = 0;
      std::uint8_t magnitude = 0;
      polarizeVector(source.dx[i], source.dy[i], source.value[i], direction, magnitude);
      // Bit 7 is the flag, bits 6-5 the class and bits 4-0 the direction: a flagged cell with
      // class 2 and direction 20 becomes 0xD4.
      target.cells[i] =
          static_cast<std::uint8_t>((source.flags[i] != 0 ? 0x80 : 0) | magnitude << 5 | direction);
      target.setSecondBit(x, y, true);
    }
  }
}

void convertFromPolar(const BlockTrackingMapPolar& source, BlockTrackingMap& target) {
  target.header = source.header;
  const std::uint32_t columns =
      source.header.columns < kVcdMapMaxColumns ? source.header.columns : kVcdMapMaxColumns;
  const std::uint32_t rows =
      source.header.rows < kVcdMapMaxRows ? source.header.rows : kVcdMapMaxRows;
  for (std::uint32_t y = 0; y < rows; ++y) {
    for (std::uint32_t x = 0; x < columns; ++x) {
      const std::uint32_t i = cellIndex(x, y);
      getDirectionVector(source.direction(x, y), source.magnitude(x, y), target.dx[i],
                         target.dy[i]);
      target.flags[i] = source.isPresent(x, y) ? 1 : 0;
      // Used as the scale in polarizeVector, 12 puts the drawing lengths 8, 16 and 32 back into
      // classes 1, 2 and 3.
      target.value[i] = 12;
    }
  }
}
