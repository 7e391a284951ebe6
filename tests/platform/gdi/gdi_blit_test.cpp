// Raster operations on 32-bit pixels, monochrome conversions and the mask blits built on them.
#include <gtest/gtest.h>

#include <iterator>

#include "platform/gdi/raster.h"
#include "platform/system_params.h"
#include "support/gdi_canvas.h"

namespace {

namespace raster = platform::raster;
using Rows = std::vector<std::string>;

// Takes the colour as 0xRRGGBB, the order in which pixel() reports it. colorOf turns it into a
// COLORREF, which holds red in the lowest byte.
void put(test::GdiCanvas& c, int x, int y, std::uint32_t rgb) { SetPixel(c.dc(), x, y, raster::colorOf(rgb)); }

TEST(GdiBlit, RasterOperationsAreExactOnEveryBit) {
  struct Case {
    DWORD rop;
    std::uint32_t expected;
  };
  const std::uint32_t s = 0x00F0CC55;
  const std::uint32_t d = 0x003C5AA5;
  const std::uint32_t p = 0x00123456;
  // Inverted results are masked with 0xFFFFFF because the top byte of a pixel must stay 0. The
  // last operation picks bit by bit: the target where the source bit is 1, the brush where it is
  // 0. For the red bytes F0, 3C and 12 that gives 32, the high half from the target and the low
  // half from the brush.
  const Case cases[] = {
      {SRCCOPY, s},     {SRCAND, s & d},           {SRCPAINT, s | d},  {SRCINVERT, s ^ d},
      {PATCOPY, p},     {DSTINVERT, ~d & 0xFFFFFF}, {BLACKNESS, 0},     {WHITENESS, 0xFFFFFF},
      {NOTSRCCOPY, ~s & 0xFFFFFF}, {MERGEPAINT, (~s | d) & 0xFFFFFF},
      {0x00B8074A, (((d ^ p) & s) ^ p)},
  };
  for (const Case& c : cases) {
    test::GdiCanvas src(1, 1);
    test::GdiCanvas dst(1, 1);
    put(src, 0, 0, s);
    put(dst, 0, 0, d);
    const HBRUSH brush = CreateSolidBrush(raster::colorOf(p));
    SelectObject(dst.dc(), brush);
    ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, c.rop));
    EXPECT_EQ(dst.pixel(0, 0), c.expected) << std::hex << c.rop;
    // Selecting a stock brush releases the test's own brush, so that it can be deleted.
    SelectObject(dst.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
  }
}

TEST(GdiBlit, CopiesClearTheTopByte) {
  test::GdiCanvas dst(1, 1);
  platform::Image image;
  image.width = image.height = 1;
  // The top byte is set in the source only. The copy must arrive with it cleared, or later
  // comparisons of whole pixels would fail.
  image.pixels = {0xFF102030u};
  const HBITMAP loaded = platform::createBitmap(image, 32, true);
  const HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, loaded);
  BitBlt(dst.dc(), 0, 0, 1, 1, dc, 0, 0, SRCCOPY);
  EXPECT_EQ(dst.pixel(0, 0), 0x00102030u);
  DeleteDC(dc);
  DeleteObject(loaded);
}

TEST(GdiBlit, ColourToMonochromeUsesTheSourceBackgroundAndBack) {
  test::GdiCanvas colour(3, 1);
  put(colour, 0, 0, 0xFF00FF);
  put(colour, 1, 0, 0x123456);
  put(colour, 2, 0, 0xFF00FF);
  // A copy from colour to monochrome makes a pixel white where it equals the source's background
  // colour and black elsewhere, so this colour must be set on the source context before the blit.
  SetBkColor(colour.dc(), RGB(255, 0, 255));
  const HDC maskDc = CreateCompatibleDC(nullptr);
  const HBITMAP mask = CreateBitmap(3, 1, 1, 1, nullptr);
  SelectObject(maskDc, mask);
  BitBlt(maskDc, 0, 0, 3, 1, colour.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(maskDc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(maskDc, 1, 0), RGB(0, 0, 0));
  // Back to colour: black becomes the text colour, white the background colour.
  test::GdiCanvas out(3, 1);
  // In the other direction it is the target's colours that count, so they are set on the output
  // and not on the mask's context.
  SetTextColor(out.dc(), RGB(1, 2, 3));
  SetBkColor(out.dc(), RGB(4, 5, 6));
  BitBlt(out.dc(), 0, 0, 3, 1, maskDc, 0, 0, SRCCOPY);
  EXPECT_EQ(out.pixel(0, 0), 0x040506u);
  EXPECT_EQ(out.pixel(1, 0), 0x010203u);
  DeleteDC(maskDc);
  DeleteObject(mask);
}

TEST(GdiBlit, ColourToAOneBitDibSectionTakesTheNearerOfBlackAndWhite) {
  // Whatever the source's background colour: each colour maps into the DIB's two-colour table.
  struct Case {
    // The nearer of the two by distance over all three channels, not by the brightest one.
    // 0x00FF00 is 255 away from black but about 361 from white, so it turns black; 0xFFFF00 is the
    // reverse. For greys the border lies between 0x7F and 0x80.
    std::uint32_t colour;
    bool white;
  } cases[] = {{0xC0C0C0, true},  {0xD4D0C8, true},  {0x808080, true},  {0x7F7F7F, false}, {0xFFFFFF, true},
               {0x000000, false}, {0x00FF00, false}, {0xFFFF00, true},  {0x0000FF, false}, {0xFF8080, true}};
  const int n = static_cast<int>(std::size(cases));
  test::GdiCanvas colour(n, 1);
  for (int i = 0; i < n; ++i) put(colour, i, 0, cases[i].colour);
  SetBkColor(colour.dc(), RGB(0xC0, 0xC0, 0xC0));  // no part in the mapping
  for (const bool whiteFirst : {false, true}) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = n;
    info.bmiHeader.biHeight = 1;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 1;
    info.bmiColors[0] = whiteFirst ? RGBQUAD{255, 255, 255, 0} : RGBQUAD{0, 0, 0, 0};
    void* bits = nullptr;
    const HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    const HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, dib);
    BitBlt(dc, 0, 0, n, 1, colour.dc(), 0, 0, SRCCOPY);
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(GetPixel(dc, i, 0), cases[i].white ? RGB(255, 255, 255) : RGB(0, 0, 0)) << std::hex << cases[i].colour;
    }
    DeleteDC(dc);
    DeleteObject(dib);
  }
}

// The transparent blit of the control library: mask, SRCAND twice, SRCPAINT.
void drawTransparent(HDC target, int x, int y, HDC image, int w, int h, COLORREF key) {
  const HDC maskDc = CreateCompatibleDC(target);
  const HDC work = CreateCompatibleDC(target);
  // Made from the target and not from one of the new memory contexts: those still hold a
  // monochrome bitmap, and a bitmap compatible with them would lose the colours.
  const HBITMAP copy = CreateCompatibleBitmap(target, w, h);
  const HBITMAP mask = CreateBitmap(w, h, 1, 1, nullptr);
  SelectObject(work, copy);
  SelectObject(maskDc, mask);
  // Works on a copy, so the caller's image keeps its pixels and its context keeps its colours.
  BitBlt(work, 0, 0, w, h, image, 0, 0, SRCCOPY);
  // With the key as background colour, the next blit makes the mask white where the image has the
  // key colour and black elsewhere.
  SetBkColor(work, key);
  BitBlt(maskDc, 0, 0, w, h, work, 0, 0, SRCCOPY);
  // When the mask is expanded to colour, its white takes the background colour and its black the
  // text colour. With black and white set this way round, the AND blackens the key pixels of the
  // copy and leaves the others as they are.
  SetBkColor(work, RGB(0, 0, 0));
  SetTextColor(work, RGB(255, 255, 255));
  BitBlt(work, 0, 0, w, h, maskDc, 0, 0, SRCAND);
  // The opposite colours for the target: the AND keeps it where the key was and blackens it where
  // the image will go. These two colours stay set on the caller's context afterwards.
  SetBkColor(target, RGB(255, 255, 255));
  SetTextColor(target, RGB(0, 0, 0));
  BitBlt(target, x, y, w, h, maskDc, 0, 0, SRCAND);
  // At each pixel one of the two sides is now black, so OR simply joins them. For a key pixel over
  // 0x090909 that is 0 | 0x090909; for a green one it is 0x00FF00 | 0.
  BitBlt(target, x, y, w, h, work, 0, 0, SRCPAINT);
  // The contexts go before the bitmaps, because a bitmap should not be deleted while it is
  // selected.
  DeleteDC(maskDc);
  DeleteDC(work);
  DeleteObject(copy);
  DeleteObject(mask);
}

TEST(GdiBlit, MaskBlitLeavesTheTargetWhereTheKeyColourIs) {
  test::GdiCanvas image(3, 1);
  put(image, 0, 0, 0xFF00FF);
  put(image, 1, 0, 0x00FF00);
  put(image, 2, 0, 0x0000FF);
  test::GdiCanvas target(3, 1, RGB(9, 9, 9));
  drawTransparent(target.dc(), 0, 0, image.dc(), 3, 1, RGB(255, 0, 255));
  EXPECT_EQ(target.pixel(0, 0), 0x090909u);
  EXPECT_EQ(target.pixel(1, 0), 0x00FF00u);
  EXPECT_EQ(target.pixel(2, 0), 0x0000FFu);
}

TEST(GdiBlit, DisabledEmbossPaintsTheBrushWhereTheImageIsBlack) {
  // A 1-bit image (black dot on white) combined with 0x00B8074A.
  const HDC mono = CreateCompatibleDC(nullptr);
  const HBITMAP bits = CreateBitmap(3, 1, 1, 1, nullptr);
  SelectObject(mono, bits);
  // The whole bitmap is made white first, so that the one black pixel set next is the only one.
  PatBlt(mono, 0, 0, 3, 1, WHITENESS);
  SetPixel(mono, 1, 0, RGB(0, 0, 0));
  test::GdiCanvas target(3, 1, GetSysColor(COLOR_BTNFACE));
  const HBRUSH highlight = CreateSolidBrush(GetSysColor(COLOR_BTNHIGHLIGHT));
  SelectObject(target.dc(), highlight);
  // With the default colours, black text on white, the white bits become all ones and keep the
  // target, while the black bit becomes zero and lets the brush through.
  BitBlt(target.dc(), 0, 0, 3, 1, mono, 0, 0, 0x00B8074A);
  EXPECT_EQ(target.pixel(0, 0), raster::pixelOf(GetSysColor(COLOR_BTNFACE)));
  EXPECT_EQ(target.pixel(1, 0), raster::pixelOf(GetSysColor(COLOR_BTNHIGHLIGHT)));
  SelectObject(target.dc(), GetStockObject(WHITE_BRUSH));
  DeleteObject(highlight);
  DeleteDC(mono);
  DeleteObject(bits);
}

TEST(GdiBlit, TransparentBltSkipsTheKeyColourAndStretches) {
  test::GdiCanvas src(2, 1);
  put(src, 0, 0, 0xFF00FF);
  put(src, 1, 0, 0x112233);
  test::GdiCanvas dst(4, 1, RGB(0, 0, 0));
  // Each source pixel covers two target pixels. The key colour is skipped, so the left two keep
  // the black they were filled with.
  ASSERT_TRUE(TransparentBlt(dst.dc(), 0, 0, 4, 1, src.dc(), 0, 0, 2, 1, RGB(255, 0, 255)));
  EXPECT_EQ(dst.rows({{0, '.'}, {0x112233, 'x'}}), (Rows{"..xx"}));
}

TEST(GdiBlit, StretchBltPicksNearestPixelsAndMirrors) {
  test::GdiCanvas src(2, 1);
  put(src, 0, 0, 0x000000);
  put(src, 1, 0, 0xFFFFFF);
  test::GdiCanvas dst(4, 1);
  StretchBlt(dst.dc(), 0, 0, 4, 1, src.dc(), 0, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(dst.rows(), (Rows{"##.."}));
  // A negative source width reads leftwards from x = 2, taking pixel 1 and then pixel 0, which
  // mirrors the picture.
  StretchBlt(dst.dc(), 0, 0, 4, 1, src.dc(), 2, 0, -2, 1, SRCCOPY);
  EXPECT_EQ(dst.rows(), (Rows{"..##"}));
}

TEST(GdiBlit, OverlappingBlitWithinOneBitmapMovesThePicture) {
  test::GdiCanvas c(4, 1);
  put(c, 0, 0, 0x000000);
  // Source and target overlap by two pixels. Copying in place from left to right would read pixels
  // already overwritten and smear the black to "####"; the source has to be read as it was before
  // the blit.
  BitBlt(c.dc(), 1, 0, 3, 1, c.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(c.rows(), (Rows{"##.."}));
}

TEST(GdiBlit, DibRowsFollowTheSignOfTheHeight) {
  test::GdiCanvas c(1, 2);
  put(c, 0, 0, 0x0000AA);
  put(c, 0, 1, 0x0000BB);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 1;
  info.bmiHeader.biHeight = 2;  // bottom-up
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  std::uint32_t rows[2] = {};
  // The result is the number of rows copied. With a positive height the first row in the buffer is
  // the bottom one, hence 0xBB before 0xAA.
  ASSERT_EQ(GetDIBits(c.dc(), c.bitmap(), 0, 2, rows, &info, DIB_RGB_COLORS), 2);
  EXPECT_EQ(rows[0], 0x0000BBu);
  EXPECT_EQ(rows[1], 0x0000AAu);
  // The sign alone turns the order round: the first row of the buffer is now the top one.
  info.bmiHeader.biHeight = -2;
  const std::uint32_t back[2] = {0x111111, 0x222222};
  ASSERT_EQ(SetDIBits(c.dc(), c.bitmap(), 0, 2, back, &info, DIB_RGB_COLORS), 2);
  EXPECT_EQ(c.pixel(0, 0), 0x111111u);
  EXPECT_EQ(c.pixel(0, 1), 0x222222u);
}

// A DIB section of the bit count and height (positive: bottom-up rows), selected into its own
// memory context; 1-bit sections get the colour table black, white.
struct DibSection {
  DibSection(LONG width, LONG height, WORD bitCount) {
    // BITMAPINFO declares room for a single colour, while a 1-bit section needs two directly after
    // the header. This struct has the same layout with the second entry added.
    struct {
      BITMAPINFOHEADER header;
      RGBQUAD colors[2];
    } info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = width;
    info.header.biHeight = height;
    info.header.biPlanes = 1;
    info.header.biBitCount = bitCount;
    info.header.biCompression = BI_RGB;
    // Entry 0 stays zero, which is black, so a 1 bit means white.
    info.colors[1] = RGBQUAD{255, 255, 255, 0};
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    SelectObject(dc, bitmap);
  }
  // The context goes first, since the bitmap is still selected into it. The object owns both
  // handles, so a copy of it would delete them twice.
  ~DibSection() {
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  // The index counts rows in memory, not in the picture: with a positive height, row 0 is the
  // bottom one. The stride must include the padding to 32 bits.
  unsigned char* row(std::size_t index, std::size_t stride) const { return static_cast<unsigned char*>(bits) + index * stride; }
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  // The memory belongs to the bitmap and is gone once the bitmap is deleted.
  void* bits = nullptr;
};

TEST(GdiBlit, APositiveHeightGivesADibSectionBottomUpRows) {
  DibSection section(3, 2, 32);
  ASSERT_NE(section.bits, nullptr);
  const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT top{0, 0, 3, 1};
  FillRect(section.dc, &top, red);
  // Three pixels of 4 bytes need no padding, so the second row in memory starts at index 3.
  const auto* memory = static_cast<const std::uint32_t*>(section.bits);
  EXPECT_EQ(memory[0], 0u);            // the first row in memory is the bottom one
  EXPECT_EQ(memory[3], 0x00FF0000u);   // the top row comes last
  // What the caller writes into the memory is what GDI reads.
  auto* written = static_cast<std::uint32_t*>(section.bits);
  // Index 1 lies in the first row in memory, the bottom one, so it is the pixel at (1, 1) of the
  // picture.
  written[1] = 0x0000FF00u;
  EXPECT_EQ(GetPixel(section.dc, 1, 1), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(section.dc, 1, 0), RGB(255, 0, 0));
  test::GdiCanvas copy(3, 2);
  BitBlt(copy.dc(), 0, 0, 3, 2, section.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(copy.pixel(1, 1), 0x00FF00u);
  EXPECT_EQ(copy.pixel(2, 0), 0xFF0000u);
  BITMAP bm{};
  ASSERT_EQ(GetObjectW(section.bitmap, sizeof bm, &bm), static_cast<int>(sizeof bm));
  // The object must report the very memory that the caller was given, not a copy of it.
  EXPECT_EQ(bm.bmBits, section.bits);
  EXPECT_EQ(bm.bmHeight, 2);
  DeleteObject(red);
  // A negative height keeps the rows top-down.
  DibSection topDown(3, -2, 32);
  FillRect(topDown.dc, &top, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // The same rectangle at the top of the picture now lands at the start of the memory.
  EXPECT_EQ(static_cast<const std::uint32_t*>(topDown.bits)[0], 0x00FFFFFFu);
}

TEST(GdiBlit, AOneBitDibSectionHoldsPackedRowsPaddedTo32Bits) {
  DibSection section(10, 2, 1);
  ASSERT_NE(section.bits, nullptr);
  BITMAP bm{};
  GetObjectW(section.bitmap, sizeof bm, &bm);
  // Ten pixels need two bytes, and rows are padded to a multiple of four.
  EXPECT_EQ(bm.bmWidthBytes, 4);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  PatBlt(section.dc, 0, 0, 10, 2, WHITENESS);
  RECT left{0, 0, 2, 1};
  FillRect(section.dc, &left, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // Bit 7 of the first byte is the leftmost pixel; 1 is white (the second table entry); the
  // bits after the tenth pixel stay 0. The bottom row comes first.
  const unsigned char* bottom = section.row(0, 4);
  const unsigned char* top = section.row(1, 4);
  // The second byte holds pixels 8 and 9 in its two highest bits, which gives 0xC0. In the top row
  // the two black pixels clear bits 7 and 6 of the first byte: 0xFF becomes 0x3F.
  EXPECT_EQ(std::vector<int>(bottom, bottom + 4), (std::vector<int>{0xFF, 0xC0, 0, 0}));
  EXPECT_EQ(std::vector<int>(top, top + 4), (std::vector<int>{0x3F, 0xC0, 0, 0}));
  // Rows written by the caller draw as written.
  section.row(0, 4)[0] = 0x80;
  // Bit 6 of the second byte is pixel 8 + 1 = 9, so of the last two pixels only this one is white.
  section.row(0, 4)[1] = 0x40;
  EXPECT_EQ(GetPixel(section.dc, 0, 1), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(section.dc, 1, 1), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(section.dc, 9, 1), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(section.dc, 8, 1), RGB(0, 0, 0));
}

TEST(GdiBlit, BadHandlesAndSizesFailCleanly) {
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, 10, 10), nullptr);
  const HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(CreateCompatibleBitmap(dc, 0, 10), nullptr);
  EXPECT_EQ(CreateCompatibleBitmap(dc, -5, 10), nullptr);
  // At 4 bytes a pixel this would need 2^42 bytes, a size that wraps round in 32-bit arithmetic.
  // It must be refused, not allocated too small.
  EXPECT_EQ(CreateCompatibleBitmap(dc, 1 << 20, 1 << 20), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  BITMAPINFO info{};
  info.bmiHeader.biWidth = 4;
  info.bmiHeader.biHeight = 0;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  // Starts out as something other than null, so the check below shows that the failing call itself
  // clears the pointer.
  void* bits = reinterpret_cast<void*>(1);
  EXPECT_EQ(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(bits, nullptr);
  EXPECT_FALSE(BitBlt(nullptr, 0, 0, 1, 1, dc, 0, 0, SRCCOPY));
  // A value that no call returned as a handle must be recognised and refused, not followed as a
  // pointer.
  EXPECT_FALSE(BitBlt(dc, 0, 0, 1, 1, reinterpret_cast<HDC>(0x12345), 0, 0, SRCCOPY));
  // A pattern-only operation needs no source.
  EXPECT_TRUE(BitBlt(dc, 0, 0, 1, 1, nullptr, 0, 0, BLACKNESS));
  const HBITMAP bitmap = CreateCompatibleBitmap(dc, 2, 2);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_FALSE(DeleteObject(bitmap));  // stale
  EXPECT_EQ(SelectObject(dc, bitmap), nullptr);
  // Stock objects are shared, so here deleting one must be refused and leave it in place.
  EXPECT_FALSE(DeleteObject(GetStockObject(BLACK_PEN)));
  EXPECT_FALSE(DeleteObject(GetStockObject(SYSTEM_FONT)));
  RECT r{0, 0, 1, 1};
  EXPECT_EQ(FillRect(dc, &r, reinterpret_cast<HBRUSH>(0x7777)), 0);
  EXPECT_EQ(FillRect(dc, nullptr, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
  EXPECT_TRUE(DeleteDC(dc));
  // A second deletion fails, and drawing calls that get the stale context fail as well instead of
  // touching its old bitmap.
  EXPECT_FALSE(DeleteDC(dc));
  EXPECT_EQ(FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
  EXPECT_FALSE(LineTo(dc, 1, 1));
}

TEST(GdiBlit, DeviceCapsArePinned) {
  const HDC screen = GetDC(nullptr);
  // 96 dots per inch makes a font of 8 points 11 pixels high, so a different value here would
  // change the size of text that is given in points.
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE, 0);
  ReleaseDC(nullptr, screen);
}

}  // namespace
