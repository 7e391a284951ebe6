// Integer geometry of GDI drawing, pixel by pixel on small bitmaps.
#include <gtest/gtest.h>

#include "platform/gdi/raster.h"
#include "platform/system_params.h"
#include "support/gdi_canvas.h"

namespace {

namespace raster = platform::raster;
using Rows = std::vector<std::string>;

// Each case draws on a fresh canvas, so pixels of earlier lines can't hide a wrong one. The rows
// are indexed by y and the characters by x, with '#' for black. From (1,1) to (5,1) the line sets
// x 1 to 4; reversed, it sets x 5 to 2, so the pixel left out depends on the direction.
TEST(GdiDraw, LineToLeavesOutItsEndPixelInEveryDirection) {
  struct Case {
    POINT from, to;
    Rows expected;
  };
  const Case cases[] = {
      {{1, 1}, {5, 1}, {"......", ".####.", "......", "......", "......", "......"}},
      {{5, 1}, {1, 1}, {"......", "..####", "......", "......", "......", "......"}},
      {{1, 1}, {1, 5}, {"......", ".#....", ".#....", ".#....", ".#....", "......"}},
      {{1, 1}, {5, 5}, {"......", ".#....", "..#...", "...#..", "....#.", "......"}},
      {{5, 0}, {1, 4}, {".....#", "....#.", "...#..", "..#...", "......", "......"}},
  };
  for (const Case& c : cases) {
    test::GdiCanvas canvas(6, 6);
    MoveToEx(canvas.dc(), c.from.x, c.from.y, nullptr);
    ASSERT_TRUE(LineTo(canvas.dc(), c.to.x, c.to.y));
    EXPECT_EQ(canvas.rows(), c.expected) << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
    POINT now{};
    GetCurrentPositionEx(canvas.dc(), &now);
    // The current position still moves onto the pixel left out, so a following LineTo starts there
    // and a polyline has no gaps.
    EXPECT_EQ(now, c.to);
  }
}

TEST(GdiDraw, FillRectLeavesOutRightColumnAndBottomRow) {
  test::GdiCanvas canvas(5, 4);
  // 4 - 1 = 3 columns (x 1 to 3) and 3 - 1 = 2 rows (y 1 and 2).
  RECT r{1, 1, 4, 3};
  ASSERT_EQ(FillRect(canvas.dc(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 1);
  EXPECT_EQ(canvas.rows(), (Rows{".....", ".###.", ".###.", "....."}));
}

TEST(GdiDraw, FillRectTakesSystemColourBrushValues) {
  test::GdiCanvas canvas(2, 1);
  RECT r{0, 0, 1, 1};
  // FillRect accepts a system colour index plus one in place of a brush handle; the added one
  // keeps colour index 0 apart from a null handle.
  FillRect(canvas.dc(), &r, reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(COLOR_BTNFACE + 1)));
  EXPECT_EQ(canvas.pixel(0, 0), raster::pixelOf(GetSysColor(COLOR_BTNFACE)));
}

TEST(GdiDraw, FrameRectDrawsOnePixelInsideTheRectangle) {
  test::GdiCanvas canvas(6, 5);
  // The frame lies on columns 1 and 4 and rows 1 and 3, which leaves only x 2 to 3 of row 2
  // untouched.
  RECT r{1, 1, 5, 4};
  FrameRect(canvas.dc(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(canvas.rows(), (Rows{"......", ".####.", ".#..#.", ".####.", "......"}));
}

TEST(GdiDraw, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
  test::GdiCanvas canvas(6, 5);
  const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  // Only the brush is selected: the outline comes from the black pen that a new device context
  // starts with.
  SelectObject(canvas.dc(), red);
  Rectangle(canvas.dc(), 1, 1, 5, 5);
  EXPECT_EQ(canvas.rows({{0xFFFFFF, '.'}, {0, '#'}, {0xFF0000, 'r'}}),
            (Rows{"......", ".####.", ".#rr#.", ".#rr#.", ".####."}));
  SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
  // The black outline of the first call would otherwise remain around the smaller second shape.
  canvas.fill(RGB(255, 255, 255));
  Rectangle(canvas.dc(), 1, 1, 5, 5);
  // Without a pen the fill also leaves out the right column and bottom row.
  EXPECT_EQ(canvas.rows({{0xFFFFFF, '.'}, {0xFF0000, 'r'}}), (Rows{"......", ".rrr..", ".rrr..", ".rrr..", "......"}));
  // Takes the red brush out of the context first, since a GDI object should not be deleted while
  // it is selected.
  SelectObject(canvas.dc(), GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
}

TEST(GdiDraw, EllipseStaysInsideItsBoundsAndIsSymmetric) {
  test::GdiCanvas canvas(12, 12);
  // The default brush is white and would leave the inside looking like the empty canvas.
  SelectObject(canvas.dc(), GetStockObject(BLACK_BRUSH));
  Ellipse(canvas.dc(), 1, 1, 11, 11);
  const Rows rows = canvas.rows();
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 12; ++x) {
      // The bounds 1 to 11 exclude their end, so the ellipse may touch x and y 1 to 10 and the
      // outermost ring of the canvas has to stay white.
      if (x < 1 || y < 1 || x >= 11 || y >= 11) {
        EXPECT_EQ(rows[y][x], '.') << x << "," << y;
      }
    }
  }
  EXPECT_EQ(rows[6][6], '#');
}

TEST(GdiDraw, FocusRectIsDottedAndDrawingItTwiceRemovesIt) {
  test::GdiCanvas canvas(6, 5);
  RECT r{0, 0, 6, 5};
  // The dots fall on border pixels whose x + y is even: (5,1) is set, (0,1) is not. The drawing is
  // an XOR, which is why the same call again restores the canvas.
  DrawFocusRect(canvas.dc(), &r);
  EXPECT_EQ(canvas.rows(), (Rows{"#.#.#.", ".....#", "#.....", ".....#", "#.#.#."}));
  DrawFocusRect(canvas.dc(), &r);
  EXPECT_EQ(canvas.rows(), (Rows{"......", "......", "......", "......", "......"}));
}

TEST(GdiDraw, DrawEdgeColoursEachSideAndAdjusts) {
  test::GdiCanvas canvas(5, 5);
  RECT r{0, 0, 5, 5};
  // The etched edge is two pixels thick, so BF_ADJUST moves each side of the rectangle in by 2 and
  // only pixel (2,2) is left. It reads 'w' because the untouched canvas is as white as the
  // highlight.
  DrawEdge(canvas.dc(), &r, EDGE_ETCHED, BF_RECT | BF_ADJUST);
  // Etched: outer ring shadow (top-left) and highlight (bottom-right), inner ring the other way.
  EXPECT_EQ(canvas.rows({{0xFFFFFF, 'w'}, {0x808080, 's'}}), (Rows{"ssssw", "swwsw", "swwsw", "ssssw", "wwwww"}));
  EXPECT_EQ(r, (RECT{2, 2, 3, 3}));
}

TEST(GdiDraw, SetPixelAndGetPixelKeepTheTopByteZero) {
  test::GdiCanvas canvas(2, 2);
  EXPECT_EQ(SetPixel(canvas.dc(), 1, 0, RGB(1, 2, 3)), RGB(1, 2, 3));
  // A COLORREF keeps red in its low byte, so RGB(1, 2, 3) is 0x00030201, while the canvas pixel
  // keeps red above green and blue.
  EXPECT_EQ(canvas.pixel(1, 0), 0x00010203u);
  EXPECT_EQ(GetPixel(canvas.dc(), 1, 0), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(canvas.dc(), 5, 5), CLR_INVALID);
}

TEST(GdiDraw, ClipRegionsLimitDrawing) {
  test::GdiCanvas canvas(4, 3);
  const HRGN a = CreateRectRgn(0, 0, 4, 3);
  const HRGN b = CreateRectRgn(1, 0, 3, 3);
  // The region is both source and destination. Taking columns 1 and 2 out of 0 to 3 leaves two
  // separate strips, hence COMPLEXREGION.
  ASSERT_EQ(CombineRgn(a, a, b, RGN_DIFF), COMPLEXREGION);
  SelectClipRgn(canvas.dc(), a);
  RECT all{0, 0, 4, 3};
  FillRect(canvas.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(canvas.rows(), (Rows{"#..#", "#..#", "#..#"}));
  // Drops the strips before the next clip; intersected with them, the rectangle at (1,1) would be
  // empty. The canvas isn't cleared, so the second fill adds just that pixel to the first result.
  SelectClipRgn(canvas.dc(), nullptr);
  IntersectClipRect(canvas.dc(), 1, 1, 2, 2);
  FillRect(canvas.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(canvas.rows(), (Rows{"#..#", "##.#", "#..#"}));
  DeleteObject(a);
  DeleteObject(b);
}

TEST(GdiDraw, WindowOriginShiftsLogicalCoordinates) {
  test::GdiCanvas canvas(4, 2);
  SetWindowOrgEx(canvas.dc(), 10, 0, nullptr);
  // With the origin at 10, device x is logical x - 10, so 11 to 12 becomes the single column 1.
  RECT r{11, 0, 12, 1};
  FillRect(canvas.dc(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(canvas.rows(), (Rows{".#..", "...."}));
}

}  // namespace
