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
// The faces of the table are added to fontconfig at start-up, wherever the machine's own
// configuration looks for fonts, so "Tahoma" draws with the Tahoma-metric face in every process
// that has the packages installed. With the environment variable RYL_PROJECT_FONTS set to
// "only" (the tests set it), those faces are the only fonts there are.
//
// Heights: a negative LOGFONT height is the em height in pixels; a positive one the cell
// height (ascent + descent) exactly; 0 the default cell height of 16 pixels.
//
// The test font (face name kTestFontFace) has fixed metrics for an em of E pixels:
//   ascent = E - E / 4, descent = E / 4 (integer division), cell height = E, no leading,
//   every character (the blank too) advances (5 * E + 4) / 8 pixels, so at height -16 a
//   character is 10 x 16 pixels. Its glyphs are solid boxes, the blank is empty.

#include <cairo.h>
#include <fontconfig/fontconfig.h>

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
inline constexpr char kProjectFontsVariable[] = "RYL_PROJECT_FONTS";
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
  // `cell` above 0: the cell height that the metrics must give exactly (a positive LOGFONT
  // height), the ascent taking the face's share of it.
  ScaledFont(cairo_font_face_t* face, std::string family, bool testFont, double em, int cell = 0);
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
  // Gives the cell its exact height, the ascent taking `ascentShare` of it.
  void fitCell(double ascentShare);

  std::string m_family;
  bool m_testFont;
  double m_em;
  int m_cell;
  FontMetrics m_metrics;
  cairo_scaled_font_t* m_aliased = nullptr;
  cairo_scaled_font_t* m_smooth = nullptr;
  mutable std::mutex m_mutex;
  mutable std::unordered_map<char32_t, Glyph> m_glyphs;
  // The first 256 code points without hashing (advance -1: not looked up yet).
  mutable Glyph m_latin[256];
};

// Whether RYL_PROJECT_FONTS asks for the project's faces alone.
bool projectFontsOnly();
// A new fontconfig configuration with the faces of the substitution table added: to the
// machine's configuration, or alone (with the generic families "sans-serif" and "monospace").
// Null when fontconfig cannot be set up; the caller destroys it (FcConfigDestroy).
FcConfig* createFontConfig(bool projectFacesOnly);
// The face after the substitution table (the name itself when not in the table).
std::u16string substituteFace(std::u16string_view face);
// The sized font for a request (cached for the life of the process); never null.
std::shared_ptr<ScaledFont> scaledFontFor(const FontRequest& request);
// Em height in pixels that a LOGFONT height gives for the face.
double emPixelsFor(const FontRequest& request);

}  // namespace platform
