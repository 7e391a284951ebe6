// GDI+ drawing: clearing and compositing, pens, hatch patterns, angles, strings. Aliased output
// is checked pixel by pixel; anti-aliased output through the recorder and with a tolerance.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <cstdlib>
#include <limits>

#include "platform/gdi/draw_recorder.h"
#include "platform/gdi/fonts.h"
#include "platform/gdiplus/gdiplus.h"
#include "support/gdi_canvas.h"

namespace {

class GdiplusDrawing : public ::testing::Test {
 protected:
  void SetUp() override { make(32, 32); }
  void TearDown() override { release(); }

  void make(int w, int h) {
    release();
    ASSERT_EQ(GdipCreateBitmapFromScan0(w, h, 0, PixelFormat32bppARGB, nullptr, &m_bitmap), Ok);
    ASSERT_EQ(GdipGetImageGraphicsContext(m_bitmap, &m_graphics), Ok);
  }
  void release() {
    if (m_graphics != nullptr) GdipDeleteGraphics(m_graphics);
    if (m_bitmap != nullptr) GdipDisposeImage(m_bitmap);
    m_graphics = nullptr;
    m_bitmap = nullptr;
  }
  ARGB pixel(int x, int y) {
    ARGB c = 0;
    GdipBitmapGetPixel(m_bitmap, x, y, &c);
    return c;
  }
  GpSolidFill* solid(ARGB color) {
    GpSolidFill* b = nullptr;
    GdipCreateSolidFill(color, &b);
    m_brushes.push_back(b);
    return b;
  }
  ~GdiplusDrawing() override {
    for (GpSolidFill* b : m_brushes) GdipDeleteBrush(b);
  }

  GpBitmap* m_bitmap = nullptr;
  GpGraphics* m_graphics = nullptr;
  std::vector<GpSolidFill*> m_brushes;
};

TEST_F(GdiplusDrawing, SourceCopyWithATransparentBrushClearsAlphaInsideTheClip) {
  GdipGraphicsClear(m_graphics, 0xFF336699);
  EXPECT_EQ(pixel(0, 0), 0xFF336699u);
  GdipSetClipRectI(m_graphics, 4, 4, 8, 8, CombineModeReplace);
  GdipSetCompositingMode(m_graphics, CompositingModeSourceCopy);
  GdipFillRectangleI(m_graphics, solid(0x00000000), 0, 0, 32, 32);
  EXPECT_EQ(pixel(5, 5), 0x00000000u);
  EXPECT_EQ(pixel(3, 3), 0xFF336699u);
  EXPECT_EQ(pixel(12, 12), 0xFF336699u);
  // Source-over again: a half-transparent colour blends with what is there.
  GdipResetClip(m_graphics);
  GdipSetCompositingMode(m_graphics, CompositingModeSourceOver);
  GdipFillRectangleI(m_graphics, solid(0x80FF0000), 0, 0, 2, 2);
  const ARGB blended = pixel(0, 0);
  EXPECT_EQ(blended >> 24, 0xFFu);
  EXPECT_NEAR(static_cast<int>((blended >> 16) & 0xFF), (0xFF + 0x33) / 2, 2);
  // Over a cleared (transparent) pixel the colour stays straight.
  GdipFillRectangleI(m_graphics, solid(0x80FF0000), 5, 5, 1, 1);
  EXPECT_EQ(pixel(5, 5), 0x80FF0000u);
}

TEST_F(GdiplusDrawing, CallsInARowKeepTheGraphicsStateAndNothingOfACallsOwn) {
  // One clip for a few calls: each finds it.
  GdipSetClipRectI(m_graphics, 0, 0, 10, 10, CombineModeReplace);
  GdipFillRectangleI(m_graphics, solid(0xFFFF0000), 0, 0, 32, 32);
  EXPECT_EQ(pixel(9, 9), 0xFFFF0000u);
  EXPECT_EQ(pixel(10, 10), 0x00000000u);
  // A string clipped to its own small box leaves that clip behind it.
  GpFontFamily* family = nullptr;
  ASSERT_EQ(GdipCreateFontFamilyFromName(u"Arial", nullptr, &family), Ok);
  GpFont* font = nullptr;
  ASSERT_EQ(GdipCreateFont(family, 9, FontStyleRegular, UnitPixel, &font), Ok);
  const RectF box{0, 0, 3, 3};
  ASSERT_EQ(GdipDrawString(m_graphics, u"W", -1, font, &box, nullptr, solid(0xFF00FF00)), Ok);
  GdipFillRectangleI(m_graphics, solid(0xFF0000FF), 0, 0, 32, 32);
  EXPECT_EQ(pixel(8, 8), 0xFF0000FFu) << "the fill after the string has the graphics' clip";
  EXPECT_EQ(pixel(12, 12), 0x00000000u);
  // A clear (source copy) leaves the graphics' source-over: a half-transparent fill blends.
  GdipGraphicsClear(m_graphics, 0xFF000000);
  GdipFillRectangleI(m_graphics, solid(0x80FFFFFF), 0, 0, 4, 4);
  EXPECT_NEAR(static_cast<int>(pixel(1, 1) & 0xFF), 0x80, 2);
  EXPECT_EQ(pixel(1, 1) >> 24, 0xFFu);
  // A change of the transform is followed, and another graphics on the bitmap has its own state.
  GdipResetClip(m_graphics);
  GdipTranslateWorldTransform(m_graphics, 20, 20, MatrixOrderPrepend);
  GdipFillRectangleI(m_graphics, solid(0xFF00FF00), 0, 0, 2, 2);
  EXPECT_EQ(pixel(20, 20), 0xFF00FF00u);
  GpGraphics* other = nullptr;
  ASSERT_EQ(GdipGetImageGraphicsContext(m_bitmap, &other), Ok);
  GdipFillRectangleI(other, solid(0xFFFFFF00), 30, 0, 2, 2);
  GdipFillRectangleI(m_graphics, solid(0xFFFFFF00), 5, 0, 2, 2);
  EXPECT_EQ(pixel(30, 0), 0xFFFFFF00u);
  EXPECT_EQ(pixel(25, 20), 0xFFFFFF00u);
  GdipDeleteGraphics(other);
  GdipDeleteFont(font);
  GdipDeleteFontFamily(family);
}

TEST_F(GdiplusDrawing, StringsInLayoutsBeyondAnyNumberOfLinesOrNoneAtAll) {
  GpFontFamily* family = nullptr;
  ASSERT_EQ(GdipCreateFontFamilyFromName(u"Arial", nullptr, &family), Ok);
  GpFont* font = nullptr;
  ASSERT_EQ(GdipCreateFont(family, 9, FontStyleRegular, UnitPixel, &font), Ok);
  // Far wider and taller than any text: as good as no limit.
  const RectF huge{0, 0, 1e30f, 1e30f};
  EXPECT_EQ(GdipDrawString(m_graphics, u"ab", -1, font, &huge, nullptr, solid(0xFF000000)), Ok);
  RectF bounds{};
  EXPECT_EQ(GdipMeasureString(m_graphics, u"ab", -1, font, &huge, nullptr, &bounds, nullptr, nullptr), Ok);
  EXPECT_GT(bounds.Width, 0.0f);
  // Not a rectangle of numbers: refused.
  const RectF broken{0, 0, std::numeric_limits<REAL>::quiet_NaN(), 10};
  EXPECT_EQ(GdipDrawString(m_graphics, u"ab", -1, font, &broken, nullptr, solid(0xFF000000)), InvalidParameter);
  const RectF away{std::numeric_limits<REAL>::infinity(), 0, 10, 10};
  EXPECT_EQ(GdipMeasureString(m_graphics, u"ab", -1, font, &away, nullptr, &bounds, nullptr, nullptr), InvalidParameter);
  // An infinite width is no limit, as the huge one; centred in it, the text lies nowhere.
  const RectF endless{0, 0, std::numeric_limits<REAL>::infinity(), 10};
  RectF endlessBounds{};
  EXPECT_EQ(GdipMeasureString(m_graphics, u"ab", -1, font, &endless, nullptr, &endlessBounds, nullptr, nullptr), Ok);
  EXPECT_EQ(endlessBounds.Width, bounds.Width);
  GpStringFormat* centred = nullptr;
  GdipCreateStringFormat(0, 0, &centred);
  GdipSetStringFormatAlign(centred, StringAlignmentCenter);
  make(32, 32);
  EXPECT_EQ(GdipDrawString(m_graphics, u"ab", -1, font, &endless, centred, solid(0xFF000000)), Ok);
  GdipFillRectangleI(m_graphics, solid(0xFFFF0000), 0, 0, 2, 2);
  EXPECT_EQ(pixel(1, 1), 0xFFFF0000u);
  GdipDeleteStringFormat(centred);
  // On a transform that squeezes the glyphs to nothing or blows them up beyond any picture:
  // drawn as nothing, and the graphics draws on.
  for (const REAL scale : {1e-9f, 1e9f}) {
    make(32, 32);
    GdipScaleWorldTransform(m_graphics, scale, scale, MatrixOrderPrepend);
    const RectF at{0, 0, 0, 0};
    EXPECT_EQ(GdipDrawString(m_graphics, u"W", -1, font, &at, nullptr, solid(0xFF000000)), Ok);
    EXPECT_EQ(pixel(0, 0), 0u);
    GdipResetWorldTransform(m_graphics);
    GdipFillRectangleI(m_graphics, solid(0xFFFF0000), 0, 0, 2, 2);
    EXPECT_EQ(pixel(1, 1), 0xFFFF0000u);
  }
  GdipDeleteFont(font);
  GdipDeleteFontFamily(family);
}

TEST_F(GdiplusDrawing, ACallOnATransformWithoutInverseSpoilsNoLaterCall) {
  GdipScaleWorldTransform(m_graphics, 0, 0, MatrixOrderPrepend);
  GdipFillRectangleI(m_graphics, solid(0xFF0000FF), 0, 0, 8, 8);
  GpPen* pen = nullptr;
  GdipCreatePen1(0xFF0000FF, 1, UnitWorld, &pen);
  GdipDrawLineI(m_graphics, pen, 0, 0, 8, 8);
  GdipResetWorldTransform(m_graphics);
  GdipFillRectangleI(m_graphics, solid(0xFFFF0000), 0, 0, 2, 2);
  EXPECT_EQ(pixel(1, 1), 0xFFFF0000u);
  GdipDrawLineI(m_graphics, pen, 4, 10, 12, 10);
  EXPECT_EQ(pixel(6, 10), 0xFF0000FFu);
  GdipDeletePen(pen);
}

TEST_F(GdiplusDrawing, AnObjectMadeAfterOneWasDeletedHasNothingOfIt) {
  GpPen* dashed = nullptr;
  ASSERT_EQ(GdipCreatePen1(0xFF000000, 3, UnitPixel, &dashed), Ok);
  const REAL dashes[2] = {1, 1};
  ASSERT_EQ(GdipSetPenDashArray(dashed, dashes, 2), Ok);
  ASSERT_EQ(GdipDeletePen(dashed), Ok);
  GpPen* plain = nullptr;
  ASSERT_EQ(GdipCreatePen1(0xFF000000, 1, UnitPixel, &plain), Ok);
  INT count = -1;
  ASSERT_EQ(GdipGetPenDashCount(plain, &count), Ok);
  EXPECT_EQ(count, 0);
  REAL width = 0;
  GdipGetPenWidth(plain, &width);
  EXPECT_EQ(width, 1.0f);
  // The deleted pen's handle names nothing, whatever its object now holds.
  ARGB colour = 0;
  EXPECT_EQ(GdipGetPenColor(dashed, &colour), InvalidParameter);
  GpSolidFill* brush = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(0xFF123456, &brush), Ok);
  EXPECT_EQ(GdipGetPenColor(reinterpret_cast<GpPen*>(brush), &colour), InvalidParameter);
  GdipDeleteBrush(brush);
  GdipDeletePen(plain);
}

TEST_F(GdiplusDrawing, AliasedRectanglesCoverExactlyTheirPixels) {
  GdipFillRectangleI(m_graphics, solid(0xFF000000), 2, 3, 4, 5);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 10; ++x) {
      const bool in = x >= 2 && x < 6 && y >= 3 && y < 8;
      EXPECT_EQ(pixel(x, y), in ? 0xFF000000u : 0u) << x << "," << y;
    }
  }
}

TEST_F(GdiplusDrawing, WorldPenWidthsScaleAndPixelWidthsDoNot) {
  GpPen* world = nullptr;
  GpPen* device = nullptr;
  GdipCreatePen1(0xFF000000, 0.1f, UnitWorld, &world);
  GdipCreatePen1(0xFF000000, 0.1f, UnitPixel, &device);
  GdipScaleWorldTransform(m_graphics, 4, 4, MatrixOrderPrepend);
  REAL w = 0;
  GdipGetPenWidth(world, &w);
  EXPECT_FLOAT_EQ(w, 0.1f);
  platform::gdiplusPenDeviceWidth(m_graphics, world, &w);
  EXPECT_FLOAT_EQ(w, 0.4f);
  platform::gdiplusPenDeviceWidth(m_graphics, device, &w);
  EXPECT_FLOAT_EQ(w, 0.1f);
  GdipDeletePen(world);
  GdipDeletePen(device);
}

// GDI+ draws a pen that is narrower than a device pixel one pixel wide, whatever the transform:
// thin outlines stay visible.
TEST_F(GdiplusDrawing, APenNarrowerThanAPixelDrawsOnePixelWide) {
  GpPen* thin = nullptr;
  GdipCreatePen1(0xFF000000, 0.1f, UnitWorld, &thin);
  GdipScaleWorldTransform(m_graphics, 2, 2, MatrixOrderPrepend);
  // Along the centre of pixel row 5 (world y 2.75).
  GdipDrawLine(m_graphics, thin, 1.0f, 2.75f, 10.0f, 2.75f);
  EXPECT_EQ(pixel(8, 5), 0xFF000000u);
  EXPECT_EQ(pixel(8, 4) >> 24, 0u);
  EXPECT_EQ(pixel(8, 6) >> 24, 0u);
  GdipDeletePen(thin);
}

TEST_F(GdiplusDrawing, DashesAreInPenWidthsAndClonesKeepThem) {
  GpPen* pen = nullptr;
  GdipCreatePen1(0xFF000000, 1, UnitPixel, &pen);
  const REAL dashes[2] = {3, 1};
  ASSERT_EQ(GdipSetPenDashArray(pen, dashes, 2), Ok);
  GdipSetPenDashOffset(pen, 8.0f / 3.0f);
  GpPen* clone = nullptr;
  ASSERT_EQ(GdipClonePen(pen, &clone), Ok);
  INT count = 0;
  GdipGetPenDashCount(clone, &count);
  ASSERT_EQ(count, 2);
  REAL got[2];
  GdipGetPenDashArray(clone, got, 2);
  EXPECT_EQ(got[0], 3.0f);
  EXPECT_EQ(got[1], 1.0f);
  REAL offset = 0;
  GdipGetPenDashOffset(clone, &offset);
  EXPECT_EQ(offset, 8.0f / 3.0f);
  // A 1 px pen with dashes 3 on, 1 off along row 2.
  GdipSetPenDashOffset(clone, 0);
  GdipDrawLineI(m_graphics, clone, 0, 2, 16, 2);
  std::string row;
  for (int x = 0; x < 8; ++x) row += pixel(x, 2) == 0xFF000000u ? '#' : '.';
  EXPECT_EQ(row, "###.###.");
  const REAL bad[1] = {0};
  EXPECT_EQ(GdipSetPenDashArray(pen, bad, 1), InvalidParameter);
  GdipDeletePen(pen);
  GdipDeletePen(clone);
}

TEST_F(GdiplusDrawing, HatchPatternsAreExactAndAlignedToTheDeviceOrigin) {
  struct Case {
    HatchStyle style;
    const char* rows[8];
  };
  const Case cases[] = {
      {HatchStyle50Percent, {"#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#"}},
      {HatchStyle25Percent, {"#.#.#.#.", "........", ".#.#.#.#", "........", "#.#.#.#.", "........", ".#.#.#.#", "........"}},
      {HatchStyleLightDownwardDiagonal,
       {"#...#...", ".#...#..", "..#...#.", "...#...#", "#...#...", ".#...#..", "..#...#.", "...#...#"}},
      {HatchStyleZigZag, {"#......#", ".#....#.", "..#..#..", "...##...", "#......#", ".#....#.", "..#..#..", "...##..."}},
  };
  for (const Case& c : cases) {
    make(16, 16);
    GpHatch* hatch = nullptr;
    ASSERT_EQ(GdipCreateHatchBrush(c.style, 0xFF000000, 0x00000000, &hatch), Ok);
    // Filled from (3, 5) under a translation: the cells still start at device (0, 0).
    GdipTranslateWorldTransform(m_graphics, 1, 1, MatrixOrderPrepend);
    GdipFillRectangleI(m_graphics, hatch, 2, 4, 13, 11);
    for (int y = 8; y < 16; ++y) {
      std::string row;
      for (int x = 8; x < 16; ++x) row += pixel(x, y) == 0xFF000000u ? '#' : (pixel(x, y) == 0 ? '.' : '?');
      EXPECT_EQ(row, c.rows[y - 8]) << "style " << c.style << " row " << y;
    }
    EXPECT_EQ(pixel(1, 1), 0u);  // outside the fill
    GdipDeleteBrush(hatch);
  }
}

TEST_F(GdiplusDrawing, AnglesAreDegreesClockwiseFromPlusX) {
  // A half pie from 180 degrees sweeping 180: the upper half of the ellipse (y down).
  GdipFillPieI(m_graphics, solid(0xFF000000), 0, 0, 30, 30, 180, 180);
  EXPECT_EQ(pixel(15, 5), 0xFF000000u);
  EXPECT_EQ(pixel(15, 25), 0u);
  make(32, 32);
  // A negative sweep goes the other way: from 0 down to -90 is the upper right quarter.
  GdipFillPie(m_graphics, solid(0xFF000000), 0, 0, 30, 30, 0, -90);
  EXPECT_EQ(pixel(22, 8), 0xFF000000u);
  EXPECT_EQ(pixel(22, 22), 0u);
  EXPECT_EQ(pixel(8, 8), 0u);
}

TEST_F(GdiplusDrawing, ArcsAreRecordedWithTheirExactArguments) {
  platform::DrawRecorder recorder;
  GpPen* pen = nullptr;
  GdipCreatePen1(0xFF00FF00, 1.5f, UnitWorld, &pen);
  GdipDrawArc(m_graphics, pen, 1.25f, 2.5f, 20, 10, 0, 310);
  const auto arcs = recorder.callsNamed("GdipDrawArc");
  ASSERT_EQ(arcs.size(), 1u);
  EXPECT_EQ(arcs[0].number(2), 1.25);
  EXPECT_EQ(arcs[0].number(3), 2.5);
  EXPECT_EQ(arcs[0].number(7), 310.0);
  EXPECT_EQ(recorder.callsNamed("GdipCreatePen1")[0].number(1), 1.5);
  GdipDeletePen(pen);
}

TEST_F(GdiplusDrawing, AntiAliasedEdgesBlendWithinATolerance) {
  GdipSetSmoothingMode(m_graphics, SmoothingModeAntiAlias);
  GdipFillEllipse(m_graphics, solid(0xFF000000), 4, 4, 20, 20);
  EXPECT_EQ(pixel(14, 14), 0xFF000000u);
  EXPECT_EQ(pixel(1, 1), 0u);
  // Some edge pixels are partly covered; the covered share is close to the ellipse's area.
  int partial = 0;
  double coverage = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const ARGB a = pixel(x, y) >> 24;
      if (a != 0 && a != 255) ++partial;
      coverage += a / 255.0;
    }
  }
  EXPECT_GT(partial, 10);
  EXPECT_NEAR(coverage, 3.14159 * 100, 6);
}

TEST_F(GdiplusDrawing, PolygonsFillWithTheAlternateRule) {
  // A pentagram: its centre is inside twice, so it stays empty under the alternate rule.
  const PointF star[5] = {{16, 1}, {25, 29}, {2, 11}, {30, 11}, {7, 29}};
  GdipFillPolygon(m_graphics, solid(0xFF000000), star, 5, FillModeAlternate);
  EXPECT_EQ(pixel(16, 16), 0u);
  EXPECT_EQ(pixel(16, 5), 0xFF000000u);
  GdipFillPolygon(m_graphics, solid(0xFF000000), star, 5, FillModeWinding);
  EXPECT_EQ(pixel(16, 16), 0xFF000000u);
}

TEST_F(GdiplusDrawing, StringsAreRecordedWithFontRectangleFormatAndBrush) {
  platform::DrawRecorder recorder;
  GpFontFamily* family = nullptr;
  ASSERT_EQ(GdipCreateFontFamilyFromName(u"Arial", nullptr, &family), Ok);
  GpFont* font = nullptr;
  ASSERT_EQ(GdipCreateFont(family, 9, FontStyleRegular, UnitPixel, &font), Ok);
  GpStringFormat* format = nullptr;
  GdipCreateStringFormat(0, 0, &format);
  GdipSetStringFormatAlign(format, StringAlignmentFar);
  GdipSetStringFormatTrimming(format, StringTrimmingWord);
  const RectF at{20, 4, 0, 0};
  ASSERT_EQ(GdipDrawString(m_graphics, u"12", -1, font, &at, format, solid(0xFFFFFF00)), Ok);
  const auto calls = recorder.callsNamed("GdipDrawString");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].text().substr(calls[0].text().find('"')),
            "\"12\", \"Arial\", 9, 0, 2, 20, 4, 0, 0, 2, 0, 2, 0, 4294967040)");
  // Far alignment at a point: the text ends at x = 20, so nothing is drawn right of it.
  bool right = false;
  bool left = false;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      if ((pixel(x, y) >> 24) == 0) continue;
      (x > 21 ? right : left) = true;
    }
  }
  EXPECT_TRUE(left);
  EXPECT_FALSE(right);
  EXPECT_EQ(GdipCreateFont(family, 0, FontStyleRegular, UnitPixel, &font), InvalidParameter);
  GdipDeleteStringFormat(format);
  GdipDeleteFont(font);
  GdipDeleteFontFamily(family);
}

TEST_F(GdiplusDrawing, AnInfiniteLayoutRectangleWrapsAndTrimsNowhere) {
  GpFontFamily* family = nullptr;
  ASSERT_EQ(GdipCreateFontFamilyFromName(u"Arial", nullptr, &family), Ok);
  GpFont* font = nullptr;
  ASSERT_EQ(GdipCreateFont(family, 9, FontStyleRegular, UnitPixel, &font), Ok);
  GpStringFormat* format = nullptr;
  GdipCreateStringFormat(0, 0, &format);
  GdipSetStringFormatTrimming(format, StringTrimmingWord);
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    RectF at;
    INT lines;
  };
  // An infinite width keeps the words on one line; an infinite height keeps every wrapped line.
  for (const Case& c : {Case{{2, 2, inf, 20}, 1}, Case{{2, 2, 6, inf}, 3}, Case{{2, 2, inf, inf}, 1}}) {
    make(32, 32);
    EXPECT_EQ(GdipDrawString(m_graphics, u"1 2 3", -1, font, &c.at, format, solid(0xFFFFFF00)), Ok);
    int drawn = 0;  // the box clips the text to nothing in no direction
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) drawn += (pixel(x, y) >> 24) != 0 ? 1 : 0;
    EXPECT_GT(drawn, 0) << c.at.Width << " x " << c.at.Height;
    RectF bounds{};
    INT lines = 0;
    ASSERT_EQ(GdipMeasureString(m_graphics, u"1 2 3", -1, font, &c.at, format, &bounds, nullptr, &lines), Ok);
    EXPECT_EQ(lines, c.lines) << c.at.Width << " x " << c.at.Height;
    EXPECT_TRUE(std::isfinite(bounds.Width) && std::isfinite(bounds.Height));
  }
  GdipDeleteStringFormat(format);
  GdipDeleteFont(font);
  GdipDeleteFontFamily(family);
}

// A layout box of any size, infinite ones too, is taken: wider than any text wraps nothing,
// taller than its lines trims none, and no size overflows the layout's integers.
TEST_F(GdiplusDrawing, StringsInBoxesOfAnySizeAreLaidOut) {
  GpFontFamily* family = nullptr;
  ASSERT_EQ(GdipCreateFontFamilyFromName(u"Arial", nullptr, &family), Ok);
  GpFont* font = nullptr;
  ASSERT_EQ(GdipCreateFont(family, 9, FontStyleRegular, UnitPixel, &font), Ok);
  GpStringFormat* format = nullptr;
  GdipCreateStringFormat(0, 0, &format);
  GdipSetStringFormatTrimming(format, StringTrimmingWord);
  const float huge = std::numeric_limits<float>::infinity();
  const RectF boxes[] = {{0, 0, huge, huge}, {0, 0, 3e9f, 3e9f}, {0, 0, 20, huge}, {0, 0, huge, 1}, {0, 0, 30, 30}};
  for (const RectF& box : boxes) {
    make(32, 32);
    EXPECT_EQ(GdipDrawString(m_graphics, u"12 34\n56", -1, font, &box, format, solid(0xFF000000)), Ok);
  }
  int drawn = 0;  // in the last, ordinary box
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) drawn += (pixel(x, y) >> 24) != 0 ? 1 : 0;
  EXPECT_GT(drawn, 0);
  GdipDeleteStringFormat(format);
  GdipDeleteFont(font);
  GdipDeleteFontFamily(family);
}

TEST_F(GdiplusDrawing, GraphicsOnADeviceContextDrawIntoItsBitmap) {
  test::GdiCanvas canvas(8, 8, RGB(255, 255, 255));
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipCreateFromHDC(canvas.dc(), &g), Ok);
  GdipFillRectangleI(g, solid(0xFF0000FF), 1, 1, 2, 2);
  EXPECT_EQ(canvas.pixel(1, 1), 0x0000FFu);  // the top byte stays 0 as in GDI bitmaps
  EXPECT_EQ(canvas.pixel(3, 3), 0xFFFFFFu);
  GdipDeleteGraphics(g);
}

// Only the pixels a stroke or fill reaches are settled after it, and those are all of them: every
// pixel keeps a top byte of 0, however wide, anti-aliased, dashed or transformed the shape.
TEST_F(GdiplusDrawing, StrokesAndFillsOnADeviceContextLeaveNoPixelWithATopByte) {
  test::GdiCanvas canvas(64, 48, RGB(255, 255, 255));
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipCreateFromHDC(canvas.dc(), &g), Ok);
  GdipSetSmoothingMode(g, SmoothingModeAntiAlias);
  GpPen* wide = nullptr;
  GdipCreatePen1(0xFF0000FF, 9.0f, UnitPixel, &wide);
  GdipDrawLine(g, wide, 4, 40, 58, 6);
  GpPen* dashed = nullptr;
  GdipCreatePen1(0xFF00FF00, 3.0f, UnitPixel, &dashed);
  const REAL dashes[] = {3, 2};
  GdipSetPenDashArray(dashed, dashes, 2);
  GdipDrawEllipse(g, dashed, 10, 10, 40, 25);
  GdipRotateWorldTransform(g, 30.0f, MatrixOrderPrepend);
  GdipFillEllipse(g, solid(0x80FF0000), 20, -10, 30, 12);
  GdipResetWorldTransform(g);
  GdipFillRectangle(g, solid(0xFF000000), 60.5f, 44.5f, 10, 10);  // beyond the canvas's edge
  int drawn = 0;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      EXPECT_EQ(canvas.pixel(x, y) >> 24, 0u) << x << "," << y;
      drawn += canvas.pixel(x, y) != 0xFFFFFFu ? 1 : 0;
    }
  }
  EXPECT_GT(drawn, 400);
  GdipDeletePen(wide);
  GdipDeletePen(dashed);
  GdipDeleteGraphics(g);
}

}  // namespace
