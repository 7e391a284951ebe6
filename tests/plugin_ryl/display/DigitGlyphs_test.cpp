// The digit glyph strip: where digits and separators land, the separator of the user locale,
// the AND of the strip into the destination, and nothing written outside the destination.
#include "plugin_ryl/display/DigitGlyphs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "support/CommaLocale.h"

namespace {

// 24-bit pixels with a positive stride, rows padded to 4 bytes.
struct Pixels {
  Pixels(std::int32_t w, std::int32_t h, std::uint8_t value)
      : width(w), height(h), stride((w * 3 + 3) / 4 * 4), bytes(static_cast<std::size_t>(stride * h), value) {}
  std::uint8_t* at(std::int32_t x, std::int32_t y) { return &bytes[static_cast<std::size_t>(y * stride + x * 3)]; }
  bool black(std::int32_t x, std::int32_t y) { return at(x, y)[0] == 0 && at(x, y)[1] == 0 && at(x, y)[2] == 0; }
  GlyphTarget target() { return GlyphTarget{bytes.data(), stride, width, height}; }
  BitmapData lockRecord() {
    return BitmapData{static_cast<UINT>(width), static_cast<UINT>(height), stride, PixelFormat24bppRGB, bytes.data(), 0};
  }
  std::int32_t width, height, stride;
  std::vector<std::uint8_t> bytes;
};

// A white strip of 52 x 8 in which only the first pixel of each digit cell, the point and the
// first pixel of the comma cell are black.
Pixels markedStrip() {
  Pixels strip(52, 8, 0xFF);
  for (int d = 0; d < 10; ++d) std::fill_n(strip.at(5 * d, 0), 3, 0);
  std::fill_n(strip.at(51, 3), 3, 0);
  std::fill_n(strip.at(50, 5), 3, 0);
  return strip;
}

// The columns of row `row` that are black.
std::vector<int> blackColumns(Pixels& p, int row) {
  std::vector<int> columns;
  for (int x = 0; x < p.width; ++x)
    if (p.black(x, row)) columns.push_back(x);
  return columns;
}

class DigitGlyphsTest : public ::testing::Test {
 protected:
  ~DigitGlyphsTest() override { platform::setUserLocale(nullptr); }
  Pixels m_strip = markedStrip();
};

TEST_F(DigitGlyphsTest, DigitsAreRightAlignedOrCentred) {
  platform::setUserLocale("C");
  const DigitGlyphs glyphs(m_strip.lockRecord(), 3);
  Pixels right(130, 10, 0xFF);
  glyphs.drawText(right.target(), "12", 100, 1, 1);
  EXPECT_EQ(blackColumns(right, 1), (std::vector<int>{94, 100}));
  Pixels centred(130, 10, 0xFF);
  glyphs.drawText(centred.target(), "12", 100, 1, 2);
  EXPECT_EQ(blackColumns(centred, 1), (std::vector<int>{100, 106}));
  Pixels leftwards(130, 10, 0xFF);
  glyphs.drawText(leftwards.target(), "12", 100, 1, 0);  // the characters run leftwards from x
  EXPECT_EQ(blackColumns(leftwards, 1), (std::vector<int>{94, 100}));
  Pixels none(130, 10, 0xFF);
  glyphs.drawText(none.target(), "", 100, 1, 1);
  glyphs.drawGlyph(none.target(), 12, 5, 1);  // no such glyph
  EXPECT_TRUE(blackColumns(none, 1).empty());
}

TEST_F(DigitGlyphsTest, TheSeparatorFollowsTheUserLocaleAndNotTheProcessLocale) {
  // A decimal comma in the process's numeric locale changes nothing: the user locale is asked.
  const bool comma = test_locale::setCommaNumericLocale();
  platform::setUserLocale("en_US.UTF-8");
  const DigitGlyphs point(m_strip.lockRecord(), 3);
  if (comma) test_locale::restoreNumericLocale();
  EXPECT_FALSE(point.comma());
  Pixels p(60, 20, 0xFF);
  point.drawText(p.target(), "0.5", 0, 0, 1);  // width 6 + 2 + 6: starts at -14 + 5
  // "0" at -8 is drawn at column 0; the point 7 rows down at -2, also at 0; "5" at 0.
  EXPECT_TRUE(p.black(0, 0));
  EXPECT_TRUE(p.black(0, 7));
  platform::setUserLocale("de_DE.UTF-8");
  const DigitGlyphs german(m_strip.lockRecord(), 3);
  EXPECT_TRUE(german.comma());
  Pixels c(60, 20, 0xFF);
  german.drawText(c.target(), "0.5", 20, 0, 2);  // width 15: starts at 20 - 7 + 5
  EXPECT_EQ(blackColumns(c, 0), (std::vector<int>{18, 27}));  // the digits
  EXPECT_EQ(blackColumns(c, 6), (std::vector<int>{24}));      // the comma, 6 rows down
  EXPECT_EQ(german.glyphs().count(kGlyphPoint), 0u);
}

TEST_F(DigitGlyphsTest, GlyphsAreAndedIntoTheDestination) {
  platform::setUserLocale("C");
  Pixels strip(52, 8, 0xFF);
  strip.at(0, 0)[0] = 0x0F;  // a mid pixel: keeps the low bits of the blue byte only
  const DigitGlyphs glyphs(strip.lockRecord(), 3);
  Pixels p(10, 10, 0xAA);
  glyphs.drawGlyph(p.target(), 0, 2, 1);
  EXPECT_EQ(p.at(2, 1)[0], 0x0A);
  EXPECT_EQ(p.at(2, 1)[1], 0xAA);
  EXPECT_EQ(p.at(3, 1)[0], 0xAA);  // white leaves the destination as it was
}

TEST_F(DigitGlyphsTest, NothingIsWrittenOutsideTheDestination) {
  platform::setUserLocale("C");
  const DigitGlyphs glyphs(m_strip.lockRecord(), 3);
  Pixels black(52, 8, 0x00);
  const DigitGlyphs dark(black.lockRecord(), 3);
  // A destination without padding, so that any write past it is one past the buffer.
  Pixels small(7, 5, 0xFF);
  small.stride = 21;
  small.bytes.assign(21 * 5, 0xFF);
  dark.drawGlyph(small.target(), 3, 4, 2);  // the cell reaches 2 columns and 3 rows beyond
  EXPECT_TRUE(small.black(6, 4));
  EXPECT_FALSE(small.black(3, 2));
  dark.drawGlyph(small.target(), 3, -3, -4);  // drawn at column 0, row 0
  EXPECT_TRUE(small.black(0, 0));
  EXPECT_TRUE(small.black(4, 4));
  dark.drawText(small.target(), "98765", 30, 30, 1);
  dark.drawGlyph(small.target(), 3, 70000, 0);
  // A strip smaller than its cells: only what it holds is drawn.
  Pixels tiny(12, 3, 0x00);
  const DigitGlyphs cut(tiny.lockRecord(), 3);
  Pixels p(20, 10, 0xFF);
  cut.drawGlyph(p.target(), 9, 0, 0);  // cell 45..49 lies beyond the strip
  cut.drawGlyph(p.target(), 2, 0, 0);  // cell 10..14: two columns and three rows of it
  EXPECT_TRUE(p.black(1, 2));
  EXPECT_FALSE(p.black(2, 0));
  EXPECT_FALSE(p.black(0, 3));
  (void)glyphs;
}

}  // namespace
