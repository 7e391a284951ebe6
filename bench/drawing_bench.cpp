// The drawing layer against the same drawing done directly with cairo, in the same run: a
// 64-point polygon path filled and stroked (GDI+, anti-aliased), 100 short strings (GDI text in
// Tahoma 8), 100 lines of a histogram drawn with GDI+ on a device context, and clearing and
// blitting a 704 x 576 back buffer (GDI). The layer's goal is at most 1.3 times the direct cost
// (text at most 1.2).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/gdi/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/gdiplus.h"
#include "support/project_fonts.h"

namespace {

// The figures of the three pairs drawn at this size must fit in it: the polygon reaches 128 + 110
// = 238, the last string starts at (180, 240) and the last histogram line stands at x = 218.
constexpr int kCanvas = 256;
constexpr int kBufferWidth = 704;
constexpr int kBufferHeight = 576;

// A star rather than a round shape: even points lie 110 from the centre (128, 128) and odd ones
// 70, so point 0 is (238, 128) and every edge is slanted. Both polygon benchmarks take their
// points from here, which keeps the two drawings the same.
std::vector<PointF> polygon() {
  std::vector<PointF> points;
  for (int i = 0; i < 64; ++i) {
    const double a = i * 2 * 3.14159265358979 / 64;
    const double r = (i % 2 == 0) ? 110 : 70;
    points.push_back(PointF{static_cast<REAL>(128 + r * std::cos(a)), static_cast<REAL>(128 + r * std::sin(a))});
  }
  return points;
}

// Bitmap, brush, pen and path are made once before the loop, so only the fill and the stroke are
// timed.
void BM_PolygonPath_Gdiplus(benchmark::State& state) {
  GpBitmap* bitmap = nullptr;
  GdipCreateBitmapFromScan0(kCanvas, kCanvas, 0, PixelFormat32bppARGB, nullptr, &bitmap);
  GpGraphics* g = nullptr;
  GdipGetImageGraphicsContext(bitmap, &g);
  GdipSetSmoothingMode(g, SmoothingModeAntiAlias);
  GpSolidFill* brush = nullptr;
  // The colour is ARGB: alpha 0x80 is 128 of 255, a half-transparent green, which the cairo side
  // writes as 128 / 255.0.
  GdipCreateSolidFill(0x8000FF00, &brush);
  GpPen* pen = nullptr;
  GdipCreatePen1(0xFF000000, 2, UnitPixel, &pen);
  GpPath* path = nullptr;
  GdipCreatePath(FillModeAlternate, &path);
  const std::vector<PointF> points = polygon();
  GdipAddPathPolygon(path, points.data(), static_cast<INT>(points.size()));
  for (auto _ : state) {
    GdipFillPath(g, brush, path);
    GdipDrawPath(g, pen, path);
  }
  GdipDeletePath(path);
  GdipDeletePen(pen);
  GdipDeleteBrush(brush);
  // The graphics object draws on the bitmap, so it goes first.
  GdipDeleteGraphics(g);
  GdipDisposeImage(bitmap);
}
BENCHMARK(BM_PolygonPath_Gdiplus);

void BM_PolygonPath_Cairo(benchmark::State& state) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kCanvas, kCanvas);
  const std::vector<PointF> points = polygon();
  for (auto _ : state) {
    cairo_t* cr = cairo_create(surface);
    // GDI+ by default puts pixel centres at whole coordinates and cairo at halves; the shift makes
    // the same points cover the same pixels.
    cairo_translate(cr, 0.5, 0.5);
    // With no current point yet, the first cairo_line_to acts as a move, so the path needs no
    // separate start.
    for (const PointF& p : points) cairo_line_to(cr, p.X, p.Y);
    cairo_close_path(cr);
    // Even-odd is cairo's equivalent of FillModeAlternate.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_source_rgba(cr, 0, 1, 0, 128 / 255.0);
    // The plain cairo_fill would discard the path and leave the stroke below nothing to draw.
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_destroy(cr);
  }
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_PolygonPath_Cairo);

void BM_ShortStrings_Gdi(benchmark::State& state) {
  const HDC dc = CreateCompatibleDC(nullptr);
  const HBITMAP bitmap = CreateCompatibleBitmap(dc, kCanvas, kCanvas);
  SelectObject(dc, bitmap);
  // A negative height asks for the character height without internal leading: 8 points at 96 dpi
  // are 8 * 96 / 72 = 10.7, rounded to 11 pixels.
  const HFONT font = CreateFontW(-11, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, u"Tahoma");
  SelectObject(dc, font);
  // Only the glyphs are drawn, without a filled background box, as cairo_show_text does.
  SetBkMode(dc, TRANSPARENT);
  for (auto _ : state) {
    // Four columns 60 pixels apart and 25 rows 10 apart; string 99 lands at (180, 240). The 8 is
    // the length of the text in characters.
    for (int i = 0; i < 100; ++i) TextOutW(dc, (i % 4) * 60, (i / 4) * 10, u"Label 12", 8);
  }
  // A bitmap or font cannot be deleted while selected into a device context, so the context goes
  // first.
  DeleteDC(dc);
  DeleteObject(bitmap);
  DeleteObject(font);
}
BENCHMARK(BM_ShortStrings_Gdi);

void BM_ShortStrings_Cairo(benchmark::State& state) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kCanvas, kCanvas);
  auto font = platform::scaledFontFor(platform::FontRequest{u"Tahoma", -11, 400, false});
  cairo_scaled_font_t* scaled = font->drawingFont(false);
  const int ascent = font->metrics().ascent;
  for (auto _ : state) {
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_scaled_font(cr, scaled);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (int i = 0; i < 100; ++i) {
      // TextOutW places the top of the text at y by default, cairo its baseline, hence the added
      // ascent.
      cairo_move_to(cr, (i % 4) * 60, (i / 4) * 10 + ascent);
      cairo_show_text(cr, "Label 12");
    }
    cairo_destroy(cr);
  }
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_ShortStrings_Cairo);

// A histogram of 100 bars as one-pixel GDI+ lines on a memory device context, as the group
// boxes draw theirs.
void BM_HistogramLines_GdiplusOnDc(benchmark::State& state) {
  const HDC dc = CreateCompatibleDC(nullptr);
  const HBITMAP bitmap = CreateCompatibleBitmap(dc, kCanvas, kCanvas);
  SelectObject(dc, bitmap);
  GpGraphics* g = nullptr;
  GdipCreateFromHDC(dc, &g);
  GpPen* pen = nullptr;
  GdipCreatePen1(0xFF2040A0, 1, UnitPixel, &pen);
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) GdipDrawLineI(g, pen, 20 + 2 * i, 240, 20 + 2 * i, 240 - (i * 37) % 200);
  }
  GdipDeletePen(pen);
  GdipDeleteGraphics(g);
  DeleteDC(dc);
  DeleteObject(bitmap);
}
BENCHMARK(BM_HistogramLines_GdiplusOnDc);

void BM_HistogramLines_Cairo(benchmark::State& state) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kCanvas, kCanvas);
  for (auto _ : state) {
    cairo_t* cr = cairo_create(surface);
    // GDI+ does not smooth lines unless asked, and the graphics object above keeps that default.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgba(cr, 0x20 / 255.0, 0x40 / 255.0, 0xA0 / 255.0, 1);
    cairo_set_line_width(cr, 1);
    for (int i = 0; i < 100; ++i) {
      // The half pixel centres the one-pixel line on its column: the line at x = 20 covers 20 to
      // 21 instead of straddling two columns.
      cairo_move_to(cr, 20 + 2 * i + 0.5, 240 + 0.5);
      cairo_line_to(cr, 20 + 2 * i + 0.5, 240 - (i * 37) % 200 + 0.5);
      // Each line is stroked on its own, matching one GdipDrawLineI call per line; gathering them
      // into one path would measure different work.
      cairo_stroke(cr);
    }
    cairo_destroy(cr);
  }
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_HistogramLines_Cairo);

void BM_ClearAndBlit_Gdi(benchmark::State& state) {
  const HDC back = CreateCompatibleDC(nullptr);
  const HBITMAP backBitmap = CreateCompatibleBitmap(back, kBufferWidth, kBufferHeight);
  SelectObject(back, backBitmap);
  const HDC front = CreateCompatibleDC(nullptr);
  const HBITMAP frontBitmap = CreateCompatibleBitmap(front, kBufferWidth, kBufferHeight);
  SelectObject(front, frontBitmap);
  const HBRUSH brush = CreateSolidBrush(RGB(32, 64, 96));
  // FillRect leaves out the right and bottom edges, so these bounds cover exactly the whole
  // buffer.
  const RECT all{0, 0, kBufferWidth, kBufferHeight};
  for (auto _ : state) {
    FillRect(back, &all, brush);
    BitBlt(front, 0, 0, kBufferWidth, kBufferHeight, back, 0, 0, SRCCOPY);
  }
  DeleteDC(back);
  DeleteDC(front);
  DeleteObject(backBitmap);
  DeleteObject(frontBitmap);
  DeleteObject(brush);
}
BENCHMARK(BM_ClearAndBlit_Gdi);

void BM_ClearAndBlit_Cairo(benchmark::State& state) {
  cairo_surface_t* back = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kBufferWidth, kBufferHeight);
  cairo_surface_t* front = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kBufferWidth, kBufferHeight);
  for (auto _ : state) {
    cairo_t* b = cairo_create(back);
    cairo_set_source_rgb(b, 96 / 255.0, 64 / 255.0, 32 / 255.0);
    cairo_set_operator(b, CAIRO_OPERATOR_SOURCE);
    cairo_paint(b);
    cairo_destroy(b);
    cairo_t* f = cairo_create(front);
    // The source operator copies pixels without blending, as SRCCOPY does.
    cairo_set_operator(f, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(f, back, 0, 0);
    cairo_paint(f);
    cairo_destroy(f);
  }
  cairo_surface_destroy(back);
  cairo_surface_destroy(front);
}
BENCHMARK(BM_ClearAndBlit_Cairo);

}  // namespace
