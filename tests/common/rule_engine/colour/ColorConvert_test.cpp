/*
 * Checks how colour bins turn into display RGB and how far apart two bins lie. A bin packs hue
 * index, saturation level and value level as hue * 16 + saturation * 4 + value, which gives 192
 * bins. Hand-picked cases pin exact channels, refusals and distances. The last test compares all
 * bins with a Python script, and brightness() supplies the brightness that goes into the script's
 * input.
 */
#include "common/rule_engine/colour/ColorConvert.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "support/python_reference.h"

namespace {

struct RgbCase {
  std::uint32_t bin;
  int r, g, b;
};

// The brightness that the display colour gives a value level (dark saturated colours lighter).
float brightness(unsigned int valueLevel, float saturation) {
  // Level 0 gives 0.8 * 0.1875 = 0.15 without saturation and 0.35 with full saturation; levels 2
  // and 3 are above 0.6 and pass unchanged.
  const float levels[] = {0.1875f, 0.5f, 0.75f, 1.0f};
  const float v = levels[valueLevel];
  return v < 0.6f ? 0.8f * v + 0.2f * saturation : v;
}

}  // namespace

TEST(ColorConvert, BinToRgbGivesDisplayColours) {
  // Channels are truncated, not rounded: bin 31 is hue 30 at full strength, so green is 127.5 and
  // becomes 127. Bin 0 is a dark grey, since 0.15 * 255 gives 38.
  const RgbCase cases[] = {{0, 38, 38, 38},  {3, 255, 255, 255}, {15, 255, 0, 0}, {31, 255, 127, 0},
                           {79, 0, 255, 0},  {143, 0, 0, 255},   {5, 111, 90, 90}};
  ColorConvert convert;
  for (const RgbCase& c : cases) {
    std::uint8_t r = 0, g = 0, b = 0;
    ASSERT_TRUE(convert.binToRgb(c.bin, r, g, b));
    EXPECT_EQ(r, c.r) << "bin " << c.bin;
    EXPECT_EQ(g, c.g) << "bin " << c.bin;
    EXPECT_EQ(b, c.b) << "bin " << c.bin;
  }
  std::uint8_t r = 1, g = 2, b = 3;
  EXPECT_FALSE(convert.binToRgb(192, r, g, b));
  EXPECT_EQ(r, 1);
  EXPECT_EQ(g, 2);
  EXPECT_EQ(b, 3);
}

TEST(ColorConvert, HsvBinToRgbOfFields) {
  std::uint8_t r = 0, g = 0, b = 0;
  EXPECT_TRUE(HsvBinToRgb(2, 1, 1, r, g, b));
  EXPECT_EQ(r, 119);
  EXPECT_EQ(g, 119);
  EXPECT_EQ(b, 79);
  EXPECT_TRUE(HsvBinToRgb(0, 3, 3, r, g, b));
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(b, 0);
}

TEST(ColorConvert, HsvBinToRgbBringsFieldsOutOfRangeIntoTheGrid) {
  std::uint8_t r = 0, g = 0, b = 0, rr = 0, rg = 0, rb = 0;
  // Hue 13 wraps to 1, while 9 and 200 are clamped to 3; keeping just their low two bits would
  // give 1 and 0 and another colour.
  EXPECT_TRUE(HsvBinToRgb(13, 9, 200, r, g, b));
  EXPECT_TRUE(HsvBinToRgb(1, 3, 3, rr, rg, rb));
  EXPECT_EQ(r, rr);
  EXPECT_EQ(g, rg);
  EXPECT_EQ(b, rb);
}

TEST(ColorConvert, ColorBinDistanceInTheColourCone) {
  // Distances are squared and divided by the largest, 232. Red and cyan lie opposite each other at
  // radius 7, so 14 * 14 = 196; black and white differ by 6 in height, so 36; bins 12 and 111
  // differ in both, 196 + 36 = 232.
  EXPECT_FLOAT_EQ(colorBinDistance(15, 111), 196.0f / 232.0f);  // red and cyan
  EXPECT_FLOAT_EQ(colorBinDistance(0, 3), 36.0f / 232.0f);      // black and white
  EXPECT_FLOAT_EQ(colorBinDistance(12, 111), 1.0f);             // the largest
  EXPECT_FLOAT_EQ(colorBinDistance(77, 77), 0.0f);
  // Neighbouring hues at full saturation: radius 7, chord 2 * 7 * sin(15 degrees).
  EXPECT_NEAR(colorBinDistance(15, 31), 49.0f * (2 - 2 * 0.8660254f) / 232.0f, 1e-6);
  for (unsigned int a = 0; a < 192; a += 7)
    for (unsigned int b = 0; b < 192; b += 5)
      EXPECT_FLOAT_EQ(colorBinDistance(static_cast<ColorBin>(a), static_cast<ColorBin>(b)),
                      colorBinDistance(static_cast<ColorBin>(b), static_cast<ColorBin>(a)));
}

// Every bin's display colour, and that of every field triple, against Python's colorsys with
// the hue, saturation and brightness that the conversion derives.
TEST(ColorConvert, DisplayColoursMatchColorsys) {
  ColorConvert convert;
  std::ostringstream input;
  // Nine significant digits carry a float through text without loss.
  input.precision(9);
  std::string ours;
  for (std::uint32_t bin = 0; bin < 192; ++bin) {
    std::uint32_t h = 0, s = 0, v = 0;
    ASSERT_TRUE(convert.binToHsv(bin, h, s, v));
    const float saturation = static_cast<float>(s) / 100.0f;
    input << h << ' ' << saturation << ' ' << brightness(bin & 3, saturation) << '\n';
    std::uint8_t r = 0, g = 0, b = 0;
    ASSERT_TRUE(convert.binToRgb(bin, r, g, b));
    ours += std::to_string(r) + ' ' + std::to_string(g) + ' ' + std::to_string(b) + '\n';
  }
  for (std::uint32_t bin = 0; bin < 192; ++bin) {
    // This pass uses thirds where binToHsv gives whole percents, so saturation level 1 is 0.3333
    // here and 0.19 above.
    const float saturation = static_cast<float>((bin >> 2) & 3) / 3.0f;
    input << (bin >> 4) * 30 << ' ' << saturation << ' ' << brightness(bin & 3, saturation)
          << '\n';
    std::uint8_t r = 0, g = 0, b = 0;
    ASSERT_TRUE(HsvBinToRgb(bin >> 4, (bin >> 2) & 3, bin & 3, r, g, b));
    ours += std::to_string(r) + ' ' + std::to_string(g) + ' ' + std::to_string(b) + '\n';
  }
  RYL_RUN_PYTHON_REFERENCE(reference,
                           testref::sourcePath("tests/common/rule_engine/colour/hsv_to_rgb_reference.py"),
                           input.str());
  std::istringstream expected(reference.output), actual(ours);
  for (int line = 0; line < 384; ++line) {
    int er = 0, eg = 0, eb = 0, ar = 0, ag = 0, ab = 0;
    ASSERT_TRUE(expected >> er >> eg >> eb) << reference.output;
    ASSERT_TRUE(actual >> ar >> ag >> ab);
    // colorsys works in doubles, the conversion in floats: a channel may truncate one lower.
    EXPECT_NEAR(ar, er, 1) << "line " << line;
    EXPECT_NEAR(ag, eg, 1) << "line " << line;
    EXPECT_NEAR(ab, eb, 1) << "line " << line;
  }
}
