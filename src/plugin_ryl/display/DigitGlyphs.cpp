/*
 * Turns the characters of a number into cells copied from the strip. The constructor takes the
 * strip's geometry and pixel address from its lock record and fills the glyph table; the drawing
 * and measuring methods then only read this state. drawText picks a key for each character and
 * hands it to drawGlyph, which clips the cell and combines it with the destination. textWidth and
 * firstColumn use the same advances as drawText, so text can be measured before it is drawn. The
 * strip's pixels are not copied, so the lock must outlast the object.
 */
#include "plugin_ryl/display/DigitGlyphs.h"

#include <algorithm>

#include "platform/kernel.h"

namespace {

// Each advance is the glyph's width plus one blank column: 5 + 1 for a digit, 1 + 1 for the point,
// 2 + 1 for the comma.
constexpr std::int32_t kDigitAdvance = 6;
constexpr std::int32_t kPointAdvance = 2;
constexpr std::int32_t kCommaAdvance = 3;
// Rows below the text's top at which the separators stand.
constexpr std::int32_t kPointDrop = 7;
// The comma is 3 rows high and so covers rows 6 to 8, one below the digits' rows 0 to 7; the point
// sits in row 7, the digits' last.
constexpr std::int32_t kCommaDrop = 6;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

DigitGlyphs::DigitGlyphs(const BitmapData& strip, std::uint8_t bytesPerPixel)
    : m_bytesPerPixel(bytesPerPixel),
      m_height(static_cast<std::int32_t>(strip.Height)),
      m_width(static_cast<std::int32_t>(strip.Width)),
      m_stride(strip.Stride),
      m_pixels(static_cast<const std::uint8_t*>(strip.Scan0)) {
  loadGlyphs();
}

void DigitGlyphs::loadGlyphs() {
  m_glyphs.clear();
  for (std::uint8_t d = 0; d <= 9; ++d) m_glyphs[d] = GlyphRect{static_cast<std::uint16_t>(5 * d), 0, 5, 8};
  char separator[2] = {};
  // The buffer holds one character and its terminator. It starts zeroed, so if the call stores
  // nothing the separator is the point.
  GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 2);
  m_comma = separator[0] == ',';
  if (m_comma) {
    m_glyphs[kGlyphComma] = GlyphRect{50, 5, 2, 3};
  } else {
    m_glyphs[kGlyphPoint] = GlyphRect{51, 3, 1, 1};
  }
}

void DigitGlyphs::drawGlyph(const GlyphTarget& dest, std::uint8_t key, std::int32_t x, std::int32_t y) const {
  const auto found = m_glyphs.find(key);
  if (found == m_glyphs.end() || dest.pixels == nullptr || m_pixels == nullptr) return;
  const GlyphRect& cell = found->second;
  x = std::max(x, 0);
  y = std::max(y, 0);
  // The part of the cell that lies in the strip and lands in the destination.
  const std::int32_t columns =
      std::min({std::int32_t{cell.width}, m_width - std::int32_t{cell.x}, dest.width - x});
  const std::int32_t rows = std::min({std::int32_t{cell.height}, m_height - std::int32_t{cell.y}, dest.height - y});
  // At x = 157 in a destination 160 wide, a digit keeps 3 of its 5 columns. A start beyond the
  // edge gives a negative count, which the conversion to size_t below would turn into a huge one.
  if (columns <= 0 || rows <= 0) return;
  const std::size_t bytes = static_cast<std::size_t>(columns) * m_bytesPerPixel;
  for (std::int32_t row = 0; row < rows; ++row) {
    // Offsets are widened and stay signed, so a negative stride, as a bottom-up bitmap has, steps
    // the right way.
    std::uint8_t* to = dest.pixels + static_cast<std::ptrdiff_t>(y + row) * dest.stride +
                       static_cast<std::ptrdiff_t>(x) * m_bytesPerPixel;
    const std::uint8_t* from = m_pixels + static_cast<std::ptrdiff_t>(cell.y + row) * m_stride +
                               static_cast<std::ptrdiff_t>(cell.x) * m_bytesPerPixel;
    for (std::size_t b = 0; b < bytes; ++b) to[b] = static_cast<std::uint8_t>(to[b] & from[b]);
  }
}

std::int32_t DigitGlyphs::advanceOf(char c) const {
  if (isDigit(c)) return kDigitAdvance;
  return m_comma ? kCommaAdvance : kPointAdvance;
}

std::int32_t DigitGlyphs::textWidth(const char* text) const {
  std::int32_t width = 0;
  for (const char* c = text; c != nullptr && *c != '\0'; ++c) width += advanceOf(*c);
  return width;
}

std::int32_t DigitGlyphs::firstColumn(const char* text, std::int32_t x, std::uint8_t alignment) const {
  const std::int32_t width = textWidth(text);
  // With a point, "12.5" advances 6 + 6 + 2 + 6 = 20 and covers 19 columns. For x = 100 it starts
  // at 100 - 19 + 5 = 86, which puts the 5 at column 100; centred it starts at 96 and its middle
  // column is 105.
  if (alignment == 1) return x - (width - 1) + 5;
  if (alignment == 2) return x - (width - 1) / 2 + 5;
  return x;
}

void DigitGlyphs::drawText(const GlyphTarget& dest, const char* text, std::int32_t x, std::int32_t y,
                           std::uint8_t alignment) const {
  if (text == nullptr || *text == '\0') return;
  const bool rightwards = alignment == 1 || alignment == 2;
  std::int32_t column = firstColumn(text, x, alignment);
  for (const char* c = text; *c != '\0'; ++c) {
    if (isDigit(*c)) {
      drawGlyph(dest, static_cast<std::uint8_t>(*c - '0'), column, y);
    } else if (m_comma) {
      drawGlyph(dest, kGlyphComma, column, y + kCommaDrop);
    } else {
      drawGlyph(dest, kGlyphPoint, column, y + kPointDrop);
    }
    const std::int32_t advance = advanceOf(*c);
    column += rightwards ? advance : -advance;
  }
}
