#pragma once
// DigitGlyphs: numbers drawn into raw pixels without a font. The digits 0 to 9 and a decimal
// separator are cut from a small glyph strip (a bitmap that the caller has locked) and combined
// into the destination with a bitwise AND, so dark glyph pixels darken the destination and white
// ones leave it as it is. The separator follows the user's locale: a comma where its decimal
// separator is ",", otherwise a point.
//
// The strip holds ten digit cells of 5 x 8 side by side, the comma in columns 50-51 of rows 5-7
// and the point in column 51 of row 3 (bitmap 9004, 52 x 8). Destination coordinates are pixels,
// y counting rows downwards from the first row; nothing is written outside the destination.

#include <cstdint>
#include <map>

#include "platform/gdiplus/gdiplus_types.h"

// The cell of one glyph in the strip.
struct GlyphRect {
  std::uint16_t x = 0;
  std::uint16_t y = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
};

// Keys of the glyph table besides the digits 0 to 9.
constexpr std::uint8_t kGlyphPoint = 10;
constexpr std::uint8_t kGlyphComma = 11;

// A destination of the glyphs: its first row, its row stride and its size in pixels.
struct GlyphTarget {
  std::uint8_t* pixels = nullptr;
  std::int32_t stride = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

class DigitGlyphs {
 public:
  // The strip as its lock record describes it; bytes per pixel of the strip and of every
  // destination (3 for 24-bit pixels).
  DigitGlyphs(const BitmapData& strip, std::uint8_t bytesPerPixel);

  // Fills the glyph table; the separator from the user locale's decimal separator.
  void loadGlyphs();
  bool comma() const { return m_comma; }
  const std::map<std::uint8_t, GlyphRect>& glyphs() const { return m_glyphs; }

  // ANDs the glyph's cell into the destination at (x, y); a negative x or y is taken as 0. A key
  // that is not in the table draws nothing.
  void drawGlyph(const GlyphTarget& dest, std::uint8_t key, std::int32_t x, std::int32_t y) const;
  // Draws the digits of the text, any other character as the separator. Alignment 1: right (the
  // last digit cell begins at x); 2: centred on x + 5; otherwise the characters run leftwards
  // from x.
  void drawText(const GlyphTarget& dest, const char* text, std::int32_t x, std::int32_t y,
                std::uint8_t alignment) const;
  // The advance of the text in pixels: its cells cover that many columns less one.
  std::int32_t textWidth(const char* text) const;
  // The first column of the text drawn at x with alignment 1 or 2; x for the other alignments.
  std::int32_t firstColumn(const char* text, std::int32_t x, std::uint8_t alignment) const;

 private:
  std::int32_t advanceOf(char c) const;

  std::uint8_t m_bytesPerPixel;
  std::int32_t m_height;
  std::int32_t m_width;
  std::int32_t m_stride;
  bool m_comma = false;
  const std::uint8_t* m_pixels;
  std::map<std::uint8_t, GlyphRect> m_glyphs;
};
