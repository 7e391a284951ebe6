#pragma once
// Fonts of the drawing layer, shared by GDI and GDI+: a face name found through fontconfig
// after a fixed substitution table, sized by the LOGFONT height rules, with integer metrics and
// integer advances (text extents are sums of advances, without kerning, as GDI measures).
//
// Substitution ("Tahoma" 8 must look and measure the same on every machine):
//   "Tahoma"        -> "Tahoma" (the Tahoma-metric face of Debian's fonts-wine)
//   "Arial"         -> "Liberation Sans"
//   "MS Sans Serif" -> "DejaVu Sans"
//   "Verdana"       -> "DejaVu Sans"
// Any other name is asked of fontconfig as it stands. When fontconfig has no font at all (or
// cannot be set up) the built-in test font stands in, so text always measures and draws.
//
// Heights: a negative LOGFONT height is the em height in pixels; a positive one the cell
// height (ascent + descent); 0 the default cell height of 16 pixels.
//
// The test font (face name kTestFontFace) has fixed metrics for an em of E pixels:
//   ascent = E - E / 4, descent = E / 4 (integer division), cell height = E, no leading,
//   every character (the blank too) advances (5 * E + 4) / 8 pixels, so at height -16 a
//   character is 10 x 16 pixels. Its glyphs are solid boxes, the blank is empty.

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base.h"

namespace platform {

inline constexpr char16_t kTestFontFace[] = u"Ryl Test Fixed";
constexpr int kDefaultCellHeight = 16;

struct FontMetrics {
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int externalLeading = 0;
  int averageWidth = 0;
  int maxWidth = 0;
  int height() const { return ascent + descent; }
};

struct FontRequest {
  std::u16string face;
  LONG height = 0;
  LONG weight = 400;
  bool italic = false;
};

class ScaledFont {
 public:
  ScaledFont(cairo_font_face_t* face, std::string family, bool testFont, double em);
  ~ScaledFont();
  ScaledFont(const ScaledFont&) = delete;
  ScaledFont& operator=(const ScaledFont&) = delete;

  const FontMetrics& metrics() const { return m_metrics; }
  double em() const { return m_em; }
  // The family that draws (after substitution and fallback).
  const std::string& family() const { return m_family; }
  bool isTestFont() const { return m_testFont; }

  // Advance of one code point in pixels.
  int advance(char32_t codePoint) const;
  // Width of the text: the sum of its advances (surrogate pairs count once).
  int width(std::u16string_view text) const;
  // Cumulative widths: entry i is the width of the first i code units (size text + 1).
  std::vector<int> prefixWidths(std::u16string_view text) const;
  // Glyphs of the text placed from (x, baseline) with the integer advances; returns the width.
  int glyphs(std::u16string_view text, double x, double baseline, std::vector<cairo_glyph_t>& out) const;
  // The cairo font for drawing, aliased (GDI) or anti-aliased (GDI+); positions always come from
  // glyphs(), so both measure the same.
  cairo_scaled_font_t* drawingFont(bool antialias) const;

 private:
  struct Glyph {
    unsigned long index = 0;
    int advance = -1;
  };
  Glyph glyph(char32_t codePoint) const;
  Glyph glyphLocked(char32_t codePoint) const;  // m_mutex held
  void computeMetrics();

  std::string m_family;
  bool m_testFont;
  double m_em;
  FontMetrics m_metrics;
  cairo_scaled_font_t* m_aliased = nullptr;
  cairo_scaled_font_t* m_smooth = nullptr;
  mutable std::mutex m_mutex;
  mutable std::unordered_map<char32_t, Glyph> m_glyphs;
  // The first 256 code points without hashing (advance -1: not looked up yet).
  mutable Glyph m_latin[256];
};

// The face after the substitution table (the name itself when not in the table).
std::u16string substituteFace(std::u16string_view face);
// The sized font for a request (cached for the life of the process); never null.
std::shared_ptr<ScaledFont> scaledFontFor(const FontRequest& request);
// Em height in pixels that a LOGFONT height gives for the face.
double emPixelsFor(const FontRequest& request);

}  // namespace platform
