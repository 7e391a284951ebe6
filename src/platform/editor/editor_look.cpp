/*
 * Turns the style table into GDI fonts and into the metrics the layout and painting code read.
 * Fonts are made lazily: a change of style bits or a call of fontsChanged() clears m_fontsValid,
 * and the next request for a font or metric rebuilds them all in refreshFonts(). Styles with the
 * same face and size share one font. The object owns the font handles, so a handle taken before a
 * rebuild is dead after it.
 */
#include "platform/editor/editor_look.h"

#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_tables.h"
#include "platform/system_params.h"

namespace platform::editor {

namespace {

// Indicators as a new editor has them: 0 a green squiggle, 1 a blue underline with ticks, 2 a
// red underline.
constexpr IndicatorLook kDefaultIndicators[] = {
    {INDIC_SQUIGGLE, RGB(0, 0x7F, 0)}, {INDIC_TT, RGB(0, 0, 0xFF)}, {INDIC_PLAIN, RGB(0xFF, 0, 0)}};

// Points to pixels at 96 per inch, rounded to the nearest: 8 points give (768 + 36) / 72 = 11. The
// minus sign makes CreateFontW take it as character height, without the internal leading.
int pixelHeight(int points) { return -((points * 96 + 36) / 72); }

}  // namespace

EditorLook::EditorLook() {
  for (std::size_t i = 0; i < std::size(kDefaultIndicators); ++i) m_indicators[i] = kDefaultIndicators[i];
  m_styles[STYLE_LINENUMBER].back = GetSysColor(COLOR_3DFACE);
}

EditorLook::~EditorLook() {
  for (FontEntry& f : m_fonts) DeleteObject(f.font);
}

// The line height is measured over style numbers up to styleMask(), so a new bit count needs a
// rebuild even with unchanged fonts.
void EditorLook::setStyleBits(int bits) {
  m_styleBits = std::clamp(bits, 1, 8);
  m_fontsValid = false;
}

int EditorLook::textLeft() const {
  int left = 1;
  for (int width : m_margins) left += std::max(width, 0);
  return left;
}

void EditorLook::refreshFonts() {
  for (FontEntry& f : m_fonts) DeleteObject(f.font);
  m_fonts.clear();
  for (std::size_t i = 0; i < m_styles.size(); ++i) {
    const StyleLook& s = m_styles[i];
    auto same = [&](const FontEntry& f) { return f.face == s.face && f.size == s.size; };
    auto it = std::find_if(m_fonts.begin(), m_fonts.end(), same);
    // m_fontOf holds indices in a byte; past 255 fonts, further new faces and sizes fall back to
    // the first font.
    if (it == m_fonts.end() && m_fonts.size() < 255) {
      FontEntry entry;
      entry.face = s.face;
      entry.size = s.size;
      entry.font = CreateFontW(pixelHeight(s.size), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                               s.face.c_str());
      entry.scaled = scaledFontOf(entry.font);
      for (char32_t c = 0; c < 128; ++c) entry.ascii[c] = entry.scaled->advance(c);
      m_fonts.push_back(std::move(entry));
      it = m_fonts.end() - 1;
    } else if (it == m_fonts.end()) {
      it = m_fonts.begin();
    }
    m_fontOf[i] = static_cast<unsigned char>(it - m_fonts.begin());
  }
  // One line height for every line: the tallest of the styles that text can have.
  int ascent = 0;
  // The two maxima are taken apart so that baselines line up: fonts of 10 + 2 and 8 + 5 give a
  // line of 15, not 13.
  int descent = 0;
  auto measure = [&](int style) {
    const FontMetrics& m = m_fonts[m_fontOf[static_cast<std::size_t>(style)]].scaled->metrics();
    ascent = std::max(ascent, m.ascent);
    descent = std::max(descent, m.descent);
  };
  for (int style = 0; style <= styleMask(); ++style) measure(style);
  measure(STYLE_DEFAULT);
  measure(STYLE_LINENUMBER);
  m_ascent = ascent;
  // At least one pixel, which keeps loops that step by line height moving.
  m_lineHeight = std::max(ascent + descent, 1);
  m_spaceWidth = std::max(m_fonts[m_fontOf[STYLE_DEFAULT]].scaled->advance(U' '), 1);
  m_fontsValid = true;
}

HFONT EditorLook::font(int style) {
  if (!m_fontsValid) refreshFonts();
  return m_fonts[m_fontOf[static_cast<std::size_t>(style & 0xFF)]].font;
}

const ScaledFont& EditorLook::metrics(int style) {
  if (!m_fontsValid) refreshFonts();
  return *m_fonts[m_fontOf[static_cast<std::size_t>(style & 0xFF)]].scaled;
}

int EditorLook::lineHeight() {
  if (!m_fontsValid) refreshFonts();
  return m_lineHeight;
}

int EditorLook::ascent() {
  if (!m_fontsValid) refreshFonts();
  return m_ascent;
}

int EditorLook::spaceWidth() {
  if (!m_fontsValid) refreshFonts();
  return m_spaceWidth;
}

}  // namespace platform::editor
