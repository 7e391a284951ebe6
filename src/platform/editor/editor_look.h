#pragma once
// How the editor looks: the styles (font, size, colours), the indicators drawn from the style
// bits above the style number, the margins, and the fonts they make.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/editor/scintilla.h"
#include "platform/gdi/fonts.h"
#include "platform/gdi/gdi_types.h"

namespace platform::editor {

struct StyleLook {
  std::u16string face = u"Verdana";
  int size = 8;  // points
  COLORREF fore = RGB(0, 0, 0);
  COLORREF back = RGB(255, 255, 255);
};

struct IndicatorLook {
  int style = INDIC_PLAIN;
  COLORREF fore = RGB(0, 0, 0);
};

constexpr int kMarginCount = 5;
constexpr COLORREF kSelectionBack = RGB(0xC0, 0xC0, 0xC0);
constexpr COLORREF kCaretColour = RGB(0, 0, 0);
constexpr int kTabWidthInSpaces = 8;

class EditorLook {
 public:
  EditorLook();
  ~EditorLook();
  EditorLook(const EditorLook&) = delete;
  EditorLook& operator=(const EditorLook&) = delete;

  StyleLook& style(int index) { return m_styles[static_cast<std::size_t>(index & 0xFF)]; }
  const StyleLook& style(int index) const { return m_styles[static_cast<std::size_t>(index & 0xFF)]; }
  IndicatorLook& indicator(int index) { return m_indicators[static_cast<std::size_t>(index)]; }
  const IndicatorLook& indicator(int index) const { return m_indicators[static_cast<std::size_t>(index)]; }
  // Fonts and metrics follow the style table again after a change of a face or a size.
  void fontsChanged() { m_fontsValid = false; }

  // Style bits: the low bits of a style byte are the style number, the bits above them
  // indicators 0, 1, 2, ...
  int styleBits() const { return m_styleBits; }
  void setStyleBits(int bits);
  unsigned char styleMask() const { return static_cast<unsigned char>((1u << m_styleBits) - 1); }

  int marginWidth(int margin) const { return m_margins[static_cast<std::size_t>(margin)]; }
  void setMarginWidth(int margin, int width) { m_margins[static_cast<std::size_t>(margin)] = width; }
  // Left edge of the text in client coordinates: the margins and one pixel.
  int textLeft() const;

  // The font of a style number, its sized font and the line metrics over every style in use.
  HFONT font(int style);
  const ScaledFont& metrics(int style);
  // The advance of a character in a style's font (a table for ASCII, the font beyond).
  int advance(int style, char32_t c) {
    if (!m_fontsValid) refreshFonts();
    const FontEntry& f = m_fonts[m_fontOf[static_cast<std::size_t>(style & 0xFF)]];
    return c < 128 ? f.ascii[c] : f.scaled->advance(c);
  }
  int lineHeight();
  int ascent();
  int spaceWidth();

 private:
  void refreshFonts();

  std::array<StyleLook, STYLE_MAX + 1> m_styles;
  std::array<IndicatorLook, INDIC_MAX + 1> m_indicators;
  std::array<int, kMarginCount> m_margins{0, 16, 0, 0, 0};
  int m_styleBits = 5;

  struct FontEntry {
    std::u16string face;
    int size = 0;
    HFONT font = nullptr;
    std::shared_ptr<ScaledFont> scaled;
    std::array<int, 128> ascii{};
  };
  bool m_fontsValid = false;
  std::vector<FontEntry> m_fonts;
  std::array<unsigned char, STYLE_MAX + 1> m_fontOf{};  // style -> index into m_fonts
  int m_lineHeight = 0;
  int m_ascent = 0;
  int m_spaceWidth = 0;
};

}  // namespace platform::editor
