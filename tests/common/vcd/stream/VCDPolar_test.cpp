// Vector and polar cells: direction table, direction vectors, polarising and map conversion.
#include "common/vcd/stream/VCDPolar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

TEST(VCDPolar, DirectionTableIsRoundedCosine) {
  for (int i = 0; i < 32; ++i) {
    // Entry 16 is angle 0 and each entry is a sixteenth of a half turn, so entry 0 is -1024 and
    // entry 24 is 0.
    const double expected = std::round(1024.0 * std::cos((i - 16) * std::numbers::pi / 16.0));
    EXPECT_EQ(kVcdDirectionTable[i], static_cast<std::int16_t>(expected)) << i;
  }
}

TEST(VCDPolar, DirectionVectors) {
  struct Case {
    std::uint8_t direction, magnitudeClass;
    std::int16_t dx, dy;
  };
  // A class shifts the table value right by 8 minus the class: 1024 gives 8, 16 and 32 for classes
  // 1 to 3. Class 0 gives no vector whatever the direction.
  const Case cases[] = {{16, 3, 32, 0}, {24, 1, 0, 8}, {0, 2, -16, 0}, {8, 3, 0, -32},
                        {7, 0, 0, 0},   {20, 0, 0, 0}, {1, 1, -8, -2}};  // -1004 >> 7 rounds down
  for (const Case& c : cases) {
    // 99 is no expected result, so a component left unwritten fails, even in the rows that expect
    // 0.
    std::int16_t dx = 99;
    std::int16_t dy = 99;
    getDirectionVector(c.direction, c.magnitudeClass, dx, dy);
    EXPECT_EQ(dx, c.dx) << int(c.direction) << "/" << int(c.magnitudeClass);
    EXPECT_EQ(dy, c.dy) << int(c.direction) << "/" << int(c.magnitudeClass);
  }
}

TEST(VCDPolar, PolarizeVector) {
  struct Case {
    std::int16_t dx, dy;
    std::uint32_t scale;
    std::uint8_t direction, magnitudeClass;
  };
  // Squares are compared to avoid a root. Up to the scale is class 1, and class 3 begins where 144
  // * length^2 exceeds 400 * scale^2, that is beyond 5/3 of the scale.
  const Case cases[] = {
      {0, -5, 10, 8, 1},   // vertical up
      {0, 5, 10, 24, 1},   // vertical down
      {3, 4, 2, 21, 3},    // 25 > 4 and 144 * 25 > 400 * 4
      {3, 0, 2, 16, 2},    // 9 > 4 but 144 * 9 <= 1600
      {-7, 0, 100, 0, 1},  // -x gives index 32, kept as 0
      {0, 0, 5, 0, 0},
  };
  for (const Case& c : cases) {
    std::uint8_t direction = 0xFF;
    std::uint8_t magnitude = 0xFF;
    polarizeVector(c.dx, c.dy, c.scale, direction, magnitude);
    EXPECT_EQ(direction, c.direction) << c.dx << "," << c.dy;
    EXPECT_EQ(magnitude, c.magnitudeClass) << c.dx << "," << c.dy;
  }
  // The raw index can reach 32, which does not fit the five direction bits of a cell, so
  // polarizeVector folds it to 0.
  EXPECT_EQ(directionIndex(-7, 0), 32u);
  EXPECT_EQ(directionIndex(1, 1), 20u);
}

TEST(VCDPolar, PolarizeVectorMagnitudeDoesNotWrap) {
  // 256^2 = 65536 and 300^2 + 4^2 = 90016: long vectors must not fold into short ones.
  std::uint8_t direction = 0;
  std::uint8_t magnitude = 0;
  // Cut to 16 bits, 65536 would be 0 and 90016 would be 24480, which is below 40000 and so class
  // 1.
  polarizeVector(256, 0, 10, direction, magnitude);
  EXPECT_EQ(magnitude, 3);
  EXPECT_EQ(direction, 16);
  polarizeVector(-300, 4, 200, direction, magnitude);
  EXPECT_EQ(magnitude, 2);  // 90016 > 40000, 144 * 90016 <= 400 * 40000
  // The squares add up to 2^31, one more than a signed 32-bit integer holds, and the factor 144
  // goes beyond 32 bits altogether.
  polarizeVector(-32768, -32768, 10000, direction, magnitude);
  EXPECT_EQ(magnitude, 3);
  EXPECT_EQ(direction, 4);
}

TEST(VCDPolar, ConversionsRoundTripPolarCells) {
  auto polar = std::make_unique<BlockTrackingMapPolar>();
  polar->header = {32, 3, 8, 8, 0, 0};
  for (std::uint32_t d = 0; d < 32; ++d) {
    // Classes start at 1 because class 0 becomes a zero vector, from which no direction can be
    // recovered.
    for (std::uint32_t c = 1; c <= 3; ++c) {
      // Bit 7 is the flag, bits 5 and 6 the class, bits 0 to 4 the direction: d = 5 and c = 2 give
      // 0xC5.
      polar->cell(d, c - 1) = static_cast<std::uint8_t>(((d + c) % 2 ? 0x80 : 0) | c << 5 | d);
    }
  }
  auto vectors = std::make_unique<BlockTrackingMap>();
  convertFromPolar(*polar, *vectors);
  EXPECT_EQ(vectors->header, polar->header);
  EXPECT_EQ(vectors->cellValue(5, 1), 12);
  EXPECT_EQ(vectors->flag(0, 0), 1);  // (0 + 1) is odd
  EXPECT_EQ(vectors->flag(1, 0), 0);
  auto back = std::make_unique<BlockTrackingMapPolar>();
  convertToPolar(*vectors, *back);
  for (std::uint32_t d = 0; d < 32; ++d) {
    for (std::uint32_t y = 0; y < 3; ++y) {
      // The 8-pixel vectors of class 1 are too coarse to keep every direction exactly.
      const std::uint8_t got = back->cell(d, y);
      const std::uint8_t want = polar->cell(d, y);
      EXPECT_EQ(got & 0xE0, want & 0xE0) << "direction " << d << " class " << y + 1;
      // Directions form a circle, so the difference is taken modulo 32: 0 against 31 is a slip of
      // 1. Direction 26 in class 1 becomes (-4, 7), at about 119.7 degrees, which is nearer to
      // direction 27.
      const int slip = (int(got & 31) - int(want & 31) + 32) % 32;
      if (y > 0) {
        EXPECT_EQ(slip, 0) << "direction " << d << " class " << y + 1;
      } else {
        EXPECT_TRUE(slip == 0 || slip == 1 || slip == 31) << "direction " << d;
      }
      EXPECT_TRUE(back->secondBit(d, y));
    }
  }
}

}  // namespace
