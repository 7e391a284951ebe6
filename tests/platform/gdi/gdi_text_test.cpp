// Text layout of DrawText and the text calls, measured with the fixed test font (10 x 16 pixels
// a character at height -16).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gdi/draw_recorder.h"
#include "platform/gdi/fonts.h"
#include "platform/image_objects.h"
#include "support/gdi_canvas.h"
#include "support/project_fonts.h"

namespace {

class GdiText : public ::testing::Test {
 protected:
  void SetUp() override {
    LOGFONTW lf{};
    lf.lfHeight = -16;
    std::u16string_view face = platform::kTestFontFace;
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    m_font = CreateFontIndirectW(&lf);
    m_old = SelectObject(m_canvas.dc(), m_font);
  }
  void TearDown() override {
    SelectObject(m_canvas.dc(), m_old);
    DeleteObject(m_font);
  }

  RECT calc(const char16_t* text, RECT box, UINT format) {
    DrawTextW(m_canvas.dc(), text, -1, &box, format | DT_CALCRECT);
    return box;
  }

  test::GdiCanvas m_canvas{200, 100};
  HFONT m_font = nullptr;
  HGDIOBJ m_old = nullptr;
};

TEST_F(GdiText, ExtentIsTheSumOfAdvancesAndTheCellHeight) {
  SIZE size{};
  ASSERT_TRUE(GetTextExtentPoint32W(m_canvas.dc(), u"ab c", 4, &size));
  EXPECT_EQ(size.cx, 40);
  EXPECT_EQ(size.cy, 16);
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(m_canvas.dc(), &tm));
  EXPECT_EQ(tm.tmHeight, 16);
  EXPECT_EQ(tm.tmAscent, 12);
  EXPECT_EQ(tm.tmDescent, 4);
  EXPECT_EQ(tm.tmAveCharWidth, 10);
  EXPECT_FALSE(GetTextExtentPoint32W(m_canvas.dc(), u"x", -1, &size));
  EXPECT_FALSE(GetTextExtentPoint32W(reinterpret_cast<HDC>(0x4242), u"x", 1, &size));
}

TEST_F(GdiText, CalcRectMeasuresWithoutDrawing) {
  const std::uint32_t before = m_canvas.pixel(5, 5);
  EXPECT_EQ(calc(u"abc", RECT{0, 0, 100, 100}, DT_SINGLELINE), (RECT{0, 0, 30, 16}));
  EXPECT_EQ(m_canvas.pixel(5, 5), before);
  EXPECT_EQ(calc(u"ab\ncdef", RECT{5, 5, 100, 100}, 0), (RECT{5, 5, 45, 37}));
}

TEST_F(GdiText, WordBreakCountsTheTrailingBlankAgainstTheWidth) {
  // "ab cd" is 50 px and would fit 50, but with its trailing blank (60) it does not: the lines
  // are "ab" and "cd ef" (the last word has no blank after it).
  EXPECT_EQ(calc(u"ab cd ef", RECT{0, 0, 50, 100}, DT_WORDBREAK), (RECT{0, 0, 50, 32}));
  EXPECT_EQ(calc(u"ab cd ef", RECT{0, 0, 60, 100}, DT_WORDBREAK), (RECT{0, 0, 50, 32}));
  EXPECT_EQ(calc(u"ab cd ef", RECT{0, 0, 49, 100}, DT_WORDBREAK), (RECT{0, 0, 20, 48}));
  // A word wider than the box stands alone on its line.
  EXPECT_EQ(calc(u"abcdefgh ij", RECT{0, 0, 50, 100}, DT_WORDBREAK), (RECT{0, 0, 80, 32}));
}

TEST_F(GdiText, EndEllipsisRewritesTheCallersBufferAndGivesTheShortWidth) {
  char16_t buffer[127] = u"abcdefghij";
  RECT box{0, 0, 75, 20};
  DrawTextW(m_canvas.dc(), buffer, -1, &box, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
  EXPECT_EQ(std::u16string(buffer), u"abcd...");
  EXPECT_EQ(box.right, 70);
  // Nothing to cut: the buffer stays.
  char16_t shortText[8] = u"abc";
  box = RECT{0, 0, 75, 20};
  DrawTextW(m_canvas.dc(), shortText, -1, &box, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
  EXPECT_EQ(std::u16string(shortText), u"abc");
}

TEST_F(GdiText, ModifyStringNeverWritesPastTheCallersText) {
  // Cutting one character and adding "..." would be longer than the text: it is drawn shortened
  // but the buffer is left as it was.
  const HFONT tahoma = CreateFontW(-11, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma");
  SelectObject(m_canvas.dc(), tahoma);
  SIZE full{};
  GetTextExtentPoint32W(m_canvas.dc(), u"WWW", 3, &full);
  char16_t buffer[4] = u"WWW";
  RECT box{0, 0, full.cx - 1, 20};
  DrawTextW(m_canvas.dc(), buffer, 3, &box, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
  EXPECT_EQ(std::u16string(buffer), u"WWW");
  EXPECT_LT(box.right, full.cx);
  SelectObject(m_canvas.dc(), m_font);
  DeleteObject(tahoma);
}

TEST_F(GdiText, PrefixesAreRemovedUnlessNoPrefix) {
  EXPECT_EQ(calc(u"&Save", RECT{0, 0, 100, 20}, DT_SINGLELINE).right, 40);
  EXPECT_EQ(calc(u"&Save", RECT{0, 0, 100, 20}, DT_SINGLELINE | DT_NOPREFIX).right, 50);
  EXPECT_EQ(calc(u"a&&b", RECT{0, 0, 100, 20}, DT_SINGLELINE).right, 30);
}

TEST_F(GdiText, VerticalCentrePutsAnOddLeftoverPixelAbove) {
  platform::DrawRecorder recorder;
  SetBkMode(m_canvas.dc(), TRANSPARENT);
  RECT box{0, 0, 50, 19};  // 3 pixels left over: 2 above, 1 below
  const int bottom = DrawTextW(m_canvas.dc(), u"a", 1, &box, DT_SINGLELINE | DT_VCENTER);
  EXPECT_EQ(bottom, 18);
  // The glyph box of the test font starts 1 px below the cell top (its top 1/16 is empty).
  EXPECT_EQ(m_canvas.pixel(3, 2), 0xFFFFFFu);
  EXPECT_EQ(m_canvas.pixel(3, 4), 0x000000u);
  ASSERT_EQ(recorder.callsNamed("DrawText").size(), 1u);
  EXPECT_EQ(recorder.callsNamed("DrawText")[0].string(1), u"a");
}

TEST_F(GdiText, OpaqueTextFillsItsCellsWithTheBackground) {
  SetBkColor(m_canvas.dc(), RGB(0, 0, 255));
  SetBkMode(m_canvas.dc(), OPAQUE);
  TextOutW(m_canvas.dc(), 10, 10, u" ", 1);
  EXPECT_EQ(m_canvas.pixel(10, 10), 0x0000FFu);
  EXPECT_EQ(m_canvas.pixel(19, 25), 0x0000FFu);
  EXPECT_EQ(m_canvas.pixel(20, 10), 0xFFFFFFu);
  EXPECT_EQ(m_canvas.pixel(10, 26), 0xFFFFFFu);
}

TEST_F(GdiText, TextAlignmentMovesTheReferencePoint) {
  SetTextAlign(m_canvas.dc(), TA_RIGHT | TA_BASELINE);
  SetBkColor(m_canvas.dc(), RGB(255, 0, 0));
  TextOutW(m_canvas.dc(), 50, 50, u" ", 1);
  // The cell spans x 40..49 and y 38..53 (ascent 12 above the baseline).
  EXPECT_EQ(m_canvas.pixel(40, 38), 0xFF0000u);
  EXPECT_EQ(m_canvas.pixel(49, 53), 0xFF0000u);
  EXPECT_EQ(m_canvas.pixel(50, 50), 0xFFFFFFu);
}

TEST_F(GdiText, TabbedTextOutReturnsWidthAndHeight) {
  const INT tabs[1] = {40};
  const LONG extent = TabbedTextOutW(m_canvas.dc(), 0, 0, u"a\tb", 3, 1, tabs, 0);
  EXPECT_EQ(LOWORD(extent), 50);
  EXPECT_EQ(HIWORD(extent), 16);
}

// The pixels of a 32-bit bitmap as GetDIBits gives them, top row first.
std::vector<std::uint32_t> dibPixels(HDC dc, HBITMAP bitmap, int width, int height) {
  BITMAPINFO info = test::topDownInfo(width, height);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), out.data(), &info, DIB_RGB_COLORS);
  return out;
}

TEST_F(GdiText, TextLeavesTheTopBytesAsGdiDoesWhereverThePixelsAreRead) {
  // In a DIB section, read in place at once after the call.
  TextOutW(m_canvas.dc(), 0, 0, u"ab", 2);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) ASSERT_EQ(m_canvas.pixel(x, y) >> 24, 0u) << x << "," << y;
  EXPECT_EQ(m_canvas.pixel(3, 4), 0x000000u);

  // In a bitmap of the context's own, read later: every call's pixels come out cleared.
  const HDC dc = CreateCompatibleDC(nullptr);
  const HBITMAP plain = CreateCompatibleBitmap(dc, 64, 32);
  const HGDIOBJ oldBitmap = SelectObject(dc, plain);
  const HGDIOBJ oldFont = SelectObject(dc, m_font);
  for (int i = 0; i < 5; ++i) TextOutW(dc, i * 12, i * 3, u"x", 1);
  const std::vector<std::uint32_t> drawn = dibPixels(dc, plain, 64, 32);
  EXPECT_TRUE(std::all_of(drawn.begin(), drawn.end(), [](std::uint32_t p) { return (p >> 24) == 0; }));
  EXPECT_EQ(drawn[static_cast<std::size_t>(4 * 64 + 3)], 0x000000u);

  // In a bitmap made from pixels with top bytes of their own (an icon's alpha), those of the
  // pixels that no text touched stay, even between two texts.
  std::vector<std::uint32_t> own(64 * 32, 0x80FFFFFFu);
  const HBITMAP withAlpha = CreateBitmap(64, 32, 1, 32, own.data());
  SelectObject(dc, withAlpha);
  SetBkMode(dc, TRANSPARENT);
  TextOutW(dc, 0, 0, u"x", 1);
  TextOutW(dc, 40, 10, u"x", 1);
  const platform::Image& mixed = platform::findBitmap(withAlpha)->image;
  EXPECT_EQ(mixed.at(3, 4), 0x000000u) << "the text";
  EXPECT_EQ(mixed.at(25, 5), 0x80FFFFFFu) << "between the texts";
  EXPECT_EQ(mixed.at(20, 30), 0x80FFFFFFu);
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBitmap);
  DeleteObject(plain);
  DeleteObject(withAlpha);
  DeleteDC(dc);
}

}  // namespace
