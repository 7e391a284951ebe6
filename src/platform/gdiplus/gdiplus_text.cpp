// Font families, fonts, string formats and strings, measured with the GDI fonts.
#include <algorithm>
#include <cmath>

#include "platform/gdi/draw_recorder.h"
#include "platform/gdi/draw_text.h"
#include "platform/gdi/fonts.h"
#include "platform/gdiplus/gdiplus_objects.h"

using namespace platform;
using namespace platform::gdiplus;

namespace {

REAL emPixelsOf(REAL size, Unit unit) {
  switch (unit) {
    case UnitPoint: return size * 96.0f / 72.0f;
    case UnitInch: return size * 96.0f;
    case UnitDocument: return size * 96.0f / 300.0f;
    case UnitMillimeter: return size * 96.0f / 25.4f;
    default: return size;
  }
}

std::shared_ptr<ScaledFont> scaledFontOf(const FontState& f) {
  FontRequest r;
  r.face = f.family;
  r.height = -static_cast<LONG>(std::max(1L, std::lround(f.emPixels)));
  r.weight = (f.style & FontStyleBold) ? 700 : 400;
  r.italic = (f.style & FontStyleItalic) != 0;
  return scaledFontFor(r);
}

std::u16string_view textOf(const WCHAR* text, INT length) {
  if (length >= 0) return std::u16string_view(text, static_cast<std::size_t>(length));
  std::size_t n = 0;
  while (text[n] != 0) ++n;
  return std::u16string_view(text, n);
}

struct PlacedLine {
  std::u16string text;
  double x = 0;
  double y = 0;  // top of the line
};

// Lines of the string placed in the layout rectangle as the format says.
std::vector<PlacedLine> placeLines(const ScaledFont& font, std::u16string_view text, const RectF& box, const FormatState& format,
                                   double& widest) {
  const bool point = box.Width == 0 && box.Height == 0;
  const bool wrap = !point && box.Width > 0 && !(format.flags & StringFormatFlagsNoWrap);
  // A width beyond the layout's reach (an infinite one too) wraps nowhere.
  constexpr int kNoWrap = 0x3FFFFFFF;
  const int width = wrap ? static_cast<int>(std::min<double>(box.Width, kNoWrap)) : kNoWrap;
  const TextLayout layout = layOutText(font, text, width, DT_NOPREFIX | (wrap ? DT_WORDBREAK : 0u));
  std::vector<PlacedLine> out;
  const double height = font.metrics().height();
  std::size_t count = layout.lines.size();
  if (!point && box.Height > 0 && format.trimming != StringTrimmingNone) {
    // Lines that would not fit whole are left out (the first line always shows).
    const double fitting = std::min<double>(box.Height / height, static_cast<double>(count));
    count = std::min<std::size_t>(count, std::max<std::size_t>(1, static_cast<std::size_t>(fitting)));
  }
  const double total = height * static_cast<double>(count);
  double y = box.Y;
  if (format.lineAlign == StringAlignmentCenter) y = box.Y + (box.Height - total) / 2.0;
  if (format.lineAlign == StringAlignmentFar) y = box.Y + box.Height - total;
  widest = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const TextLine& line = layout.lines[i];
    double x = box.X;
    if (format.align == StringAlignmentCenter) x = box.X + (box.Width - static_cast<double>(line.width)) / 2.0;
    if (format.align == StringAlignmentFar) x = box.X + box.Width - static_cast<double>(line.width);
    out.push_back(PlacedLine{line.text, x, y + height * static_cast<double>(i)});
    widest = std::max<double>(widest, line.width);
  }
  return out;
}

// Whether glyphs of the em size drawn through the transform have a size that can be drawn: from
// a 64th of a pixel to 16384 pixels along either axis. Text on a transform that squeezes or
// blows it up beyond those draws nothing (cairo cannot make such fonts, and what it tries for
// them is never given back).
bool drawableGlyphs(const cairo_matrix_t& m, double em) {
  const double largest = std::max(std::fabs(m.xx) + std::fabs(m.xy), std::fabs(m.yx) + std::fabs(m.yy));
  const double det = std::fabs(m.xx * m.yy - m.xy * m.yx);
  if (!std::isfinite(largest) || !std::isfinite(det) || largest <= 0) return false;
  return largest * em <= 16384.0 && det / largest * em >= 1.0 / 64.0;
}

// A layout rectangle placed at finite coordinates, of a width and height that are numbers (an
// infinite one is a box without that limit): anything else is refused as a parameter.
bool usableLayout(const RectF* r) {
  return r != nullptr && std::isfinite(r->X) && std::isfinite(r->Y) && !std::isnan(r->Width) && !std::isnan(r->Height);
}

// Clips to the layout rectangle. The rectangle is first cut to the clip in force, so that a box
// of infinite or huge size gives cairo only coordinates it can hold; the clip is the same.
void clipToLayout(cairo_t* cr, const RectF& box) {
  double cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;
  cairo_clip_extents(cr, &cx1, &cy1, &cx2, &cy2);
  const double bx2 = static_cast<double>(box.X) + static_cast<double>(box.Width);
  const double by2 = static_cast<double>(box.Y) + static_cast<double>(box.Height);
  const double x1 = std::max(std::min<double>(box.X, bx2), cx1);
  const double y1 = std::max(std::min<double>(box.Y, by2), cy1);
  const double x2 = std::min(std::max<double>(box.X, bx2), cx2);
  const double y2 = std::min(std::max<double>(box.Y, by2), cy2);
  cairo_rectangle(cr, x1, y1, std::max(0.0, x2 - x1), std::max(0.0, y2 - y1));
  cairo_clip(cr);
}

ARGB brushColorForRecord(const GpBrush* brush) {
  auto b = find<BrushState>(brush);
  return b && b->kind == BrushState::Kind::Solid ? b->color : 0;
}

}  // namespace

GpStatus GdipCreateFontFamilyFromName(const WCHAR* name, GpFontCollection*, GpFontFamily** family) {
  if (name == nullptr || family == nullptr) return done(InvalidParameter);
  FamilyState f;
  f.name = std::u16string(textOf(name, -1));
  return done(store(std::move(f), family));
}

GpStatus GdipDeleteFontFamily(GpFontFamily* family) { return done(erase<FamilyState>(family)); }

GpStatus GdipGetFamilyName(const GpFontFamily* family, WCHAR* name, WCHAR) {
  auto f = find<FamilyState>(family);
  if (!f || name == nullptr) return done(InvalidParameter);
  const std::size_t n = std::min<std::size_t>(f->name.size(), 31);
  std::copy_n(f->name.begin(), n, name);
  name[n] = 0;
  return done(Ok);
}

GpStatus GdipCreateFont(const GpFontFamily* family, REAL emSize, INT style, Unit unit, GpFont** font) {
  auto f = find<FamilyState>(family);
  if (!f || font == nullptr || !std::isfinite(emSize) || emSize <= 0 || emSize > 4096 || unit < UnitWorld ||
      unit > UnitMillimeter || unit == UnitDisplay) {
    return done(InvalidParameter);
  }
  FontState s;
  s.family = f->name;
  s.size = emSize;
  s.emPixels = emPixelsOf(emSize, unit);
  s.style = style;
  s.unit = unit;
  return done(store(std::move(s), font));
}

GpStatus GdipDeleteFont(GpFont* font) { return done(erase<FontState>(font)); }

GpStatus GdipGetFontSize(GpFont* font, REAL* size) {
  auto f = find<FontState>(font);
  if (!f || size == nullptr) return done(InvalidParameter);
  *size = f->size;
  return done(Ok);
}

GpStatus GdipCreateStringFormat(INT flags, WORD, GpStringFormat** format) {
  if (format == nullptr) return done(InvalidParameter);
  FormatState f;
  f.flags = flags;
  return done(store(f, format));
}

GpStatus GdipDeleteStringFormat(GpStringFormat* format) { return done(erase<FormatState>(format)); }

GpStatus GdipSetStringFormatAlign(GpStringFormat* format, StringAlignment align) {
  auto f = find<FormatState>(format);
  if (!f || align < StringAlignmentNear || align > StringAlignmentFar) return done(InvalidParameter);
  f->align = align;
  return done(Ok);
}

GpStatus GdipGetStringFormatAlign(GpStringFormat* format, StringAlignment* align) {
  auto f = find<FormatState>(format);
  if (!f || align == nullptr) return done(InvalidParameter);
  *align = f->align;
  return done(Ok);
}

GpStatus GdipSetStringFormatLineAlign(GpStringFormat* format, StringAlignment align) {
  auto f = find<FormatState>(format);
  if (!f || align < StringAlignmentNear || align > StringAlignmentFar) return done(InvalidParameter);
  f->lineAlign = align;
  return done(Ok);
}

GpStatus GdipSetStringFormatTrimming(GpStringFormat* format, StringTrimming trimming) {
  auto f = find<FormatState>(format);
  if (!f || trimming < StringTrimmingNone || trimming > StringTrimmingEllipsisPath) return done(InvalidParameter);
  f->trimming = trimming;
  return done(Ok);
}

GpStatus GdipGetStringFormatTrimming(GpStringFormat* format, StringTrimming* trimming) {
  auto f = find<FormatState>(format);
  if (!f || trimming == nullptr) return done(InvalidParameter);
  *trimming = f->trimming;
  return done(Ok);
}

GpStatus GdipDrawString(GpGraphics* graphics, const WCHAR* text, INT length, const GpFont* font, const RectF* layout,
                        const GpStringFormat* format, const GpBrush* brush) {
  auto g = find<GraphicsState>(graphics);
  auto f = find<FontState>(font);
  auto fmt = find<FormatState>(format);
  if (!g || !f || text == nullptr || !usableLayout(layout) || length < -1 || !find<BrushState>(brush) ||
      (format != nullptr && !fmt)) {
    return done(InvalidParameter);
  }
  const FormatState formatState = fmt ? *fmt : FormatState{};
  const std::u16string_view run = textOf(text, length);
  recordCall("GdipDrawString", graphics, run, f->family, f->size, f->style, static_cast<int>(f->unit), layout->X, layout->Y,
             layout->Width, layout->Height, static_cast<int>(formatState.align), static_cast<int>(formatState.lineAlign),
             static_cast<int>(formatState.trimming), formatState.flags, brushColorForRecord(brush));
  if (!drawableGlyphs(g->world.toCairo(), f->emPixels)) return done(Ok);
  auto scaled = scaledFontOf(*f);
  double widest = 0;
  const std::vector<PlacedLine> lines = placeLines(*scaled, run, *layout, formatState, widest);
  RenderTarget target(*g);
  if (!target.ok()) return done(Ok);
  cairo_t* cr = target.cr();
  const bool point = layout->Width == 0 && layout->Height == 0;
  target.keepNothing();  // the layout's clip and the font's options are the string's own
  if (!point && !(formatState.flags & StringFormatFlagsNoClip)) {
    clipToLayout(cr, *layout);
  }
  setBrushSource(target, brush);
  cairo_set_scaled_font(cr, scaled->drawingFont(antialiased(g->smoothing)));
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, antialiased(g->smoothing) ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  std::vector<cairo_glyph_t> glyphs;
  for (const PlacedLine& line : lines) {
    // A line centred or pushed to the far side of an unbounded box lies nowhere to be drawn.
    if (!std::isfinite(line.x) || !std::isfinite(line.y)) continue;
    scaled->glyphs(line.text, line.x, line.y + scaled->metrics().ascent, glyphs);
    cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
  }
  return done(Ok);
}

GpStatus GdipMeasureString(GpGraphics* graphics, const WCHAR* text, INT length, const GpFont* font, const RectF* layout,
                           const GpStringFormat* format, RectF* bounds, INT* codepointsFitted, INT* linesFilled) {
  auto f = find<FontState>(font);
  auto fmt = find<FormatState>(format);
  if (!find<GraphicsState>(graphics) || !f || text == nullptr || !usableLayout(layout) || bounds == nullptr || length < -1 ||
      (format != nullptr && !fmt)) {
    return done(InvalidParameter);
  }
  const std::u16string_view run = textOf(text, length);
  auto scaled = scaledFontOf(*f);
  double widest = 0;
  const std::vector<PlacedLine> lines = placeLines(*scaled, run, *layout, fmt ? *fmt : FormatState{}, widest);
  *bounds = RectF{layout->X, layout->Y, static_cast<REAL>(widest), static_cast<REAL>(scaled->metrics().height() * static_cast<int>(lines.size()))};
  if (codepointsFitted != nullptr) *codepointsFitted = static_cast<INT>(run.size());
  if (linesFilled != nullptr) *linesFilled = static_cast<INT>(lines.size());
  return done(Ok);
}
