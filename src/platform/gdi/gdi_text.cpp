// TextOut, ExtTextOut, TabbedTextOut and text measuring.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gdi/cairo_canvas.h"
#include "platform/gdi/draw_recorder.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_tables.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/text_paint.h"

namespace platform {

// Caches the sized font in the drawing state. It is resolved again when there is none yet, when
// another handle has been selected, or when the selected font has been deleted; without the last
// test a deleted font would keep being used instead of the default one.
std::shared_ptr<ScaledFont> selectedFont(const DrawTarget& t) {
  if (t.state->sized == nullptr || t.state->sizedFor != t.state->font || findFont(t.state->font) == nullptr) {
    t.state->sized = scaledFontOf(t.state->font);
    t.state->sizedFor = t.state->font;
  }
  return t.state->sized;
}

TextStyle textStyleOf(const DrawTarget& t) {
  TextStyle style;
  // Colours are converted to the target's own form here, so a monochrome target gets text and
  // background already reduced to its two values.
  auto convert = [&](COLORREF c) { return t.monochrome ? raster::monochromeOf(raster::pixelOf(c)) : raster::pixelOf(c); };
  style.color = convert(t.dc->textColor);
  style.background = convert(t.dc->backgroundColor);
  style.opaque = t.dc->backgroundMode == OPAQUE;
  if (auto f = findFont(t.state->font)) {
    style.underline = f->underline != 0;
    style.strikeOut = f->strikeOut != 0;
  }
  return style;
}

// Paints one run whose cell starts at `at`, in image coordinates. The order counts: background
// first, then glyphs, then the underline and strikeout bars on top. When advances is given it must
// hold an entry for each UTF-16 unit of the text, not for each glyph.
void paintTextRun(const DrawTarget& t, const Region& clip, const ScaledFont& font, POINT at, std::u16string_view text,
                  const TextStyle& style, const INT* advances) {
  if (t.image == nullptr || text.empty()) return;
  const FontMetrics& m = font.metrics();
  // The buffer is kept per thread, so its storage is reused from run to run.
  thread_local std::vector<cairo_glyph_t> glyphs;
  int width = font.glyphs(text, at.x, at.y + m.ascent, glyphs);
  if (advances != nullptr) {
    double x = at.x;
    std::size_t unit = 0;
    // Replaces the font's own spacing. A surrogate pair is one glyph but two units, so its second
    // entry is skipped: advances 10, 0, 8 for a pair and a letter put the glyphs at offsets 0 and
    // 10 and make the run 18 wide.
    for (cairo_glyph_t& g : glyphs) {
      g.x = x;
      x += advances[unit];
      unit += (text[unit] >= 0xD800 && text[unit] < 0xDC00 && unit + 1 < text.size()) ? 2 : 1;
    }
    width = static_cast<int>(x) - at.x;
  }
  const RECT cells{at.x, at.y, at.x + width, at.y + m.height()};
  if (style.opaque) raster::fillRect(*t.image, cells, &clip, style.background);
  cairo_scaled_font_t* drawing = font.drawingFont(false);
  CairoCanvas canvas(*t.image, clip, false, drawing);
  if (!canvas.ok()) return;
  if (canvas.wantsTouch()) {
    // What the glyphs may have written: their cells with a little room for overhangs, and their ink.
    const LONG overhang = m.maxWidth / 4 + 1;
    // The margin grows with the font: a maxWidth of 20 gives 20 / 4 + 1 = 6 pixels on either side.
    canvas.touch(RECT{cells.left - overhang, cells.top - 1, cells.right + overhang, cells.bottom + 1});
    cairo_text_extents_t ink;
    cairo_scaled_font_glyph_extents(drawing, glyphs.data(), static_cast<int>(glyphs.size()), &ink);
    // A run of blanks has no ink, so its cells alone are reported.
    if (ink.width > 0 && ink.height > 0) {
      // The ink box is relative to the first glyph's position.
      const double left = glyphs[0].x + ink.x_bearing;
      const double top = glyphs[0].y + ink.y_bearing;
      canvas.touch(RECT{static_cast<LONG>(std::floor(left)) - 1, static_cast<LONG>(std::floor(top)) - 1,
                        static_cast<LONG>(std::ceil(left + ink.width)) + 1, static_cast<LONG>(std::ceil(top + ink.height)) + 1});
    }
  }
  canvas.setColor(style.color);
  cairo_show_glyphs(canvas.cr(), glyphs.data(), static_cast<int>(glyphs.size()));
  if (style.underline) {
    // The bar lies at least one pixel below the baseline: a descent of 5 puts it 2 down, a descent
    // of 1 still puts it 1 down.
    const LONG y = at.y + m.ascent + std::max(1, m.descent / 2);
    raster::fillRect(*t.image, RECT{cells.left, y, cells.right, y + 1}, &clip, style.color);
  }
  if (style.strikeOut) {
    // Strikeout sits a third of the ascent above the baseline; with an ascent of 12 that is 8 rows
    // below the cell top.
    const LONG y = at.y + m.ascent - m.ascent / 3;
    raster::fillRect(*t.image, RECT{cells.left, y, cells.right, y + 1}, &clip, style.color);
  }
}

}  // namespace platform

using namespace platform;

namespace {

std::u16string_view textOf(LPCWSTR text, int length) {
  if (text == nullptr || length <= 0) return {};
  return std::u16string_view(text, static_cast<std::size_t>(length));
}

// Top-left of the first cell for a reference point and the context's text alignment.
POINT alignedStart(const DrawTarget& t, const ScaledFont& font, POINT reference, int width) {
  const UINT align = t.state->textAlign;
  POINT p = reference;
  // TA_CENTER contains the TA_RIGHT bit and TA_BASELINE the TA_BOTTOM bit, so the wider masks are
  // compared in full first. Testing single bits first would treat centred text as right-aligned.
  if ((align & TA_CENTER) == TA_CENTER) {
    p.x -= width / 2;
  } else if (align & TA_RIGHT) {
    p.x -= width;
  }
  if ((align & TA_BASELINE) == TA_BASELINE) {
    p.y -= font.metrics().ascent;
  } else if (align & TA_BOTTOM) {
    p.y -= font.metrics().height();
  }
  return p;
}

// Common path of TextOutW and ExtTextOutW. With TA_UPDATECP the stored position replaces x and y
// as the reference point.
BOOL textOut(HDC dc, int x, int y, UINT options, const RECT* rect, std::u16string_view text, const INT* dx) {
  DrawTarget t;
  if (!resolveTarget(dc, t)) return FALSE;
  auto font = selectedFont(t);
  const bool updateCp = (t.state->textAlign & TA_UPDATECP) != 0;
  const POINT reference = updateCp ? t.state->position : POINT{x, y};
  // The width only matters for right or centred alignment and the current position.
  const bool needsWidth = updateCp || (t.state->textAlign & (TA_RIGHT | TA_CENTER)) != 0;
  int width = 0;
  if (dx != nullptr) {
    for (std::size_t i = 0; i < text.size(); ++i) width += dx[i];
  } else if (needsWidth) {
    width = font->width(text);
  }
  const POINT start = alignedStart(t, *font, reference, width);
  // Only left-aligned text moves the current position. This happens before the image test, so the
  // position advances even when there is nothing to draw on.
  if (updateCp && !(t.state->textAlign & (TA_RIGHT | TA_CENTER))) t.state->position.x = reference.x + width;
  if (t.image == nullptr) return TRUE;
  Region clip = t.clipInImage();
  TextStyle style = textStyleOf(t);
  if (rect != nullptr) {
    const RECT r = t.toImage(*rect);
    // The rectangle is filled before the text and even when the text is empty, so a call without
    // text can serve as a plain fill. ETO_CLIPPED then narrows the local clip for the glyphs only.
    if (options & ETO_OPAQUE) raster::fillRect(*t.image, r, &clip, style.background);
    if (options & ETO_CLIPPED) clip.clip(r);
  }
  paintTextRun(t, clip, *font, t.toImage(start), text, style, dx);
  return TRUE;
}

}  // namespace

// Returns the previous flags so that a caller can restore them; GDI_ERROR marks a context without
// drawing state.
UINT SetTextAlign(HDC dc, UINT align) {
  DrawingState* s = drawingStateOf(findDeviceContext(dc));
  if (s == nullptr) return GDI_ERROR;
  const UINT old = s->textAlign;
  s->textAlign = align;
  return old;
}

UINT GetTextAlign(HDC dc) {
  DrawingState* s = drawingStateOf(findDeviceContext(dc));
  return s != nullptr ? s->textAlign : GDI_ERROR;
}

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int length) {
  if (length < 0 || (text == nullptr && length > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  recordCall("TextOut", dc, x, y, textOf(text, length));
  return textOut(dc, x, y, 0, nullptr, textOf(text, length), nullptr);
}

BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT length, const INT* dx) {
  if (text == nullptr && length > 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The length is capped at the largest int, because a bigger value would turn negative in the
  // cast and textOf would return an empty view.
  const std::u16string_view run = textOf(text, static_cast<int>(std::min<UINT>(length, 0x7FFFFFFF)));
  recordCall("ExtTextOut", dc, x, y, options, rect != nullptr ? *rect : RECT{}, run);
  return textOut(dc, x, y, options, rect, run, dx);
}

LONG TabbedTextOutW(HDC dc, int x, int y, LPCWSTR text, int length, int tabCount, const INT* tabs, int tabOrigin) {
  DrawTarget t;
  if (length < 0 || (text == nullptr && length > 0) || !resolveTarget(dc, t)) return 0;
  const std::u16string_view all = textOf(text, length);
  recordCall("TabbedTextOut", dc, x, y, all, tabCount, tabOrigin);
  auto font = selectedFont(t);
  // A first tab that is positive also sets the repeating distance; otherwise stops fall every
  // eight average character widths.
  const int every = (tabCount >= 1 && tabs != nullptr && tabs[0] > 0) ? tabs[0] : 8 * std::max(1, font->metrics().averageWidth);
  // Finds the first stop strictly beyond the position. With tabs 50 and 120 and origin 0, position
  // 60 goes to 120, while 130 lies past the list and goes to (130 / 50 + 1) * 50 = 150.
  auto nextStop = [&](int at) {
    if (tabCount > 1 && tabs != nullptr) {
      for (int i = 0; i < tabCount; ++i) {
        if (tabOrigin + tabs[i] > at) return tabOrigin + tabs[i];
      }
    }
    return tabOrigin + ((at - tabOrigin) / every + 1) * every;
  };
  int pen = x;
  std::size_t begin = 0;
  const Region clip = t.image != nullptr ? t.clipInImage() : Region();
  const TextStyle style = textStyleOf(t);
  // The loop runs one step past the end so that the piece after the last tab is handled too; that
  // final step draws and measures but does not jump to a stop. Without an image the measuring
  // still goes on, as the return value depends on it.
  for (std::size_t i = 0; i <= all.size(); ++i) {
    if (i < all.size() && all[i] != u'\t') continue;
    const std::u16string_view piece = all.substr(begin, i - begin);
    if (t.image != nullptr) paintTextRun(t, clip, *font, t.toImage(POINT{pen, y}), piece, style);
    pen += font->width(piece);
    if (i < all.size()) pen = nextStop(pen);
    begin = i + 1;
  }
  // Width goes in the low word and height in the high word, each cut to 16 bits. A trailing tab
  // counts towards the width.
  return MAKELONG(static_cast<DWORD>(pen - x), static_cast<DWORD>(font->metrics().height()));
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int length, LPSIZE size) {
  DrawTarget t;
  if (size == nullptr || length < 0 || (text == nullptr && length > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!resolveTarget(dc, t)) return FALSE;
  auto font = selectedFont(t);
  size->cx = font->width(textOf(text, length));
  // The height comes from the font, not the text, so an empty string still reports a full line.
  size->cy = font->metrics().height();
  return TRUE;
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* tm) {
  DrawTarget t;
  if (tm == nullptr || !resolveTarget(dc, t)) return FALSE;
  auto font = selectedFont(t);
  const FontMetrics& m = font->metrics();
  *tm = TEXTMETRICW{};
  tm->tmHeight = m.height();
  tm->tmAscent = m.ascent;
  tm->tmDescent = m.descent;
  tm->tmInternalLeading = m.internalLeading;
  tm->tmExternalLeading = m.externalLeading;
  tm->tmAveCharWidth = m.averageWidth;
  tm->tmMaxCharWidth = m.maxWidth;
  tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFFFC;
  tm->tmDefaultChar = 0x1F;
  tm->tmBreakChar = 0x20;
  // Sizes come from the sized font, which falls back to the default, but these fields need the
  // font object itself and stay zero when the handle is dead.
  if (auto f = findFont(t.state->font)) {
    tm->tmWeight = f->weight == 0 ? FW_NORMAL : f->weight;
    tm->tmItalic = f->italic ? 1 : 0;
    tm->tmUnderlined = f->underline;
    tm->tmStruckOut = f->strikeOut;
    tm->tmCharSet = f->charSet;
    tm->tmPitchAndFamily = static_cast<BYTE>((f->pitchAndFamily & 0xF0u) | 0x06u);  // variable pitch, TrueType
  }
  return TRUE;
}

// Reports the face name as requested, which may be empty. A null buffer gets the length with
// terminator, otherwise the count excludes it: for "Arial" that is 6, while a buffer of 4 receives
// "Ari" and returns 3.
int GetTextFaceW(HDC dc, int size, LPWSTR face) {
  DrawTarget t;
  if (!resolveTarget(dc, t)) return 0;
  auto f = findFont(t.state->font);
  const std::u16string name = f != nullptr ? f->face : std::u16string();
  if (face == nullptr) return static_cast<int>(name.size() + 1);
  if (size <= 0) return 0;
  const std::size_t n = std::min<std::size_t>(name.size(), static_cast<std::size_t>(size - 1));
  std::copy_n(name.begin(), n, face);
  face[n] = 0;
  return static_cast<int>(n);
}
