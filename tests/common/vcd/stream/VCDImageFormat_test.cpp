// Image format of a configuration version: grid, size, normalisation.
#include <gtest/gtest.h>

#include "support/VCDTraceCapture.h"
#include "common/vcd/stream/VCDImageFormat.h"

namespace {

struct GridCase {
  std::uint32_t version;
  std::uint32_t width, height;
  int columns, rows, cellWidth, cellHeight, offsetX, offsetY;
  bool normalized;
};

TEST(VCDImageFormat, VersionSelectsGrid) {
  // The low byte can change the grid by itself: 0x00070003 and 0x00070000 share the size 176 x 144
  // but get cells of 8 and 5 pixels.
  const GridCase cases[] = {
      {0x00070003, 176, 144, 20, 16, 8, 8, 8, 8, false},
      {0x00070000, 176, 144, 33, 26, 5, 5, 5, 6, false},
      {0x000A0100, 176, 120, 20, 14, 8, 8, 8, 8, false},
      {0x00010100, 176, 120, 33, 21, 5, 5, 5, 7, false},
      {0x00080202, 160, 120, 29, 21, 8, 8, 7, 7, false},
      {0x00010300, 320, 180, 38, 21, 5, 5, 7, 7, false},
      {0xB0C20507, 160, 90, 29, 15, 8, 8, 7, 7, false},
      {0x000A0600, 176, 144, 20, 16, 4, 8, 4, 8, false},
      {0x08000000, 176, 144, 33, 21, 8, 8, 8, 8, false},
  };
  for (const GridCase& c : cases) {
    // A fresh object for each row is needed because some versions keep values set by an earlier
    // call, as later tests show; a shared one would make the rows depend on their order.
    C_VCDImageFormat f;
    f.setConfigVersion(c.version);
    // Prints the version in hex, the form in which the table gives it.
    SCOPED_TRACE(testing::Message() << std::hex << c.version);
    EXPECT_EQ(f.getWidth(), c.width);
    EXPECT_EQ(f.getHeight(), c.height);
    EXPECT_EQ(f.columns, c.columns);
    EXPECT_EQ(f.rows, c.rows);
    EXPECT_EQ(f.cellWidth, c.cellWidth);
    EXPECT_EQ(f.cellHeight, c.cellHeight);
    EXPECT_EQ(f.offsetX, c.offsetX);
    EXPECT_EQ(f.offsetY, c.offsetY);
    EXPECT_EQ(f.isNormalized(), c.normalized);
    EXPECT_EQ(f.formatWord, 4u);
  }
}

TEST(VCDImageFormat, DefaultIsQcifWithEightPixelCells) {
  C_VCDImageFormat f;
  std::uint8_t header[6];
  f.getGridHeader(header);
  const std::uint8_t expected[6] = {20, 16, 8, 8, 8, 8};
  EXPECT_TRUE(std::equal(header, header + 6, expected));
  EXPECT_EQ(f.getWidth(), 176u);
}

TEST(VCDImageFormat, ClassFourKeepsEarlierOffsetsOfFivePixelFamily) {
  C_VCDImageFormat f;
  f.setConfigVersion(0x00070000);  // offsets (5, 6)
  // This version sets size, grid and cells but not the offsets, so the result depends on the call
  // before it.
  f.setConfigVersion(0x00070400);
  EXPECT_EQ(f.getWidth(), 320u);
  EXPECT_EQ(f.getHeight(), 240u);
  EXPECT_EQ(f.columns, 38);
  EXPECT_EQ(f.rows, 28);
  EXPECT_EQ(f.cellWidth, 5);
  EXPECT_EQ(f.offsetX, 5);
  EXPECT_EQ(f.offsetY, 6);
}

TEST(VCDImageFormat, NormalizedClassKeepsSizeSetEarlier) {
  C_VCDImageFormat f;
  f.setConfigVersion(0x00070F03);
  EXPECT_TRUE(f.isNormalized());
  EXPECT_EQ(f.getWidth(), 176u) << "the size of the earlier version stays";
  // Only the width is cleared, yet both dimensions are then set to 32768: a zero width marks the
  // size as not yet set.
  f.width = 0;
  f.setConfigVersion(0x00070F03);
  EXPECT_EQ(f.getWidth(), 32768u);
  EXPECT_EQ(f.getHeight(), 32768u);
  f.setConfigVersion(0x08000000);
  EXPECT_TRUE(f.isNormalized()) << "the rule-script family leaves the flag alone";
  EXPECT_EQ(f.getWidth(), 176u);
  // Going back to an ordinary version is what clears the flag.
  f.setConfigVersion(0x00070003);
  EXPECT_FALSE(f.isNormalized());
}

TEST(VCDImageFormat, UnknownClassFallsBackAndTraces) {
  C_VCDTraceCapture capture;
  C_VCDImageFormat f;
  // The fallback is the 5-pixel grid, even though the low byte 3 goes with 8-pixel cells in
  // 0x00070003.
  f.setConfigVersion(0x00070903);
  EXPECT_EQ(f.getWidth(), 176u);
  EXPECT_EQ(f.columns, 33);
  EXPECT_EQ(f.cellWidth, 5);
  EXPECT_EQ(f.offsetY, 6);
  EXPECT_TRUE(capture.contains("Format of torvex id 0x70903 not supported\n"));
}

TEST(VCDImageFormat, NormalizeClampsAndRoundTrips) {
  C_VCDImageFormat f;
  EXPECT_EQ(f.normalizeX(-5), 0);
  // 186 lies outside the width of 176 and is clamped to it, which maps to the top of the range,
  // 32768.
  EXPECT_EQ(f.normalizeX(176 + 10), 32768);
  EXPECT_EQ(f.denormalizeX(32768), 176);
  EXPECT_EQ(f.normalizeY(72), 16384);
  // Half the width is added before dividing, giving 32856 / 176 = 186.
  EXPECT_EQ(f.normalizeX(1), (32768 + 88) / 176);
  // The way back has to round too: 186 * 176 / 32768 is just below 1 and would be cut to 0.
  for (int x = 0; x <= 176; ++x) EXPECT_EQ(f.denormalizeX(f.normalizeX(x)), x);
  // One bad dimension rejects the pair, so the valid height of 100 is not taken either.
  f.setImageSize(0, 100);
  EXPECT_EQ(f.getHeight(), 144u) << "a zero size is not taken";
  f.setImageSize(640, -480);
  EXPECT_EQ(f.getWidth(), 176u) << "nor a negative one";
  f.setImageSize(1920, 1080);
  // 16384 is half the normalised range, so it maps to half of the new height of 1080.
  EXPECT_EQ(f.denormalizeY(16384), 540);
}

}  // namespace
